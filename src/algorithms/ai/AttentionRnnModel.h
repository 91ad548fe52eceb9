#pragma once

// The holder of the attention melody network ("attention_rnn.onnx"): two recurrent layers of 512 units with an attention window of 40 steps. It declares 74 input floats and 40 logits per
// step plus its recurrent state; see RecurrentStepModel for the members'
// order, the buffers and the interface check.

#include "algorithms/ai/RecurrentStepModel.h"

class AttentionRnnModel final : public RecurrentStepModel
{
public:
    static constexpr int inputCount = 74;
    static constexpr int classCount = 40;

    /** Throws the runtime's failure, or the interface check's. */
    explicit AttentionRnnModel (const std::string& modelPath);
};
