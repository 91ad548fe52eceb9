#pragma once

// The holder of the trio model: a hierarchical variational autoencoder over
// eight model files in one folder. The encoder turns the source's 64 x 692
// rows into a latent mean of 256 values; the conductor turns a latent vector
// into four bar embeddings; per bar, each of the three part decoders
// (piano, bass, drums) is started by its core_init session from the bar's
// embedding and samples 16 steps with its core_step session.
//
// Members in the order they are made (and freed in reverse): the runtime
// guard, the environment, the options, the encoder and conductor sessions,
// the CPU memory description, then the core sessions. The holder keeps no
// buffers: those of one encoding or decoding live in that call.

#include "algorithms/ai/OrtSessions.h"

#include <array>
#include <random>
#include <string>
#include <vector>

class TrioVaeModel
{
public:
    static constexpr int latentSize = 256;
    static constexpr std::array<int, 3> partClasses{ 90, 90, 512 };

    /** The eight files, in the order they are looked for. */
    static const std::array<const char*, 8>& modelFileNames();

    /** Opens everything and checks the interfaces; throws on any failure. */
    explicit TrioVaeModel (const std::string& modelFolder);

    void checkInterface() const;

    /** The latent mean of a 64 x 692 sequence. */
    std::vector<float> encode (std::vector<float> sequence);

    /** The events of parts 0, 1 and 2 (64 each). */
    std::vector<std::vector<int>> decode (std::vector<float> latent, double temperature, std::mt19937& generator);

private:
    OrtRuntimeGuard guard;
    OrtEnvHandle environment;
    OrtSessionOptionsHandle options;
    OrtSessionHandle encoder;
    OrtSessionHandle conductor;
    OrtMemoryInfoHandle memoryInfo;
    std::vector<OrtSessionHandle> coreInit;
    std::vector<OrtSessionHandle> coreStep;
};
