/*
 * Names the tensors, with their exact shapes, that the drum kit network must declare, and passes
 * them to RecurrentStepModel together with the model path.
 */
#include "algorithms/ai/DrumKitRnnModel.h"

namespace
{
// Order matters: from index 1 on, each output has the shape of the input at the same index, so h_0
// pairs with h0_0 and attn_states_out with attn_states.
RecurrentStepModel::Interface drumKitInterface()
{
    return { "drum_kit_rnn",
             { { "input_encoded", { 1, 518 } },
               { "h0_0", { 1, 1, 256 } },
               { "c0_0", { 1, 1, 256 } },
               { "h0_1", { 1, 1, 256 } },
               { "c0_1", { 1, 1, 256 } },
               { "h0_2", { 1, 1, 256 } },
               { "c0_2", { 1, 1, 256 } },
               { "prev_attn", { 1, 256 } },
               { "attn_states", { 1, 32, 256 } } },
             { { "logits", { 1, 512 } },
               { "h_0", { 1, 1, 256 } },
               { "c_0", { 1, 1, 256 } },
               { "h_1", { 1, 1, 256 } },
               { "c_1", { 1, 1, 256 } },
               { "h_2", { 1, 1, 256 } },
               { "c_2", { 1, 1, 256 } },
               { "prev_attn_out", { 1, 256 } },
               { "attn_states_out", { 1, 32, 256 } } } };
}
} // namespace

DrumKitRnnModel::DrumKitRnnModel (const std::string& modelPath)
    : RecurrentStepModel (modelPath, drumKitInterface())
{
}
