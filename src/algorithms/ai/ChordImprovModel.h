#pragma once

// The holder of the melody-over-chords network ("chord_improv.onnx"): three recurrent layers of 256 units. It declares 75 input floats and 38 logits per
// step plus its recurrent state; see RecurrentStepModel for the members'
// order, the buffers and the interface check.

#include "algorithms/ai/RecurrentStepModel.h"

class ChordImprovModel final : public RecurrentStepModel
{
public:
    static constexpr int inputCount = 75;
    static constexpr int classCount = 38;

    /** Throws the runtime's failure, or the interface check's. */
    explicit ChordImprovModel (const std::string& modelPath);
};
