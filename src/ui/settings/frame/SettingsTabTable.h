#pragma once

// The seven tabs of the settings overlay in sidebar order, with the group
// caption shown above the first tab of each group ("Settings", "Tools").
// The index is the tab's number everywhere: in the sidebar, in the overlay's
// factories and in "settingsActiveTab".

#include <array>

enum SettingsTabIndex
{
    settingsTabGeneral = 0,
    settingsTabAudio,
    settingsTabMidi,
    settingsTabPlayback,
    settingsTabLibrary,
    settingsTabMaintenance,
    settingsTabSupport,
    settingsTabCount
};

struct SettingsTabEntry
{
    const char* name;
    const char* groupCaption;   // null: the tab continues the group above
};

inline constexpr std::array<SettingsTabEntry, settingsTabCount> settingsTabTable { {
    { "General", "Settings" },
    { "Audio", nullptr },
    { "MIDI", nullptr },
    { "Playback", nullptr },
    { "Library", nullptr },
    { "Maintenance", "Tools" },
    { "Support", nullptr },
} };
