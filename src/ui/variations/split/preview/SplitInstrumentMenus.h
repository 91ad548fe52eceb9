#pragma once

// The Split panel's two pop-up menus and the texts of its instrument
// buttons: the General MIDI instrument of an output channel (automatic, or
// one of the 128 programs in sixteen family sub-menus) and the output channel
// of a part. Building and reading them is pure; the panel shows them
// asynchronously. Message thread (menus are components' data).

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace SplitInstrumentMenus
{
/** The item that leaves a channel to the file's own programs. */
constexpr int autoItemId = 1000;

/** "Auto (File)" (id 1000, ticked when `currentProgram` is negative), then
    the sixteen families, each a sub-menu of eight items with id program + 1
    and the text "001 - Acoustic Grand Piano"; the current program's item and
    its family's sub-menu are ticked. */
juce::PopupMenu buildInstrumentMenu (int currentProgram);

/** The program a menu result stands for: -1 for "Auto (File)", id - 1 for
    1..128; none for a dismissed menu (id <= 0) or any other id. */
std::optional<int> programForResult (int menuId);

/** Items 1..16 "Ch 1" .. "Ch 16", item 10 "Ch 10 (Drums)"; the current
    channel is ticked. */
juce::PopupMenu buildChannelMenu (int currentChannel);

/** "Inst" for a channel outside 1..16, "Auto" for a negative entry, else the
    General MIDI name of the entry's program. */
juce::String instrumentLabel (int channel, const std::array<int, 16>& programs);
} // namespace SplitInstrumentMenus
