/*
 * Holds the two catalogues as static vectors, looks entries up by id and checks families and
 * patterns against the rules of the model. The lookups walk the catalogue in order and return
 * pointers into it, so a result is null or lives as long as the process. Validation runs from the
 * roles to the companions and patterns that refer to them and stops at the first broken rule.
 * Building a catalogue does not validate it; that takes a separate call.
 */
#include "algorithms/rhythm/RhythmCatalogue.h"

#include "algorithms/rhythm/GrooveStyleLibrary.h"
#include "algorithms/rhythm/RhythmReworks.h"

// Appends without looking at the role id or velocity, which only validateRhythmPattern checks.
// Calling it twice for one step and role leaves two hits there.
void RhythmPattern::addHit (int step, const juce::String& roleId, int velocity)
{
    if (step >= 0 && step < (int) steps.size())
        steps[(size_t) step].push_back ({ roleId, velocity });
}

const std::vector<RhythmFamily>& rhythmPatternCatalogues()
{
    static const std::vector<RhythmFamily> families { buildArabicPopFamily(), buildCubanPopFamily(),
                                                      buildBrazilianPopFamily() };
    return families;
}

const RhythmFamily* findRhythmFamily (const juce::String& familyId)
{
    for (const auto& family : rhythmPatternCatalogues())
        if (family.id == familyId)
            return &family;
    return nullptr;
}

const RhythmPattern* findRhythmPattern (const juce::String& familyId, const juce::String& patternId)
{
    for (const auto& family : rhythmPatternCatalogues())
    {
        // Pattern ids are unique only within a family, so the family has to match before its
        // patterns are compared.
        if (family.id != familyId)
            continue;
        for (const auto& pattern : family.patterns)
            if (pattern.id == patternId)
                return &pattern;
    }
    return nullptr;
}

const std::vector<RhythmRework>& rhythmTransformCatalogue()
{
    // Entries without a parameter point at functions that ignore their amount. Parameter values
    // run id, name, minimum, maximum, default; polymeter's cycle is an exponent, so 1 aims at a
    // loop of 2 bars and 3 at one of 8.
    static const std::vector<RhythmRework> reworks {
        { "half_time", "Half-Time", "Backbeat at half speed, hats stay", std::nullopt, &halfTimeRework },
        { "double_time", "Double-Time", "Snare on every off-beat, hats in 16ths", std::nullopt, &doubleTimeRework },
        { "simplify", "Simplify", "Drops ghost notes and extra hits", RhythmReworkParam { "density", "Density", 0, 100, 50 },
          &simplifyRework },
        { "more_hits", "More Hits", "Adds answering hits between the main beats",
          RhythmReworkParam { "density", "Density", 0, 100, 50 }, &moreHitsRework },
        { "syncopate", "Syncopate", "Pushes kicks and snares onto the off-beats",
          RhythmReworkParam { "amount", "Offbeat", 0, 100, 50 }, &syncopateRework },
        { "polymeter", "Polymeter", "One drum walks against the beat, loop comes back later",
          RhythmReworkParam { "cycle", "Cycle", 0, 3, 1 }, &polymeterRework },
    };
    return reworks;
}

const RhythmRework* findRhythmRework (const juce::String& reworkId)
{
    for (const auto& rework : rhythmTransformCatalogue())
        if (rework.id == reworkId)
            return &rework;
    return nullptr;
}

