#pragma once

// The tiny models of this suite, written once per test program into a
// folder of its own (light models plus the deliberately wrong variants).

#include "../AiTestFiles.h"

namespace corvane::test::ai
{
inline const juce::File& tinyModels()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane_ai_models_" + juce::String (juce::Time::currentTimeMillis()) + "_"
                                    + juce::String (juce::Random::getSystemRandom().nextInt()));
        if (! makeTestModels (f,
                              "light attention_open_dim attention_double attention_eighth_input trio_core_step_2_90"))
            return juce::File();
        return f;
    }();
    return folder;
}
} // namespace corvane::test::ai
