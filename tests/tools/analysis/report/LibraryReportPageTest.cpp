// The page built from a record: number formats, the overview figures, the
// folder table's tree of hidden sub-rows, and that no library text can add
// markup or end the page's script.

#include "tools/analysis/report/LibraryReport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace LibraryReportPageTest
{
// Checks the HTML that LibraryReport builds, along with its number, size and escaping helpers, by
// looking for exact fragments of markup. Each page test fills a ReportData by hand and passes it
// to buildHtml, so quotes, attribute order and spacing in the page are part of what is tested. The
// number formats are checked in the current numeric locale and again while ScopedCommaNumbers
// holds one with a decimal comma. That switch changes the locale of the whole process, so it must
// be undone before other tests run.
int occurrences (const juce::String& text, const juce::String& piece)
{
    int n = 0;
    for (int at = text.indexOf (piece); at >= 0; at = text.indexOf (at + piece.length(), piece))
        ++n;
    return n;
}

/** Switches LC_NUMERIC to the first installed locale whose decimal point
    is a comma, as a host application may; restores the previous one. */
class ScopedCommaNumbers
{
public:
    ScopedCommaNumbers()
    {
        // A null name only asks for the current locale. The returned text belongs to the C library
        // and a later setlocale may overwrite it, so it is copied before the first switch.
        if (const char* current = std::setlocale (LC_NUMERIC, nullptr))
            previous = current;
        // One language stands here under several spellings because locale names differ between
        // systems.
        for (const char* candidate : { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                       "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8" })
        {
            // setlocale gives null and changes nothing when the name is not installed. The decimal
            // point is checked as well, since only a real comma makes the second pass worth
            // running.
            if (std::setlocale (LC_NUMERIC, candidate) != nullptr && std::localeconv()->decimal_point[0] == ',')
            {
                active = candidate;
                return;
            }
        }
        // A candidate that was installed but failed the comma check would still be in force here.
        std::setlocale (LC_NUMERIC, previous.c_str());
    }

    ~ScopedCommaNumbers() { std::setlocale (LC_NUMERIC, previous.c_str()); }

    // A copy would restore the locale a second time, at the end of its own life.
    ScopedCommaNumbers (const ScopedCommaNumbers&) = delete;
    ScopedCommaNumbers& operator= (const ScopedCommaNumbers&) = delete;

    const char* active = nullptr;   // null when no comma locale is installed

private:
    std::string previous = "C";
};

// Checks the formats in whatever locale is current; it switches nothing itself, and numericLocale
// only labels the failures.
void expectPageNumberFormats (const char* numericLocale)
{
    struct Case
    {
        juce::String got, expected;
    };
    // Percentages keep one decimal and drop a zero one: 1 of 3 gives 33.3, 1 of 2 gives 50. A
    // total of 0 gives "0" rather than a division by zero. Sizes use steps of 1024: 1610612736 /
    // 1073741824 is 1.5 GB. GB is the largest unit, so 1000 * 1024 GB stays "1024000 GB", without
    // separators.
    const Case cases[] = {
        { LibraryReport::formatCount (0), "0" },
        { LibraryReport::formatCount (999), "999" },
        { LibraryReport::formatCount (1234), "1,234" },
        { LibraryReport::formatCount (1234567), "1,234,567" },
        { LibraryReport::formatPercent (1, 3), "33.3" },
        { LibraryReport::formatPercent (1, 2), "50" },
        { LibraryReport::formatPercent (2, 3), "66.7" },
        { LibraryReport::formatPercent (5, 0), "0" },
        { LibraryReport::formatSize (1610612736), "1.5 GB" },
        { LibraryReport::formatSize (524288000), "500 MB" },
        { LibraryReport::formatSize (1073741824), "1 GB" },
        { LibraryReport::formatSize (0), "0 MB" },
        { LibraryReport::formatSize (1099511627776000), "1024000 GB" },
        { LibraryReport::escapeHtml ("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&#39;" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected) << numericLocale;

    struct Bar
    {
        double percent;
        const char* width;
        const char* value;
    };
    // The bar's width is cut to a whole percent and stops at 100, while its label is rounded to
    // one decimal and not capped: 66.66 gives width 66 and label 66.7, and 150 gives width 100 and
    // label 150.
    const Bar bars[] = { { 100.0, "width:100%", ">100%<" }, { 66.66, "width:66%", ">66.7%<" },
                         { 0.04, "width:0%", ">0%<" },     { 150.0, "width:100%", ">150%<" } };
    for (const auto& b : bars)
    {
        const auto bar = LibraryReport::miniBarHtml (b.percent, "#ef4444");
        EXPECT_TRUE (bar.contains (b.width)) << numericLocale << bar;
        EXPECT_TRUE (bar.contains (b.value)) << numericLocale << bar;
        EXPECT_TRUE (bar.contains ("background:#ef4444\"")) << numericLocale << bar;
    }
}

TEST (LibraryReportPage, NumbersAreFormattedAsThePageShowsThemInAnyNumericLocale)
{
    expectPageNumberFormats ("C");

    const ScopedCommaNumbers comma;
    // The skip comes after the first pass, so a machine without such a locale still checks the
    // plain formats.
    if (comma.active == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    expectPageNumberFormats (comma.active);
}

TEST (LibraryReportPage, AnEmptyLibraryStillMakesACompletePageThatLoadsNothing)
{
    const auto page = LibraryReport::buildHtml ({});
    EXPECT_TRUE (page.startsWith ("<!DOCTYPE html>"));
    EXPECT_TRUE (page.endsWith ("</script>\n</body>\n</html>"));
    EXPECT_TRUE (page.contains ("A data portrait of 0 MIDI files across 0 folders."));
    EXPECT_TRUE (page.contains ("<div class='val'>0 MB</div><div class='lbl'>Total Size</div>"));
    // With no files the shares have a total of zero and must still read as 0%.
    EXPECT_TRUE (page.contains ("<div class='val'>0%</div><div class='lbl'>Genre Coverage</div>"));
    EXPECT_TRUE (page.contains ("<div class='val'>0%</div><div class='lbl'>Single-Track Loops</div>"));
    // The health section and the link to it disappear together; a link left alone would lead
    // nowhere.
    EXPECT_FALSE (page.contains ("id='health'"));
    EXPECT_FALSE (page.contains ("href='#health'"));
    // Self-contained: no address to fetch from and no script loaded by source.
    EXPECT_FALSE (page.containsIgnoreCase ("http:"));
    EXPECT_FALSE (page.containsIgnoreCase ("https:"));
    EXPECT_FALSE (page.containsIgnoreCase ("src="));
    EXPECT_EQ (occurrences (page, "<script"), 1);
}

TEST (LibraryReportPage, OverviewFiguresComeFromTheRecord)
{
    LibraryReport::ReportData data;
    data.totalFiles = 200;
    data.totalBytes = 1610612736;
    data.darkMatterFiles = 7;
    // Coverage is the files that have a genre: 200 - 50 = 150, or 75%. Adding up the genre counts
    // would give 180 and thus 90%, because files with two genres count twice.
    data.genres = { { "Rock", 100 }, { "Pop", 80 }, { "No Genre", 50 } };   // 30 files carry both
    data.trackBuckets = { { "1 (loop)", 50 }, { "2-4", 150 } };
    data.folders.resize (3);
    for (auto& f : data.folders)
        f.total = 1;
    const auto page = LibraryReport::buildHtml (data);
    EXPECT_TRUE (page.contains ("A data portrait of 200 MIDI files across 3 folders."));
    EXPECT_TRUE (page.contains ("<div class='val'>1.5 GB</div>"));
    EXPECT_TRUE (page.contains ("<div class='val'>75%</div><div class='lbl'>Genre Coverage</div>"));
    EXPECT_TRUE (page.contains ("<div class='val'>50</div><div class='lbl'>No Genre</div>"));
    EXPECT_TRUE (page.contains ("<div class='val'>7</div><div class='lbl'>Dark Matter</div>"));
    EXPECT_TRUE (page.contains ("<div class='val'>25%</div><div class='lbl'>Single-Track Loops</div>"));
    // 50 of 200 is 25%; the 7 dark matter files would give 3.5%.
    EXPECT_TRUE (page.contains ("25% of the library is unclassified."));
}

TEST (LibraryReportPage, TheGenreHeadingCountsTheBarsItStandsAbove)
{
    // The edge is at 21 genres: up to there the chart shows them all, above it only the first 21.
    // None and one have wordings of their own.
    const struct
    {
        int genres;
        const char* heading;
    } cases[] = { { 0, "No entries." }, { 1, "1 entry." }, { 5, "All 5 entries." }, { 21, "All 21 entries." },
                  { 30, "Top 21 entries." } };
    for (const auto& c : cases)
    {
        LibraryReport::ReportData data;
        data.totalFiles = 100;
        for (int i = 0; i < c.genres; ++i)
            data.genres.push_back ({ "G" + juce::String (i), 1 });
        const auto page = LibraryReport::buildHtml (data);
        // The words after the heading tie the match to the genre section, so a similar heading
        // elsewhere cannot satisfy it.
        EXPECT_TRUE (page.contains ("<p class='sub'>" + juce::String (c.heading) + " \"No Genre\" appears")) << c.genres;
    }
}

TEST (LibraryReportPage, AFolderWithoutADisplayNameIsCalledByItsOwnName)
{
    // A display name wins; otherwise the last part of the path is shown, with a trailing slash
    // ignored. "/" has no last part and stays as it is. The derived name is escaped too.
    const struct
    {
        const char* displayName;
        const char* path;
        const char* shown;
    } cases[] = {
        { "", "/home/me/Music", "Music" },   // folders are added without a display name
        { "", "/home/me/Music/", "Music" },
        { "", "/", "/" },
        { "Loops", "/home/me/Music", "Loops" },
        { "", "/home/me/R&B", "R&amp;B" },
    };
    for (const auto& c : cases)
    {
        LibraryReport::ReportData data;
        data.totalFiles = 2;
        LibraryReport::FolderStats folder;
        folder.displayName = c.displayName;
        folder.folderPath = c.path;
        folder.total = 2;
        // The subfolder makes the row expandable, which brings the arrow that the check looks for.
        folder.root.childNamed ("Sub").total = 1;
        data.folders.push_back (folder);
        const auto page = LibraryReport::buildHtml (data);
        EXPECT_TRUE (page.contains ("<span class='toggle-arrow'>&#9654;</span> " + juce::String (c.shown) + "</td>"))
            << c.path;
    }
}

TEST (LibraryReportPage, LibraryTextsCannotAddMarkupOrEndTheScript)
{
    LibraryReport::ReportData data;
    data.totalFiles = 3;
    // Genre labels reach the script as string literals, while the tag and folder names below land
    // in HTML, so both kinds of escaping are exercised.
    data.genres = { { "</script><script>alert(1)</script>", 2 }, { "A\"B\\C\nD", 1 } };
    data.compoundTags = { { "<i>drums</i>", 3 } };
    data.instruments = { { "</SCRIPT >", 1 } };
    LibraryReport::FolderStats folder;
    folder.displayName = "<b>&\"x\"</b>";
    folder.folderPath = "/lib/it's & co";
    folder.total = 3;
    folder.root.childNamed ("</script>").total = 2;
    data.folders.push_back (folder);

    const auto page = LibraryReport::buildHtml (data);
    // Each pair holds the escaped form that must appear and a raw form that must not. The title
    // attribute is in single quotes, which is why the apostrophe in the path has to be escaped.
    const struct
    {
        const char* present;
        const char* absent;
    } cases[] = {
        { "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</td>", "<b>&\"x\"</b>" },
        { "title='/lib/it&#39;s &amp; co'", "it's & co" },
        { "&lt;i&gt;drums&lt;/i&gt;", "<i>drums</i>" },
        { "&lt;/script&gt;</td>", "alert(1)</script>" },
        { "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"", "<script>alert" },
        { "\"A'B\\\\C\\u000aD\"", "A\"B" },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (page.contains (c.present)) << c.present;
        EXPECT_FALSE (page.contains (c.absent)) << c.absent;
    }
    // One script element, closed once, at the very end.
    EXPECT_EQ (occurrences (page.toLowerCase(), "<script"), 1);
    // A browser ends a script at the first closing tag, in any letter case and even inside a
    // string literal, hence the lower-cased count.
    EXPECT_EQ (occurrences (page.toLowerCase(), "</script"), 1);
    EXPECT_TRUE (page.endsWith ("</script>\n</body>\n</html>"));
}

TEST (LibraryReportPage, SubfoldersBecomeHiddenRowsLargestFirstWithTheirSubtrees)
{
    LibraryReport::ReportData data;
    data.totalFiles = 13;
    LibraryReport::FolderStats tree;
    tree.displayName = "Tree";
    tree.total = 12;
    // The smaller folder is added first, so Large coming first on the page shows that rows are
    // sorted by total.
    tree.root.childNamed ("Small").total = 5;
    auto& large = tree.root.childNamed ("Large");
    large.total = 7;
    large.drums = 7;
    large.childNamed ("Inner").total = 3;
    LibraryReport::FolderStats flat;
    flat.displayName = "Flat";
    flat.total = 1;
    data.folders = { tree, flat };

    const auto page = LibraryReport::buildHtml (data);
    // Gives the row's text up to its closing tag, or an empty string when the start is not found,
    // so that the checks on it fail instead of reading another row.
    const auto rowOf = [&] (const juce::String& start) {
        const auto at = page.indexOf (start);
        return at < 0 ? juce::String() : page.substring (at, page.indexOf (at, "</tr>"));
    };

    EXPECT_TRUE (rowOf ("<tr data-folder='f0'>").contains ("toggle-arrow"));
    // A node's id is its parent's id plus its position after sorting: Large is f0-0, its child
    // Inner f0-0-0, and Small f0-1.
    const auto large0 = rowOf ("<tr class='sub-row' data-parent='f0' data-node-id='f0-0'");
    const auto inner = rowOf ("<tr class='sub-row' data-parent='f0-0' data-node-id='f0-0-0'");
    const auto small = rowOf ("<tr class='sub-row' data-parent='f0' data-node-id='f0-1'");
    EXPECT_TRUE (large0.contains ("style='display:none'><td class='fname' style='padding-left:2.2rem'><span "
                                  "class='toggle-arrow'>&#9654;</span> Large</td><td class='num'>7</td>"))
        << large0;
    EXPECT_TRUE (large0.contains ("width:100%")) << large0;   // all of it drums
    // Each level is indented by a further 1.5rem, from 2.2 to 3.7. The name follows the cell's tag
    // directly, so a folder without children has no arrow.
    EXPECT_TRUE (inner.contains ("padding-left:3.7rem'>Inner</td>")) << inner;
    EXPECT_TRUE (small.contains ("padding-left:2.2rem'>Small</td>")) << small;
    // Each subtree follows its parent row.
    EXPECT_LT (page.indexOf ("data-node-id='f0-0'"), page.indexOf ("data-node-id='f0-0-0'"));
    EXPECT_LT (page.indexOf ("data-node-id='f0-0-0'"), page.indexOf ("data-node-id='f0-1'"));
    // All of the first folder's rows come before the second folder's row.
    EXPECT_LT (page.indexOf ("data-node-id='f0-1'"), page.indexOf ("data-folder='f1'"));

    const auto flatRow = rowOf ("<tr data-folder='f1'>");
    EXPECT_TRUE (flatRow.contains ("'>Flat</td>")) << flatRow;
    EXPECT_FALSE (page.contains ("data-parent='f1'"));
}
} // namespace LibraryReportPageTest
