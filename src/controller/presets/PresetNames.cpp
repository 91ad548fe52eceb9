/*
 * Reduces typed preset names to the form used as file stems and tells whether a name collides with
 * a built-in preset.
 */
#include "controller/presets/PresetNames.h"

#include "controller/presets/BuiltInPresets.h"

namespace corvane::controller
{
namespace
{
bool isPresetNameCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-'
           || c == '_';
}
} // namespace

juce::String PresetNames::sanitize (const juce::String& typed)
{
    const auto trimmed = typed.trim();
    juce::String kept;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isPresetNameCharacter (c))
            kept += juce::String::charToString (c);
    }
    // The second trim removes spaces exposed by dropped characters: "! Pads" is reduced to "
    // Pads", then to "Pads".
    return kept.trim().substring (0, maxLength);
}

// Both lists are checked, since a built-in preset's id and its shown name may differ.
bool PresetNames::isReserved (const juce::String& name)
{
    const auto trimmed = name.trim();
    for (const auto* list : { &BuiltInPresets::ids(), &BuiltInPresets::displayNames() })
        for (const auto& reserved : *list)
            if (trimmed.equalsIgnoreCase (reserved))
                return true;
    return false;
}
} // namespace corvane::controller
