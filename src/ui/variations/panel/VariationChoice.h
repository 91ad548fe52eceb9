#pragma once

// What the user has picked in the Variations panel and the rules read from
// it: how many files a run should make, the one-line summary, which controls
// are enabled and shown, and the values a run hands the generators. Pure
// functions of the choice, so the panel and its tests read the same rules.

#include "library/database/CorvaneDatabase.h"
#include "ui/variations/panel/VariationMethods.h"

#include <juce_core/juce_core.h>

#include <array>

enum class MirrorMode
{
    flipPitches = 0,
    backwards,
    flipAndBackwards
};

struct VariationChoice
{
    std::array<bool, numVariationMethods> selected {}; // in the methods table's order
    int amount = 4;                                    // variations per method: 2, 4, 6 or 8
    std::array<bool, 3> mirrorModes { true, false, false };

    bool isSelected (const char* id) const;
    void setSelected (const char* id, bool on);
    bool anyAiSelected() const;
    bool mirrorFlips() const; // a Mirror mode that flips pitches is on
    int countMirrorModes() const;
};

int countSelectedMethods (const VariationChoice& choice);

/** The files a run is expected to make; shown before and after the run. The
    generators decide the real number. */
int estimateOutputCount (const VariationChoice& choice);

/** The ids of the selected methods in the order a run hands them over (not the
    pills' order: the drum model runs before the trio). */
juce::StringArray getSelectedAlgorithmIds (const VariationChoice& choice);

/** "2 methods -> 7 files", "1 method -> 1 file", "Mirror: 2 files" when
    Mirror is alone, with " - Mirror: n files" added when Mirror is one of
    several; each count in the singular for one. */
juce::String describeChoice (const VariationChoice& choice);

struct VariationControlStates
{
    bool generateEnabled = false;
    bool amountEnabled = false;
    bool shrinkEnabled = false;
    bool motifEnabled = false;
    bool mirrorModesEnabled = false;
    bool axisEnabled = false;
    bool creativityEnabled = false;

    // Parameter rows shown while the method area is open.
    bool shrinkRow = false;
    bool motifRow = false;
    bool mirrorRow = false;
    bool pitchAxisRow = false; // also the drum note under it
    bool creativityRow = false;
    bool strip = false;

    int countParameterRows() const;
};

VariationControlStates computeControlStates (const VariationChoice& choice, bool generating, bool sourceSet,
                                             bool methodsVisible);

/** The Mirror generator's parameters: types, axis, scale and, when the key
    text names a root, keyRoot. Void when Mirror is not selected. */
juce::var buildMirrorParams (const VariationChoice& choice, int axisComboId, int scaleComboId,
                             const juce::String& sourceKey);

/** The song form for the Motif combo's ids 1..4, clamped. */
juce::String motifArrangementForId (int comboId);

/** "120 BPM - Key A min - 3 tracks", the one-line summary of a library file. */
juce::String describeSourceFile (const CorvaneDatabase::FileRecord& record);

/** The file name a result is saved under: the source's stem, the method's tag
    and the variant's label when it has one, e.g. "song_MelodyVariationY_2.mid". */
juce::String variationSaveName (const juce::String& sourcePath, const juce::String& algorithmId,
                                const juce::String& label);

/** "12 files · 3 methods → 12", each count in the singular for one. */
juce::String formatRunSummary (int files, int methods, int expected);
/** "12 files created", "1 file created". */
juce::String formatFilesCreated (int files);
