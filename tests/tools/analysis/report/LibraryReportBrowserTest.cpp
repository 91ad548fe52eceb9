// The library report as a browser shows it: a report run on a fixed library
// writes the page, Debian's chromium renders it headless at three window
// widths, and a script of the test's own that the page runs first records
// every text and bar the charts draw. The drawn figures are held to the
// library: each key once under one spelling, the genres the heading counts,
// the instruments without generic names, the folder row by its name; every
// text whole and inside its chart, and no two labels over each other.
//
// Skipped where chromium is not installed (./scripts/corvane test installs
// it).

#include "tools/analysis/report/LibraryReport.h"

#include "HeadlessChromium.h"

#include "library/database/LibraryFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>

namespace LibraryReportBrowserTest
{
// Records what the charts draw: a text's four corners as its glyphs cover
// them (through the context's transform, so turned labels count as drawn),
// and the rectangle of every bar. A chart cleared whole starts its record
// afresh, so only its last painting counts. After the load the record and
// the page's own texts become an attribute of the body, base64 so that the
// serialised document keeps it as it is.
const char* const drawingRecorder = R"js(<script>
(function(){
  var drawn={},P=CanvasRenderingContext2D.prototype,fillText=P.fillText,clearRect=P.clearRect,roundRect=P.roundRect,rect=P.rect;
  function chart(g){var id=g.canvas.id;return drawn[id]||(drawn[id]={texts:[],bars:[]});}
  function corners(g,x0,y0,x1,y1){var m=g.getTransform();return [[x0,y0],[x1,y0],[x1,y1],[x0,y1]].map(function(p){return [m.a*p[0]+m.c*p[1]+m.e,m.b*p[0]+m.d*p[1]+m.f];});}
  P.clearRect=function(x,y,w,h){if(x===0&&y===0)delete drawn[this.canvas.id];return clearRect.apply(this,arguments);};
  P.fillText=function(t,x,y){var m=this.measureText(t);
    chart(this).texts.push({text:String(t),corners:corners(this,x-m.actualBoundingBoxLeft,y-m.actualBoundingBoxAscent,x+m.actualBoundingBoxRight,y+m.actualBoundingBoxDescent)});
    return fillText.apply(this,arguments);};
  function bar(g,x,y,w,h){chart(g).bars.push({corners:corners(g,x,y,x+w,y+h)});}
  if(roundRect)P.roundRect=function(x,y,w,h){bar(this,x,y,w,h);return roundRect.apply(this,arguments);};
  P.rect=function(x,y,w,h){bar(this,x,y,w,h);return rect.apply(this,arguments);};
  window.addEventListener('load',function(){
    for(var id in drawn){var cv=document.getElementById(id);drawn[id].width=cv.width;drawn[id].height=cv.height;}
    var heading=document.querySelector('#genre p.sub'),out={charts:drawn,genreHeading:heading?heading.textContent:'',
      folders:Array.prototype.map.call(document.querySelectorAll('tr[data-folder] td.fname'),function(td){return td.textContent.trim();})};
    document.body.setAttribute('data-drawn',btoa(unescape(encodeURIComponent(JSON.stringify(out)))));
  });
})();
</script>
)js";

struct Point
{
    double x = 0, y = 0;
};

/** What was drawn: a text (empty for a bar) and the four corners it covers. */
struct Drawn
{
    juce::String text;
    std::array<Point, 4> corners;

    double left() const { return std::min ({ corners[0].x, corners[1].x, corners[2].x, corners[3].x }); }
    double right() const { return std::max ({ corners[0].x, corners[1].x, corners[2].x, corners[3].x }); }
    double top() const { return std::min ({ corners[0].y, corners[1].y, corners[2].y, corners[3].y }); }
    double bottom() const { return std::max ({ corners[0].y, corners[1].y, corners[2].y, corners[3].y }); }
};

struct Chart
{
    double width = 0, height = 0;
    std::vector<Drawn> texts, bars;

