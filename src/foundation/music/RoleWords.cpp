/*
 * Holds constant word lists and the tests that run a name or a classification list against them.
 * Each list is a function-local static, so it is built once on the first call and handed out by
 * reference from then on. splitNameWords cuts a name into lower-case words, and
 * nameHasMelodicKeyword looks each of them up; classificationListIsDrumsOnly does not use the
 * splitter but compares whole items between semicolons. Lookups are exact, so the entries have to
 * be lower-case.
 */
#include "foundation/music/RoleWords.h"

#include "platform/LocaleIndependentText.h"

using corvane::WordList;

// Matching is exact, so plurals and short forms need entries of their own. An entry mixing letters
// and digits would never equal a word from splitNameWords, which parts the two.
const WordList& drumNameKeywords()
{
    static const WordList words {
        "drum", "drums", "kick", "kicks", "snare", "snares", "hihat", "hihats", "hat", "hats", "perc",
        "percussion", "beat", "beats", "clap", "claps", "groove", "grooves", "fill", "fills", "ride", "crash",
        "shuffle", "kit", "roll", "rolls", "808", "909", "tom", "toms", "cymbal", "cymbals", "cym", "cyms",
        "stick", "sticks", "sidestick", "shaker", "shakers", "conga", "congas", "bongo", "bongos", "timbale",
        "timbales", "surdo", "cowbell", "tambourine", "rim", "rims", "cajon", "djembe", "tabla", "taiko",
        "cabasa", "guiro", "clave", "claves", "woodblock", "backbeat", "breakbeat", "brushes", "hh", "hhs",
    };
    return words;
}

// Only these exact forms count: "Bass 2" matches through "bass", while "Bassline" gives the single
// word "bassline" and does not.
const WordList& melodicNameKeywords()
{
    static const WordList words { "melody", "melodic", "chord", "bass", "lead", "synth", "piano" };
    return words;
}

const WordList& melodicClassificationRoles()
{
    static const WordList words { "bass", "chord", "melody", "pad", "plucks", "arpeggios" };
    return words;
}

// The mixed entries match only text kept whole: splitNameWords would turn "TR808" into "tr" and
// "808".
const WordList& drumMachineNames()
{
    static const WordList words { "808", "909", "303", "606", "707", "tr808", "tr909", "tb303", "tr606", "tr707" };
    return words;
}

const WordList& renameRoleWords()
{
    static const WordList words {
        "bass", "bassline", "sub", "chord", "chords", "prog", "progression", "melody", "melodie", "mel",
        "lead", "leads", "pad", "pads", "pluck", "plucks", "arp", "arps", "arpeggio", "drum", "drums", "kick",
        "kicks", "snare", "snr", "hat", "hats", "hihat", "hh", "clap", "perc", "percussion", "tom", "toms",
        "cymbal", "ride", "crash", "piano", "pno", "keys", "epiano", "rhodes", "organ", "synth", "synths",
        "string", "strings", "violin", "cello", "brass", "horn", "horns", "sax", "flute", "guitar", "gtr",
        "vocal", "vox", "choir", "bell", "bells", "stab", "stabs", "riff", "hook", "topline", "counter",
        "harmony", "harm", "fx", "beat", "beats", "groove", "grooves", "fill", "fills", "intro", "outro",
        "verse", "chorus", "bridge", "break", "breakdown", "drop", "build", "buildup", "ending", "conga",
        "bongo", "shaker", "tambourine", "cowbell", "bar", "bars", "ths", "th", "triplet", "shuffle", "viola",
        "contrabass", "trumpet", "trombone", "tuba", "clarinet", "oboe", "bassoon", "harp", "marimba",
        "vibraphone", "vibes", "xylophone", "glockenspiel", "celesta", "kalimba", "mallet", "mallets",
        "timpani", "djembe", "tabla", "sitar", "banjo", "mandolin", "ukulele", "accordion", "harmonica",
        "clav", "wurli", "wurlitzer", "orchestra", "ensemble",
    };
    return words;
}

namespace
{
using corvane::platform::LocaleIndependentText;

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// An upper-case letter is one that lower-casing changes.
bool isUpperCaseLetter (juce::juce_wchar c) noexcept
{
    return LocaleIndependentText::isLetter (c) && LocaleIndependentText::toLowerCase (c) != c;
}
} // namespace

// One pass that collects a word and remembers what kind of character came before. In
// "DrumLoop808_v2" the L after a lower-case m ends "drum", the first 8 ends "loop", the underscore
// ends "808", and the 2 ends "v".
juce::StringArray splitNameWords (const juce::String& name)
{
    juce::StringArray words;
    juce::String word;
    bool previousWasDigit = false;
    bool previousWasLowerLetter = false;

    auto endWord = [&]
    {
        if (word.isNotEmpty())
            words.add (LocaleIndependentText::toLowerCase (word));
        word.clear();
    };

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool digit = isDigit (c);
        const bool letter = LocaleIndependentText::isLetter (c);

        if (! digit && ! letter)
        {
            // The two previous flags stay as they were, which does no harm: they are read only
            // while a word is open, and the next character starts a new one.
            endWord();
            continue;
        }

        const bool upper = isUpperCaseLetter (c);
        // A capital ends a word only after a lower-case letter, so a run of capitals holds
        // together: "MyHH" gives "my" and "hh".
        if (word.isNotEmpty() && (digit != previousWasDigit || (upper && previousWasLowerLetter)))
            endWord();

        word += c;
        previousWasDigit = digit;
        previousWasLowerLetter = letter && ! upper;
    }

    // The loop ends a word only when a later character calls for it, so the last one is still open
    // here.
    endWord();
    return words;
}

bool nameHasMelodicKeyword (const juce::String& name)
{
    for (const auto& word : splitNameWords (name))
        if (melodicNameKeywords().contains (word))
            return true;
    return false;
}

bool classificationListIsDrumsOnly (const juce::String& classificationList)
{
    bool hasDrums = false;
    // An empty item, as after a closing semicolon, matches neither test and is passed over, and so
    // is an unknown role: "Drums; FX" is true, "Drums;Bass" false.
    for (auto item : juce::StringArray::fromTokens (classificationList, ";", {}))
    {
        item = LocaleIndependentText::toLowerCase (item.trim());
        if (item == "drums")
            hasDrums = true;
        else if (melodicClassificationRoles().contains (item))
            return false;
    }
    return hasDrums;
}
