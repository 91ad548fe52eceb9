// Blob codec and stored lists.

#include "library/database/rules/GalaxyBlobCodec.h"
#include "library/database/rules/StoredLists.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

using corvane::test::ScopedLogCapture;

namespace
{
// Checks the blob codec against fixed bytes, round trips and zlib's own output, then checks the
// semicolon lists and file-name splitting against literal results. Float round trips are compared
// as bit patterns, so a changed NaN or zero sign is noticed. Where a test reads the log, the
// capture is constructed before the calls it has to observe. Non-ASCII text is built from UTF-8
// bytes explicitly, because a plain juce::String constructor expects ASCII.
juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

// Comparing floats with == would treat -0.0f and 0.0f as equal and a NaN as different from itself;
// comparing the 32-bit patterns avoids both.
std::vector<juce::uint32> bitsOf (const std::vector<float>& values)
{
    std::vector<juce::uint32> bits (values.size());
    std::memcpy (bits.data(), values.data(), values.size() * 4);
    return bits;
}
} // namespace

TEST (GalaxyBlobCodec, FloatBlobsAreLittleEndianAndExact)
{
    const juce::uint8 one[] = { 0x00, 0x00, 0x80, 0x3F };
    // 1.0f is 0x3F800000, so its low byte comes first and 0x3F last; -2.0f is 0xC0000000 and ends
    // in 0xC0.
    EXPECT_EQ (GalaxyBlobCodec::decodeFloats (one, 4), std::vector<float> { 1.0f });
    EXPECT_EQ (GalaxyBlobCodec::encodeFloats ({ 1.0f, -2.0f }),
               (std::vector<juce::uint8> { 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0 }));

    std::vector<float> values (58);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float) std::sin ((double) i) * 1000.0f;
    values[0] = -0.0f;
    values[1] = std::numeric_limits<float>::infinity();
    values[2] = -std::numeric_limits<float>::infinity();
    // A quiet NaN with its own payload bits, copied in bytewise so that no float conversion can
    // alter them. A codec that replaced NaNs with a standard one would fail here.
    juce::uint32 nanPayload = 0x7fc12345;
    std::memcpy (&values[3], &nanPayload, 4);
    values[4] = std::numeric_limits<float>::denorm_min();

    const auto blob = GalaxyBlobCodec::encodeFloats (values);
    // 58 values of 4 bytes each, with no header or count in front.
    EXPECT_EQ (blob.size(), 232u);
    EXPECT_EQ (bitsOf (GalaxyBlobCodec::decodeFloats (blob.data(), blob.size())), bitsOf (values));

    const auto rhythm = GalaxyBlobCodec::encodeRhythm (values);
    ASSERT_GE (rhythm.size(), 2u);
    // 0x78 0x9C is the zlib header for deflate with a 32 KB window at the default level.
    EXPECT_EQ (rhythm[0], 0x78);
    EXPECT_EQ (rhythm[1], 0x9C);
    EXPECT_EQ (bitsOf (GalaxyBlobCodec::decodeRhythm (rhythm.data(), rhythm.size(), values.size())), bitsOf (values));
}

TEST (GalaxyBlobCodec, EveryRhythmBlobIsTheOneAFreshCompressorMakesWhateverCameBefore)
{
    // Level 6, 32 KB window: the bytes zlib's one-shot compress2 gives.
    auto oneShot = [] (const std::vector<float>& values)
    {
        const auto raw = GalaxyBlobCodec::encodeFloats (values);
        // compressBound is the worst case, so the buffer cannot be too small. The size goes in as
        // capacity and comes back as bytes written, hence the resize below.
        std::vector<juce::uint8> out (compressBound ((uLong) raw.size()));
        auto size = (uLongf) out.size();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // lambda returns one.
        EXPECT_EQ (compress2 (out.data(), &size, raw.data(), (uLong) raw.size(), 6), Z_OK);
        out.resize (size);
        return out;
    };

    // 80000 raw bytes, more than one window. The pattern repeats every 1000 values (4000 bytes),
    // so the compressor has earlier data to refer back to.
    std::vector<float> large (20000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = (float) ((i * 7919) % 1000) / 64.0f;
    const std::vector<float> small { 0.5f, 0.25f, 0.25f, 1.0f };

    // Large after small, small after large, and small twice in a row: a
    // compressor carried over from the last blob must not show in the next.
    const std::vector<float>* order[] { &small, &large, &small, &small };
    for (const auto* values : order)
        EXPECT_EQ (GalaxyBlobCodec::encodeRhythm (*values), oneShot (*values)) << values->size() << " values";
}

TEST (GalaxyBlobCodec, EmptyListsAndEmptyBlobsMeetWithoutAWord)
{
    ScopedLogCapture log;
    EXPECT_TRUE (GalaxyBlobCodec::encodeFloats ({}).empty());
    EXPECT_TRUE (GalaxyBlobCodec::encodeRhythm ({}).empty());
    EXPECT_TRUE (GalaxyBlobCodec::decodeFloats (nullptr, 0).empty());
    // A null pointer counts as empty even with a nonzero size, and below a valid pointer with size
    // 0 does too; neither is logged as corrupt.
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (nullptr, 8, 2).empty());
    const juce::uint8 any[] = { 1, 2, 3, 4 };
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (any, 0, 1).empty());
    EXPECT_TRUE (log.lines().empty());
}

