#pragma once

// Keys written into file names and typed by users: "Am", "A minor", "a_min",
// "C#m", "Db maj", "F sharp minor", "Bb".
//
// parseKeyFromFileName reads a key out of such a text; normalizeKeyName writes
// the library's display form: the root letter, an optional "#" or "b", and
// " maj" or " min" when the mode is known ("A min", "C# maj", "Eb").
// Both are pure functions, safe on any thread.

#include <juce_core/juce_core.h>

/** A key read from a text. */
struct ParsedKey
{
    juce::String root;        // "A".."G"; empty when not found
    juce::String accidental;  // "#", "b" or empty
    juce::String mode;        // "major", "minor" or empty (the text names no mode)
    bool found = false;
};

/** Reads a key from any text (a file name with its extension, a typed key, a
    tag). Earlier, stricter readings win over later, looser ones: sharp/flat
    words, then root + mode word (last one in the text), then two- or
    three-character texts such as "c#", then the first root with a mode word,
    then a root standing alone. A lone letter that numbers a file ("a1_kick"),
    opens a phrase as the article ("A busy day") or labels a section ("B
    theme") is no key. */
/** Which letters standing alone in a text read as keys: every one but those
    that number a file, open a phrase or label a section (the reading of
    today), or every one (the reading that libraries scanned before stored
    their keys with, which only recognising those keys needs). */
enum class LoneLetterKeys
{
    screened,
    every
};

ParsedKey parseKeyFromFileName (const juce::String& text, LoneLetterKeys loneLetters = LoneLetterKeys::screened);

/** The display text for a stored or detected key `keyText` and a second text
    to parse (a file name or typed input): the key parsed from the second text,
    followed by the first key in parentheses when they differ; the first key
    alone when the second text names none; "-" when neither gives a key.
    " major" and " minor" are shortened to " maj" and " min". Two names of
    one key ("Eb min", "D# minor") do not differ: the parsed one is shown. */
juce::String normalizeKeyName (const juce::String& keyText, const juce::String& textToParse);

/** True when two key texts name one key: the same text, or a root and an
    optional " maj", " min", " major" or " minor" each, with roots of one
    pitch class ("Eb", "D#") and the same mode or none stated in both. */
bool isSameKey (const juce::String& a, const juce::String& b);
