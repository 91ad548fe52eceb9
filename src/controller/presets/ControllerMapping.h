#pragma once

// The controller mapping model: a trigger (a note, a controller button or a
// controller turned one way) and the target it fires. The mapping table is
// an ordered map from trigger to target; its order (kind, number, channel,
// direction) is the order the mapping files list their entries in.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace corvane::controller
{
struct MappingKey
{
    enum Kind : int32_t
    {
        Note = 0,
        CcButton = 1,
        CcDirection = 2
    };

    enum Direction : int32_t
    {
        None = 0,
        Up = 1,
        Down = 2
    };

    int32_t kind = Note;
    int32_t noteOrCc = 0;      // 0..127
    int32_t channel = 0;       // 1..16, 0 = any channel
    int32_t direction = None;  // Note and CcButton keys always carry None

    bool operator< (const MappingKey& other) const
    {
        return std::tie (kind, noteOrCc, channel, direction)
               < std::tie (other.kind, other.noteOrCc, other.channel, other.direction);
    }

    bool operator== (const MappingKey& other) const
    {
        return kind == other.kind && noteOrCc == other.noteOrCc && channel == other.channel
               && direction == other.direction;
    }

    bool operator!= (const MappingKey& other) const { return ! (*this == other); }
};

struct Mapping
{
    enum ActionType : int32_t
    {
        Cell = 0,
        Column = 1,
        RowMute = 2,
        RowSolo = 3,
        ColFill = 4,
        Stop = 5,
        PrevFile = 6,
        NextFile = 7,
        RandomFile = 8,
        PlayStop = 9,
        OctaveDown = 10,
        OctaveUp = 11,
        SemitoneDown = 12,
        SemitoneUp = 13
    };

    static constexpr int numActions = 14;

    int32_t action = Cell;
    int32_t row = -1;  // stack row 0..3 for Cell, RowMute, RowSolo
    int32_t col = -1;  // stack column 0..3 for Cell, Column, ColFill

    bool operator== (const Mapping& other) const
    {
        return action == other.action && row == other.row && col == other.col;
    }

    bool operator!= (const Mapping& other) const { return ! (*this == other); }
};

using MappingTable = std::map<MappingKey, Mapping>;

/** "Cell", "Column" ... "SemitoneUp" (logs and activity events); empty for a
    value outside the fourteen actions. */
juce::String actionName (int32_t action);

/** "cell", "column" ... "semitone_up" (the mapping files); empty for a value
    outside the fourteen actions. */
juce::String actionJsonName (int32_t action);

/** The action a file name stands for, or -1 for any other text (compared
    exactly). */
int32_t actionFromJsonName (const juce::String& name);
} // namespace corvane::controller
