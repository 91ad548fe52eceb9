#pragma once

// The General MIDI instruments of the stack rows that play on the internal
// synthesiser: the numbered names of the instrument menu, the short names the
// row header paints, the header's text fitting and the menu itself.
// Programs are stored as the stack model keeps them: 0..127 a General MIDI
// program, -2 the drum kit, -1 none. Message thread for the fitting and the
// menu (they use fonts and components); the names are pure.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace StackInstruments
{
constexpr int drumKitProgram = -2;
constexpr int drumKitMenuId = 129;

/** "001 - Acoustic Grand Piano" .. "128 - Gunshot"; empty outside 0..127. */
juce::String gmProgramLabel (int program);

/** The label with the header's abbreviations ("034 - E. Bass (finger)");
    the translated "Drum Kit" for -2; empty for -1 and other values. */
juce::String shortInstrumentName (int program);

/** The text when it fits `maxWidth`, else its longest prefix followed by
    "…" (U+2026) that fits, else "…" alone. */
juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, float maxWidth);

/** Row 0: only "Drum Kit" (id 129). Rows 1..3: the sixteen family sub-menus
    of eight programs each (id = program + 1). The current program is ticked,
    and so is the sub-menu that holds it. */
juce::PopupMenu buildInstrumentMenu (int row, int currentProgram);

/** The program a menu result stands for: -2 for 129, id - 1 for 1..128; none for 0 (dismissed) or others. */
std::optional<int> programForMenuResult (int menuId);

/** Shows the menu at `screenArea` for `owner`; `choose` gets the program
    unless the menu was dismissed or `owner` is gone by then. */
void showInstrumentMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row, int currentProgram,
                         std::function<void (int program)> choose);
} // namespace StackInstruments
