/*
 * Checks how a smart collection decides whether a file belongs to it, given the file's path, name,
 * instruments and semicolon-separated classification. The drums rule comes first and can reject a
 * file outright; after that a search term, a type or, for the drums collection, a drum folder is
 * enough. The tests build collections in memory and set only the fields they are about. A file can
 * be passed as four texts or as one FileTexts object, which keeps what it derives for the next
 * collection, so the two ways have to agree.
 */
#include "library/database/rules/FlexibleCollection.h"

#include <gtest/gtest.h>

namespace
{
// Leaves the lower-case copies of the terms empty, so matching has to lower the terms itself
// unless a test fills them in.
FlexibleCollection collection (const juce::String& id, juce::StringArray terms)
{
    FlexibleCollection c;
    c.id = id;
    c.name = id;
    c.icon = "*";
    c.search_terms = terms;
    return c;
}
} // namespace

TEST (FlexibleCollection, TermsAreFoundInNamesInstrumentsAndOptionallyPaths)
{
    auto keys = collection ("keys", { "Piano", "rhodes" });
    EXPECT_TRUE (keys.matches ("/lib/track1.mid", "track1.mid", "Grand PIANO", ""));
    EXPECT_TRUE (keys.matches ("/lib/x.mid", "My Rhodes Loop.mid", "", ""));
    // The same file is refused here and accepted below: the path joins the searched text only when
    // search_in_file_path is set.
    EXPECT_FALSE (keys.matches ("/lib/Piano/x.mid", "x.mid", "", ""));
    keys.search_in_file_path = true;
    EXPECT_TRUE (keys.matches ("/lib/Piano/x.mid", "x.mid", "", ""));

    auto both = collection ("both", { "dark", "pad" });
    // With this flag each term has to be found: "dark lead.mid" has "dark" but not "pad" and
    // fails.
    both.search_terms_use_and = true;
    EXPECT_TRUE (both.matches ("/p", "dark pad.mid", "", ""));
    EXPECT_FALSE (both.matches ("/p", "dark lead.mid", "", ""));

    // Stored lower-case copies are used as they are.
    auto lowered = collection ("l", { "IGNORED" });
    // The name does not contain "ignored", so the match can come only from this list. Changing
    // search_terms alone therefore leaves a filled copy stale.
    lowered.search_terms_lower = { "pad" };
    EXPECT_TRUE (lowered.matches ("/p", "Big PAD.mid", "", ""));

    // An empty term is always found; unused or disabled terms never are.
    EXPECT_TRUE (collection ("e", { "" }).matches ("/p", "anything.mid", "", ""));
    auto unused = collection ("u", { "pad" });
    // The collection has no types, so without its terms nothing is left to match by.
    unused.use_search_terms = false;
    EXPECT_FALSE (unused.matches ("/p", "pad.mid", "", ""));
    auto disabled = collection ("d", { "pad" });
    disabled.enabled = false;
    EXPECT_FALSE (disabled.matches ("/p", "pad.mid", "", ""));

    // Lower-casing goes beyond ASCII.
    EXPECT_TRUE (collection ("u", { juce::String::fromUTF8 ("\xc3\x9c" "ber") })
                     .matches ("/p", juce::String::fromUTF8 ("\xc3\xbc" "ber.mid"), "", ""));
}

