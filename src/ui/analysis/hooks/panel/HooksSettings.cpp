/*
 * Stores the four search settings under their own keys and limits them to their ranges both when
 * writing and when reading. A value edited outside the program therefore still comes back within
 * its range.
 */
#include "ui/analysis/hooks/panel/HooksSettings.h"

#include <cmath>

namespace
{
struct HooksSettingKey
{
    const char* name;
    int fallback, low, high;
};

// Default, lowest and highest value, in that order. The highest minimum length equals the lowest
// maximum length, 6, so the minimum cannot exceed the maximum.
constexpr HooksSettingKey hooksMinLenKey { "hooksMinLen", 3, 2, 6 };
constexpr HooksSettingKey hooksMaxLenKey { "hooksMaxLen", 8, 6, 12 };
constexpr HooksSettingKey hooksToleranceKey { "hooksTolerance", 2, 0, 3 };
constexpr HooksSettingKey hooksMinFrequencyKey { "hooksMinFrequency", 2, 2, 4 };

// A stored whole number (an integral double counts), else the default.
int readHooksSetting (const juce::var& root, const HooksSettingKey& key)
{
    const auto value = root[juce::Identifier (key.name)];
    int read = key.fallback;
    // Limited as a 64-bit number before narrowing, so a huge value ends at the range's edge and
    // does not wrap.
    if (value.isInt() || value.isInt64())
        read = (int) juce::jlimit<juce::int64> (key.low, key.high, (juce::int64) value);
    else if (value.isDouble() && std::isfinite ((double) value) && std::floor ((double) value) == (double) value)
        read = (int) juce::jlimit (double (key.low), double (key.high), (double) value);
    return juce::jlimit (key.low, key.high, read);
}

void writeHooksSetting (const CorvaneSettings& settings, const HooksSettingKey& key, int value)
{
    const int clamped = juce::jlimit (key.low, key.high, value);
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (key.name, clamped); });
}
} // namespace

int getHooksMinLen (const CorvaneSettings& s) { return readHooksSetting (s.load(), hooksMinLenKey); }
int getHooksMaxLen (const CorvaneSettings& s) { return readHooksSetting (s.load(), hooksMaxLenKey); }
int getHooksTolerance (const CorvaneSettings& s) { return readHooksSetting (s.load(), hooksToleranceKey); }
int getHooksMinFrequency (const CorvaneSettings& s) { return readHooksSetting (s.load(), hooksMinFrequencyKey); }

void setHooksMinLen (const CorvaneSettings& s, int value) { writeHooksSetting (s, hooksMinLenKey, value); }
void setHooksMaxLen (const CorvaneSettings& s, int value) { writeHooksSetting (s, hooksMaxLenKey, value); }
void setHooksTolerance (const CorvaneSettings& s, int value) { writeHooksSetting (s, hooksToleranceKey, value); }
void setHooksMinFrequency (const CorvaneSettings& s, int value) { writeHooksSetting (s, hooksMinFrequencyKey, value); }

HookSearchSettings readHooksSettings (const CorvaneSettings& settings)
{
    // One load serves all four values, so they come from the same state of the settings.
    const auto root = settings.load();
    return { readHooksSetting (root, hooksMinLenKey), readHooksSetting (root, hooksMaxLenKey),
             readHooksSetting (root, hooksToleranceKey), readHooksSetting (root, hooksMinFrequencyKey) };
}