    /** The texts that are not value ticks (digits, "K" or "M"). */
    std::vector<Drawn> labels() const
    {
        std::vector<Drawn> found;
        for (const auto& t : texts)
            if (! t.text.containsOnly ("0123456789.KM"))
                found.push_back (t);
        return found;
    }
};

struct Page
{
    std::map<juce::String, Chart> charts;
    juce::String genreHeading;
    juce::StringArray folders;
};

Drawn drawnFrom (const juce::var& v)
{
    Drawn d;
    d.text = v["text"].toString();
    for (int i = 0; i < 4; ++i)
        d.corners[(size_t) i] = { (double) v["corners"][i][0], (double) v["corners"][i][1] };
    return d;
}

/** The record of a rendered document; nothing when the script left none. */
std::optional<Page> pageFrom (const juce::String& document)
{
    const auto at = document.indexOf ("data-drawn=\"");
    if (at < 0)
        return std::nullopt;
    const auto encoded = document.substring (at + 12).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, encoded))
        return std::nullopt;
    const auto json = juce::JSON::parse (decoded.toUTF8());

    Page page;
    page.genreHeading = json["genreHeading"].toString();
    if (const auto* folders = json["folders"].getArray())
        for (const auto& f : *folders)
            page.folders.add (f.toString());
    if (auto* charts = json["charts"].getDynamicObject())
    {
        for (const auto& [id, value] : charts->getProperties())
        {
            Chart chart;
            chart.width = value["width"];
            chart.height = value["height"];
            for (const auto& t : *value["texts"].getArray())
                chart.texts.push_back (drawnFrom (t));
            for (const auto& b : *value["bars"].getArray())
                chart.bars.push_back (drawnFrom (b));
            page.charts[id.toString()] = chart;
        }
    }
    return page;
}

/** Whether two drawn boxes (convex, four corners each) cover a common area:
    no edge of either separates them. Boxes that only touch do not. */
bool overlap (const Drawn& a, const Drawn& b)
{
    for (const auto* shape : { &a, &b })
    {
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& p = shape->corners[i];
            const auto& q = shape->corners[(i + 1) % 4];
            const Point normal { q.y - p.y, p.x - q.x };
            const auto length = std::hypot (normal.x, normal.y);
            if (length == 0)
                continue;
            auto range = [&] (const Drawn& d) {
                double lo = 1e300, hi = -1e300;
                for (const auto& c : d.corners)
                {
                    const auto s = (c.x * normal.x + c.y * normal.y) / length;
                    lo = std::min (lo, s);
                    hi = std::max (hi, s);
                }
                return std::pair { lo, hi };
            };
            const auto [aLo, aHi] = range (a);
            const auto [bLo, bHi] = range (b);
            if (aHi <= bLo + 0.5 || bHi <= aLo + 0.5)
                return false;
        }
    }
    return true;
}

using Entries = std::vector<std::pair<juce::String, juce::int64>>;

class LibraryReportInBrowser : public corvane::test::LibraryFixture
{
protected:
    /** n files below the folder, each with the key text; the other columns
        follow from the file's id (see the test). */
    void addFiles (int n, const juce::String& key)
    {
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (n) + ") "
              "INSERT INTO midi_files (file_name, file_path, date_added, watched_folder_id, key) "
              "SELECT 'f', '/new/" + juce::String (++batches) + "/' || i, 1, " + juce::String (folder) + ", '"
              + key.replace ("'", "''") + "' FROM n");
    }

    juce::int64 filesWhere (const juce::String& condition)
    {
        return scalar ("SELECT COUNT(*) FROM midi_files WHERE " + condition).getLargeIntValue();
    }

    juce::int64 folder = 0;
    int batches = 0;
};

