#pragma once

// PadLedProtocol: the pad lights of an APC mini mk2 as pure functions. Every
// light is a three-byte note-on: the low nibble of the status byte selects
// brightness and behaviour, the velocity a palette colour.
//
//   cell holds a clip            0x96  note  colour of its row
//   cell playing / column on     0x97  note  3
//   cell of a silenced row       0x90  note  the colour it would have
//   anything else, or cleared    0x96  note  0

#include "controller/leds/PadGridSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

struct PadLedState
{
    int channelCode = 6;   // low nibble of the status byte
    int colour = 0;        // the velocity

    bool operator== (const PadLedState& other) const
    {
        return channelCode == other.channelCode && colour == other.colour;
    }
    bool operator!= (const PadLedState& other) const { return ! (*this == other); }
};

// One note-keyed mapping of the controller table, as far as the lights care.
struct PadLedBinding
{
    enum class Action
    {
        cell,
        column,
        other
    };

    int note = 0;
    Action action = Action::other;
    int row = 0;
    int column = 0;
};

namespace PadLedProtocol
{
constexpr int noteCount = 128;
using States = std::array<PadLedState, (size_t) noteCount>;

// Palette colour of a loaded cell's pad: rows 0..3 -> 5, 9, 67, 21; else 0.
int padColourForRow (int row);

// The light of every note for bindings (in table order; a later binding of a
// note overrides an earlier one) over the grid.
States computeStates (const std::vector<PadLedBinding>& bindings, const PadGridSnapshot& grid);

// The note-on for one pad; channel code clamped to 0..15, colour to 0..127.
juce::MidiMessage messageFor (int note, const PadLedState& state);

// What clears the device when the lights are closed: 0x96 n 0 for every note,
// then once more for the button rows (notes 100..119); 148 messages.
std::vector<juce::MidiMessage> closingMessages();
} // namespace PadLedProtocol
