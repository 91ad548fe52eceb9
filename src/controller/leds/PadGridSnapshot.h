#pragma once

// PadGridSnapshot: the part of the MidiStack grid the pad lights show, copied
// from the processor's stack snapshot by the adapter. Plain values, 4 x 4.

#include <array>

struct PadGridSnapshot
{
    static constexpr int size = 4;
    // The play mode while a column launched as a whole plays.
    static constexpr int columnPlayMode = 2;

    struct Cell
    {
        int state = 0;          // 0 = empty; any other state holds a clip
        bool playing = false;
    };

    struct Row
    {
        bool muted = false;
        bool soloed = false;
        bool silenced = false;  // muted, or another row soloed and this one not
    };

    std::array<std::array<Cell, size>, size> cells {};   // [row][column]
    std::array<Row, size> rows {};
    int playMode = 0;
    int activeColumn = -1;
};