/** Every text of the chart lies inside its canvas. */
void expectInside (const Chart& chart, const juce::String& where)
{
    for (const auto& t : chart.texts)
        EXPECT_TRUE (t.left() >= -0.5 && t.top() >= -0.5 && t.right() <= chart.width + 0.5 && t.bottom() <= chart.height + 0.5)
            << where << ": \"" << t.text << "\" drawn at " << t.left() << ".." << t.right() << " x " << t.top() << ".."
            << t.bottom() << " in a canvas of " << chart.width << " x " << chart.height;
}

/** The chart's labels are the entries' names, whole and in order, none over
    another; its bars are as many, each as long as its count makes it
    against the first. */
void expectEntries (const Chart& chart, const Entries& entries, bool horizontal, const juce::String& where)
{
    const auto labels = chart.labels();
    juce::StringArray drawnNames, wanted;
    for (const auto& l : labels)
        drawnNames.add (l.text);
    for (const auto& e : entries)
        wanted.add (e.first);
    EXPECT_EQ (drawnNames.joinIntoString (" | "), wanted.joinIntoString (" | ")) << where;
    for (size_t i = 0; i + 1 < labels.size(); ++i)
        EXPECT_FALSE (overlap (labels[i], labels[i + 1])) << where << ": \"" << labels[i].text << "\" and \""
                                                          << labels[i + 1].text << "\" overlap";

    ASSERT_EQ (chart.bars.size(), entries.size()) << where;
    const auto length = [horizontal] (const Drawn& bar) { return horizontal ? bar.right() - bar.left() : bar.bottom() - bar.top(); };
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_NEAR (length (chart.bars[i]) / length (chart.bars[0]), (double) entries[i].second / (double) entries[0].second, 1e-6)
            << where << ": " << entries[i].first;
}

