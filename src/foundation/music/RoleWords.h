#pragma once

// Word lists and name tests that decide musical roles from file names and
// classification lists.
//
// The lists are constant, built on first use and safe to read from any
// thread; the functions are pure. Words are compared exactly and
// case-sensitively; names are lower-cased by splitNameWords first, with
// locale-independent character rules (platform/LocaleIndependentText.h).
//
//     splitNameWords ("DrumLoop808_v2");            // drum, loop, 808, v, 2
//     nameHasMelodicKeyword ("Lead Synth 01");      // true
//     classificationListIsDrumsOnly ("Drums;");     // true

#include "foundation/music/WordList.h"

#include <juce_core/juce_core.h>

/** 64 words; a name word equal to one of them marks drums. */
const corvane::WordList& drumNameKeywords();

/** "melody", "melodic", "chord", "bass", "lead", "synth", "piano": a name word
    equal to one of them vetoes the drum reading of a name. */
const corvane::WordList& melodicNameKeywords();

/** The melodic roles of a classification list: "bass", "chord", "melody",
    "pad", "plucks", "arpeggios". */
const corvane::WordList& melodicClassificationRoles();

/** Ten drum-machine names ("808", "tr909", ...) for the batch rename. */
const corvane::WordList& drumMachineNames();

/** 130 role, instrument and song-section words for the batch rename. */
const corvane::WordList& renameRoleWords();

/** Splits a name into lower-case words of letters and digits. A word ends at
    any other character, where digits meet letters, and where an upper-case
    letter follows a lower-case one: "HHs" stays one word, "hhs". */
juce::StringArray splitNameWords (const juce::String& name);

/** True when a word of the name equals one of melodicNameKeywords(). */
bool nameHasMelodicKeyword (const juce::String& name);

/** True when the ";"-separated list, compared without regard to case and with
    its items trimmed, contains "drums" and none of the melodic roles. */
bool classificationListIsDrumsOnly (const juce::String& classificationList);
