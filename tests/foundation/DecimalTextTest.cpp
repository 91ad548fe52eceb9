// Decimal numbers read to JUCE's values without JUCE's overflows.

#include "foundation/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace decimal_text_test
{
/** The same double, bit for bit (so -0.0 differs from 0.0). */
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

TEST (DecimalText, readsEveryNumberJuceReadsSafelyToJucesValueAndStopsWhereJuceStops)
{
    // The inputs lean on the edges: signs, leading blanks, a bare "1e" whose exponent has no
    // digits, "nan" and "inf" spellings, exponents beyond a double's range, and texts holding no
    // number. Even "nope" and "" must yield a value here, because JUCE returns one for them too.
    for (const char* text : { "0", "1", "-1", "+2.5", "  \t3.25xyz", "007", "1.", ".5", "-.5", "1.2.3", "1e5", "1E+5",
                              "1e-5", "1.e5", "1e", "1e+", "2e-x", "-0.0", "0e400", "1e308", "1e309", "1e310", "1e-307",
                              "1e-308", "1e-400", "-1e400", "123456789012345678901234567890",
                              "123456789012345678901234.5e3", "0.0000000000000000000000001234",
                              "3.14159265358979323846264338327950288", "nan", "NaN", "-inf", "Infinity", "nope", "-",
                              "", "   ", "1e0000000000000000000000007", "9e2147483647" })
    {
        // The copy has to outlive juceEnd, which points into its buffer.
        const juce::String copy (text);
        auto juceEnd = copy.getCharPointer();
        // readDoubleValue moves the pointer it is given, so afterwards juceEnd marks where JUCE
        // stopped reading.
        const auto expected = juce::CharacterFunctions::readDoubleValue (juceEnd);

        const char* p = text;
        const auto value = DecimalText::readDouble (p, text + std::strlen (text));
        ASSERT_TRUE (value.has_value()) << text;
        // A NaN has many bit patterns, so being NaN is enough there; all other results must match
        // to the last bit.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (*value)) << text;
        else
            EXPECT_TRUE (sameBits (*value, expected)) << text << ": " << *value << " against " << expected;
        // Both sides are byte offsets from the start of their own buffer, which is what makes two
        // separate copies of the text comparable.
        EXPECT_EQ (p - text, juceEnd.getAddress() - copy.toRawUTF8()) << text;
    }
}

TEST (DecimalText, anExponentJuceWouldOverflowIsNoValue)
{
    // The bounds are those of a 32-bit int: 2147483648 is one above the largest and -2147483649
    // one below the smallest. "0e9999999999" is refused although its value would be zero whatever
    // the exponent, while "0e400" in the test above is read.
    for (const char* text : { "0e9999999999", "1e2147483648", "1e-2147483649", "5E+99999999999999999999",
                              // 2147483647 plus the 20 digits past the 18th
                              "12345678901234567890123456789012345678e2147483647" })
    {
        const char* p = text;
        EXPECT_FALSE (DecimalText::readDouble (p, text + std::strlen (text)).has_value()) << text;
        EXPECT_FALSE (DecimalText::readDouble (juce::String (text)).has_value()) << text;
    }
}

TEST (DecimalText, readingNeverPassesTheEndItIsGiven)
{
    // The digits after the end are not part of the number.
    const char text[] = "12.5e17";
    // sizeof counts the closing zero, so length runs from 0 to 7, the whole text.
    for (size_t length = 0; length <= sizeof (text) - 1; ++length)
    {
        const char* p = text;
        const auto value = DecimalText::readDouble (p, text + length);
        ASSERT_TRUE (value.has_value());
        EXPECT_LE (p, text + length);
        // The prefix is a String of its own, so JUCE cannot see the later digits. At length 6 it
        // holds "12.5e1", which is 125; a reader that ran on to the "7" would give 12.5e17
        // instead.
        const auto prefix = juce::String (text).substring (0, (int) length);
        EXPECT_TRUE (sameBits (*value, prefix.getDoubleValue())) << prefix;
    }
}

TEST (DecimalText, integersReadAsJuceReadsThemUnlessTheyLeaveTheIntRange)
{
    // Texts without digits still give a value, the same as getIntValue's. -2147483648 is the
    // smallest int, and its magnitude is one more than the largest int can hold.
    for (const char* text : { "0", "42", "-42", " 7 apples", "+5", "x", "", "-", "2147483647", "-2147483647",
                              "-2147483648", "0000000000000000000001" })
    {
        const auto value = DecimalText::readInt (text);
        ASSERT_TRUE (value.has_value()) << text;
        EXPECT_EQ (*value, juce::String (text).getIntValue()) << text;
    }

    // 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits and look like a valid
    // reading.
    for (const char* text : { "2147483648", "-2147483649", "4294967296", "99999999999999999999999" })
        EXPECT_FALSE (DecimalText::readInt (text).has_value()) << text;
}
} // namespace decimal_text_test
