#pragma once

// The Analysis tab's findings of one file as plain text, for the clipboard or
// a file in the reports folder. The text is the headline values, the
// pitch-class histogram and the three findings sections, every line ended by
// CR LF (the last one too), so it pastes and opens alike on every system.
//
// A saved report is named "Corvane_Analysis_<stem>_<YYYY-MM-DD>.txt"; when a
// file of that name exists, "_2", "_3" ... is added, so a second save never
// replaces the first. It is written as UTF-8 without byte-order mark through
// a temporary file renamed over the name, so a failed save leaves nothing
// half written; it counts as saved only when the whole file reached the disk.
//
// The clipboard is the caller's (the panel fills a ClipboardWriter with the
// system clipboard); a writer that cannot place the text says so, and the
// panel then shows that the copy failed instead of "Copied".
//
// Message thread (texts are translated there); the save is synchronous, as
// the text is a few kilobytes.
//
//     if (! AnalysisTextReport::copy (record, report, clipboard)) ... "Copy failed"
//     const auto saved = AnalysisTextReport::save (record, report, AnalysisTextReport::defaultFolder(),
//                                                  juce::Time::getCurrentTime());
//     if (saved != juce::File()) saved.revealToUser();

#include "analysis/report/FileAnalysisReport.h"
#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <functional>

struct AnalysisTextReport
{
    /** Places the text on a clipboard; true only when it is there. */
    using ClipboardWriter = std::function<bool (const juce::String& text)>;

    /** The whole report of the file. Line breaks inside values taken from
        the file (lyrics often carry a lone CR) become CR LF too. */
    static juce::String build (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report);

    /** Builds the report and hands it to the clipboard; false when there is
        no writer or it refused the text. */
    static bool copy (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report,
                      const ClipboardWriter& clipboard);

    /** Where saved reports go: the user's downloads folder (made when the
        XDG settings name it), else the desktop, else the downloads folder
        made now (XdgFolders::reportsFolder). */
    static juce::File defaultFolder();

    /** The source's part of the report name: its file name without the last
        extension (the whole name when nothing precedes the dot), made a legal
        file name ('"', '#', '@', ',', ';', ':', '<', '>', '*', '^', '|', '?',
        '\\' and '/' dropped) and cut on a whole character so the report's
        name and its temporary name fit a file system's 255 bytes. */
    static juce::String fileStem (const juce::String& sourcePath);

    /** "Corvane_Analysis_" + fileStem + "_" + the local date of `now` as
        YYYY-MM-DD, without the counter and ".txt". */
    static juce::String baseName (const juce::String& sourcePath, juce::Time now);

    /** Writes the report into `folder` under the first free name. Logs
        "[Analysis] export written to: <path>" and returns the file, or logs
        "[Analysis] export FAILED: <path>" and returns juce::File() when the
        folder is not a folder or the write or rename fails. */
    static juce::File save (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report,
                            const juce::File& folder, juce::Time now);

    /** The same for a text already built; lone CRs and LFs become CR LF. */
    static juce::File saveText (const juce::String& text, const juce::String& sourcePath, const juce::File& folder,
                                juce::Time now);

    /** Every line break (CR LF, lone CR, lone LF) as CR LF. */
    static juce::String withCrLfLineEnds (const juce::String& text);
};
