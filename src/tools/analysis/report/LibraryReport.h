#pragma once

// LibraryReport: a one-page HTML portrait of the whole library (totals, the
// distributions of genres, types, keys, tempi, lengths, note and track counts
// and instrument names, a profile of every watched folder and the files the
// scanner could not read), written into the reports folder.
//
// Design
// - The figures (ReportData) come from one read of every file row (and of
//   the watched folders) on a connection the run opens for itself, split in
//   ranges of ids read side by side on the processors the process may use,
//   each on a read-only connection of its own (LibraryReportRows.h): each
//   list is counted per distinct stored value, and what SQL computes from a
//   value is computed once per distinct value by SQLite itself. The page
//   renders the record and computes nothing from the database. The record
//   is a value built on the worker and handed whole to the page builder.
// - The page is self-contained: its charts are drawn by a small script of our
//   own inside the page, and the page loads nothing from anywhere. Every
//   library text is HTML-escaped in markup and written into the script as a
//   string literal whose "<", ">" and "&" are \u escapes, so no folder name
//   can end the script element or add markup.
// - A run: startGeneration (message thread) checks the path and starts one
//   worker thread that this object owns; the worker gathers, builds and
//   writes, and posts its completion to the message thread. The destructor
//   marks the object destroyed, interrupts running queries and joins every
//   worker: no thread outlives the object (a plug-in unload must not), and
//   a completion posted before the end is dropped, never called.
// - A page counts as written only when it is complete on disk (written
//   through a temporary file, checked and renamed); a name already taken is
//   never replaced: a second report of a day carries the time of day, and a
//   third in the same second a counter.
//
// The static functions are pure or touch only what they are given; the
// implementation is split by concern: the figures (LibraryReportStats.cpp),
// the page (LibraryReportPage.cpp), the chart data and page script
// (LibraryReportScript.cpp), the health section and the corrupted-files
// list (LibraryReportHealth.cpp) and the run (LibraryReport.cpp).

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class LibraryReport
{
public:
    //==============================================================================
    // The figures

    /** One bar of a distribution. */
    struct LabelCount
    {
        juce::String label;
        juce::int64 count = 0;   // files, or log lines for the corrupted-file lists
    };

    /** One subfolder of a watched folder; a tree. */
    struct FolderNode
    {
        juce::String name;            // one path component
        juce::int64 total = 0;        // files below this subfolder
        juce::int64 drums = 0;        // of them, files whose type text contains "drums"
        juce::int64 melody = 0;
        juce::int64 chord = 0;
        juce::int64 noGenre = 0;
        juce::int64 darkMatter = 0;   // without a genre and without a type
        std::vector<FolderNode> children;   // ordered by name; see childNamed

        /** The child of that name, inserted in name order when missing. */
        FolderNode& childNamed (const juce::String& childName);
    };

    /** One watched folder. */
    struct FolderStats
    {
        juce::String displayName;   // empty when the column is NULL or empty
        juce::String folderPath;
        juce::int64 id = 0;
        juce::int64 total = 0;
        double drumsPercent = 0.0;  // shares of total, 0 to 100, unrounded
        double melodyPercent = 0.0;
        double chordPercent = 0.0;
        double noGenrePercent = 0.0;
        double darkMatterPercent = 0.0;
        FolderNode root;            // only its children (the first-level subfolders) are used
    };

    struct ReportData
    {
        juce::int64 totalFiles = 0;
        juce::int64 totalBytes = 0;
        juce::int64 darkMatterFiles = 0;             // neither a genre nor a type
        std::vector<LabelCount> genres;              // every genre, ";"-lists merged, most files first
        std::vector<LabelCount> primaryTypes;
        std::vector<LabelCount> compoundTags;        // at most 25
        std::vector<LabelCount> keys;                // one per key with a mode, spellings merged (24 at most)
        std::vector<LabelCount> tempoBuckets;        // buckets in ascending order
        std::vector<LabelCount> barBuckets;
        std::vector<LabelCount> noteBuckets;
        std::vector<LabelCount> trackBuckets;
        std::vector<LabelCount> instruments;         // at most 20, generic names and part names left out
        std::vector<FolderStats> folders;            // most files first, folders without files absent
        int corruptedCount = 0;                      // log lines naming a corrupted file
        std::vector<LabelCount> corruptedByFolder;
        std::vector<LabelCount> corruptedByReason;
        std::vector<juce::String> corruptedPaths;    // in log order, one per line with a path
    };

    /** Fills every field but the four corrupted-file ones from the open
        connection, with read-only statements, in one read of every row of
        midi_files. Reports no failure: figures that cannot be read stay at 0
        and their lists empty. */
    static void gatherStats (ReportData& data, sqlite3* connection);
    /** The same, the rows read in `readers` ranges of ids at once, each
        range but the first on a read-only connection of its own to the
        connection's file; 0 sizes it from the library and the processors
        this process may use (one reader per 20,000 files, at most 8). A
        connection without a file is read alone. */
    static void gatherStats (ReportData& data, sqlite3* connection, int readers);

    /** Column 0 of the first row as an integer (NULL reads as 0); 0 when the
        statement cannot be prepared or yields no row. */
    static juce::int64 queryInt64 (sqlite3* connection, const char* sql);

    /** One entry per row: column 0 as text (NULL as empty), column 1 as an
        integer; empty when the statement cannot be prepared. */
    static std::vector<LabelCount> queryLabelCounts (sqlite3* connection, const char* sql);
    /** The key chart's name for a stored key text: the first key the text
        names with a mode, the main one before a bracketed second reading
        ("A min (C maj)" is A min, "A (C maj)" is C maj), as the library
        spells detected keys (sharps, " maj" or " min"): "Db major", "C#maj"
        and "c# maj" are all "C# maj". Empty when the text names no key with
        a mode ("A", "-", "D dorian"). */
    static juce::String keyChartLabel (const juce::String& keyText);
    /** Whether an instrument name (trimmed) says nothing of the instrument:
        a name tracks carry by default ("Untitled", "Audio 1"), or the name
        of a part or a new track, numbered or not ("Bass", "Drums",
        "Melody 2", "Track7"). Letter case does not count. */
    static bool isGenericInstrumentName (const juce::String& trimmed);
    /** The first path component below a watched folder as the report has
        always defined it, byte for byte: SQL's SUBSTR(SUBSTR(path,
        LENGTH(folder) + 2), 1, INSTR(SUBSTR(path, LENGTH(folder) + 2), '/') - 1),
        with SQLite's rules for counting the characters of any bytes.
        folderLength is LENGTH(folder). Empty when the rest of the path holds
        no "/" (a file directly in the folder). */
    static std::string subfolderKey (const unsigned char* path, juce::int64 folderLength);

    //==============================================================================
    // The page

    /** The complete page. Cannot fail: empty lists give empty tables and
        charts without bars. */
    static juce::String buildHtml (const ReportData& data);

    /** "&", "<", ">", the double quote and the apostrophe as references. */
    static juce::String escapeHtml (const juce::String& text);

    /** Decimal digits with "," before every group of three: 1234567 -> 1,234,567. */
    static juce::String formatCount (juce::int64 count);

    /** "0" when whole is 0, else part / whole x 100 rounded to one decimal in
        shortest form (33.3, 50), without "%". */
    static juce::String formatPercent (juce::int64 part, juce::int64 whole);

    /** "1.5 GB" from a gigabyte up, else megabytes ("500 MB", "0 MB"). */
    static juce::String formatSize (juce::int64 bytes);

    /** A small inline bar of the percentage and its value. */
    static juce::String miniBarHtml (double percent, const juce::String& colour);

    /** Appends the hidden sub-rows of the node's children, largest first,
        each followed by its own subtree. depth is 1 for the first level. */
    static void appendFolderRows (juce::String& page, const FolderNode& node, const juce::String& parentId, int depth);

    //==============================================================================
    // Chart data and the page script

    /** Three script array literals for one chart, entry by entry. */
    struct ChartArrays
    {
        juce::String colours;
        juce::String data;
        juce::String labels;
    };

    static ChartArrays buildChartArrays (const std::vector<LabelCount>& list);
    static juce::String jsLabelArray (const std::vector<LabelCount>& list);
    static juce::String jsDataArray (const std::vector<LabelCount>& list);
    static juce::String jsColourArray (const std::vector<LabelCount>& list);

    /** A text as a double-quoted script string that can end neither itself
        nor the script element: backslash doubled, every character below
        U+0020, "<", ">", "&", U+2028 and U+2029 as \u escapes. Double quotes
        become apostrophes, as the charts show them. */
    static juce::String jsString (const juce::String& text);

    /** Gray for "No Genre" and "Unclassified", else the accent palette at
        position modulo its size (a gray entry still uses up its position). */
    static juce::String colourForEntry (const juce::String& label, int position);

    /** The closing script: chart drawing, the eight charts, the folder
        table's toggles, then the end of the document. */
    static juce::String pageScript (const ReportData& data);

    //==============================================================================
    // Library health and the corrupted-files list

    /** Reads the scanner's log of unreadable files ("corrupted.log") into the
        four corrupted-file fields; a missing or unreadable log, or one that
        is not a regular file, counts as empty. */
    static void readCorruptedFiles (ReportData& data);
    static void readCorruptedFiles (ReportData& data, const juce::File& log);

    /** Most first; equal counts in name order. */
    static std::vector<LabelCount> sortedCounts (const std::map<juce::String, juce::int64>& counts);

    /** The folder a corrupted entry counts toward: the name of the folder
        that directly holds the file; empty (no folder) without one. */
    static juce::String corruptedFolderName (const juce::String& path);

    /** The Library Health section; empty when no line names a corrupted file. */
    static juce::String healthSectionHtml (const ReportData& data);

    /** The contents of "corrupted_files.txt": a count line, a rule, an empty
        line and the paths, each ending with a line feed. */
    static juce::String corruptedFilesText (const ReportData& data);

    //==============================================================================
    // The run

    /** Whether the page was written, and the page (empty when the run failed
        before it had one). */
    using Completion = std::function<void (bool written, juce::File page)>;

    /** What a run asks of the outside world; empty members take the real one. */
    struct Environment
    {
        std::function<juce::File()> reportsFolder;   // getDownloadsFolder
        std::function<juce::Time()> now;             // the local clock, for the page's name
        std::function<juce::File()> corruptedLog;    // getCorruptedLogFile
    };

    /** What writeReportFiles did. */
    struct Outcome
    {
        bool written = false;
        juce::File page;
    };

    LibraryReport();
    explicit LibraryReport (Environment environment);

    /** Marks the object destroyed, interrupts running queries and joins every
        worker; completions not yet called are dropped. Message thread. */
    ~LibraryReport();

    LibraryReport (const LibraryReport&) = delete;
    LibraryReport& operator= (const LibraryReport&) = delete;

    /** Message thread; returns at once. The completion is called exactly once,
        later, on the message thread, unless this object is destroyed first:
        true and the page when it was written; false and the page when writing
        it failed; false and an empty file in every other failure (the path is
        empty, not absolute, missing, or names a folder, a FIFO or a device
        rather than a regular file; the library does not open).
        Each call runs on a worker of its own. */
    void startGeneration (const juce::String& databasePath, Completion completion);

    /** The body of a run (any thread but the message thread): open the
        library read-only, gather, build and write the files. Stops without
        writing once `cancelled` is set. */
    static Outcome writeReportFiles (const juce::String& databasePath, const Environment& environment,
                                     const std::atomic<bool>& cancelled);

    /** The folder for the report files: the reports folder (downloads, made
        when the XDG settings name it; else the desktop; else downloads, made
        now). */
    static juce::File getDownloadsFolder();

    /** "Corvane_Library_Report_<date>.html" when nothing has that name yet,
        else "..._<date>_<HH-MM-SS>.html", with "_2", "_3"... when that is
        taken too. The date and time are local. */
    static juce::File choosePageFile (const juce::File& folder, juce::Time now);

private:
    struct Run
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void joinFinishedRuns();

    Environment environment;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    std::vector<Run> runs;
};
