// The stored form of the smart collections: reading, validation, the
// built-ins every map starts from, and writing back.

#include "library/database/rules/FlexibleCollectionJson.h"

#include <gtest/gtest.h>

namespace FlexibleCollectionJsonTest
{
using namespace FlexibleCollectionJson;

// JSON::parse gives a void var on a syntax error, so a typo in a fixture shows up as missing
// entries and not as a parse failure.
juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }

TEST (FlexibleCollectionJson, aMapStartsFromTheSevenBuiltInsAndKeepsOnlyValidEntries)
{
    FlexibleCollectionMap map;
    validateFlexibleCollection (map, parse (R"({
        "mine":   { "name": "Mine", "icon": "M", "search_terms": ["Lead", "Hook"], "color": "#FF3498DB" },
        "bass":   { "name": "My Bass", "icon": "b", "ai_classification_types": ["bass"] },
        "noname": { "icon": "x", "search_terms": ["a"] },
        "twoicon":{ "name": "Two", "icon": "xy", "search_terms": ["a"] },
        "empty":  { "name": "Empty", "icon": "e" },
        "nothing": 5 })"));

    // Seven built-ins plus "mine". "bass" replaces a built-in and adds nothing to the count. The
    // other four are dropped: no name, an icon of two characters, neither terms nor types, and a
    // value that is no object.
    EXPECT_EQ (map.size(), 8u);
    for (const auto* id : { "bass", "chord", "drums", "pad", "melody", "plucks", "arpeggios", "mine" })
        EXPECT_EQ (map.count (id), 1u) << id;
    EXPECT_EQ (map["bass"].name, "My Bass") << "a stored entry replaces the built-in";
    EXPECT_EQ (map["bass"].color, 0xff3498dbu) << "a file type id without colour takes the type's";
    // The same number as for bass, but from another source: here it is read from the stored
    // "#FF3498DB", alpha first.
    EXPECT_EQ (map["mine"].color, 0xff3498dbu);
    // The file holds no lower-case terms; they are derived while the entry is read.
    EXPECT_EQ (map["mine"].search_terms_lower, juce::StringArray ("lead", "hook"));
    // The drums collection must not exclude drums, or it would reject the very files it collects.
    EXPECT_FALSE (map["drums"].exclude_drums);
    EXPECT_TRUE (map["pad"].exclude_drums);
    EXPECT_EQ (map["drums"].search_terms.size(), 36);

    // An array is no collection map: only the built-ins remain.
    validateFlexibleCollection (map, parse (R"([{ "name": "x", "icon": "x", "search_terms": ["a"] }])"));
    // The map still held eight entries before this call, so the count of seven also shows that
    // validation starts the map afresh and drops "mine".
    EXPECT_EQ (map.size(), 7u);
}

TEST (FlexibleCollectionJson, validationNamesTheFirstFailedCheck)
{
    struct Case { const char* id; const char* name; const char* icon; bool terms; const char* error; };
    // The second row breaks the name, icon and content checks at once and expects only the name's
    // message, which fixes the order of the checks.
    const Case cases[] = {
        { "", "n", "i", true, "Collection ID cannot be empty" },
        { "a", "", "", false, "Collection name cannot be empty" },
        { "a", "n", "", true, "Collection icon must be a single character" },
        { "a", "n", "ab", true, "Collection icon must be a single character" },
        { "a", "n", "i", false, "Collection must have search terms or AI classification types" },
        { "a", "n", "\xe2\x99\xab", true, "" },   // one code point of three bytes
    };
    for (const auto& c : cases)
    {
        FlexibleCollection collection;
        collection.id = c.id;
        collection.name = c.name;
        // Decoded as UTF-8 so that the three bytes of the last row become one character; the icon
        // rule counts characters, not bytes.
        collection.icon = juce::String::fromUTF8 (c.icon);
        if (c.terms)
            collection.search_terms.add ("t");
        juce::String error;
        // The return value and the text have to agree: true exactly when the error is empty.
        EXPECT_EQ (validateFlexibleCollection (collection, error), juce::String (c.error).isEmpty()) << c.error;
        EXPECT_EQ (error, c.error);
    }
}

TEST (FlexibleCollectionJson, writesTheStoredKeysAndReadsThemBack)
{
    FlexibleCollection c;
    c.id = "mine";
    c.name = "Mine";
    c.icon = "M";
    // No alpha and leading zeros on purpose: the colour is written as bare hex without "#" or
    // padding, "ff00", and has to come back as 0x0000ff00 with no opaque alpha added.
    c.color = 0x0000ff00;
    c.search_terms = { "Lead" };
    c.search_terms_lower = { "lead" };
    c.drum_folders = { "/drums" };
    c.search_in_file_path = false;

    const auto v = flexibleCollectionToVar (c);
    auto* o = v.getDynamicObject();
    ASSERT_NE (o, nullptr);
    juce::StringArray keys;
    for (const auto& p : o->getProperties())
        keys.add (p.name.toString());
    // The order of the keys counts as well. The id is absent because it is the key of the
    // surrounding map, and the lower-case terms and drum folders are left out. A false
    // search_in_file_path writes no key either; set to true below, it survives the round trip.
    EXPECT_EQ (keys, juce::StringArray ({ "name", "icon", "color", "enabled", "use_search_terms", "exclude_drums",
                                          "search_terms_use_and", "ai_classification_types", "search_terms" }));
    EXPECT_EQ (o->getProperty ("color").toString(), "ff00");

    c.search_in_file_path = true;
    FlexibleCollectionMap map { { "mine", c } };
    const auto all = flexibleCollectionsToVar (map);
    const auto back = readFlexibleCollection ("mine", all.getProperty ("mine", {}));
    EXPECT_EQ (back.name, "Mine");
    EXPECT_EQ (back.color, 0x0000ff00u);
    EXPECT_TRUE (back.search_in_file_path);
    EXPECT_EQ (back.search_terms, juce::StringArray ("Lead"));
    EXPECT_TRUE (back.drum_folders.isEmpty()) << "drum folders are attached at run time, never stored";

    // The older form names its type through use_midi_classification.
    const auto legacy = readFlexibleCollection ("chord", parse (R"({ "name": "C", "icon": "c", "use_midi_classification": true })"));
    // With no type list in the entry, the flag makes the collection's own id, "chord", its single
    // type, and the missing colour is again taken from that type.
    EXPECT_EQ (legacy.ai_classification_types, juce::StringArray ("chord"));
    EXPECT_EQ (legacy.color, 0xfff39c12u);
}
} // namespace FlexibleCollectionJsonTest
