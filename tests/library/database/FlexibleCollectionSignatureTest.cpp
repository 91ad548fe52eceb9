// The smart-collection token: its exact text and hash, and what does and
// does not change it.

#include "library/database/rules/FlexibleCollectionSignature.h"

#include "library/database/rules/FlexibleCollectionJson.h"

#include <gtest/gtest.h>

#include <functional>

namespace FlexibleCollectionSignatureTest
{
// The drum folders are out of order, and two differ only in letter case, so that the sorting
// inside the token has something to do.
FlexibleCollection sampleCollection()
{
    FlexibleCollection c;
    c.id = "mine";
    c.name = "Mine";
    c.icon = "M";
    c.search_terms = { "Lead", "Hook" };
    c.drum_folders = { "/lib/b", "/lib/A", "/lib/a" };
    return c;
}

// The hash written out as the token's readers rely on it: h = h * 101 + code
// point from 0, over 64 bits, as decimal text.
juce::String hashText (const juce::String& text)
{
    // Unsigned, so that long texts wrap around instead of overflowing. "ab" gives 97 * 101 + 98 =
    // 9895.
    juce::uint64 h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        h = h * 101 + (juce::uint64) p.getAndAdvance();
    // Printed as a signed number: a hash with the top bit set appears with a minus sign, and the
    // token has to carry the same text.
    return juce::String ((juce::int64) h);
}

TEST (FlexibleCollectionSignature, isTheHashOfTheFourLinesWithSortedDrumFolders)
{
    const auto c = sampleCollection();
    // The second argument puts the JSON on one line. The expected text has to use this same form,
    // since any difference in spacing changes the hash.
    const auto json = juce::JSON::toString (FlexibleCollectionJson::flexibleCollectionToVar (c), true);
    ASSERT_FALSE (json.containsChar ('\n')) << "the collection must sit on one line";

    // The folders were given as b, A, a; capitals sort before small letters, hence A, a, b.
    const juce::String text = "seq=42\nfcId=mine\nfc=" + json + "\ndrums=/lib/A|/lib/a|/lib/b";
    EXPECT_EQ (makeFlexibleCollectionSignature (42, "mine", c), hashText (text));
}

TEST (FlexibleCollectionSignature, changesWithWhatItCoversAndOnlyWithThat)
{
    const auto base = sampleCollection();
    const auto baseToken = makeFlexibleCollectionSignature (7, "mine", base);

    struct Case
    {
        const char* what;
        juce::int64 sequence;
        const char* id;
        std::function<void (FlexibleCollection&)> change;
        bool changesToken;
    };
    // Every row differs from the base call (7, "mine", base) in one respect, so a wrong result
    // points at one input. The reordered folders put "/lib/a" before "/lib/A": a sort that treated
    // the two as equal could keep the given order and change the token.
    const Case cases[] = {
        { "library content sequence", 8, "mine", [] (FlexibleCollection&) {}, true },
        { "collection id", 7, "Mine", [] (FlexibleCollection&) {}, true },
        { "a search term", 7, "mine", [] (FlexibleCollection& c) { c.search_terms.set (1, "Hooks"); }, true },
        { "exclude drums", 7, "mine", [] (FlexibleCollection& c) { c.exclude_drums = true; }, true },
        { "colour", 7, "mine", [] (FlexibleCollection& c) { c.color = 0xff000001; }, true },
        { "a drum folder more", 7, "mine", [] (FlexibleCollection& c) { c.drum_folders.add ("/lib/c"); }, true },
        { "drum folders reordered", 7, "mine",
          [] (FlexibleCollection& c) { c.drum_folders = { "/lib/a", "/lib/b", "/lib/A" }; }, false },
        { "lower-cased terms (never stored)", 7, "mine",
          [] (FlexibleCollection& c) { c.search_terms_lower = { "x" }; }, false },
        { "the record's own id (the argument counts)", 7, "mine",
          [] (FlexibleCollection& c) { c.id = "other"; }, false },
    };

    for (const auto& k : cases)
    {
        // A fresh copy for each row keeps one change from carrying over into the next.
        auto c = base;
        k.change (c);
        const auto token = makeFlexibleCollectionSignature (k.sequence, k.id, c);
        EXPECT_EQ (token != baseToken, k.changesToken) << k.what;
        // The repeated call gives meaning to the comparison above: a token that varied by itself
        // would pass every row that expects a change.
        EXPECT_EQ (token, makeFlexibleCollectionSignature (k.sequence, k.id, c)) << k.what << ": not stable";
    }
}
} // namespace FlexibleCollectionSignatureTest
