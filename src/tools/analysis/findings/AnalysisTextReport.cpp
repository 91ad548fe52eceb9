/*
 * Builds the plain-text report of one file and delivers it to a clipboard callback or to a new
 * file in a folder. Building lays the findings out as lines and normalises the line ends once at
 * the end. Saving derives a name from the source path and the date, looks for a free variant of it
 * and writes the text through DurableFile. The byte constants at the top tie the stem's length to
 * the name patterns used further down, so the two must change together.
 */
#include "tools/analysis/findings/AnalysisTextReport.h"

#include "foundation/CorvaneLog.h"
#include "foundation/FileNameTokens.h"
#include "platform/XdgFolders.h"
#include "platform/files/DurableFile.h"
#include "tools/analysis/ReportFileNames.h"
#include "tools/analysis/findings/AnalysisFindings.h"
#include "tools/analysis/findings/AnalysisTexts.h"

namespace text_report_detail
{
const juce::String reportPrefix ("Corvane_Analysis_");
const juce::String reportExtension (".txt");

// A file name holds 255 bytes. The longest name the report gets is its
// temporary one: "." + name + ".tmp-" + 16 hex digits. Beside the stem the
// name holds the prefix, "_YYYY-MM-DD", a counter of up to "_9999" and ".txt".
constexpr size_t maxNameBytes = 255;
constexpr size_t temporaryNameBytes = 1 + 5 + 16;
// The underscore and ten characters that baseName appends; a longer date format there needs a
// larger value here.
constexpr size_t dateBytes = 11;
constexpr size_t counterBytes = 5;

size_t maxStemBytes()
{
    // 22 for the temporary name's extras, 17 for the prefix, 11 for the date, 5 for the counter
    // and 4 for the extension make 59, which leaves 196 bytes for the stem.
    const auto reserved = temporaryNameBytes + (size_t) reportPrefix.getNumBytesAsUTF8() + dateBytes + counterBytes
                          + (size_t) reportExtension.getNumBytesAsUTF8();
    return maxNameBytes - reserved;
}

// juce::File wants an absolute path; a library path that is not one still
// names its file by its last part.
juce::File sourceFileOf (const juce::String& path)
{
    // A relative path such as "songs/tune.mid" is hung below the root only to be taken apart:
    // fileStem reads the name from it and never opens the file.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File ("/").getChildFile (path);
}

const juce::String crLf ("\r\n");

// Prints all twelve classes from C upwards, zero counts included, as in "C 12 · C# 0 · D 7", so
// the line has the same shape for every file.
juce::String pitchClassLine (const FileAnalysisResult& report)
{
    juce::StringArray entries;
    for (int pc = 0; pc < 12; ++pc)
        entries.add (AnalysisTexts::pitchName (pc) + " " + juce::String (report.pitchClassCounts[(size_t) pc]));
    return "  " + entries.joinIntoString (juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")));
}
} // namespace text_report_detail

juce::String AnalysisTextReport::build (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report)
{
    const auto dash = juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
    const auto head = AnalysisFindings::headlines (record, report);

    juce::StringArray lines;
    lines.add ("Corvane " + juce::translate ("Analysis") + dash + record.fileName);
    lines.add (record.filePath);
    lines.add ({});
    lines.add (juce::translate ("Key") + ": " + head.key);
    lines.add (juce::translate ("Tempo") + ": " + head.tempo);
    lines.add (juce::translate ("Type") + ": " + head.type);
    // Without chords both parts are dashes, and the line reads "Progression — —: —".
    lines.add (juce::translate ("Progression") + dash + head.progressionKey + ": " + head.chords);
    lines.add ({});
    lines.add (juce::translate ("Pitch classes (histogram)") + ":");
    lines.add (text_report_detail::pitchClassLine (report));

    for (const auto& section : AnalysisFindings::buildReportBody (report))
    {
        lines.add ({});
        lines.add (section.title);
        for (const auto& row : section.rows)
            lines.add ("  " + row.label + ": " + row.value);
    }
    // Joining puts breaks only between lines, so the last one is added by hand. The conversion
    // runs over the finished text to catch breaks that came in with names, lyrics or other values.
    return withCrLfLineEnds (lines.joinIntoString (text_report_detail::crLf) + text_report_detail::crLf);
}

bool AnalysisTextReport::copy (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report,
                               const ClipboardWriter& clipboard)
{
    // The writer is tested first: calling an empty std::function would throw, and without a writer
    // no report is built.
    return clipboard != nullptr && clipboard (build (record, report));
}

juce::File AnalysisTextReport::defaultFolder()
{
    return corvane::platform::XdgFolders::reportsFolder();
}

juce::String AnalysisTextReport::fileStem (const juce::String& sourcePath)
{
    const auto source = text_report_detail::sourceFileOf (sourcePath);
    auto stem = source.getFileNameWithoutExtension();
    if (stem.isEmpty())
        stem = source.getFileName();   // ".mid": nothing before the dot, so the dot stays
    return corvane::cutToUtf8Bytes (juce::File::createLegalFileName (stem), text_report_detail::maxStemBytes());
}

juce::String AnalysisTextReport::baseName (const juce::String& sourcePath, juce::Time now)
{
    return text_report_detail::reportPrefix + fileStem (sourcePath) + "_" + now.formatted ("%Y-%m-%d");
}

juce::File AnalysisTextReport::save (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report,
                                     const juce::File& folder, juce::Time now)
{
    return saveText (build (record, report), record.filePath, folder, now);
}

juce::File AnalysisTextReport::saveText (const juce::String& text, const juce::String& sourcePath,
                                         const juce::File& folder, juce::Time now)
{
    namespace detail = text_report_detail;
    const auto name = baseName (sourcePath, now);
    // Checked before a name is sought, so a missing folder is reported as a failure and is not
    // created here.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
    {
        // The logged path carries no counter, as no free name has been looked for yet. With an
        // empty folder path there is only the file name to log.
        const auto meant = folder.getFullPathName().isEmpty()
                               ? name + detail::reportExtension
                               : folder.getChildFile (name + detail::reportExtension).getFullPathName();
        CorvaneLog::log ("[Analysis] export FAILED: " + meant);
        return {};
    }

    const auto target = firstFreeReportFile (folder, name, detail::reportExtension);
    // Text from build has been converted already; a second pass leaves it unchanged, so both ways
    // in can share this call.
    if (! corvane::platform::DurableFile::replaceWithText (target, withCrLfLineEnds (text)))
    {
        CorvaneLog::log ("[Analysis] export FAILED: " + target.getFullPathName());
        return {};
    }
    CorvaneLog::log ("[Analysis] export written to: " + target.getFullPathName());
    return target;
}

juce::String AnalysisTextReport::withCrLfLineEnds (const juce::String& text)
{
    // CR LF has to shrink to LF first; otherwise its CR would become a second line break.
    // "a\r\nb\rc" turns into "a\nb\nc", and only then does each LF grow to CR LF.
    return text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", text_report_detail::crLf);
}
