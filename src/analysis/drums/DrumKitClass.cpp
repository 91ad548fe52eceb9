/*
 * Sorts a drum note name into a kit class by testing its lower-cased text against groups of name
 * parts, one class after another, until a group matches. Longer names match anywhere in the text,
 * while short abbreviations must stand alone as a word.
 */
#include "analysis/drums/DrumKitClass.h"

#include "platform/LocaleIndependentText.h"

#include <initializer_list>

namespace
{
bool isWordCharacter (juce::juce_wchar c)
{
    return corvane::platform::LocaleIndependentText::isLetterOrDigit (c);
}

juce::String asciiLowerCase (const juce::String& text)
{
    juce::String lower;
    // Folding ASCII letters leaves the UTF-8 length unchanged, so this reserves the room the
    // result needs.
    lower.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        lower += juce::String::charToString (c >= 'A' && c <= 'Z' ? (juce::juce_wchar) (c - 'A' + 'a') : c);
    }
    return lower;
}

bool containsAnyOf (const juce::String& text, std::initializer_list<const char*> parts)
{
    for (auto* part : parts)
        if (text.contains (part))
            return true;
    return false;
}

bool hasAnyWord (const juce::String& text, std::initializer_list<const char*> words)
{
    for (auto* word : words)
        if (hasWholeWord (text, word))
            return true;
    return false;
}
} // namespace

bool hasWholeWord (const juce::String& text, const juce::String& word)
{
    // Two separators in a row leave an empty run, which would otherwise equal an empty word.
    if (word.isEmpty())
        return false;
    juce::String run;
    // The loop has no end test because the terminator must pass through the body as a separator:
    // it closes the last run, so "open hh" still finds "hh".
    for (auto p = text.getCharPointer();; ++p)
    {
        const auto c = *p;
        if (c != 0 && isWordCharacter (c))
        {
            run += juce::String::charToString (c);
            continue;
        }
        if (run == word)
            return true;
        run.clear();
        if (c == 0)
            return false;
    }
}

DrumKitClass drumKitClass (const juce::String& name)
{
    const auto lower = asciiLowerCase (name);
    // The order of these tests decides names that fit several classes, so moving one changes
    // results. "BD 2" has the runs "bd" and "2" and is a kick.
    if (containsAnyOf (lower, { "kick", "bass drum" }) || hasWholeWord (lower, "bd"))
        return DrumKitClass::kick;
    if (lower.contains ("tom"))
        return DrumKitClass::tom;
    // "sn" and "rim" count only as whole words, since they also occur inside others, such as
    // "snap" and "trim".
    if (containsAnyOf (lower, { "snare", "rimshot", "rim shot", "sidestick", "side stick", "clap" })
        || hasAnyWord (lower, { "sn", "rim" }))
        return DrumKitClass::snare;
    if (lower.contains ("hat") || hasWholeWord (lower, "hh"))
        return DrumKitClass::hiHat;
    if (containsAnyOf (lower, { "crash", "ride", "splash", "china", "cymbal" }) || hasWholeWord (lower, "cym"))
        return DrumKitClass::cymbal;
    return DrumKitClass::other;
}
