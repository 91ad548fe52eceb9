#pragma once

// The Set Type menu of the file table's type cell: the eight file types
// ticked as the clicked file holds them, and "None (-)". Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Items 1..8 are the file types in table order, 9 is "None (-)". */
constexpr int setTypeNoneId = 9;

/** A type is ticked when any ";"-separated token of typeText, trimmed,
    equals its id ignoring case; "None (-)" when typeText is empty. */
juce::PopupMenu buildSetTypeMenu (const juce::String& typeText, juce::LookAndFeel* lookAndFeel);

/** The type text a menu result stores: the type id, empty for "None (-)";
    nothing for a dismissed menu (0 or below). */
std::optional<juce::String> typeTextOfSetTypeResult (int result);
