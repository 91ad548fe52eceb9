/*
 * Converts rename options to and from JSON, and derives the starting options for the cards.
 * Reading cannot fail: a missing, mistyped or out-of-range value leaves the default from a fresh
 * Options in place, and the part order is completed to hold all eight parts once. Writing stores
 * every option under its own key, and these keys must match between optionsToJson and
 * optionsFromJson for a setting to survive a round trip. The remaining functions return changed
 * copies and leave their arguments as they were.
 */
#include "analysis/plans/RenameOptionsJson.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by the InfoPart value, so the order must follow the enum and the length must match
// infoPartCount. The texts are also the stored form: changing one makes saved orders lose that
// part's place.
const char* const infoPartNames[] = { "stem", "oldName", "type", "bpm", "key", "bars", "genre", "folder" };

constexpr int infoPartCount = 8;

std::vector<CorvaneRename::InfoPart> defaultInfoOrder()
{
    std::vector<CorvaneRename::InfoPart> order;
    for (int i = 0; i < infoPartCount; ++i)
        order.push_back (static_cast<CorvaneRename::InfoPart> (i));
    return order;
}

const char* const modeLeadingNumberToBack = "leadingNumberToBack";
const char* const modeNumberAtEnd = "numberAtEnd";
} // namespace

namespace CorvaneRename
{
// An unknown card number is written as "fileInfo", so the stored name is always one that
// cardFromName can read.
juce::String cardName (int card)
{
    switch (card)
    {
        case Options::cardOneName: return "oneName";
        case Options::cardCustom: return "custom";
        default: return "fileInfo";
    }
}

// Compares against cardName's own results, so the spellings live in one place. The match is
// case-sensitive, and an empty or unknown name gives the fallback.
int cardFromName (const juce::String& name, int fallback)
{
    for (int card : { Options::cardFileInfo, Options::cardOneName, Options::cardCustom })
        if (name == cardName (card))
            return card;
    return fallback;
}

juce::var infoOrderToJson (const std::vector<InfoPart>& order)
{
    juce::Array<juce::var> names;
    for (auto part : order)
    {
        const auto index = static_cast<int> (part);
        if (index >= 0 && index < infoPartCount)
            names.add (juce::String (infoPartNames[index]));
    }
    return names;
}

// Returns each of the eight parts exactly once. Unknown names and repeats are skipped, then absent
// parts follow in enum order: ["key", "bpm", "key"] gives key, bpm, wordStem, keepOldName, type,
// bars, genre, folder. Anything but an array gives the default order. Being listed does not switch
// a part on; isPartEnabled decides that.
std::vector<InfoPart> infoOrderFromJson (const juce::var& value)
{
    std::vector<InfoPart> order;
    const auto contains = [&order] (InfoPart part) { return std::find (order.begin(), order.end(), part) != order.end(); };

    if (const auto* array = value.getArray())
        for (auto& element : *array)
        {
            const auto name = element.toString();
            for (int i = 0; i < infoPartCount; ++i)
                if (name == infoPartNames[i] && ! contains (static_cast<InfoPart> (i)))
                    order.push_back (static_cast<InfoPart> (i));
        }

    for (auto part : defaultInfoOrder())
        if (! contains (part))
            order.push_back (part);
    return order;
}

// Strict about the type: 1 or "true" in the JSON keeps the fallback.
bool readBool (const juce::var& object, const juce::Identifier& key, bool fallback)
{
    const auto& value = object[key];
    return value.isBool() ? static_cast<bool> (value) : fallback;
}

int readIntInRange (const juce::var& object, const juce::Identifier& key, int fallback, int minimum, int maximum)
{
    const auto& value = object[key];
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return fallback;
    // The range is tested before truncation and nothing is clamped. With a maximum of 6, 3.7 reads
    // as 3, but 6.5 and 12 both give the fallback. The test also ensures the cast to int cannot
    // overflow when the bounds are ints.
    const auto number = static_cast<double> (value);
    // NaN fails both comparisons and so keeps the fallback.
    if (! (number >= minimum && number <= maximum))
        return fallback;
    return static_cast<int> (std::trunc (number));
}

// A number is not turned into text. An empty string is a real value and replaces the fallback, so
// a separator can be stored as empty.
juce::String readString (const juce::var& object, const juce::Identifier& key, const juce::String& fallback)
{
    const auto& value = object[key];
    return value.isString() ? value.toString() : fallback;
}

juce::var optionsToJson (const Options& o)
{
    auto* object = new juce::DynamicObject();
    // From here on result holds a reference to the object, which keeps the raw pointer captured by
    // the lambda valid until the return.
    juce::var result (object);
    const auto set = [object] (const char* key, const juce::var& value) { object->setProperty (key, value); };

    set ("card", cardName (o.card));
    set ("useInfo", o.useInfo);
    set ("useType", o.useType);
    set ("useBpm", o.useBpm);
    set ("useKey", o.useKey);
    set ("useBars", o.useBars);
    set ("useGenre", o.useGenre);
    set ("useFolder", o.useFolder);
    set ("keepOldName", o.keepOldName);
    set ("useWordStem", o.useWordStem);
    set ("writeUnsure", o.writeUnsure);
    set ("infoOrder", infoOrderToJson (o.infoOrder));
    set ("wordStem", o.wordStem);
    set ("separator", o.separator);
    set ("replaceEnabled", o.replaceEnabled);
    set ("find", o.find);
    set ("with", o.with);
    set ("matchCase", o.matchCase);
    set ("removeEnabled", o.removeEnabled);
    set ("firstN", o.firstN);
    set ("lastN", o.lastN);
    set ("removeDigits", o.removeDigits);
    set ("removeSpaces", o.removeSpaces);
    set ("moveNumberEnabled", o.moveNumberEnabled);
    // Writes one of the two known modes whatever the field holds, matching applyMoveNumberRule,
    // which treats every other text as a number at the end.
    set ("moveNumberMode", juce::String (o.moveNumberMode == modeLeadingNumberToBack ? modeLeadingNumberToBack : modeNumberAtEnd));
    set ("moveNumberPrefix", o.moveNumberPrefix);
    set ("addEnabled", o.addEnabled);
    set ("prefix", o.prefix);
    set ("suffix", o.suffix);
    set ("insertText", o.insertText);
    set ("insertAt", o.insertAt);
    set ("numberingEnabled", o.numberingEnabled);
    set ("numberingStart", o.numberingStart);
    set ("numberingStep", o.numberingStep);
    set ("numberingDigits", o.numberingDigits);
    set ("numberingAtEnd", o.numberingAtEnd);
    set ("numberingPerFolder", o.numberingPerFolder);
    set ("numberingSeparator", o.numberingSeparator);
    set ("oneName", o.oneName);
    return result;
}

Options optionsFromJson (const juce::var& v)
{
    Options o;
    if (! v.isObject())
        return o;

    o.card = cardFromName (v["card"].toString(), o.card);

    // The fallback is the field's current value, here still the default. The first entry must keep
    // its spelled-out pair type, because the bare braces after it give the compiler nothing to
    // deduce from. A new flag needs an entry here and a line in optionsToJson.
    for (auto [key, flag] : { std::pair<const char*, bool*> { "useInfo", &o.useInfo }, { "useType", &o.useType },
                              { "useBpm", &o.useBpm }, { "useKey", &o.useKey }, { "useBars", &o.useBars },
                              { "useGenre", &o.useGenre }, { "useFolder", &o.useFolder },
                              { "keepOldName", &o.keepOldName }, { "useWordStem", &o.useWordStem },
                              { "writeUnsure", &o.writeUnsure }, { "replaceEnabled", &o.replaceEnabled },
                              { "matchCase", &o.matchCase }, { "removeEnabled", &o.removeEnabled },
                              { "removeDigits", &o.removeDigits }, { "removeSpaces", &o.removeSpaces },
                              { "moveNumberEnabled", &o.moveNumberEnabled }, { "addEnabled", &o.addEnabled },
                              { "numberingEnabled", &o.numberingEnabled }, { "numberingAtEnd", &o.numberingAtEnd },
                              { "numberingPerFolder", &o.numberingPerFolder } })
        *flag = readBool (v, key, *flag);

    o.infoOrder = infoOrderFromJson (v["infoOrder"]);

    for (auto [key, text] : { std::pair<const char*, juce::String*> { "wordStem", &o.wordStem },
                              { "separator", &o.separator }, { "find", &o.find }, { "with", &o.with },
                              { "moveNumberPrefix", &o.moveNumberPrefix }, { "prefix", &o.prefix },
                              { "suffix", &o.suffix }, { "insertText", &o.insertText },
                              { "numberingSeparator", &o.numberingSeparator }, { "oneName", &o.oneName } })
        *text = readString (v, key, *text);

    struct Ranged
    {
        const char* key;
        int* field;
        int minimum, maximum;
    };
    // The step starts at 1, so a stored 0 falls back to the default 1 and files do not all get the
    // same number. Digits may be 0, which applyNumbering takes as no padding. With start and step
    // in these ranges, indices from 0 never give a negative number.
    for (auto r : { Ranged { "firstN", &o.firstN, 0, 9999 }, Ranged { "lastN", &o.lastN, 0, 9999 },
                    Ranged { "insertAt", &o.insertAt, 0, 9999 }, Ranged { "numberingStart", &o.numberingStart, 0, 9999 },
                    Ranged { "numberingStep", &o.numberingStep, 1, 9999 },
                    Ranged { "numberingDigits", &o.numberingDigits, 0, 6 } })
        *r.field = readIntInRange (v, r.key, *r.field, r.minimum, r.maximum);

    const auto& mode = v["moveNumberMode"];
    o.moveNumberMode = mode.isString() && mode.toString() == modeLeadingNumberToBack ? modeLeadingNumberToBack : modeNumberAtEnd;
    return o;
}

// Differs from a plain Options in keeping the old name and switching numbering on. Before
// numbering, a bass file called "Groove" could read "Groove_Bass_128BPM_Amin_4bar".
Options defaultFileInfoOptions()
{
    Options o;
    o.card = Options::cardFileInfo;
    o.useInfo = o.useType = o.useBpm = o.useKey = o.useBars = true;
    o.keepOldName = true;
    o.numberingEnabled = true;
    o.numberingSeparator = "_";
    return o;
}

// Every file gets the same name, so the number is what tells them apart: applyNumbering turns
// "Loop" into "Loop 001", "Loop 002" and so on.
Options defaultOneNameOptions (const juce::String& name)
{
    Options o;
    o.card = Options::cardOneName;
    o.useInfo = false;
    o.oneName = name;
    o.numberingEnabled = true;
    o.numberingSeparator = " ";
    return o;
}

// Changes nothing but the card. Options that came from the one-name card still have useInfo off,
// so buildInfoName then starts from each file's old name instead of oneName.
Options customOptionsFrom (const Options& options)
{
    auto o = options;
    o.card = Options::cardCustom;
    return o;
}

// Reorders the visible parts among the places they already occupy, so hidden parts do not move.
// Order stem, type, bpm, key with visible key, type gives stem, key, bpm, type. Each visible part
// should occur once in order: one that does not would still take a place and push another out.
std::vector<InfoPart> applyChipOrder (const std::vector<InfoPart>& order, const std::vector<InfoPart>& visibleOrder)
{
    auto result = order;
    size_t next = 0;
    for (auto& part : result)
    {
        if (next >= visibleOrder.size())
            break;
        if (std::find (visibleOrder.begin(), visibleOrder.end(), part) != visibleOrder.end())
            part = visibleOrder[next++];
    }
    return result;
}

juce::var prepareGenericNameSettings (const juce::var& settings)
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    // Copies the top-level properties into a new object so the caller's settings keep their own
    // "card" and "smart". Settings that are not an object yield just those two entries.
    if (auto* given = settings.getDynamicObject())
        for (auto& property : given->getProperties())
            object->setProperty (property.name, property.value);

    // Reading and rewriting "smart" fills in defaults and drops keys that optionsFromJson does not
    // know. Both entries are set after the copy, as they must replace the copied ones.
    auto smart = optionsFromJson (settings["smart"]);
    smart.keepOldName = false;
    object->setProperty ("card", cardName (Options::cardFileInfo));
    object->setProperty ("smart", optionsToJson (smart));
    return result;
}
} // namespace CorvaneRename
