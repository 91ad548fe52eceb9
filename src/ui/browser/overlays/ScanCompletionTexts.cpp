/*
 * Turns a finished library request into dialog text by choosing one title and message for
 * dialog.kind. The disk-full and optimised cases also read the sizes in the dialog struct and
 * format them through MasterLibrary; the other cases are fixed sentences.
 */
#include "ui/browser/overlays/ScanCompletionTexts.h"

#include "master/library/MasterLibrary.h"

ScanCompletionTexts scanCompletionTexts (const ScanCompletionDialog& dialog)
{
    using Kind = ScanCompletionDialog::Kind;
    switch (dialog.kind)
    {
        case Kind::diskFull:
            // Translations must keep %NEEDED% and %FREE% letter for letter: replace looks for them
            // in the translated sentence, and where one is gone the size is left out without an
            // error.
            return { TRANS ("Not Enough Disk Space"),
                     TRANS ("The library scan was stopped before changing anything because the disk is almost full. "
                            "Writing to the library while the disk is full can corrupt it.")
                         + "\n\n"
                         + TRANS ("Estimated space needed: %NEEDED%").replace ("%NEEDED%", MasterLibrary::formatDiskBytes (dialog.needBytes))
                         + "\n" + TRANS ("Free space available: %FREE%").replace ("%FREE%", MasterLibrary::formatDiskBytes (dialog.freeBytes))
                         + "\n\n" + TRANS ("Free up some disk space, then run the scan again.") };
        case Kind::recentCleared:
            return { TRANS ("Recent Files Cleared"),
                     TRANS ("All recently played files have been cleared from the 'Recent' collection.") };
        case Kind::optimised:
            // The reclaimed size is computed here from the two others: 900 before and 650 after
            // give 250 to the formatter.
            return { TRANS ("Database Optimization Complete"),
                     TRANS ("Database successfully optimized!") + "\n\n" + TRANS ("Size before:") + " "
                         + MasterLibrary::formatMegabytes (dialog.sizeBefore) + "\n" + TRANS ("Size after:") + " "
                         + MasterLibrary::formatMegabytes (dialog.sizeAfter) + "\n" + TRANS ("Space reclaimed:") + " "
                         + MasterLibrary::formatMegabytes (dialog.sizeBefore - dialog.sizeAfter) + "\n\n"
                         + TRANS ("Search performance has been improved.") };
        case Kind::integrityIssue:
            return { TRANS ("Database Integrity Issue"), TRANS ("Database integrity check failed. Please back up your data.") };
        case Kind::libraryLocked:
            return { TRANS ("Database Optimization"),
                     TRANS ("Another tool is working on the library right now. Please try again in a moment.") };
        // Leaves the switch for the return below it, which also answers a kind value without a
        // case, so the function returns a text on each path.
        case Kind::notCompacted:
            break;
    }
    return { TRANS ("Database Optimization"),
             TRANS ("The database could not be compacted right now. Background maintenance may still be running -- "
                    "please try again in a moment.") };
}
