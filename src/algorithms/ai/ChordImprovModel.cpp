/*
 * Declares the tensors expected of the chord improvisation network, by name and shape, and passes
 * them to the RecurrentStepModel base.
 */
#include "algorithms/ai/ChordImprovModel.h"

namespace
{
RecurrentStepModel::Interface chordImprovInterface()
{
    // Three pairs of state tensors follow the first entry on both sides in matching order, so a
    // layer's output stands where its input does. 75 and 38 must equal inputCount and classCount.
    return { "chord_improv",
             { { "input_encoded", { 1, 75 } },
               { "h0_0", { 1, 1, 256 } },
               { "c0_0", { 1, 1, 256 } },
               { "h0_1", { 1, 1, 256 } },
               { "c0_1", { 1, 1, 256 } },
               { "h0_2", { 1, 1, 256 } },
               { "c0_2", { 1, 1, 256 } } },
             { { "logits", { 1, 38 } },
               { "h_0", { 1, 1, 256 } },
               { "c_0", { 1, 1, 256 } },
               { "h_1", { 1, 1, 256 } },
               { "c_1", { 1, 1, 256 } },
               { "h_2", { 1, 1, 256 } },
               { "c_2", { 1, 1, 256 } } } };
}
} // namespace

ChordImprovModel::ChordImprovModel (const std::string& modelPath)
    : RecurrentStepModel (modelPath, chordImprovInterface())
{
}