juce::Result validateRhythmPattern (const RhythmPattern& pattern, const std::set<juce::String>& roleIds)
{
    if (pattern.id.isEmpty())
        return juce::Result::fail ("Pattern id is empty");
    if (pattern.numerator <= 0 || (pattern.denominator != 4 && pattern.denominator != 8))
        return juce::Result::fail ("Invalid pattern meter");
    // The product is taken in 64 bits because two large ints could overflow, and the signs are
    // tested first so that two negative counts cannot multiply to a matching size.
    if (pattern.bars <= 0 || pattern.stepsPerBar <= 0
        || (juce::int64) pattern.steps.size() != (juce::int64) pattern.bars * pattern.stepsPerBar)
        return juce::Result::fail ("Invalid pattern step count");

    // Empty steps pass, and so does a pattern without a single hit.
    for (const auto& step : pattern.steps)
        for (const auto& hit : step)
        {
            if (roleIds.count (hit.role) == 0)
                return juce::Result::fail ("Pattern uses an undefined role");
            // Zero is refused because a MIDI note-on with velocity 0 means note-off.
            if (hit.velocity < 1 || hit.velocity > 127)
                return juce::Result::fail ("Pattern velocity is out of range");
        }
    return juce::Result::ok();
}

juce::Result validateRhythmFamily (const RhythmFamily& family)
{
    if (family.id.isEmpty())
        return juce::Result::fail ("Family id is empty");

    // Collected before anything else, since companions and patterns are both checked against this
    // set.
    std::set<juce::String> roleIds;
    for (const auto& role : family.roles)
    {
        if (role.id.isEmpty() || ! roleIds.insert (role.id).second)
            return juce::Result::fail ("Duplicate or empty role id");
        if (role.note < 0 || role.note > 127)
            return juce::Result::fail ("Role note is out of range");
    }

    std::set<juce::String> companionIds;
    std::set<int> channels;
    std::set<int> stackRows;
    for (const auto& companion : family.companions)
    {
        if (companion.id.isEmpty() || ! companionIds.insert (companion.id).second)
            return juce::Result::fail ("Duplicate or empty companion id");
        // Note marks carry either a role id or a companion id as their label, so a shared id would
        // make the two indistinguishable.
        if (roleIds.count (companion.id) > 0)
            return juce::Result::fail ("Companion id collides with a role id");
        if (roleIds.count (companion.role) == 0)
            return juce::Result::fail ("Companion refers to an undefined role");
        if (companion.note < 0 || companion.note > 127)
            return juce::Result::fail ("Companion note is out of range");
        if (companion.channel < 1 || companion.channel > 16)
            return juce::Result::fail ("Companion channel is out of range");
        if (companion.channel == 10)
            return juce::Result::fail ("Companion channel must not be the drum channel");
        if (! channels.insert (companion.channel).second)
            return juce::Result::fail ("Duplicate companion channel");
        // Row 0 passes this range test and is refused further down with its own message, which
        // leaves rows 1 to 3. As rows must also be unique, a family can have at most three
        // companions.
        if (companion.stackRow < 0 || companion.stackRow > 3)
            return juce::Result::fail ("Companion stack row is out of range");
        if (companion.auditionProgram < -1 || companion.auditionProgram > 127)
            return juce::Result::fail ("Companion audition GM program is out of range");
        if (companion.stackRow == 0)
            return juce::Result::fail ("Companion must not sit in the drum stack row");
        if (! stackRows.insert (companion.stackRow).second)
            return juce::Result::fail ("Duplicate companion stack row");
    }

    std::set<juce::String> patternIds;
    for (const auto& pattern : family.patterns)
    {
        // Only repeats are caught here; an empty id gets through and fails in
        // validateRhythmPattern below.
        if (! patternIds.insert (pattern.id).second)
            return juce::Result::fail ("Duplicate pattern id");
        const auto result = validateRhythmPattern (pattern, roleIds);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

// The pattern need not belong to the family. The first check covers the family with all its own
// patterns, so one broken pattern there makes every candidate fail.
bool isPatternValidInFamily (const RhythmFamily& family, const RhythmPattern& pattern)
{
    if (validateRhythmFamily (family).failed())
        return false;
    auto single = family;
    // Replaces the list instead of appending, because a pattern taken from this family would
    // otherwise fail as a duplicate of itself.
    single.patterns = { pattern };
    return validateRhythmFamily (single).wasOk();
}

int clampPercent (int value)
{
    return juce::jlimit (0, 100, value);
}
