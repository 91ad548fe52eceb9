#pragma once

// Turning one step's model scores (logits) into the index of the next event:
// temperature, softmax, one uniform draw from the variant's own generator.
//
// Every call takes exactly two 32-bit outputs of the generator, whatever the
// class count, so a variant's result depends only on its seed, the
// temperature, the source and the model files.

#include <random>

/** An index in 0..classCount - 1 (classCount at least 1). */
int sampleFromLogits (const float* logits, int classCount, double temperature, std::mt19937& generator);
