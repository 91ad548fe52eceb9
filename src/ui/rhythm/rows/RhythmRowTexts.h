#pragma once

// The texts of the Rhythm Transform rows and their group headers, as pure
// functions of the catalogues and a row's values: titles, companion and lane
// names, the kept statistics, the refusal texts of declined rows and the
// whole-file texts, and the name a row's file is dragged or saved under.
// Every text the user reads is translated here. Message thread (translation
// reads the installed language).

#include "algorithms/rhythm/RhythmFamily.h"
#include "ui/rhythm/rows/RhythmRowModel.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The family of the pattern catalogue with this id, or null. */
const RhythmFamily* findRhythmRowFamily (const juce::String& familyId);

bool rhythmFamilyHasCompanions (const juce::String& familyId);

/** The family's companion parts' names, translated, joined by " + "; empty
    when it has none. */
juce::String rhythmCompanionNamesText (const juce::String& familyId);

/** The translated names of the roles the pattern uses, in the family's role
    order, joined by ", "; empty for an unknown family or pattern. */
juce::String rhythmPatternLanesText (const juce::String& familyId, const juce::String& patternId);

/** The translated name, and for a companions row a space and the
    companions' names. */
juce::String rhythmRowTitle (const RhythmRowModel& model);

/** The kept share as a rounded percentage ("75%"), or the translated "-"
    when there is none. */
juce::String rhythmKeptText (std::optional<double> keptShare);

/** "75% kept" and "2 removed", as the Kept column and the summary line say them. */
juce::String rhythmKeptStatText (std::optional<double> keptShare);
juce::String rhythmRemovedStatText (int removedSteps);

/** The summary line of a narrow row: "75% kept, 2 removed" below 520 pixels
    with a kept share, else empty. */
juce::String rhythmNarrowSummary (const RhythmRowModel& model, int rowWidth);

/** The name a row's file is dragged out under: the source's name (cut so the
    whole stays within 120 characters), "_", the base name and ".mid", made a
    legal file name; the preview file's own name when either name is
    missing. */
juce::String rhythmRowExportName (const RhythmRowModel& model);

/** The short text and the explanation a declined row shows. */
struct RhythmRefusalTexts
{
    juce::String shortText;
    juce::String longText;
};

/** For the engine statuses 5..12; empty texts for any other. */
RhythmRefusalTexts rhythmRowRefusalTexts (int status);

/** What the panel says when no row of a file could be made. */
juce::String rhythmWholeFileStatusText (int status);