TEST (FlexibleCollection, TheDrumsRuleRejectsDrumFilesFirst)
{
    // Every file name below contains one of these terms, "x" included. A refusal by matches can
    // then come only from the drums rule, and one expected value serves both calls in the loop.
    auto bass = collection ("bass", { "loop", "bass", "x" });
    bass.exclude_drums = true;
    bass.drum_folders = { "/lib/Drums" };

    struct Case { const char* path; const char* name; const char* classification; bool passes; };
    // "Drums;bass" is refused in spite of its capital and its bass token: the rule ignores case in
    // the classification. Folder paths do keep their case, so "/LIB/drums" is not "/lib/Drums",
    // and "/lib/DrumsOld" only shares its beginning.
    const Case cases[] = {
        { "/lib/kick_loop.mid", "kick_loop.mid", "", false },
        { "/lib/kick_bass.mid", "kick_bass.mid", "", true },     // a melodic word vetoes
        { "/lib/KickBass.mid", "KickBass.mid", "", true },       // one word, "kickbass"
        { "/lib/x.mid", "x.mid", "Drums;bass", false },
        { "/lib/Drums/x.mid", "x.mid", "", false },
        { "/lib/DrumsOld/x.mid", "x.mid", "", true },
        { "/LIB/drums/x.mid", "x.mid", "", true },
        { "/lib/Kick808_Loop.mid", "Kick808_Loop.mid", "", false },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (bass.matchesDrumsRule (c.path, c.name, c.classification), c.passes) << c.path;
        EXPECT_EQ (bass.matches (c.path, c.name, "", c.classification), c.passes) << c.path;
    }

    // With the flag off the rule passes any file, even one whose folder, name and classification
    // all say drums.
    bass.exclude_drums = false;
    EXPECT_TRUE (bass.matchesDrumsRule ("/lib/Drums/kick.mid", "kick.mid", "drums"));
}

TEST (FlexibleCollection, TypesAndDrumFolders)
{
    // A file type id matches by its own id, whatever its types list says.
    auto bass = collection ("bass", {});
    bass.ai_classification_types = { "chord" };
    EXPECT_TRUE (bass.matches ("/p", "x.mid", "", "pad;bass"));
    EXPECT_FALSE (bass.matches ("/p", "x.mid", "", "chord"));

    // This id is no file type, so here the types list decides.
    auto mine = collection ("my low end", {});
    mine.ai_classification_types = { "bass" };
    EXPECT_TRUE (mine.matches ("/p", "x.mid", "", "drums;bass"));
    EXPECT_FALSE (mine.matches ("/p", "x.mid", "", "Bass"));
    // bestFileTypeOf, by contrast, trims its tokens, so a classification can have a best type and
    // still not match a collection of that type.
    EXPECT_FALSE (mine.matches ("/p", "x.mid", "", " bass"));   // tokens are not trimmed
    EXPECT_FALSE (mine.matches ("/p", "x.mid", "", ""));

    auto drums = collection ("drums", { "kick" });
    drums.drum_folders = { "/lib/Perc" };
    // Neither the name nor the classification points to drums; lying below the drum folder, at any
    // depth, is enough.
    EXPECT_TRUE (drums.matches ("/lib/Perc/sub/pattern.mid", "pattern.mid", "", "melody"));
    EXPECT_FALSE (drums.matches ("/lib/Percussion/pattern.mid", "pattern.mid", "", ""));
    EXPECT_TRUE (drums.matches ("/lib/x/kick.mid", "kick.mid", "", ""));

    // Only the id differs from the collection above. Outside "drums", a drum folder never earns a
    // match; it serves the exclusion rule.
    auto notDrums = collection ("drums2", { "kick" });
    notDrums.drum_folders = { "/lib/Perc" };
    EXPECT_FALSE (notDrums.matches ("/lib/Perc/pattern.mid", "pattern.mid", "", ""));

    EXPECT_TRUE (FlexibleCollection::isFileTypeId ("song"));
    EXPECT_FALSE (FlexibleCollection::isFileTypeId ("Drums"));
}

