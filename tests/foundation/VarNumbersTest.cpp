// Outside numbers as integers: JUCE's value where its cast is defined and in
// range, none (or the nearer end) where the cast would be undefined or wrap.

#include "foundation/VarNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <optional>

namespace var_numbers_test
{
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
// NaN equals nothing, itself included, so a result that may be NaN needs std::isnan and not
// EXPECT_EQ.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

TEST (VarNumbers, valuesAreJucesWhereItsCastIsDefinedAndNoneWhereItIsNot)
{
    // An empty optional means that the value has no defined integer of that width. The two widths
    // are separate: 3e9 fits 64 bits but not 32.
    struct Case
    {
        juce::var value;
        std::optional<juce::int64> int64;
        std::optional<int> int32;
        int clamped;   // into [-10, 10], fallback 7
    };
    auto object = juce::var (new juce::DynamicObject());
    // Doubles are cut toward zero, so -2.9 gives -2. A number too large for the type still has a
    // sign, so clamping takes the nearer end: 1e300 gives 10 and -inf gives -10. NaN has no nearer
    // end, and text whose digits overflow 64 bits is not given one either, so both take the
    // fallback 7. Text without a leading integer, objects and arrays count as 0, not as missing.
    const Case cases[] = {
        { juce::var(), 0, 0, 0 },
        { true, 1, 1, 1 },
        { 42, 42, 42, 10 },
        { -42, -42, -42, -10 },
        { (juce::int64) 1 << 40, (juce::int64) 1 << 40, std::nullopt, 10 },   // JUCE's int cast wraps it to 0
        { int64Min, int64Min, std::nullopt, -10 },
        { 2.9, 2, 2, 2 },
        { -2.9, -2, -2, -2 },
        { 1e300, std::nullopt, std::nullopt, 10 },
        { -1e300, std::nullopt, std::nullopt, -10 },
        { 3e9, 3000000000LL, std::nullopt, 10 },
        { 9223372036854775807.0, std::nullopt, std::nullopt, 10 },            // 2^63: just past the range
        { -9223372036854775808.0, int64Min, std::nullopt, -10 },
        { inf, std::nullopt, std::nullopt, 10 },
        { -inf, std::nullopt, std::nullopt, -10 },
        { nan, std::nullopt, std::nullopt, 7 },
        { "12", 12, 12, 10 },
        { "  -5xyz", -5, -5, -5 },
        { "abc", 0, 0, 0 },
        { "1e300", 1, 1, 1 },                                                 // the leading integer, as JUCE
        { "9223372036854775807", int64Max, std::nullopt, 10 },
        { "-9223372036854775808", int64Min, std::nullopt, -10 },
        { "9223372036854775808", std::nullopt, std::nullopt, 7 },             // JUCE's sum wraps
        { "99999999999999999999999", std::nullopt, std::nullopt, 7 },
        { object, 0, 0, 0 },
        { juce::Array<juce::var> { 5 }, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The text only labels a failure; the conversions all receive the var itself.
        const auto text = c.value.toString();
        EXPECT_EQ (VarNumbers::toInt64 (c.value), c.int64) << text;
        EXPECT_EQ (VarNumbers::toInt (c.value), c.int32) << text;
        // No row expects -99, so getting it back shows that the fallback was used and not a
        // converted value.
        EXPECT_EQ (VarNumbers::intOr (c.value, -99), c.int32.value_or (-99)) << text;
        EXPECT_EQ (VarNumbers::int64Or (c.value, -99), c.int64.value_or (-99)) << text;
        EXPECT_EQ (VarNumbers::clampedInt (c.value, -10, 10, 7), c.clamped) << text;
    }

    // With the full 64-bit range as limits, a double beyond it must stop at the end itself. The
    // largest int64 has no exact double and rounds up to 2^63, so a plain comparison in doubles
    // would let 2^63 through to an undefined cast.
    EXPECT_EQ (VarNumbers::clampedInt64 (1e300, int64Min, int64Max, 0), int64Max);
    EXPECT_EQ (VarNumbers::clampedInt64 (-1e300, int64Min, int64Max, 0), int64Min);
    EXPECT_EQ (VarNumbers::clampedInt64 (-2.5, -100, 100, 0), -2);

    // A fallback outside the range is held to it too.
    EXPECT_EQ (VarNumbers::clampedInt (nan, 1, 16, 99), 16);
    // The fraction is cut before the range matters: 2147483647.5 becomes 2147483647, which still
    // fits an int.
    EXPECT_EQ (VarNumbers::clampedInt (2147483647.5, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0),
               std::numeric_limits<int>::max());
}
TEST (VarNumbers, doublesAreJucesValueAndNoneWhereItsReaderWouldOverflow)
{
    // Text is read up to the first character that cannot belong to a number, so "0.25x" gives
    // 0.25. An exponent too long for an int gives none even when the digits before it are zero, as
    // in "0e-99999999999", whereas "1e400" has a readable exponent and gives infinity.
    const std::pair<juce::var, std::optional<double>> cases[] = {
        { 2.5, 2.5 },
        { 7, 7.0 },
        { (juce::int64) 1 << 40, 1099511627776.0 },
        { true, 1.0 },
        { juce::var(), 0.0 },
        { "0.25x", 0.25 },
        { " 1e3", 1000.0 },
        { "abc", 0.0 },
        { "1e400", inf },                // past a double: JUCE's infinity
        { "1e9999999999", std::nullopt },  // JUCE's int exponent would overflow
        { "0e-99999999999", std::nullopt },
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ (VarNumbers::toDouble (value), expected) << value.toString();
        EXPECT_EQ (VarNumbers::doubleOr (value, -1.0), expected.value_or (-1.0)) << value.toString();
        // Text with an expected value is also compared with JUCE's own reader, so the table cannot
        // drift from it. Rows without a value are left out, since reading them is what would
        // overflow.
        if (expected && value.isString())
        {
            EXPECT_EQ (*expected, value.toString().getDoubleValue()) << value.toString();
        }
    }
    // NaN passes through as a value and is not turned into none.
    EXPECT_TRUE (std::isnan (*VarNumbers::toDouble (nan)));
}
} // namespace var_numbers_test
