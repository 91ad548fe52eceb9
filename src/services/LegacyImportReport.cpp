/*
 * Turns an import's outcome into the title and text of its closing dialog. buildLegacyImportReport
 * tests for lack of disk space first, then branches to the itemised list of an overwriting import
 * or to one of three short verdicts. The helpers map item and status numbers to translated words.
 */
#include "services/LegacyImportReport.h"

#ifndef CORVANE_SUPPORT_URL
 #error "CORVANE_SUPPORT_URL must name the maker's support page"
#endif

namespace
{
juce::String timeSignatureNote()
{
    return TRANS ("Time signatures may be rebuilt in the background. This one-time pass can take a while for large "
                  "libraries; your library stays usable meanwhile.");
}

// Status 3 shares the word of 2, although buildLegacyImportReport answers 3 before it asks for a
// word.
juce::String databaseWord (int status)
{
    switch (status)
    {
        case 0: return TRANS ("Imported");
        case 1: return TRANS ("Cancelled");
        case 2:
        case 3: return TRANS ("Failed");
        default: return {};
    }
}
} // namespace

juce::String legacyImportReportLabel (int item)
{
    static const char* const labels[] = { "Library database", "Genres", "Collections", "Playback settings", "MIDI Stacks",
                                          "Loop regions", "MIDI mappings", "MIDI presets", "Drum mappings" };
    // The table holds the English keys and TRANS runs on each call, so the label follows the
    // language in use then. The order matches legacyImportItemKey: item 4 is "sets" in the log and
    // "MIDI Stacks" here.
    return item >= 0 && item < 9 ? TRANS (labels[item]) : juce::String();
}

juce::String legacyImportReportWord (int status)
{
    static const char* const words[] = { "Imported", "Skipped", "Not found", "Failed" };
    return status >= 0 && status < 4 ? TRANS (words[status]) : juce::String();
}

LegacyImportReport buildLegacyImportReport (const LegacyImportOutcome& outcome)
{
    const auto s = outcome.dbStatus;
    const auto& m = outcome.dbMessage;

    if (s == 3)
        return { TRANS ("Not enough disk space"),
                 TRANS ("There is not enough free disk space to import your Corvane library. Free up space and try again.")
                     + (m.isNotEmpty() ? "\n\n" + m : juce::String()) };

    if (outcome.overwrite)
    {
        juce::StringArray lines;
        // One item that was skipped, not found or failed is enough to change the title from
        // "Import complete." to "Import finished.", even with the database imported.
        bool allImported = s == 0;
        for (const auto& item : outcome.items)
        {
            lines.add (legacyImportReportLabel (item.item) + ": " + legacyImportReportWord (item.status));
            allImported = allImported && item.status == 0;
        }
        // The database's verdict comes from dbStatus because runLegacyImportWork imports it apart
        // from the migrated items.
        lines.add (legacyImportReportLabel (0) + ": " + databaseWord (s));
        if (s == 0)
            lines.add ("\n" + timeSignatureNote());
        return { allImported ? TRANS ("Import complete.") : TRANS ("Import finished."), lines.joinIntoString ("\n") };
    }

    if (s == 1)
        return { TRANS ("Import cancelled."), TRANS ("Your existing plugin library was kept unchanged.") };
    if (s == 2)
        return { TRANS ("Import failed."),
                 TRANS ("Importing the library database failed. The most common cause is that Corvane V1 is still running "
                        "and writing to its library. Please quit Corvane V1 completely and try again. If it keeps failing, "
                        "contact support at ")
                     + CORVANE_SUPPORT_URL + TRANS (". Your existing plugin library was kept unchanged.")
                     + (m.isNotEmpty() ? "\n\nDetails: " + m : juce::String()) };
    // The items need no look here: a failed one has already turned dbStatus into 2, or 1 if the
    // run was cancelled.
    return { TRANS ("Import complete."), TRANS ("Your Corvane data is ready to use.") + "\n\n" + timeSignatureNote() };
}
