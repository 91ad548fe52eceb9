#pragma once

// The holder of the drum kit network ("drum_kit_rnn.onnx"): three recurrent layers of 256 units with an attention window of 32 steps. It declares 518 input floats and 512 logits per
// step plus its recurrent state; see RecurrentStepModel for the members'
// order, the buffers and the interface check.

#include "algorithms/ai/RecurrentStepModel.h"

class DrumKitRnnModel final : public RecurrentStepModel
{
public:
    static constexpr int inputCount = 518;
    static constexpr int classCount = 512;

    /** Throws the runtime's failure, or the interface check's. */
    explicit DrumKitRnnModel (const std::string& modelPath);
};
