/*
 * Converts smart collections between FlexibleCollection values and juce::var objects, and supplies
 * the built-in ones from a constant table. Loading puts the built-ins into the map first, then
 * reads the stored entries one at a time and lets an entry that passes validation replace whatever
 * the map held under its id. Saving walks the map and writes one object per collection, with the
 * id as the property name rather than a field inside. Nothing is kept between calls.
 */
#include "library/database/rules/FlexibleCollectionJson.h"

namespace
{
struct BuiltIn
{
    const char* id;
    const char* name;
    const char* icon;
    juce::uint32 color;
    bool excludeDrums;
    const char* terms;   // space-separated
};

// The id doubles as the classification type the collection selects and as the key for
// fileTypeColour(), so changing one changes all three uses. Table order is the order of
// builtInFlexibleCollections().
const BuiltIn builtIns[] = {
    { "bass", "Bass", "=", 0xff3498db, true, "bass reese sub low wobble dubstep 808 303" },
    { "chord", "Chord", "+", 0xfff39c12, true,
      "chord progression harmony voicing triad seventh sus maj min dim aug stabs block" },
    { "drums", "Drums & Percussion", "*", 0xffcc2222, false,
      "drum snare kick hihat hh clap perc 808 909 tom crash fill tops effects fx break rim ride cymbal shaker "
      "tambourine cowbell conga bongo latin afro tribal boom_bap swing shuffle linn punchy tight loose groove grv" },
    { "pad", "Pad", "~", 0xff9b59b6, true,
      "pad string ambient atmosphere texture warm soft smooth choir voice oooh aaah sustain long sweep evolving "
      "cinematic film movie ethereal floating drone" },
    { "melody", "Melody", "^", 0xff2ecc71, true,
      "melody riff organ synth keys lead guitar rhodes melodic tune theme motif solo main top sequence seq arp bell "
      "piano electric acoustic clean distorted lick phrase scale run walkdown walkup hammer trill legato staccato "
      "portamento" },
    { "plucks", "Plucks & Stab", "!", 0xffff6b9d, true,
      "pluck stab pizz short sharp attack punch accent hit strike mandolin banjo harp mallet marimba xylophone bell "
      "chime metallic crystal glass bright crisp tight" },
    { "arpeggios", "Arpeggios & Sequences", ">", 0xff1abc9c, true,
      "arp seq repeat cycling trance uplifting cascade alberti picking gallop polyrhythm euclidean generative "
      "algorithmic hypnotic repetitive" },
};

constexpr juce::uint32 defaultColour = 0xff78909c;

// The file types' accent colours are those of their built-in collections;
// "song" has no collection of its own and keeps the default colour.
juce::uint32 fileTypeColour (const juce::String& id)
{
    for (const auto& b : builtIns)
        if (id == b.id)
            return b.color;
    return defaultColour;
}

// Takes hex digits from left to right and skips every other character, so "#ff3498db" and
// "ff3498db" both give 0xff3498db. Six digits leave the alpha byte at zero ("3498db" gives
// 0x003498db), and text without a hex digit gives 0.
juce::uint32 parseColour (const juce::String& text)
{
    juce::uint32 value = 0;
    for (auto c : text)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (c);
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;   // older digits shift out after eight
    }
    return value;
}

juce::var stringArray (const juce::StringArray& list)
{
    juce::Array<juce::var> items;
    for (const auto& s : list)
        items.add (s);
    return items;
}
} // namespace

namespace FlexibleCollectionJson
{
std::vector<FlexibleCollection> builtInFlexibleCollections()
{
    std::vector<FlexibleCollection> list;
    for (const auto& b : builtIns)
    {
        FlexibleCollection c;
        c.id = b.id;
        c.name = b.name;
        c.icon = b.icon;
        c.color = b.color;
        c.exclude_drums = b.excludeDrums;
        // Splits at spaces only, with no quote characters, so boom_bap stays one term.
        // search_terms_lower stays empty here, unlike in a collection read from JSON.
        c.search_terms = juce::StringArray::fromTokens (b.terms, " ", {});
        c.ai_classification_types.add (b.id);
        list.push_back (c);
    }
    return list;
}

// The signature code hashes the JSON text of this object, and properties are written in the order
// they are set. Renaming, reordering or adding a key therefore changes the tokens of the
// collections that carry it.
juce::var flexibleCollectionToVar (const FlexibleCollection& c)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", c.name);
    object->setProperty ("icon", c.icon);
    // Widening the unsigned value to 64 bits keeps it positive, so 0xff3498db is written as
    // "ff3498db" without sign digits. Leading zeros are dropped, which parseColour() reads back to
    // the same value.
    object->setProperty ("color", juce::String::toHexString ((juce::int64) c.color));
    object->setProperty ("enabled", c.enabled);
    object->setProperty ("use_search_terms", c.use_search_terms);
    object->setProperty ("exclude_drums", c.exclude_drums);
    object->setProperty ("search_terms_use_and", c.search_terms_use_and);
    object->setProperty ("ai_classification_types", stringArray (c.ai_classification_types));
    object->setProperty ("search_terms", stringArray (c.search_terms));
    // Written only when set, so a collection that does not use it has no such key in its text; the
    // reader falls back to the default, false.
    if (c.search_in_file_path)
        object->setProperty ("search_in_file_path", true);
    return juce::var (object);
}