TEST (FlexibleCollection, OneFilesTextsServeEveryCollectionAsItsOwnWould)
{
    // What one collection derives from a file (the searched text with or
    // without the path, the name's words, the roles) is kept for the next:
    // each must still see the file as it would alone, in either order.
    auto inPaths = collection ("in paths", { "perc" });
    // Paired with inNames, which has the same term but ignores paths: for "/lib/Perc/loop.mid" the
    // first matches and the second must not, although both ask the same FileTexts.
    inPaths.search_in_file_path = true;
    auto inNames = collection ("in names", { "perc" });
    auto noDrums = collection ("no drums", { "loop" });
    noDrums.exclude_drums = true;
    noDrums.drum_folders = { "/lib/Drums", "C:\\Packs" };
    auto roles = collection ("roles", {});
    roles.use_search_terms = false;
    // The empty type meets classifications with empty tokens, "pad;;bass" and ";", where splitting
    // the shared and the separate text could differ.
    roles.ai_classification_types = { "pad", "" };
    auto lowered = collection ("lowered", { "LOOP", juce::String::fromUTF8 ("\xc3\x9c" "BER") });
    lowered.lowerCaseTermsOnce();
    const std::vector<FlexibleCollection> all { inPaths, inNames, noDrums, roles, lowered };

    struct File { const char* path; const char* name; const char* instruments; const char* classification; };
    const File files[] = {
        { "/lib/Perc/loop.mid", "loop.mid", "", "" },
        { "/lib/x/perc loop.mid", "perc loop.mid", "Grand Piano", "pad;;bass" },
        { "/lib/Drums/loop.mid", "loop.mid", "", "" },
        { "/lib/DrumsOld/loop.mid", "loop.mid", "", "" },
        { "C:\\Packs\\loop.mid", "loop.mid", "", "" },
        { "C:\\PacksMore\\loop.mid", "loop.mid", "", "" },
        { "/lib/Drums", "Drums", "", "" },
        { "/lib/kick_loop.mid", "kick_loop.mid", "", "pad" },
        { "/lib/\xc3\xbc" "ber loop.mid", "\xc3\xbc" "ber loop.mid", "", "Drums;" },
        { "/lib/x.mid", "x.mid", "", ";" },
    };
    for (const auto& f : files)
    {
        const auto path = juce::String::fromUTF8 (f.path), name = juce::String::fromUTF8 (f.name);
        const juce::String instruments (f.instruments), classification (f.classification);
        for (bool backwards : { false, true })
        {
            // A new object for each direction, so that a different collection is the first to fill
            // it: inPaths when going forwards, lowered when going backwards. Text kept by one
            // collection in a form the next cannot use shows up in one of the two orders.
            const FlexibleCollection::FileTexts shared (path, name, instruments, classification);
            for (size_t n = 0; n < all.size(); ++n)
            {
                const auto& c = all[backwards ? all.size() - 1 - n : n];
                // Built anew for each collection, so nothing is derived from an earlier one; its
                // answers are the reference for the shared object.
                const FlexibleCollection::FileTexts alone (path, name, instruments, classification);
                EXPECT_EQ (c.matches (shared), c.matches (alone)) << c.id << ": " << f.path;
                EXPECT_EQ (c.matchesDrumsRule (shared), c.matchesDrumsRule (alone)) << c.id << ": " << f.path;
            }
        }
    }

    // The drum folders hold what lies below them, after either separator.
    EXPECT_FALSE (noDrums.matches ("/lib/Drums/loop.mid", "loop.mid", "", ""));
    // The loop only shows that two answers agree, and both could be wrong in the same way. These
    // lines fix the answers themselves.
    EXPECT_TRUE (noDrums.matches ("/lib/DrumsOld/loop.mid", "loop.mid", "", ""));
    EXPECT_FALSE (noDrums.matches ("C:\\Packs\\loop.mid", "loop.mid", "", ""));
    EXPECT_TRUE (noDrums.matches ("C:\\PacksMore\\loop.mid", "loop.mid", "", ""));
    EXPECT_TRUE (noDrums.matches ("/lib/Drums", "loop.mid", "", "")) << "the folder itself is not inside it";
    // Lowered once, the terms match as they did lowered for each file.
    EXPECT_EQ (lowered.search_terms_lower, (juce::StringArray { "loop", juce::String::fromUTF8 ("\xc3\xbc" "ber") }));
    EXPECT_TRUE (lowered.matches ("/p", juce::String::fromUTF8 ("\xc3\xbc" "BER.mid"), "", ""));
}

TEST (FlexibleCollection, BuiltInIdsAreTheFileTypesButSong)
{
    // Case is ignored here, unlike in isFileTypeId, which refuses "Drums"; blanks, display names
    // and labels are still refused. "song" is a file type without a built-in collection, in either
    // case.
    const std::pair<const char*, bool> cases[] = {
        { "DRUMS", true }, { " drums", false }, { "song", false }, { "arpeggios", true }, { "", false },
        { "SONG", false },  { "Arp", false },     { "chords", false }, { "plucks", true },
    };
    for (const auto& [id, builtIn] : cases)
        EXPECT_EQ (FlexibleCollection::isBuiltInId (id), builtIn) << id;
}
