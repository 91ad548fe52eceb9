#pragma once

// The stored form of the batch-rename options: a flat JSON object whose keys
// are the field names, the presets of the naming cards, and the reordering of
// info parts when the user drags the chips.
//
// Reading is tolerant: a missing, ill-typed or out-of-range value keeps its
// default, silently, so that settings written by another version still open.
//
//     auto options = CorvaneRename::optionsFromJson (stored["smart"]);
//     stored.getDynamicObject()->setProperty ("smart", CorvaneRename::optionsToJson (options));

#include "analysis/plans/RenameOptions.h"

namespace CorvaneRename
{
/** "fileInfo", "oneName" or "custom"; any other value gives "fileInfo". */
juce::String cardName (int card);
/** The card of an exact, case-sensitive name; otherwise the fallback. */
int cardFromName (const juce::String& name, int fallback);

juce::var infoOrderToJson (const std::vector<InfoPart>& order);
/** Known part names in array order, repeats dropped, then the missing parts
    in their default order: always all eight once. */
std::vector<InfoPart> infoOrderFromJson (const juce::var& value);

bool readBool (const juce::var& object, const juce::Identifier& key, bool fallback);
/** A number within [minimum, maximum] truncated towards zero; anything else
    (a string, out of range) gives the fallback, not a clamped value. */
int readIntInRange (const juce::var& object, const juce::Identifier& key, int fallback, int minimum, int maximum);
juce::String readString (const juce::var& object, const juce::Identifier& key, const juce::String& fallback);

juce::var optionsToJson (const Options& options);
/** Never fails: a value that is not an object gives the defaults. */
Options optionsFromJson (const juce::var& value);

/** "Name from metadata": old name, type, tempo, key and bars, numbered. */
Options defaultFileInfoOptions();
/** "One name + number": the name and a number after a space. */
Options defaultOneNameOptions (const juce::String& name);
/** "Custom rules" starts from the options of the card shown before. */
Options customOptionsFrom (const Options& options);

/** The full order with the visible parts put into their new order in the
    places they held: (0..7, [3,2,4]) gives 0,1,3,2,4,5,6,7. */
std::vector<InfoPart> applyChipOrder (const std::vector<InfoPart>& order, const std::vector<InfoPart>& visibleOrder);

/** A copy of the stored "batchRename" settings that opens the dialog on
    "Name from metadata" without the old names, for files whose names say
    nothing. The given value is not changed. */
juce::var prepareGenericNameSettings (const juce::var& settings);
} // namespace CorvaneRename
