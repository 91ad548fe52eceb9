/*
 * Checks how the browse column filters turn into JSON and back, along with the defaults of a plain
 * query. The two helpers cover both directions: one parses text and builds filters from it, the
 * other writes filters as text on one line. Reading tolerates bad input by clamping, swapping or
 * dropping values, and writing leaves inactive filters out. The last test joins both directions
 * and expects active filters to come back unchanged.
 */
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/BrowseQuery.h"

#include <gtest/gtest.h>

namespace
{
// JUCE's parse gives an empty var for malformed text, so a typo in a test literal shows up as
// default filters, not as a parse error.
BrowseColumnFilters read (const char* json)
{
    return BrowseColumnFilters::fromVar (juce::JSON::parse (json));
}

juce::String write (const BrowseColumnFilters& f)
{
    return juce::JSON::toString (f.toVar(), true);
}
} // namespace

TEST (BrowseColumnFilters, DefaultsAreInactiveAndWriteAnEmptyObject)
{
    for (auto* json : { "{}", "[]", "12", "\"text\"", "null" })
    {
        const auto f = read (json);
        EXPECT_FALSE (f.isAnyActive()) << json;
        EXPECT_EQ (write (f), "{}") << json;
    }

    // Rating 0 is a value the filters accept, so the query's unset bounds are -1 and not 0.
    const BrowseQuery q;
    EXPECT_EQ (q.minRating, -1);
    EXPECT_EQ (q.maxRating, -1);
    EXPECT_EQ (q.collectionRef, -1);
    EXPECT_EQ (q.limit, 200);
    EXPECT_EQ (q.offset, 0);
    EXPECT_EQ (q.sortColumn, 0);
    EXPECT_TRUE (q.sortAscending);
}

TEST (BrowseColumnFilters, ReadingClampsSwapsAndDropsWhatThePopupsCannotProduce)
{
    // Reversed bounds are swapped, but a maximum of 0 is left alone in the next case, so 140 to 0
    // is not turned into 0 to 140.
    auto f = read (R"({"tempo": {"type": "range", "min": 140, "max": 90}})");
    EXPECT_EQ (f.tempo.min, 90);
    EXPECT_EQ (f.tempo.max, 140);

    f = read (R"({"tempo": {"type": "range", "min": 140, "max": 0}})");
    EXPECT_EQ (f.tempo.min, 140);
    EXPECT_EQ (f.tempo.max, 0);

    // Clamping to 0..1000 comes before the swap: -5 becomes 0, which then prevents swapping.
    // Fractions are cut off, so 2.9 gives 2.
    f = read (R"({"tempo": {"min": 1500, "max": -5}, "tracks": {"min": 1500, "exact": 2.9}})");
    EXPECT_EQ (f.tempo.min, 1000);
    EXPECT_EQ (f.tempo.max, 0);
    EXPECT_EQ (f.tracks.min, 1000);
    EXPECT_EQ (f.tracks.exact, 2);

    f = read (R"({"tempo": {"type": "EXACT", "exact": 120}})");
    EXPECT_EQ (f.tempo.type, 0);
    EXPECT_FALSE (f.tempo.isActive());

    f = read (R"({"duration": {"type": "above", "minBars": 1e9}})");
    EXPECT_EQ (f.duration.type, 1);
    EXPECT_EQ (f.duration.minBars, 9999.0);
    f = read (R"({"duration": {"minBars": 16, "maxBars": 4}})");
    EXPECT_EQ (f.duration.minBars, 4.0);
    EXPECT_EQ (f.duration.maxBars, 16.0);
    f = read (R"({"duration": {"minBars": -3, "maxBars": "8"}})");
    EXPECT_EQ (f.duration.minBars, 0.0);
    EXPECT_EQ (f.duration.maxBars, 8.0);

    // Set members out of range are dropped, not clamped: 7 does not become a top rating, nor 12 a
    // root of 11. Duplicates merge, and 5.7 is cut to 5.
    f = read (R"({"rating": [0, 3, 7, -1, 3], "key": {"roots": [12, -1, 11, 0, 5.7, 1e12], "mode": "minor"}})");
    EXPECT_EQ (f.rating.values, (std::set<int> { 0, 3 }));
    EXPECT_EQ (f.key.roots, (std::set<int> { 0, 5, 11 }));
    EXPECT_EQ (f.key.mode, 2);

    // Genres differ by case, and the empty string is a value of its own. A lone string in place of
    // an array is ignored, while the number 4 inside an array becomes the text "4".
    f = read (R"({"genre": ["Techno", "techno", "Techno", ""], "type": "drums", "timeSignature": [4, "3/4"], "Key": {"roots": [1]}})");
    EXPECT_EQ (f.genre.values, (std::set<juce::String> { "", "Techno", "techno" }));
    EXPECT_TRUE (f.type.values.empty());
    EXPECT_EQ (f.timeSignature.values, (std::set<juce::String> { "3/4", "4" }));
    EXPECT_FALSE (f.key.isActive());   // keys are case-sensitive
}

