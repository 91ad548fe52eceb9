/*
 * Decides whether a Receiver name is a role or a placeholder and which colour it gets, with
 * receiverRoleNames() as the single list behind both role lookups.
 */
#include "receiver/ReceiverNames.h"

#include "foundation/AppDataFolders.h"

const juce::StringArray& receiverRoleNames()
{
    static const juce::StringArray names { "Drums", "Bass", "Melody", "Harmony" };
    return names;
}

bool isReceiverRoleName (const juce::String& name)
{
    const auto trimmed = name.trim();
    for (const auto& role : receiverRoleNames())
        if (trimmed.equalsIgnoreCase (role))
            return true;
    return false;
}

bool isPlaceholderReceiverName (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty() || trimmed == "Disconnected")
        return true;
    // Each ? stands for exactly one character, so "receiver 7" and "Receiver 12" are placeholders
    // while "Receiver 100" counts as a chosen name.
    return trimmed.matchesWildcard ("Receiver", true) || trimmed.matchesWildcard ("Receiver ?", true)
           || trimmed.matchesWildcard ("Receiver ??", true);
}

juce::Colour receiverRoleColour (const juce::String& name)
{
    // Parallel to receiverRoleNames(): entry i colours role i, so both lists must keep the same
    // order and length.
    static const juce::uint32 colours[] = { 0xffe84040, 0xff4080e8, 0xff40c880, 0xff9050d8 };
    const auto& roles = receiverRoleNames();
    for (int i = 0; i < roles.size(); ++i)
        if (name.equalsIgnoreCase (roles[i]))
            return juce::Colour (colours[i]);
    return juce::Colour (0xff242424);
}

juce::File receiverPresetsFile()
{
    return getAppDataRoot().getChildFile ("receiver-presets.json");
}
