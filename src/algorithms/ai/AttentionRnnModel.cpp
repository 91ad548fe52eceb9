/*
 * Spells out the tensor names and shapes the attention network is expected to have and hands them
 * to RecurrentStepModel, which does the running.
 */
#include "algorithms/ai/AttentionRnnModel.h"

namespace
{
RecurrentStepModel::Interface attentionInterface()
{
    // After the first entry, inputs and outputs list the same state in the same order, h0_0 beside
    // h_0 and so on. Keep both lists aligned, and the first shapes equal to inputCount and
    // classCount.
    return { "attention_rnn",
             { { "input_encoded", { 1, 74 } },
               { "h0_0", { 1, 1, 512 } },
               { "c0_0", { 1, 1, 512 } },
               { "h0_1", { 1, 1, 512 } },
               { "c0_1", { 1, 1, 512 } },
               { "prev_attn", { 1, 512 } },
               { "attn_states", { 1, 40, 512 } } },
             { { "logits", { 1, 40 } },
               { "h_0", { 1, 1, 512 } },
               { "c_0", { 1, 1, 512 } },
               { "h_1", { 1, 1, 512 } },
               { "c_1", { 1, 1, 512 } },
               { "prev_attn_out", { 1, 512 } },
               { "attn_states_out", { 1, 40, 512 } } } };
}
} // namespace

AttentionRnnModel::AttentionRnnModel (const std::string& modelPath)
    : RecurrentStepModel (modelPath, attentionInterface())
{
}