TEST (BrowseColumnFilters, NumbersGivenAsTextSaturateInsteadOfWrapping)
{
    // getIntValue wraps 4294967297 to 1; getDoubleValue gathers the
    // exponent 4294967297 in an int, which wraps it to 1 as well.
    struct Case
    {
        const char* text;
        int tempoMin;
        double maxBars;
    };
    // The integer field reads only the digits before an exponent, so "5e4294967297" gives tempo 5
    // but the maximum of 9999 bars.
    const Case cases[] = {
        { "120", 120, 120.0 },
        { " 7.9", 7, 7.9 },
        { "2147483647", 1000, 9999.0 },
        { "4294967297", 1000, 9999.0 },
        { "99999999999999999999", 1000, 9999.0 },
        { "-4294967295", 0, 0.0 },
        { "5e4294967297", 5, 9999.0 },
        { "-5e4294967297", 0, 0.0 },
        { "5e-4294967295", 5, 0.0 },
        { "0e99999999999", 0, 0.0 },
        { "1e400", 1, 0.0 },   // an infinity, as getDoubleValue reads it
        { "x", 0, 0.0 },
    };
    for (const auto& c : cases)
    {
        // The vars take ownership of these reference-counted objects, so nothing is deleted by
        // hand.
        auto* tempo = new juce::DynamicObject();
        tempo->setProperty ("min", c.text);
        auto* duration = new juce::DynamicObject();
        duration->setProperty ("maxBars", c.text);
        auto* root = new juce::DynamicObject();
        root->setProperty ("tempo", juce::var (tempo));
        root->setProperty ("duration", juce::var (duration));

        const auto f = BrowseColumnFilters::fromVar (juce::var (root));
        EXPECT_EQ (f.tempo.min, c.tempoMin) << c.text;
        EXPECT_EQ (f.duration.maxBars, c.maxBars) << c.text;
    }
}

TEST (BrowseColumnFilters, OnlyActiveFiltersAreWrittenAndTheyReadBack)
{
    BrowseColumnFilters f;
    f.key.mode = 2;                      // mode alone is not active
    f.tempo.type = 1;                    // exact 0: inactive
    EXPECT_FALSE (f.isAnyActive());
    EXPECT_EQ (write (f), "{}");

    f.key.roots = { 9, 1 };
    // The order is type, minimum, maximum, exact, and type 3 is written as "below".
    f.tempo = { 3, 0, 128, 0 };
    f.duration = { 2, 0.0, 8.5 };
    f.genre.values = { "House", "Ambient" };
    f.rating.values = { 5, 0 };
    f.timeSignature.values = { "6/8" };
    EXPECT_TRUE (f.isAnyActive());

    const auto json = write (f);
    // The sets are sorted, so roots given as 9, 1 are written as 1, 9. An active filter writes all
    // its fields, even unused ones such as exact.
    EXPECT_EQ (json, R"({"key": {"roots": [1, 9], "mode": "minor"}, )"
                     R"("tempo": {"type": "below", "min": 0, "max": 128, "exact": 0}, )"
                     R"("duration": {"type": "below", "minBars": 0.0, "maxBars": 8.5}, )"
                     R"("genre": ["Ambient", "House"], "rating": [0, 5], "timeSignature": ["6/8"]})");

    const auto back = read (json.toRawUTF8());
    EXPECT_EQ (back.key.roots, f.key.roots);
    EXPECT_EQ (back.key.mode, 2);
    EXPECT_EQ (back.tempo.type, 3);
    EXPECT_EQ (back.tempo.max, 128);
    EXPECT_EQ (back.duration.type, 2);
    EXPECT_EQ (back.duration.maxBars, 8.5);
    EXPECT_EQ (back.genre.values, f.genre.values);
    EXPECT_EQ (back.rating.values, f.rating.values);
    EXPECT_EQ (back.timeSignature.values, f.timeSignature.values);
    EXPECT_FALSE (back.tracks.isActive());
}
