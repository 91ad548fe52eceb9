#pragma once

// The two process-wide catalogues of the rhythm-transform engine (the style
// families with their patterns, and the six reworks), their lookups and the
// validation of families and patterns.
//
// Both catalogues are function-local statics built once on first use under
// the language's thread-safe initialisation and read-only afterwards:
// pointers into them stay valid for the life of the process and any thread
// may read them without a lock.

#include "algorithms/rhythm/RhythmFamily.h"
#include "algorithms/rhythm/RhythmRework.h"

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

/** The built-in families: arabic_pop, cuban_pop, brazilian_pop. */
const std::vector<RhythmFamily>& rhythmPatternCatalogues();

/** The first family with this id (exact, case-sensitive), or null. */
const RhythmFamily* findRhythmFamily (const juce::String& familyId);

/** The first pattern with `patternId` inside a family with `familyId`, or null. */
const RhythmPattern* findRhythmPattern (const juce::String& familyId, const juce::String& patternId);

/** The six reworks, in catalogue order. */
const std::vector<RhythmRework>& rhythmTransformCatalogue();

/** The rework with this id (exact), or null. */
const RhythmRework* findRhythmRework (const juce::String& reworkId);

/** Success, or a failure with the text of the first rule that fails. */
juce::Result validateRhythmFamily (const RhythmFamily& family);
juce::Result validateRhythmPattern (const RhythmPattern& pattern, const std::set<juce::String>& roleIds);

/** The family validates, and so does a copy holding only `pattern`. */
bool isPatternValidInFamily (const RhythmFamily& family, const RhythmPattern& pattern);

int clampPercent (int value);
