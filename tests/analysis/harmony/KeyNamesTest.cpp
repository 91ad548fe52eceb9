#include "analysis/harmony/KeyNames.h"

#include <gtest/gtest.h>

namespace
{
juce::String described (const ParsedKey& k)
{
    if (! k.found)
        return "-";
    return k.root + k.accidental + (k.mode.isEmpty() ? juce::String() : " " + k.mode);
}
} // namespace

TEST (ParseKeyFromFileName, ReadsTheKeysProducersWriteIntoNames)
{
    const std::pair<const char*, const char*> cases[] {
        { "Bass_Loop_Am_120.mid", "A minor" },
        { "F Sharp Minor Pad.mid", "F# minor" },      // accidental words
        { "C sharp major", "C# major" },
        { "E flat", "Eb major" },
        { "e flat.mid", "E" },                         // ".mid" after "flat": only the root alone
        { "Dbmaj7 chords.mid", "Db major" },           // a digit may follow the mode word here
        { "A minn.mid", "A minor" },                   // only the first-key stage knows "minn"
        { "Cmin_loop", "C minor" },
        { "C-Minor-Groove.mid", "C minor" },
        { "a minor to c major", "C major" },           // the last root with a mode word wins
        { "am7", "A minor" },
        { "Chords in D.mid", "D" },
        { "Drums.mid", "-" },
        { "bbm", "Bb minor" },
        { "Bb", "Bb major" },                          // two or three characters
        { "c#", "C# major" },
        { "ebm", "Eb minor" },
        { "Bb.mid", "Bb" },
        { "c sharp 120 minor", "C" },
        { "", "-" },
        { "Loop.mid", "-" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (described (parseKeyFromFileName (text)), juce::String (expected)) << text;

    // Short texts are measured in characters, not bytes.
    EXPECT_EQ (described (parseKeyFromFileName (juce::CharPointer_UTF8 ("C#\xc3\xa9"))), "C# major");
}

TEST (NormalizeKeyName, PrefersTheNamedKeyAndShowsADifferentStoredOneInParentheses)
{
    struct Case
    {
        const char* stored;
        const char* text;
        const char* expected;
    };

    const Case cases[] {
        { "A minor", "Loop Am.mid", "A min" },
        { "C major", "Loop Am.mid", "A min (C maj)" },
        { "C major", "Loop.mid", "C maj" },
        { "", "Loop.mid", "-" },
        { "", "Pad Eb.mid", "Eb" },
        { "Eb maj", "Pad Eb.mid", "Eb (Eb maj)" },
        // One key under two names is shown once, as the name spells it.
        { "D# minor", "Pad Ebm.mid", "Eb min" },
        { "A# min", "Bb minor Keys.mid", "Bb min" },
        { "Gb major", "F# Lead.mid", "F# (Gb maj)" },
        { "E minor", "Pad Ebm.mid", "Eb min (E min)" },
        { "D# major", "Pad Ebm.mid", "Eb min (D# maj)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normalizeKeyName (c.stored, c.text), juce::String (c.expected)) << c.stored << " / " << c.text;
}

TEST (ParseKeyFromFileName, ALoneLetterThatNumbersAFileOrOpensAPhraseIsNoKey)
{
    // What each name gives, and what a copy of an E major song is then listed
    // as: a name without a key leaves the detected key alone.
    struct Case
    {
        const char* name;
        const char* key;
        const char* listedForEMajor;
    };

    const Case cases[] {
        // Sample packs number their files with a letter and digits.
        { "c5_groove.mid", "-", "E maj" },
        { "d10_take.mid", "-", "E maj" },
        { "a1_kick pattern.mid", "-", "E maj" },
        { "B12-Bass.mid", "-", "E maj" },
        // The article opening a phrase, after a track number or not.
        { "06-A-busy-day.mid", "-", "E maj" },
        { "A busy day.mid", "-", "E maj" },
        { "A Night in Tunisia.mid", "-", "E maj" },
        // A letter that labels a section of the piece.
        { "04-Simutrans-B-Theme.mid", "-", "E maj" },
        { "Song Part A.mid", "-", "E maj" },
        // The article inside a title: after a track number within the name
        // (a path flattened into it) or between two ordinary words.
        { "games__simutrans__music__06-A-busy-day-at-the-depot.mid", "-", "E maj" },
        { "Walking on a Wire.mid", "-", "E maj" },
        { "Walking On A Wire.mid", "-", "E maj" },
        { "Simutrans - 06 - A busy day.mid", "-", "E maj" },
        // Unclear names keep their letter; so do a letter with an accidental
        // before digits and an "A" before a producer's word or a number.
        { "Pad A Loop.mid", "A", "A (E maj)" },
        { "A Bass Loop.mid", "A", "A (E maj)" },
        { "A_Chords_120.mid", "A", "A (E maj)" },
        { "A 120.mid", "A", "A (E maj)" },
        { "a flat.mid", "A", "A (E maj)" },
        { "Bb2 Bass.mid", "Bb", "Bb (E maj)" },
        { "Bass G7.mid", "G", "G (E maj)" },
        // Beside a producer's word, a mode's name or a number, or ending the
        // name, a letter inside a title still names the key.
        { "Dark Pad in A.mid", "A", "A (E maj)" },
        { "Lofi Keys in A Dorian.mid", "A", "A (E maj)" },
        { "Night Drive A 120.mid", "A", "A (E maj)" },
        { "Walking on a Pad.mid", "A", "A (E maj)" },
        { "Warm Keys A Slow.mid", "A", "A (E maj)" },
        // What names really say.
        { "Chords in D.mid", "D", "D (E maj)" },
        { "Bass_Loop_Am_120.mid", "A minor", "A min (E maj)" },
        { "Am.mid", "A minor", "A min (E maj)" },
        { "C#.mid", "C#", "C# (E maj)" },
        { "F Sharp Minor Pad.mid", "F# minor", "F# min (E maj)" },
        { "E.mid", "E", "E (E maj)" },
        { "Bb.mid", "Bb", "Bb (E maj)" },
        { "c sharp 120 minor", "C", "C (E maj)" },
        { "Drums.mid", "-", "E maj" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (described (parseKeyFromFileName (c.name)), juce::String (c.key)) << c.name;
        EXPECT_EQ (normalizeKeyName ("E maj", c.name), juce::String (c.listedForEMajor)) << c.name;
    }
}

TEST (KeyNames, EveryLoneLetterReadsAsAKeyOnlyWhenAskedAsLibrariesOfBeforeStoredThem)
{
    struct Case
    {
        const char* name;
        const char* screened;
        const char* every;
    };
    const Case cases[] {
        { "d10_take.mid", "-", "D" },
        { "a1_kick pattern.mid", "-", "A" },
        { "06-A-busy-day.mid", "-", "A" },
        { "Walking on a Wire.mid", "-", "A" },
        { "04-Simutrans-B-Theme.mid", "-", "B" },
        { "e1 groove in A.mid", "A", "E" },
        { "Pad A Loop.mid", "A", "A" },
        { "Chords in D.mid", "D", "D" },
        { "Bass_Loop_Am_120.mid", "A minor", "A minor" },
        { "Drums.mid", "-", "-" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (described (parseKeyFromFileName (c.name)), juce::String (c.screened)) << c.name;
        EXPECT_EQ (described (parseKeyFromFileName (c.name, LoneLetterKeys::every)), juce::String (c.every)) << c.name;
    }
}
