/*
 * Turns a filled ReportData into one self-contained HTML page, returned as a string. buildHtml
 * writes the sections in reading order and leaves the canvas boxes empty; what pageScript returns
 * is appended after them. Stored texts pass through escapeHtml before they enter the markup, and
 * counts, shares and sizes pass through the format functions, which build their digits from
 * integers. The folder table is the recursive part: a folder row hands its row id to
 * appendFolderRows, which derives from it the ids of the hidden rows below.
 */
#include "tools/analysis/report/LibraryReport.h"

#include <algorithm>
#include <cmath>

namespace
{
// Built from its code point, so the source needs no character outside ASCII. It goes into the page
// as a real character, which the charset line in the head lets the browser read.
const juce::String reportEmDash = juce::String::charToString ((juce::juce_wchar) 0x2014);

/** Integer tenths in shortest form ("333" -> "33.3", "500" -> "50",
    "-5" -> "-0.5"), always with a point. The page's numbers are built this
    way because the C library's conversions follow LC_NUMERIC, which a host
    may set to a comma locale, and which can change under the worker. */
juce::String reportTenthsText (juce::int64 tenths)
{
    // The sign is taken off first because / and % truncate toward zero: -5 / 10 is 0, which would
    // lose the minus, and -5 % 10 is -5, which would put one after the point.
    const auto magnitude = tenths < 0 ? -tenths : tenths;
    juce::String text (tenths < 0 ? "-" : "");
    text << juce::String (magnitude / 10);
    // A zero fraction is dropped together with its point, so 500 gives "50" and not "50.0".
    if (const auto fraction = magnitude % 10; fraction != 0)
        text << "." << juce::String ((int) fraction);
    return text;
}

// Rounds to the nearest tenth, halves away from zero: 33.25 becomes 332.5, then 333, then "33.3".
// NaN and infinity are caught first, because llround has no defined result for them.
juce::String reportOneDecimal (double value)
{
    return std::isfinite (value) ? reportTenthsText (std::llround (value * 10.0)) : juce::String ("0");
}

// The page is dark; the chart boxes are sized here and the script draws into
// whatever size they get. The page loads nothing: the policy forbids every
// fetch, so even a text that slipped past escaping could not reach out.
const char* const reportPageHead =
    "<!DOCTYPE html>\n"
    "<html lang='en'>\n"
    "<head>\n"
    "<meta charset='UTF-8'>\n"
    "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "script-src 'unsafe-inline'\">\n"
    "<meta name='viewport' content='width=device-width, initial-scale=1.0'>\n";

// The colours sit in custom properties on :root, and inline styles elsewhere in the page use them
// too, for example var(--txt3) in the Dark Matter card. The class names are a contract with the
// markup below. The cw variants give the chart boxes their fixed heights, and the min-width of
// tag-bar keeps a bar of width 0% visible.
const char* const reportStyleSheet =
    "<style>\n"
    ":root{--bg:#0a0a0f;--bg2:#12121a;--card:#1a1a26;--b:rgba(255,255,255,0.07);--txt:#e8e6e3;--txt2:#9a96a0;"
    "--txt3:#5a566a;--p:#a78bfa;--pbg:rgba(167,139,250,0.08)}\n"
    "*,*::before,*::after{box-sizing:border-box;margin:0;padding:0}\n"
    "html{font-size:15px;scroll-behavior:smooth}\n"
    "body{background:var(--bg);color:var(--txt);font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',system-ui,"
    "sans-serif;line-height:1.6}\n"
    "nav{position:sticky;top:0;z-index:100;background:rgba(10,10,15,0.92);backdrop-filter:blur(12px);"
    "-webkit-backdrop-filter:blur(12px);border-bottom:1px solid var(--b);padding:0 2rem;height:52px;display:flex;"
    "align-items:center;gap:1.5rem;overflow-x:auto;white-space:nowrap}\n"
    "nav .brand{font-weight:700;font-size:.9rem;color:var(--p)}\n"
    "nav a{font-size:.76rem;font-weight:500;text-transform:uppercase;letter-spacing:.04em;color:var(--txt2);"
    "text-decoration:none}\n"
    "nav a:hover{color:var(--p)}\n"
    ".wrap{max-width:1100px;margin:0 auto;padding:0 2rem}\n"
    "section{padding:3.5rem 0 1.5rem}\n"
    "section+section{border-top:1px solid var(--b)}\n"
    ".hero{padding:5rem 0 2.5rem}\n"
    ".tag{display:inline-block;font-size:.7rem;padding:.1rem .5rem;border-radius:4px;background:var(--pbg);"
    "color:var(--p)}\n"
    "h1{font-size:2.2rem;font-weight:700;margin-bottom:.5rem}\n"
    "h2{font-size:1.3rem;font-weight:600;margin-bottom:1rem}\n"
    "h3{font-size:.82rem;text-transform:uppercase;letter-spacing:.05em;color:var(--txt2);margin-bottom:.8rem}\n"
    "p.sub{color:var(--txt2);max-width:62ch;font-size:.92rem;margin-bottom:1.2rem}\n"
    ".stat-row{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:1rem;margin-top:2rem}\n"
    ".stat-card{background:var(--card);border:1px solid var(--b);border-radius:10px;padding:1rem 1.1rem}\n"
    ".stat-card .val{font-size:1.7rem;font-weight:700;color:var(--p);line-height:1.2}\n"
    ".stat-card .val.warn{color:#f87171}\n"
    ".stat-card .lbl{font-size:.72rem;text-transform:uppercase;letter-spacing:.05em;color:var(--txt2)}\n"
    ".grid-2{display:grid;grid-template-columns:1fr 1fr;gap:1.2rem}\n"
    ".grid-3{display:grid;grid-template-columns:1fr 1fr 1fr;gap:1.2rem}\n"
    "@media (max-width:820px){.grid-2,.grid-3{grid-template-columns:1fr}}\n"
    ".chart-card{background:var(--card);border:1px solid var(--b);border-radius:12px;padding:1.2rem;"
    "margin-bottom:1.2rem}\n"
    ".cw{position:relative;width:100%}\n"
    ".cw.tall{height:400px}\n"
    ".cw.medium{height:260px}\n"
    ".cw.small{height:200px}\n"
    ".cw.donut{height:280px}\n"
    ".cnote{font-size:.76rem;color:var(--txt3);margin-top:.6rem}\n"
    ".tag-table{width:100%;border-collapse:collapse;font-size:.83rem}\n"
    ".tag-table td{padding:.3rem .4rem;border-bottom:1px solid var(--b)}\n"
    ".tag-table tr:last-child td{border-bottom:none}\n"
    ".tag-label{font-family:ui-monospace,Menlo,Consolas,monospace;font-size:.8rem;min-width:170px}\n"
    ".tag-bar-cell{width:44%}\n"
    ".tag-bar{height:5px;background:var(--p);opacity:.75;border-radius:3px;min-width:2px}\n"
    ".tag-count{text-align:right;font-variant-numeric:tabular-nums}\n"
    ".tag-pct{text-align:right;font-variant-numeric:tabular-nums;color:var(--txt2)}\n"
    ".folder-table{width:100%;border-collapse:collapse;font-size:.8rem}\n"
    ".folder-table th{font-size:.68rem;text-transform:uppercase;letter-spacing:.05em;color:var(--txt3);"
    "white-space:nowrap;text-align:left;padding:.4rem .5rem;border-bottom:1px solid var(--b)}\n"
    ".folder-table td{padding:.35rem .5rem;border-bottom:1px solid var(--b)}\n"
    ".folder-table tr:hover td{background:rgba(255,255,255,0.02)}\n"
    ".fname{max-width:240px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}\n"
    ".num{text-align:right;color:var(--txt2);font-variant-numeric:tabular-nums}\n"
    ".dim{color:var(--txt3)}\n"
    ".mini-wrap{display:inline-flex;align-items:center;gap:.4rem}\n"
    ".mini-track{width:64px;height:4px;background:rgba(255,255,255,0.06);border-radius:2px;overflow:hidden}\n"
    ".mini-fill{height:100%}\n"
    ".mini-val{font-size:.73rem;color:var(--txt3);min-width:34px}\n"
    ".reason-list{list-style:none;font-size:.83rem}\n"
    ".reason-list li{padding:.25rem 0;border-bottom:1px solid var(--b)}\n"
    ".toggle-btn{background:transparent;border:1px solid var(--b);border-radius:6px;color:var(--txt2);"
    "font-size:.73rem;padding:.2rem .6rem;cursor:pointer;margin-bottom:.6rem}\n"
    ".toggle-btn:hover{border-color:var(--p);color:var(--p)}\n"
    ".toggle-arrow{cursor:pointer;display:inline-block;width:1.1em;color:var(--txt3);font-size:.65rem;"
    "user-select:none;transition:transform .15s}\n"
    ".toggle-arrow.open{transform:rotate(90deg)}\n"
    ".sub-row td:first-child{border-left:2px solid rgba(167,139,250,0.15)}\n"
    ".sub-row .fname{font-size:.78rem;color:var(--txt2)}\n"
    "footer{padding:3rem 0;color:var(--txt3);font-size:.78rem;text-align:center;border-top:1px solid var(--b)}\n"
    "</style>\n";

// Returns the count of the first entry whose label matches exactly, or 0 when there is none, so
// callers need no check of their own. The label must be spelled as the collecting side writes it:
// RowFigures::add files rows without a genre under "No Genre", and a changed spelling there would
// silently turn the figures here into 0.
juce::int64 reportCountLabelled (const std::vector<LibraryReport::LabelCount>& list, const char* label)
{
    for (const auto& entry : list)
        if (entry.label == label)
            return entry.count;
    return 0;
}

// Both texts go into the markup as they are. Callers pass formatted numbers and literals; a text
// from the library would have to go through escapeHtml first.
juce::String reportStatCard (const juce::String& value, const juce::String& label)
{
    return "<div class='stat-card'><div class='val'>" + value + "</div><div class='lbl'>" + label + "</div></div>";
}

/** The five mini bars of a folder or subfolder row (drums, melody, chord,
    no genre, dark matter), each between the cell pieces given. */
void appendMiniBarCells (juce::String& page, const char* cellOpen, const char* cellClose, const double (&percents)[5])
{
    // The position ties three things together: this colour, the percentage at the same index and
    // the column heading in appendFolderSection. Reordering one means reordering the others.
    static const char* const colours[] = { "#a78bfa", "#34d399", "#fbbf24", "#4a4a5a", "#ef4444" };
    for (int i = 0; i < 5; ++i)
        page << cellOpen << LibraryReport::miniBarHtml (percents[i], colours[i]) << cellClose;
}

/** What a folder row is called: its display name, else (folders are added
    without one) the name of the folder itself, else its whole path. */
juce::String reportFolderName (const LibraryReport::FolderStats& folder)
{
    if (folder.displayName.isNotEmpty())
        return folder.displayName;
    auto path = folder.folderPath;
    // Without this loop "/music/loops/" would yield an empty name, since nothing follows its last
    // slash; stripped, it yields "loops". The length test keeps a lone "/" from being cut to
    // nothing.
    while (path.length() > 1 && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    // The root "/" has no name after its slash, so the row falls back to the path as it was
    // stored, trailing slashes included.
    return name.isNotEmpty() ? name : folder.folderPath;
}

/** The genre heading's count: what the chart shows, its first 21 entries. */
juce::String reportGenreHeading (size_t genres)
{
    // The boundary itself still counts as complete: 21 genres give "All 21 entries.", 22 give "Top
    // 21 entries." The "No Genre" entry is part of the list and so part of this count.
    if (genres > 21)
        return "Top 21 entries.";
    if (genres == 0)
        return "No entries.";
    if (genres == 1)
        return "1 entry.";
    return "All " + juce::String ((juce::int64) genres) + " entries.";
}

// Writes one visible row per added folder, in the order of data.folders, and directly after it the
// hidden rows of its subtree. Folders are not sorted here, whereas the levels below them are
// sorted by size.
void appendFolderSection (juce::String& page, const LibraryReport::ReportData& data)
{
    page << "<section id='folders'><div class='wrap'>"
         << "<h2>Per-Folder Breakdown</h2>"
         << "<p class='sub' style='max-width:none'>Mini-profile per added folder. Type percentages overlap (a file can "
            "be drums AND melody).</p>"
         << "<div class='chart-card'>"
         << "<table class='folder-table'><thead><tr>"
         << "<th>Folder</th><th style='text-align:right'>Files</th>"
         << "<th><span style='color:#a78bfa'>Drums</span></th>"
         << "<th><span style='color:#34d399'>Melody</span></th>"
         << "<th><span style='color:#fbbf24'>Chord</span></th>"
         << "<th><span style='color:#6b6775'>No Genre</span></th>"
         << "<th><span style='color:#ef4444'>Dark Matter</span></th>"
         << "</tr></thead><tbody>";

    for (size_t i = 0; i < data.folders.size(); ++i)
    {
        const auto& folder = data.folders[i];
        // The id comes from the position, so it is unique in the page and needs no escaping. Rows
        // below extend it: folder 0 is "f0", its third row "f0-2", and the second row under that
        // "f0-2-1".
        const auto id = "f" + juce::String ((juce::int64) i);
        const bool hasChildren = ! folder.root.children.empty();
        // The path stands inside a single-quoted attribute, which is why escapeHtml must cover the
        // apostrophe: a folder called "Bob's loops" would otherwise end the title early.
        page << "<tr data-folder='" << id << "'><td class='fname' title='" << LibraryReport::escapeHtml (folder.folderPath)
             << "'>";
        if (hasChildren)
            page << "<span class='toggle-arrow'>&#9654;</span> ";
        page << LibraryReport::escapeHtml (reportFolderName (folder)) << "</td><td class='num'>"
             << LibraryReport::formatCount (folder.total);
        // The Files cell is still open at this point. The opening piece therefore closes the cell
        // before it, the closing piece is empty, and the last bar's cell is closed together with
        // the row.
        appendMiniBarCells (page, "</td><td>", "",
                            { folder.drumsPercent, folder.melodyPercent, folder.chordPercent, folder.noGenrePercent,
                              folder.darkMatterPercent });
        page << "</td></tr>\n";
        // The children must follow their folder row at once, since the table shows rows in the
        // order they are written. Depth 1 gives the first level of indentation.
        if (hasChildren)
            LibraryReport::appendFolderRows (page, folder.root, id, 1);
    }

    page << "</tbody></table>"
         << "<p class='cnote' style='margin-top:.8rem'>Dark Matter = no genre AND no type &mdash; invisible to all "
            "Corvane filters.</p>"
         << "</div></div></section>\n";
}
} // namespace

// Makes a text fit for element content and for attributes in either kind of quote. The ampersand
// has to be replaced first: done last, it would turn the "&lt;" made from "<" into "&amp;lt;", and
// the page would show the entity instead of the character.
juce::String LibraryReport::escapeHtml (const juce::String& text)
{
    return text.replace ("&", "&amp;")
        .replace ("<", "&lt;")
        .replace (">", "&gt;")
        .replace ("\"", "&quot;")
        .replace ("'", "&#39;");
}

juce::String LibraryReport::formatCount (juce::int64 count)
{
    // A negative count is shown as 0, which also means the grouping below handles digits alone and
    // no minus sign.
    const auto digits = juce::String (std::max<juce::int64> (count, 0));
    juce::String grouped;
    const int length = digits.length();
    for (int i = 0; i < length; ++i)
    {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For 1234567 that holds at i = 1 (six left) and i = 4 (three left),
        // giving "1,234,567". The test for i > 0 keeps 123456 from starting with a comma.
        if (i > 0 && (length - i) % 3 == 0)
            grouped << ",";
        grouped << digits[i];
    }
    return grouped;
}

// Gives the share in percent with at most one decimal and without the percent sign, which callers
// add. The factor 1000 yields tenths of a percent: 1 of 8 is 125 and reads "12.5", 2 of 3 is
// 666.67, rounds to 667 and reads "66.7".
juce::String LibraryReport::formatPercent (juce::int64 part, juce::int64 whole)
{
    // An empty library would otherwise divide by zero and hand NaN to llround.
    if (whole == 0)
        return "0";
    return reportTenthsText (std::llround ((double) part / (double) whole * 1000.0));
}

juce::String LibraryReport::formatSize (juce::int64 bytes)
{
    // The divisor is 1024 cubed, so both units are binary: 1610612736 bytes read "1.5 GB", and
    // 524288 bytes read "0.5 MB". MB is the smallest unit, hence a total of a few kilobytes rounds
    // to "0 MB".
    const double gigabytes = (double) bytes / 1073741824.0;
    if (gigabytes >= 1.0)
        return reportOneDecimal (gigabytes) + " GB";
    return reportOneDecimal (gigabytes * 1024.0) + " MB";
}

// The bar and its number are derived separately. The bar width is a whole percent held within 0 to
// 100, while the number keeps one decimal and is not clamped: 99.9 draws a bar of 99% beside
// "99.9%". The colour is inserted unescaped, so it must be a plain CSS colour.
juce::String LibraryReport::miniBarHtml (double percent, const juce::String& colour)
{
    const auto width = (int) std::clamp (percent, 0.0, 100.0);   // truncated, not rounded
    return "<div class=\"mini-wrap\"><div class=\"mini-track\"><div class=\"mini-fill\" style=\"width:" + juce::String (width)
         + "%;background:" + colour + "\"></div></div><span class=\"mini-val\">"
         + reportOneDecimal (percent) + "%</span></div>";
}

// Writes the rows below one node depth first, so that a row's descendants stand between it and its
// next sibling. parentId must be the id already given to the row of this node, because data-parent
// is what links the two.
void LibraryReport::appendFolderRows (juce::String& page, const FolderNode& node, const juce::String& parentId, int depth)
{
    // Sorting works on pointers: the node is const, and copying a child would copy its whole
    // subtree. The pointers stay valid because the tree is not changed during the call.
    std::vector<const FolderNode*> children;
    for (const auto& child : node.children)
        children.push_back (&child);
    // Largest first; children with equal totals keep the order they have in the node, so the same
    // data gives the same page.
    std::stable_sort (children.begin(), children.end(),
                      [] (const FolderNode* a, const FolderNode* b) { return a->total > b->total; });

    // Left padding in rem, growing by 1.5 per level: depth 1 gives 2.2 and depth 2 gives 3.7.
    const auto indent = juce::String (depth * 1.5 + 0.7, 1);
    for (size_t j = 0; j < children.size(); ++j)
    {
        const auto& child = *children[j];
        // The number is the place after sorting, not the index in node.children.
        const auto id = parentId + "-" + juce::String ((juce::int64) j);
        const bool hasChildren = ! child.children.empty();
        // Shares are measured against the child's own total, not the parent's: 30 drum files in a
        // subfolder of 40 show 75% however large the folder above is. An empty child gives 0
        // instead of a division by zero.
        auto share = [&child] (juce::int64 count) {
            return child.total < 1 ? 0.0 : (double) count / (double) child.total * 100.0;
        };

        // Rows start hidden, so a folder first appears collapsed. The data attributes carry the
        // parent link and the row's own id.
        page << "<tr class='sub-row' data-parent='" << parentId << "' data-node-id='" << escapeHtml (id)
             << "' style='display:none'>"
             << "<td class='fname' style='padding-left:" << indent << "rem'>";
        if (hasChildren)
            page << "<span class='toggle-arrow'>&#9654;</span> ";
        page << escapeHtml (child.name) << "</td>"
             << "<td class='num'>" << formatCount (child.total) << "</td>";
        appendMiniBarCells (page, "<td>", "</td>",
                            { share (child.drums), share (child.melody), share (child.chord), share (child.noGenre),
                              share (child.darkMatter) });
        page << "</tr>\n";

        // Must use the same condition as the arrow above, or a row would offer to open with
        // nothing under it, or hide rows without a way to reach them.
        if (hasChildren)
            appendFolderRows (page, child, id, depth + 1);
    }
}

juce::String LibraryReport::buildHtml (const ReportData& data)
{
    // These two counts are looked up by label once and then used in several sections, so the cards
    // and the chart notes cannot disagree.
    const auto noGenreFiles = reportCountLabelled (data.genres, "No Genre");
    const auto singleTrackFiles = reportCountLabelled (data.trackBuckets, "1 (loop)");
    const auto folderCount = juce::String ((juce::int64) data.folders.size());
    const auto singleTrackShare = formatPercent (singleTrackFiles, data.totalFiles);

    juce::String page;
    // Reserves 64 KB up front to save most of the regrowing while the page is put together; a
    // longer page still grows as needed.
    page.preallocateBytes (65536);

    // reportPageHead leaves the head element open. The title and styles go in here, and only then
    // is it closed.
    page << reportPageHead << "<title>Corvane " << reportEmDash << " Library Statistics</title>\n" << reportStyleSheet
         << "</head>\n<body>\n";

    // The link targets must match the section ids written further down.
    page << "<nav><span class='brand'>Corvane Stats</span>"
         << "<a href='#overview'>Overview</a><a href='#genre'>Genre</a><a href='#types'>Set Types</a>"
         << "<a href='#structure'>Structure</a><a href='#keys'>Keys &amp; Tempo</a>"
         << "<a href='#instruments'>Instruments</a><a href='#folders'>Folders</a>";
    // The Health link depends on the corrupted count, while healthSectionHtml is called for the
    // page in either case.
    if (data.corruptedCount >= 1)
        page << "<a href='#health'>Health</a>";
    page << "</nav>\n";

    page << "<section class='hero' id='overview'><div class='wrap'>"
         << "<h1>Library Statistics</h1>"
         << "<p class='sub'>A data portrait of " << formatCount (data.totalFiles) << " MIDI files across " << folderCount
         << " folders.</p>"
         << "<div class='stat-row'>"
         << reportStatCard (formatCount (data.totalFiles), "Total Files")
         << reportStatCard (formatSize (data.totalBytes), "Total Size")
         << reportStatCard (folderCount, "Folders")
         << reportStatCard (formatPercent (data.totalFiles - noGenreFiles, data.totalFiles) + "%", "Genre Coverage")
         << reportStatCard (formatCount (noGenreFiles), "No Genre")
         << "<div class='stat-card' title='No genre AND no type " << reportEmDash
         << " invisible to all filters'><div class='val'>" << formatCount (data.darkMatterFiles)
         << "</div><div class='lbl'>Dark Matter</div>"
         << "<div style='font-size:.68rem;color:var(--txt3);margin-top:.3rem'>no genre + no type</div></div>"
         << reportStatCard (singleTrackShare + "%", "Single-Track Loops")
         << "</div></div></section>\n";

    // The note and the subtitle take their share from noGenreFiles, the same number as the No
    // Genre card. With 1000 files, 250 of them without a genre, this reads 25% and the Genre
    // Coverage card 75%.
    page << "<section id='genre'><div class='wrap'>"
         << "<h2>Genre Distribution</h2>"
         << "<p class='sub'>" << reportGenreHeading (data.genres.size())
         << " \"No Genre\" appears at its natural rank &mdash; "
         << formatPercent (noGenreFiles, data.totalFiles) << "% of the library is unclassified.</p>"
         << "<div class='chart-card'><div class='cw tall'><canvas id='genreChart'></canvas></div>"
         << "<p class='cnote'>\"No Genre\" (" << formatCount (noGenreFiles)
         << " files) shown in gray at its sort position &mdash; a classification gap, not a genre.</p>"
         << "</div></div></section>\n";

    // The toggle button carries its handler inline, which works because the page policy allows
    // inline scripts. The handler switches the table's own display style between none and empty,
    // so the table starts out visible.
    page << "<section id='types'><div class='wrap'>"
         << "<h2>Set Type Breakdown</h2>"
         << "<div class='grid-2'>"
         << "<div class='chart-card'><h3>Primary Type</h3>"
         << "<div class='cw donut'><canvas id='typeDonut'></canvas></div>"
         << "<p class='cnote'>First segment only (e.g. \"drums;melody\" &rarr; \"drums\")</p></div>"
         << "<div class='chart-card'><h3>Compound Tags &mdash; Top 25</h3>"
         << "<button class='toggle-btn' onclick=\"var el=document.getElementById('ct');el.style.display=el.style."
            "display==='none'?'':'none'\">Toggle</button>"
         << "<div id='ct'><table class='tag-table'><tbody>";
    // Takes the first tag as the largest, so compoundTags must arrive sorted by count, highest
    // first. The loop prints the list as it comes, which leaves the limit of 25 named in the
    // heading to whoever fills it.
    const auto largestTag = data.compoundTags.empty() ? (juce::int64) 0 : data.compoundTags.front().count;
    for (const auto& tag : data.compoundTags)
    {
        // The bar is relative to the largest tag, the percentage column to the whole library. With
        // a largest tag of 200 and 1000 files, a tag of 50 gets a bar of 25% and reads 5%.
        const auto width = largestTag > 0 ? (int) std::round ((double) tag.count / (double) largestTag * 100.0) : 0;
        page << "<tr><td class='tag-label'>" << escapeHtml (tag.label)
             << "</td><td class='tag-bar-cell'><div class='tag-bar' style='width:" << width
             << "%'></div></td><td class='tag-count'>" << formatCount (tag.count) << "</td><td class='tag-pct'>"
             << formatPercent (tag.count, data.totalFiles) << "%</td></tr>\n";
    }
    page << "</tbody></table></div>"
         << "</div></div></div></section>\n";

    page << "<section id='structure'><div class='wrap'>"
         << "<h2>File Structure</h2>"
         << "<div class='grid-2'>"
         << "<div class='chart-card'><h3>Track Count</h3><div class='cw small'><canvas id='trackChart'></canvas></div>"
         << "<p class='cnote'>" << singleTrackShare << "% are single-track loops vs multi-track arrangements</p></div>"
         << "<div class='chart-card'><h3>Note Count</h3><div class='cw small'><canvas id='noteChart'></canvas></div></div>"
         << "</div>"
         << "<div class='chart-card'><h3>Duration in Bars (at file tempo)</h3>"
         << "<div class='cw medium'><canvas id='barChart'></canvas></div>"
         << "<p class='cnote'>Calculated from each file's tempo and time signature. Files without tempo data "
            "excluded.</p>"
         << "</div></div></section>\n";

    page << "<section id='keys'><div class='wrap'>"
         << "<h2>Keys &amp; Tempo</h2>"
         << "<div class='grid-2'>"
         << "<div class='chart-card'><h3>Key Distribution &mdash; Top 24</h3><div class='cw medium'><canvas "
            "id='keyChart'></canvas></div>"
         << "<p class='cnote'>Each key once, whatever its spelling (C# maj = Db maj); key texts without a mode are "
            "left out.</p></div>"
         << "<div class='chart-card'><h3>Tempo (BPM)</h3><div class='cw medium'><canvas id='tempoChart'></canvas></div>"
            "</div>"
         << "</div></div></section>\n";

    page << "<section id='instruments'><div class='wrap'>"
         << "<h2>Instruments &mdash; Top 20</h2>"
         << "<p class='sub'>Parsed instrument names from track headers. Generic names filtered out: default track "
            "names and names of a part rather than an instrument (\"Bass\", \"Drums\", \"Melody 2\").</p>"
         << "<div class='chart-card'><div class='cw tall'><canvas id='instChart'></canvas></div>"
         << "</div></div></section>\n";

    appendFolderSection (page, data);
    page << healthSectionHtml (data);

    page << "<footer><div class='wrap'>Generated from Corvane Library &mdash; " << formatCount (data.totalFiles)
         << " files</div></footer>\n";

    // The script goes last so that the canvases and table rows are already in the document when it
    // runs.
    page << pageScript (data);
    return page;
}
