#pragma once

// The title and text of the dialog that ends an import of the previous
// generation's data: the disk-space notice, the per-item report of a
// re-import, or the short first-run verdicts. Texts are translated; the
// database's own message is not.

#include "services/LegacyImportJob.h"

#include <juce_core/juce_core.h>

struct LegacyImportReport
{
    juce::String title;
    juce::String text;
};

LegacyImportReport buildLegacyImportReport (const LegacyImportOutcome& outcome);

/** "Library database", "Genres", ...; empty for an unknown item. */
juce::String legacyImportReportLabel (int item);

/** "Imported", "Skipped", "Not found", "Failed"; empty for an unknown status. */
juce::String legacyImportReportWord (int status);