// Does not validate. A value that is not an object gives the defaults under the id, with an empty
// name that validateFlexibleCollection() then rejects.
FlexibleCollection readFlexibleCollection (const juce::String& id, const juce::var& value)
{
    FlexibleCollection c;
    c.id = id;
    bool colourRead = false;
    if (auto* object = value.getDynamicObject())
    {
        // A stored colour counts as read even when its text holds no hex digit and parses to 0;
        // the file type colour below is only for entries without the key.
        if (object->hasProperty ("color"))
        {
            c.color = parseColour (object->getProperty ("color").toString());
            colourRead = true;
        }
        c.name = object->getProperty ("name").toString();
        c.icon = object->getProperty ("icon").toString();
        // Fields whose key is absent keep their defaults. Reading them unconditionally would turn
        // enabled and use_search_terms, which default to true, into false.
        for (auto [key, field] : { std::pair<const char*, bool*> { "enabled", &c.enabled },
                                   { "use_search_terms", &c.use_search_terms },
                                   { "exclude_drums", &c.exclude_drums },
                                   { "search_terms_use_and", &c.search_terms_use_and },
                                   { "search_in_file_path", &c.search_in_file_path } })
            if (object->hasProperty (key))
                *field = (bool) object->getProperty (key);

        // The presence of this key decides, not its content: an empty list means no types, and
        // use_midi_classification is consulted only when the key is absent. That flag then selects
        // the type named like the id, so it has an effect only for file type ids.
        if (object->hasProperty ("ai_classification_types"))
        {
            if (auto* types = object->getProperty ("ai_classification_types").getArray())
                for (const auto& t : *types)
                    c.ai_classification_types.add (t.toString());
        }
        else if ((bool) object->getProperty ("use_midi_classification") && FlexibleCollection::isFileTypeId (id))
        {
            c.ai_classification_types.add (id);
        }

        if (auto* terms = object->getProperty ("search_terms").getArray())
            for (const auto& t : *terms)
            {
                // Both lists grow together, so entry i of one is the lower-cased form of entry i
                // of the other.
                c.search_terms.add (t.toString());
                c.search_terms_lower.add (t.toString().toLowerCase());
            }
    }
    if (! colourRead && FlexibleCollection::isFileTypeId (id))
        c.color = fileTypeColour (id);
    return c;
}

// Checks stop at the first failure, and error is left untouched on success. The icon length counts
// code points, not bytes, so one symbol of several UTF-8 bytes passes while a symbol built from
// two code points does not.
bool validateFlexibleCollection (const FlexibleCollection& c, juce::String& error)
{
    if (c.id.isEmpty())
        error = "Collection ID cannot be empty";
    else if (c.name.isEmpty())
        error = "Collection name cannot be empty";
    else if (c.icon.length() != 1)
        error = "Collection icon must be a single character";
    else if (c.search_terms.isEmpty() && c.ai_classification_types.isEmpty())
        error = "Collection must have search terms or AI classification types";
    else
        return true;
    return false;
}

void validateFlexibleCollection (FlexibleCollectionMap& map, const juce::var& value)
{
    map.clear();
    // Built-ins go in first so that a stored entry of the same id wins. Replacement is whole, not
    // field by field: a stored "drums" without an icon fails validation and leaves the built-in in
    // place, while a valid one with two terms has just those two.
    for (auto& c : builtInFlexibleCollections())
        map[c.id] = c;

    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
        {
            const auto id = property.name.toString();
            auto c = readFlexibleCollection (id, property.value);
            juce::String error;
            if (validateFlexibleCollection (c, error))
                map[id] = std::move (c);
        }
}

// Writes every entry of the map, built-ins included, without validating; an entry that would fail
// the check is dropped at the next load.
juce::var flexibleCollectionsToVar (const FlexibleCollectionMap& map)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [id, c] : map)
        object->setProperty (id, flexibleCollectionToVar (c));
    return juce::var (object);
}
} // namespace FlexibleCollectionJson