TEST (GalaxyBlobCodec, CorruptBlobsDecodeToNothingAndSaySo)
{
    ScopedLogCapture log;
    const juce::uint8 six[] = { 0, 0, 128, 63, 0, 0 };
    // Six bytes are one and a half values. The whole blob is refused, although its first four
    // bytes would decode to 1.0f.
    EXPECT_TRUE (GalaxyBlobCodec::decodeFloats (six, 6).empty());
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt f32 blob size: 6"));

    // A plain f32 blob handed to the rhythm decoder is not a zlib stream.
    const auto plain = GalaxyBlobCodec::encodeFloats ({ 1.0f, 2.0f, 3.0f });
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (plain.data(), plain.size(), 3).empty());
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt zlib rhythm blob size: 12"));

    // A stream cut short keeps only a whole number of values, or none.
    std::vector<float> many (4000, 0.25f);
    // Each value equals its index, so a partial result with shifted or damaged values would show.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = (float) i;
    auto stream = GalaxyBlobCodec::encodeRhythm (many);
    stream.resize (stream.size() / 2);
    // The limit is the full 4000, so only the cut can shorten the result. An empty result also
    // passes, and the loop then checks nothing.
    const auto partial = GalaxyBlobCodec::decodeRhythm (stream.data(), stream.size(), many.size());
    EXPECT_LT (partial.size(), many.size());
    for (size_t i = 0; i < partial.size(); ++i)
        EXPECT_EQ (partial[i], many[i]);
}

// A rhythm holds no more values than the melody intervals of its row: a
// stream that inflates past them (64 KiB that inflate to 64 MiB of zeros) is
// corrupt and is not inflated further.
TEST (GalaxyBlobCodec, RhythmBlobsInflateNoFurtherThanTheirRowHolds)
{
    std::vector<float> values (300);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float) i * 0.5f;
    const auto blob = GalaxyBlobCodec::encodeRhythm (values);
    EXPECT_EQ (GalaxyBlobCodec::decodeRhythm (blob.data(), blob.size(), 300).size(), 300u);
    // The last argument is a ceiling, not an expected count: 5000 still yields the 300 stored
    // values.
    EXPECT_EQ (GalaxyBlobCodec::decodeRhythm (blob.data(), blob.size(), 5000).size(), 300u);

    ScopedLogCapture log;
    // One value over the limit empties the result instead of returning the first 299.
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (blob.data(), blob.size(), 299).empty());
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (blob.data(), blob.size(), 0).empty());
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec zlib rhythm blob holds more than 299 values: " + juce::String (blob.size()) + " bytes"));

    juce::MemoryBlock bomb;
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("blob_codec__zlib-expands-1000x.bin").loadFileAsData (bomb));
    // 4096 values allow 16 KiB of output; the size in the message is that of the compressed blob.
    EXPECT_TRUE (GalaxyBlobCodec::decodeRhythm (bomb.getData(), bomb.getSize(), 4096).empty());
    EXPECT_TRUE (log.contains ("holds more than 4096 values: 65238 bytes"));
}

//==============================================================================
TEST (StoredLists, SemicolonListsAreTrimmedCaseInsensitiveSets)
{
    EXPECT_EQ (splitSemicolonList (" ; rock ; ;;Pop; "), (juce::StringArray { "rock", "Pop" }));
    EXPECT_TRUE (splitSemicolonList ("").isEmpty());

    // A duplicate in another case keeps the stored spelling "Pop", yet the list is still sorted.
    // Adding an empty entry, as below, only tidies the list.
    EXPECT_EQ (addToSemicolonList ("rock;Pop", "pop"), "Pop;rock");
    EXPECT_EQ (addToSemicolonList ("rock;Pop", " Ambient "), "Ambient;Pop;rock");
    EXPECT_EQ (addToSemicolonList (" b ;; A", ""), "A;b");
    EXPECT_EQ (addToSemicolonList ("", "Techno"), "Techno");
    // Case is folded beyond ASCII; the order is by code point.
    EXPECT_EQ (addToSemicolonList (u8 ("Über;zen"), u8 ("äther")), u8 ("zen;äther;Über"));

    // Every spelling of the entry goes, not just the first match.
    EXPECT_EQ (removeFromSemicolonList ("Pop;rock;POP", "pop"), "rock");
    EXPECT_EQ (removeFromSemicolonList ("b;a;c", " a "), "b;c");
    EXPECT_EQ (removeFromSemicolonList (u8 ("ÄTHER;x"), u8 ("äther")), "x");
}

TEST (StoredLists, FileNamesSplitIntoLetterAndDigitRuns)
{
    struct Case { const char* text; juce::StringArray runs; juce::StringArray words; };
    // Runs break between letters and digits but not at a capital, so "KickBass" stays whole. The
    // literals are split after the hex escapes because "b" and "e" are hex digits and would be
    // read into them.
    const Case cases[] = {
        { "Kick808_Loop2", { "Kick", "808", "Loop", "2" }, { "kick", "808", "loop", "2" } },
        { "KickBass.mid", { "KickBass", "mid" }, { "kickbass", "mid" } },
        { "", {}, {} },
        { "___", {}, {} },
        { "\xc3\x9c" "ber-Groove 2x", { u8 ("\xc3\x9c" "ber"), "Groove", "2", "x" }, { u8 ("\xc3\xbc" "ber"), "groove", "2", "x" } },
    };
    for (auto& c : cases)
    {
        // Runs keep the case of the name; words are the same pieces in lower case, including Ü to
        // ü.
        EXPECT_EQ (splitAlnumRuns (u8 (c.text)), c.runs) << c.text;
        EXPECT_EQ (splitFileNameWords (u8 (c.text)), c.words) << c.text;
    }
    EXPECT_EQ (collectionMembershipTokenKey (42), "collmemb::42");
    EXPECT_EQ (libraryNoteNames().size(), 12);
    // Index 10 is A# when semitones are counted from C at 0, and the black keys are spelled as
    // sharps.
    EXPECT_EQ (libraryNoteNames()[10], "A#");
}