TEST_F (LibraryReportInBrowser, DrawsTheLibrarysFiguresWholeAndInsideTheirCharts)
{
    const auto browser = HeadlessChromium::find();
    if (browser == juce::File())
        GTEST_SKIP() << "chromium is not installed: the report is not rendered in a browser here "
                        "(./scripts/corvane test installs Debian's chromium)";

    // One watched folder, added as the program adds one: without a display name.
    folder = addFolder ("/lib/Music");
    exec ("UPDATE watched_folders SET display_name = ''");

    // Every key, key k with 48 - 2k files: sharp keys half in their flat
    // spelling, C major partly as a name's root without a mode followed by
    // the notes' key, A minor partly with a second reading; and files whose
    // key text names no key with a mode.
    const char* const sharps[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const char* const flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    Entries keys;
    for (int k = 0; k < 24; ++k)
    {
        const auto mode = juce::String (k < 12 ? " maj" : " min");
        const auto name = sharps[k % 12] + mode;
        const int files = 48 - 2 * k;
        keys.emplace_back (name, files);
        if (juce::String (sharps[k % 12]) != flats[k % 12])
        {
            addFiles (files / 2, name);
            addFiles (files - files / 2, flats[k % 12] + juce::String (k < 12 ? " major" : " min"));
        }
        else if (name == "C maj")
        {
            addFiles (40, name);
            addFiles (8, "A (C maj)");
        }
        else if (name == "A min")
        {
            addFiles (4, name);
            addFiles (2, "A min (C maj)");
        }
        else
        {
            addFiles (files, name);
        }
    }
    addFiles (3, "A");
    addFiles (2, "-");
    addFiles (1, "D dorian");

    // The rest by id: five genres (one file in five carries two), three
    // instrument lists each with names of parts and of new tracks, two
    // subfolders, and numbers for the other charts.
    exec ("UPDATE midi_files SET file_path = '/lib/Music/' || CASE id % 2 WHEN 0 THEN 'Drums' ELSE 'Keys' END || '/f' || id || '.mid', "
          "genre = CASE id % 5 WHEN 0 THEN 'House' WHEN 1 THEN 'Techno; House' WHEN 2 THEN 'Jazz' WHEN 3 THEN NULL ELSE 'Ambient' END, "
          "instruments_data = CASE id % 3 WHEN 0 THEN 'Acoustic Grand Piano; Bass; Walk' "
          "WHEN 1 THEN 'Electric Bass (finger); Drum; Melody 2' ELSE 'String Ensemble 1; Track7; Untitled' END, "
          "midi_classification = CASE id % 4 WHEN 0 THEN 'drums' WHEN 1 THEN 'bass' WHEN 2 THEN 'melody;chord' ELSE NULL END, "
          "tempo = 50 + id % 150, duration = 1 + id % 70, note_count = id * 37 % 1500, track_count = id % 20, "
          "file_size = 1000 + id");

    // Most files first, equal counts in name order.
    const auto mostFirst = [] (Entries entries) {
        std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        return entries;
    };
    const auto genres = mostFirst ({ { "House", filesWhere ("id % 5 IN (0, 1)") }, { "Techno", filesWhere ("id % 5 = 1") },
                                     { "Jazz", filesWhere ("id % 5 = 2") },        { "No Genre", filesWhere ("id % 5 = 3") },
                                     { "Ambient", filesWhere ("id % 5 = 4") } });
    const auto instruments = mostFirst ({ { "Acoustic Grand Piano", filesWhere ("id % 3 = 0") },
                                          { "Electric Bass (finger)", filesWhere ("id % 3 = 1") },
                                          { "String Ensemble 1", filesWhere ("id % 3 = 2") } });

    // The page as a run writes it.
    const auto reports = juce::File::createTempFile ("reports");
    ASSERT_TRUE (reports.createDirectory());
    LibraryReport::Environment environment;
    environment.reportsFolder = [reports] { return reports; };
    environment.now = [] { return juce::Time (2026, 0, 15, 9, 5, 7); };
    environment.corruptedLog = [reports] { return reports.getChildFile ("no.log"); };
    const std::atomic<bool> cancelled { false };
    const auto outcome = LibraryReport::writeReportFiles (path, environment, cancelled);
    ASSERT_TRUE (outcome.written);

    // The recorder goes in before the page's own script.
    const auto html = outcome.page.loadFileAsString();
    ASSERT_TRUE (html.contains ("<body>\n"));
    const auto recorded = reports.getChildFile ("recorded.html");
    ASSERT_TRUE (recorded.replaceWithText (html.replace ("<body>\n", "<body>\n" + juce::String (drawingRecorder))));

    // Two columns of charts, one wide column, a narrow window.
    for (int width : { 1280, 800, 480 })
    {
        const auto where = juce::String (width) + " px wide";
        const auto rendered = HeadlessChromium::render (browser, recorded, width, 900);
        ASSERT_TRUE (rendered.finished) << where;
        const auto page = pageFrom (rendered.document);
        ASSERT_TRUE (page.has_value()) << where << ": the page's scripts did not run to the end";

        for (const char* id : { "genreChart", "typeDonut", "trackChart", "noteChart", "barChart", "keyChart", "tempoChart", "instChart" })
        {
            ASSERT_EQ (page->charts.count (id), 1u) << where << ": " << id << " drew nothing";
            expectInside (page->charts.at (id), where + ", " + id);
        }
        expectEntries (page->charts.at ("keyChart"), keys, false, where + ", keys");
        expectEntries (page->charts.at ("genreChart"), genres, true, where + ", genres");
        expectEntries (page->charts.at ("instChart"), instruments, true, where + ", instruments");

        // The heading counts the bars below it.
        EXPECT_TRUE (page->genreHeading.startsWith ("All " + juce::String ((int) page->charts.at ("genreChart").bars.size()) + " entries."))
            << where << ": " << page->genreHeading;
        EXPECT_EQ (page->folders.joinIntoString (" | "), juce::String::fromUTF8 ("\xe2\x96\xb6 Music")) << where;
    }
    reports.deleteRecursively();
}
} // namespace LibraryReportBrowserTest
