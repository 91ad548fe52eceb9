/*
 * Turns ids, shares and status codes into the strings a row displays, keeping nothing between
 * calls. Texts about a family look it up in the catalogue each time and come back empty when the
 * id is not found. The statistics build on one another: the percentage goes into the kept text,
 * and that into the narrow summary. Status codes have two separate mappings, one for a single
 * declined row and one for a file as a whole.
 */
#include "ui/rhythm/rows/RhythmRowTexts.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"

#include <algorithm>
#include <cmath>
#include <set>

std::optional<double> rhythmKeptShare (int keptSteps, int removedSteps)
{
    const int total = keptSteps + removedSteps;
    // No steps at all means the share is unknown, which later reads as "-" and not as 0%. With 3
    // kept and 1 removed the result is 0.75.
    if (total == 0)
        return std::nullopt;
    return (double) keptSteps / (double) total;
}

const RhythmFamily* findRhythmRowFamily (const juce::String& familyId)
{
    return findRhythmFamily (familyId);
}

bool rhythmFamilyHasCompanions (const juce::String& familyId)
{
    const auto* family = findRhythmRowFamily (familyId);
    // An unknown family counts as one without companions.
    return family != nullptr && ! family->companions.empty();
}

juce::String rhythmCompanionNamesText (const juce::String& familyId)
{
    const auto* family = findRhythmRowFamily (familyId);
    if (family == nullptr)
        return {};
    juce::StringArray names;
    for (const auto& companion : family->companions)
        names.add (juce::translate (companion.name));
    return names.joinIntoString (" + ");
}

juce::String rhythmPatternLanesText (const juce::String& familyId, const juce::String& patternId)
{
    const auto* family = findRhythmRowFamily (familyId);
    // Both lookups must succeed: the pattern supplies the hits, the family the display names and
    // their order.
    const auto* pattern = findRhythmPattern (familyId, patternId);
    if (family == nullptr || pattern == nullptr)
        return {};
    // The set only answers whether a role occurs; its own sort order never reaches the text. Many
    // hits of one role give one name, and a role the family does not list is left out.
    std::set<juce::String> used;
    for (const auto& step : pattern->steps)
        for (const auto& hit : step)
            used.insert (hit.role);
    juce::StringArray names;
    for (const auto& role : family->roles)
        if (used.count (role.id) > 0)
            names.add (juce::translate (role.name));
    return names.joinIntoString (", ");
}

juce::String rhythmRowTitle (const RhythmRowModel& model)
{
    auto title = juce::translate (model.name);
    // The names are checked as well as the flag, so a family without companions does not leave a
    // trailing space in the title.
    if (model.resultHasCompanions)
        if (const auto companions = rhythmCompanionNamesText (model.familyId); companions.isNotEmpty())
            title << " " << companions;
    return title;
}

juce::String rhythmKeptText (std::optional<double> keptShare)
{
    if (! keptShare.has_value())
        return juce::translate ("-");
    // Clamping keeps an out-of-range share within 0% to 100%. Rounding can hide a small loss: 249
    // of 250 steps is 0.996 and shows as 100%.
    const double share = juce::jlimit (0.0, 1.0, *keptShare);
    return juce::String (juce::roundToInt (share * 100.0)) + "%";
}

juce::String rhythmKeptStatText (std::optional<double> keptShare)
{
    // The text is translated with its placeholder still inside, then filled, so the lookup key
    // stays constant and a language can put the number where its grammar wants it. The removed
    // text below works the same way.
    return juce::translate ("%s kept").replace ("%s", rhythmKeptText (keptShare));
}

juce::String rhythmRemovedStatText (int removedSteps)
{
    return juce::translate ("%d removed").replace ("%d", juce::String (removedSteps));
}

juce::String rhythmNarrowSummary (const RhythmRowModel& model, int rowWidth)
{
    // This 520 has to match rhythmWideRowWidth. From that width on the Kept column carries the
    // figure, so the summary stays empty; if the two differed, some widths would show both or
    // neither.
    if (rowWidth >= 520 || ! model.keptShare.has_value())
        return {};
    return rhythmKeptStatText (model.keptShare) + ", " + rhythmRemovedStatText (model.removedSteps);
}

juce::String rhythmRowExportName (const RhythmRowModel& model)
{
    if (model.sourceName.isNotEmpty() && model.baseName.isNotEmpty())
    {
        auto stem = model.sourceName;
        const int room = 120 - model.baseName.length();
        if (room > 0 && stem.length() > room)
            stem = stem.substring (0, room);
        return juce::File::createLegalFileName (stem + "_" + model.baseName + ".mid");
    }
    return juce::File (model.previewPath).getFileName();
}

RhythmRefusalTexts rhythmRowRefusalTexts (int status)
{
    // The English sentences are also the translation keys, so rewording one here without changing
    // the language files makes it appear untranslated. Status 0 falls to the default, which gives
    // two empty strings.
    switch (status)
    {
        case RhythmTransformStatus::noFreeSteps:
            return { juce::translate ("No free offbeat step - More Hits cannot add anything"),
                     juce::translate ("More Hits only fills free offbeat sixteenths, and this file has none left") };
        case RhythmTransformStatus::noMovableHits:
            return { juce::translate ("No kick or snare to move - Syncopate cannot run"),
                     juce::translate ("Syncopate pushes kicks and snares onto the offbeats, and this file has neither") };
        case RhythmTransformStatus::noNotesLeft:
            return { juce::translate ("This density would remove every note"),
                     juce::translate ("Simplify never removes kicks and snares, and this file has neither - at this density nothing would be left") };
        case RhythmTransformStatus::noKickOrSnare:
            return { juce::translate ("No kick or snare - nothing to rebuild"),
                     juce::translate ("Half Time rebuilds the kick and snare of a loop, and this file has neither") };
        case RhythmTransformStatus::nothingToDouble:
            return { juce::translate ("Nothing to double - no kick, no snare, no free step"),
                     juce::translate ("Double Time rebuilds the kick and snare and doubles the hats into free sixteenths, and this file offers none of the three") };
        case RhythmTransformStatus::notLoopable:
            return { juce::translate ("This file cannot carry a cycle"),
                     juce::translate ("Polymeter needs a bar count it can divide, and this file has an odd number of bars") };
        case RhythmTransformStatus::nothingToShift:
            return { juce::translate ("Polymeter needs two drum lines"),
                     juce::translate ("Polymeter walks the kick against the rest of the kit, and this file does not have two lines to play off each other") };
        case RhythmTransformStatus::tooEvenToWalk:
            return { juce::translate ("This beat is too even to walk"),
                     juce::translate ("Polymeter moves one drum against the others, and every line here sits so evenly that moving it lands on the same beat again") };
        default:
            return {};
    }
}

juce::String rhythmWholeFileStatusText (int status)
{
    // Unlike the row texts this never returns an empty string: each status without its own case, 0
    // and the row refusals included, gets the general message.
    switch (status)
    {
        case RhythmTransformStatus::unsupportedMeter:
            return juce::translate ("Rhythm Transform needs a 4/4 drum file");
        case RhythmTransformStatus::notDrums:
            return juce::translate ("Rhythm Transform needs a drum file in 4/4 time - no drum notes were found");
        case RhythmTransformStatus::smpteTimeFormat:
            return juce::translate ("This file uses SMPTE timing, which Rhythm Transform cannot read");
        default:
            return juce::translate ("Rhythm Transform could not read this file");
    }
}
