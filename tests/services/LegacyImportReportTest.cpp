/*
 * Turns import outcomes into the title and text shown to the user and compares them with the
 * expected wording. With overwrite set the report lists items line by line, and without it gives a
 * single verdict. Lack of disk space has its own notice in both modes.
 */
#include "services/LegacyImportReport.h"

#include <gtest/gtest.h>

namespace LegacyImportReportTest
{
using LegacyMigration::ItemResult;

// The parameters follow the order that reads best in the tests; the result puts the items before
// the overwrite flag, as the aggregate needs.
LegacyImportOutcome outcome (int status, const juce::String& message, bool overwrite, std::vector<ItemResult> items = {})
{
    return { status, message, std::move (items), overwrite };
}

const juce::String note = "Time signatures may be rebuilt in the background. This one-time pass can take a while for "
                          "large libraries; your library stays usable meanwhile.";

TEST (LegacyImportReport, aReimportListsEveryItemTheDatabaseAndTheNote)
{
    // One skipped item is enough to change the title from "Import complete." to "Import
    // finished.", as the next report, with nothing skipped, shows. Lines keep the order of the
    // items, and the database comes last.
    const auto report = buildLegacyImportReport (outcome (0, "imported", true,
        { { LegacyMigration::genres, LegacyMigration::skippedExists, "" },
          { LegacyMigration::sets, LegacyMigration::migrated, "" },
          { LegacyMigration::loopRegions, LegacyMigration::skippedExists, "" } }));
    EXPECT_EQ (report.title, "Import finished.");
    EXPECT_EQ (report.text, "Genres: Skipped\nMIDI Stacks: Imported\nLoop regions: Skipped\nLibrary database: Imported\n\n" + note);

    const auto clean = buildLegacyImportReport (outcome (0, "imported", true, { { LegacyMigration::sets, LegacyMigration::migrated, "" } }));
    EXPECT_EQ (clean.title, "Import complete.");

    // A cancelled reimport has neither items nor the note about the background pass, so the
    // database line stands alone.
    const auto cancelled = buildLegacyImportReport (outcome (1, "cancelled", true));
    EXPECT_EQ (cancelled.title, "Import finished.");
    EXPECT_EQ (cancelled.text, "Library database: Cancelled");
}

// The first case has overwrite set and the second does not, yet both get the disk space notice:
// status 3 is decided before the mode.
TEST (LegacyImportReport, firstRunVerdictsAndTheDiskSpaceNotice)
{
    struct Case
    {
        int status;
        const char* message;
        bool overwrite;
        const char* title;
        const char* textStart;
        // Checking the end shows that an empty message adds nothing. Status 2 ends with "Details:
        // ..." when there is a message and with "kept unchanged." when there is none.
        const char* textEnd;
    };
    const Case cases[] = {
        { 3, "need 2 GB", true, "Not enough disk space", "There is not enough free disk space", "try again.\n\nneed 2 GB" },
        { 3, "", false, "Not enough disk space", "There is not enough free disk space", "try again." },
        { 1, "cancelled", false, "Import cancelled.", "Your existing plugin library was kept unchanged.", "kept unchanged." },
        { 2, "integrity check failed", false, "Import failed.", "Importing the library database failed.",
          "kept unchanged.\n\nDetails: integrity check failed" },
        { 2, "", false, "Import failed.", "Importing the library database failed.", "kept unchanged." },
        { 0, "", false, "Import complete.", "Your Corvane data is ready to use.\n\n", "usable meanwhile." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.status) + " " + c.message);
        const auto report = buildLegacyImportReport (outcome (c.status, c.message, c.overwrite));
        EXPECT_EQ (report.title, c.title);
        EXPECT_TRUE (report.text.startsWith (c.textStart)) << report.text;
        EXPECT_TRUE (report.text.endsWith (c.textEnd)) << report.text;
    }
}
} // namespace LegacyImportReportTest
