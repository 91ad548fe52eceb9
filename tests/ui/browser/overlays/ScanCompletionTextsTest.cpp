// The dialogs of finished library requests: title and text per outcome, the
// sizes filled in after translation, and every sentence translated by itself.

#include "ui/browser/overlays/ScanCompletionTexts.h"

#include <gtest/gtest.h>

namespace ScanCompletionTextsTest
{
using Kind = ScanCompletionDialog::Kind;

// Sets only the outcome; the sizes keep their defaults until a test fills in those its dialog
// shows.
ScanCompletionDialog dialogOf (Kind kind)
{
    ScanCompletionDialog d;
    d.kind = kind;
    return d;
}

TEST (ScanCompletionTexts, eachOutcomeHasItsTitleAndText)
{
    auto diskFull = dialogOf (Kind::diskFull);
    diskFull.needBytes = 1610612736;   // 1.5 GB
    diskFull.freeBytes = 524288000;    // 500 MB
    auto optimised = dialogOf (Kind::optimised);
    // The space reclaimed is not an input: the expected 3.5 MB is 5.5 MB before less 2.0 MB after.
    optimised.sizeBefore = 5 * 1048576 + 524288;   // 5.5 MB
    optimised.sizeAfter = 2 * 1048576;

    const std::pair<ScanCompletionDialog, ScanCompletionTexts> cases[] = {
        { diskFull,
          { "Not Enough Disk Space",
            "The library scan was stopped before changing anything because the disk is almost full. Writing to the "
            "library while the disk is full can corrupt it.\n\nEstimated space needed: 1.5 GB\nFree space available: "
            "500 MB\n\nFree up some disk space, then run the scan again." } },
        { dialogOf (Kind::recentCleared),
          { "Recent Files Cleared", "All recently played files have been cleared from the 'Recent' collection." } },
        { optimised,
          { "Database Optimization Complete",
            "Database successfully optimized!\n\nSize before: 5.5 MB\nSize after: 2.0 MB\nSpace reclaimed: 3.5 MB\n\n"
            "Search performance has been improved." } },
        { dialogOf (Kind::integrityIssue),
          { "Database Integrity Issue", "Database integrity check failed. Please back up your data." } },
        { dialogOf (Kind::libraryLocked),
          { "Database Optimization", "Another tool is working on the library right now. Please try again in a moment." } },
        { dialogOf (Kind::notCompacted),
          { "Database Optimization",
            "The database could not be compacted right now. Background maintenance may still be running -- please try "
            "again in a moment." } },
    };
    // The expected texts are the English keys themselves, so these cases hold only while no
    // mappings for another language are installed.
    for (const auto& [dialog, expected] : cases)
    {
        const auto texts = scanCompletionTexts (dialog);
        EXPECT_EQ (texts.title, expected.title);
        EXPECT_EQ (texts.message, expected.message);
    }
}

TEST (ScanCompletionTexts, theSentencesAreTranslatedOneByOneAndTheSizesGoInAfterwards)
{
    // Only three sentences are mapped, so each message mixes translated and English parts, which
    // shows that every sentence is looked up by itself.
    auto* german = new juce::LocalisedStrings ("language: Test\n"
                                               "\"Estimated space needed: %NEEDED%\" = \"Bedarf: %NEEDED%\"\n"
                                               "\"Free space available: %FREE%\" = \"Frei: %FREE%\"\n"
                                               "\"Size before:\" = \"Vorher:\"\n",
                                               false);
    // JUCE takes ownership of the object here and deletes it when other mappings are set, so the
    // test must not delete it.
    juce::LocalisedStrings::setCurrentMappings (german);
    auto diskFull = dialogOf (Kind::diskFull);
    diskFull.needBytes = 2 * 1048576;
    diskFull.freeBytes = 1048576;
    auto optimised = dialogOf (Kind::optimised);
    optimised.sizeBefore = 2 * 1048576;
    optimised.sizeAfter = 1048576;
    // Both messages are built while the test mappings are active, since translation happens inside
    // the call.
    const auto disk = scanCompletionTexts (diskFull).message;
    const auto optimisation = scanCompletionTexts (optimised).message;
    // Clears the mappings before the checks, so later tests see English again; the pointer above
    // is no longer valid from here on.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // The lookup needs the sentence with its placeholder still in it: with the size filled in
    // first, "Estimated space needed: 2 MB" would match no key and stay English. The translation
    // must carry the same placeholder for the size to land in it.
    EXPECT_TRUE (disk.contains ("\n\nBedarf: 2 MB\nFrei: 1 MB\n\n")) << disk;
    EXPECT_TRUE (disk.startsWith ("The library scan was stopped")) << "an untranslated sentence keeps its English";
    // Here the label alone is the key and the size follows it. "Size after:" has no mapping and
    // stays English beside the translated "Vorher:", and whole megabytes keep their decimal,
    // unlike the "2 MB" of the disk dialog.
    EXPECT_TRUE (optimisation.contains ("\n\nVorher: 2.0 MB\nSize after: 1.0 MB\n")) << optimisation;
}
} // namespace ScanCompletionTextsTest
