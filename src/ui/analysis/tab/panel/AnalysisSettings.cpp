/*
 * Routes three getter and setter pairs through one reader and one writer, so the keys share the
 * same treatment of odd stored values.
 */
#include "ui/analysis/tab/panel/AnalysisSettings.h"

#include <cmath>
#include <limits>

namespace
{
// A stored whole number (an integral double counts), else 0.
int readAnalysisSetting (const CorvaneSettings& settings, const char* key)
{
    const auto value = settings.load()[juce::Identifier (key)];
    constexpr auto low = (double) std::numeric_limits<int>::min();
    constexpr auto high = (double) std::numeric_limits<int>::max();
    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        const double v = (double) value;
        // Infinity and NaN are turned away before the comparison and clamp. 2.0 reads as 2, 2.5 as
        // 0, and 3e10 as the largest int, since casting a double outside int's range is undefined.
        if (std::isfinite (v) && std::floor (v) == v)
            return (int) juce::jlimit (low, high, v);
    }
    return 0;
}

void writeAnalysisSetting (const CorvaneSettings& settings, const char* key, int value)
{
    // Only this property is set inside the update, so the callback leaves the other keys alone.
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (key, value); });
}
} // namespace

int getAnalysisSubtab (const CorvaneSettings& s) { return readAnalysisSetting (s, "analysisSubtab"); }
void setAnalysisSubtab (const CorvaneSettings& s, int v) { writeAnalysisSetting (s, "analysisSubtab", v); }

int getAnalysisSimilarityMode (const CorvaneSettings& s) { return readAnalysisSetting (s, "analysisSimilarityMode"); }
void setAnalysisSimilarityMode (const CorvaneSettings& s, int v) { writeAnalysisSetting (s, "analysisSimilarityMode", v); }

int getAnalysisDuplicateStrictness (const CorvaneSettings& s)
{
    return readAnalysisSetting (s, "analysisDuplicateStrictness");
}
void setAnalysisDuplicateStrictness (const CorvaneSettings& s, int v)
{
    writeAnalysisSetting (s, "analysisDuplicateStrictness", v);
}
