/*
 * Builds the instrument and channel pop-up menus and turns a chosen id back into a program. Item
 * ids carry the value itself, program + 1 or the channel, because JUCE reports 0 for a dismissed
 * menu, so no item may use 0.
 */
#include "ui/variations/split/preview/SplitInstrumentMenus.h"

#include "foundation/music/GeneralMidiPrograms.h"

namespace SplitInstrumentMenus
{
juce::PopupMenu buildInstrumentMenu (int currentProgram)
{
    juce::PopupMenu menu;
    menu.addItem (autoItemId, TRANS ("Auto (File)"), true, currentProgram < 0);
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu sub;
        for (int program = family * 8; program < family * 8 + 8; ++program)
            sub.addItem (program + 1, generalMidiProgramLabel (program), true, program == currentProgram);
        // The sign test is needed because -1 / 8 is 0 in C++: without it, the automatic setting
        // would tick the first family. Program 37 gives 37 / 8 = 4 and ticks family 4, programs 32
        // to 39.
        const bool holdsCurrent = currentProgram >= 0 && currentProgram / 8 == family;
        menu.addSubMenu (TRANS (generalMidiFamilyName (family)), sub, true, nullptr, holdsCurrent);
    }
    return menu;
}

std::optional<int> programForResult (int menuId)
{
    if (menuId == autoItemId)
        return -1;
    if (menuId >= 1 && menuId <= 128)
        return menuId - 1;
    return std::nullopt;
}

juce::PopupMenu buildChannelMenu (int currentChannel)
{
    juce::PopupMenu menu;
    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem (channel, channel == 10 ? TRANS ("Ch 10 (Drums)") : TRANS ("Ch ") + juce::String (channel), true,
                      channel == currentChannel);
    return menu;
}

juce::String instrumentLabel (int channel, const std::array<int, 16>& programs)
{
    if (channel < 1 || channel > 16)
        return TRANS ("Inst");
    const auto program = programs[(size_t) channel - 1];
    if (program < 0)
        return TRANS ("Auto");
    return generalMidiProgramName (program);
}
} // namespace SplitInstrumentMenus
