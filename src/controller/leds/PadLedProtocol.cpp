/*
 * Turns bindings and a grid snapshot into one light per note, and lights into note-on messages.
 * computeStates decides the lights, messageFor encodes one, and closingMessages reuses messageFor
 * with the default state. Nothing is kept between calls.
 */
#include "controller/leds/PadLedProtocol.h"

namespace PadLedProtocol
{
int padColourForRow (int row)
{
    switch (row)
    {
        case 0: return 5;
        case 1: return 9;
        case 2: return 67;
        case 3: return 21;
        default: return 0;
    }
}

States computeStates (const std::vector<PadLedBinding>& bindings, const PadGridSnapshot& grid)
{
    // Starts with every note at { 6, 0 }, so notes without a binding come out cleared rather than
    // undefined.
    States states {};
    const auto inGrid = [] (int v) { return v >= 0 && v < PadGridSnapshot::size; };

    for (const auto& b : bindings)
    {
        if (b.note < 0 || b.note >= noteCount)
            continue;
        auto& state = states[(size_t) b.note];

        if (b.action == PadLedBinding::Action::cell && inGrid (b.row) && inGrid (b.column))
        {
            const auto& cell = grid.cells[(size_t) b.row][(size_t) b.column];
            if (cell.state == 0)
                continue;
            state = { 6, padColourForRow (b.row) };
            // The order matters: playing replaces the whole state, then silenced changes the
            // channel code alone. A playing cell in a silenced row thus ends as { 0, 3 }.
            if (cell.playing)
                state = { 7, 3 };
            if (grid.rows[(size_t) b.row].silenced)
                state.channelCode = 0;
        }
        else if (b.action == PadLedBinding::Action::column && grid.playMode == PadGridSnapshot::columnPlayMode
                 && grid.activeColumn == b.column)
        {
            state = { 7, 3 };
        }
    }
    return states;
}

juce::MidiMessage messageFor (int note, const PadLedState& state)
{
    // Clamping keeps the status within 0x90..0x9F, so it stays a note-on; code 6 gives 0x96.
    const auto status = 0x90 + juce::jlimit (0, 15, state.channelCode);
    return juce::MidiMessage (status, juce::jlimit (0, 127, note), juce::jlimit (0, 127, state.colour));
}

std::vector<juce::MidiMessage> closingMessages()
{
    std::vector<juce::MidiMessage> list;
    list.reserve (148);
    const PadLedState cleared {};
    for (int n = 0; n < noteCount; ++n)
        list.push_back (messageFor (n, cleared));
    for (int n = 100; n <= 119; ++n)
        list.push_back (messageFor (n, cleared));
    return list;
}
} // namespace PadLedProtocol
