#pragma once

// Reading the root of a key from the key texts the library stores.

#include <juce_core/juce_core.h>

#include <cstdint>

/** A key root read from a text; `root` is meaningful only when `valid`. */
struct ParsedKeyRoot
{
    std::int32_t root = 0;  // pitch class 0..11, C = 0
    bool valid = false;
};

/** Reads a root such as "C", "c#", " Db ", "E#" or "Cb": the whole text,
    upper-cased and trimmed, must be a root name. Anything else is invalid. */
ParsedKeyRoot parseKeyRoot (const juce::String& text);

/** The root of a full key text as the library stores it ("Am", "F# minor",
    "Bb major", "Am (relative C)"): a remark in brackets is dropped unless the
    text starts with it, then the first letter and a following "#" or "b"
    (lower case only) are read with parseKeyRoot; mode words are ignored. */
ParsedKeyRoot parseKeyText (const juce::String& keyText);

/** The other spelling of a sharp or flat key root, for matching files whose
    key was written the other way: the text up to its first space (its first
    two characters when longer) maps C#, D#, F#, G#, A# to Db, Eb, Gb, Ab, Bb
    and back. Naturals and E#, B#, Cb, Fb give empty text ("F# minor" -> "Gb",
    "Bbm" -> "A#", "E major" -> ""). */
juce::String enharmonicRootAlternative (const juce::String& key);
