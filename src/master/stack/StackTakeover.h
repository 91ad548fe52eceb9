#pragma once

// StackTakeover: the MidiStack rows that were playing on the Radude's own
// clock when the host transport started, captured so that the follow tick
// can relaunch them on the host clock once its launch points are valid.
// Message thread only; the processor holds at most one, on the heap (four
// full clip copies).

#include "registry/RowSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>

struct StackTakeover
{
    static constexpr int numRows = 4;

    struct Row
    {
        bool captured = false;
        RowSnapshot clip {};
        double position = 0.0;   // the row's play position at capture, quarter notes
    };

    int scope = 0;   // 1 cell, 2 column, 3 all
    int row = -1;
    int column = -1;
    juce::int64 playGeneration = 0;
    double deadlineMs = 0.0;   // high-resolution milliseconds
    bool armed = false;
    std::array<Row, numRows> rows {};
};
