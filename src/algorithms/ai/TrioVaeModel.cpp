/*
 * Encodes a source into a latent vector and decodes such a vector into three lists of 64 class
 * indices. The encoder runs once per source; for decoding, the conductor turns the latent vector
 * into one embedding per bar, and each part has an init session that makes its starting state from
 * that embedding and a step session that is run 16 times per bar. The parts share the embedding
 * but do not see each other's events. All sessions are opened and checked in the constructor, so
 * the runs can rely on fixed names and sizes.
 */
#include "algorithms/ai/TrioVaeModel.h"

#include "algorithms/ai/LogitSampling.h"
#include "algorithms/ai/TrioMidi.h"

#include <algorithm>

namespace
{
using Shape = std::vector<std::int64_t>;

// The interface check and the state tensors in decode both use this shape; its 256 elements must
// equal the size of the state buffers there.
const Shape stateShape{ 1, 1, 256 };

void checkSession (const OrtSession& session, const std::string& prefix, const std::vector<std::string>& inputNames,
                   const std::vector<Shape>& inputShapes, const std::vector<std::string>& outputNames,
                   const std::vector<Shape>& outputShapes)
{
    // Both counts are compared before the loops, because these index the expected names and shapes
    // by the model's own count.
    const auto inputs = readInputSpecs (session);
    checkTensorCount (prefix, "input", inputNames.size(), inputs.size());
    const auto outputs = readOutputSpecs (session);
    checkTensorCount (prefix, "output", outputNames.size(), outputs.size());
    for (std::size_t j = 0; j < inputs.size(); ++j)
        validateTensorSpec (inputs[j], inputNames[j], ortapi::elementTypeFloat, inputShapes[j],
                            prefix + "input[" + std::to_string (j) + "]");
    for (std::size_t j = 0; j < outputs.size(); ++j)
        validateTensorSpec (outputs[j], outputNames[j], ortapi::elementTypeFloat, outputShapes[j],
                            prefix + "output[" + std::to_string (j) + "]");
}

void checkSessionCount (const char* what, std::size_t count)
{
    if (count != 3)
        throw std::runtime_error (std::string (what) + " session count mismatch: expected 3, got "
                                  + std::to_string (count));
}
} // namespace

// The constructor builds the same eight names itself, so a renamed file has to be changed in both
// places.
const std::array<const char*, 8>& TrioVaeModel::modelFileNames()
{
    static const std::array<const char*, 8> names{ "encoder_trio.onnx", "conductor_trio.onnx", "core_init_0.onnx",
                                                   "core_init_1.onnx",  "core_init_2.onnx",    "core_step_0.onnx",
                                                   "core_step_1.onnx",  "core_step_2.onnx" };
    return names;
}

TrioVaeModel::TrioVaeModel (const std::string& modelFolder)
    : guard()
    , environment (createOrtEnvironment ("trio_vae"))
    , options (createOrtSessionOptions())
    , encoder (openOrtSession (*environment, modelFolder + "/encoder_trio.onnx", *options))
    , conductor (openOrtSession (*environment, modelFolder + "/conductor_trio.onnx", *options))
    , memoryInfo (createOrtCpuMemoryInfo())
{
    // Init and step sessions are stored by part index, which decode also uses for partClasses and
    // the result lists.
    coreInit.reserve (3);
    coreStep.reserve (3);
    for (int part = 0; part < 3; ++part)
    {
        const auto index = std::to_string (part);
        coreInit.push_back (openOrtSession (*environment, modelFolder + "/core_init_" + index + ".onnx", *options));
        coreStep.push_back (openOrtSession (*environment, modelFolder + "/core_step_" + index + ".onnx", *options));
    }
    checkInterface();
}

void TrioVaeModel::checkInterface() const
{
    checkSession (*encoder, "encoder ", { "seq" }, { { 64, 692 } }, { "mu" }, { { 1, 256 } });
    checkSession (*conductor, "conductor ", { "z" }, { { 1, 256 } }, { "emb" }, { { 4, 256 } });
    checkSessionCount ("core_init", coreInit.size());
    checkSessionCount ("core_step", coreStep.size());
    for (std::size_t part = 0; part < 3; ++part)
    {
        // A step session takes and returns vectors of the same width, since the class drawn from
        // its logits is fed back as the next one-hot input.
        const std::int64_t d = partClasses[part];
        const auto index = std::to_string (part);
        checkSession (*coreInit[part], "core_init[" + index + "] ", { "emb" }, { { 1, 256 } },
                      { "c0", "h0", "c1", "h1" }, { stateShape, stateShape, stateShape, stateShape });
        checkSession (*coreStep[part], "core_step[" + index + "] ", { "prev_onehot", "emb", "c0", "h0", "c1", "h1" },
                      { { 1, d }, { 1, 256 }, stateShape, stateShape, stateShape, stateShape },
                      { "logits", "c0_out", "h0_out", "c1_out", "h1_out" },
                      { { 1, d }, stateShape, stateShape, stateShape, stateShape });
    }
}

std::vector<float> TrioVaeModel::encode (std::vector<float> sequence)
{
    // Brings the input to exactly 64 x 692 = 44288 values, padding with zeros or cutting off the
    // end. The tensor below views this memory, so the vector must not be resized again before the
    // run is over.
    sequence.resize ((size_t) (trioSteps * trioRowSize), 0.0f);
    const std::int64_t shape[] = { trioSteps, trioRowSize };
    auto input = makeFloatTensor (*memoryInfo, sequence.data(), sequence.size(), shape, 2);
    const char* inputName = "seq";
    const char* outputName = "mu";
    const OrtValue* inputs[] = { input.get() };
    auto outputs = runOrtSession (*encoder, &inputName, inputs, 1, &outputName, 1);
    std::vector<float> mean ((size_t) latentSize);
    copyTensorData (*outputs[0], mean.data(), mean.size(), outputName);
    return mean;
}

std::vector<std::vector<int>> TrioVaeModel::decode (std::vector<float> latent, double temperature,
                                                    std::mt19937& generator)
{
    // The latent vector reaches the conductor without added noise; variants of one source differ
    // only through the sampling further down.
    latent.resize ((size_t) latentSize, 0.0f);
    // Four rows of latentSize values, one per bar, matching the { 4, 256 } output that
    // checkInterface demands.
    std::vector<float> embeddings (4 * (size_t) latentSize);
    {
        const std::int64_t shape[] = { 1, latentSize };
        auto z = makeFloatTensor (*memoryInfo, latent.data(), latent.size(), shape, 2);
        const char* inputName = "z";
        const char* outputName = "emb";
        const OrtValue* inputs[] = { z.get() };
        auto outputs = runOrtSession (*conductor, &inputName, inputs, 1, &outputName, 1);
        copyTensorData (*outputs[0], embeddings.data(), embeddings.size(), outputName);
    }

    std::vector<std::vector<int>> parts (3, std::vector<int> ((size_t) trioSteps, 0));
    // The last one-hot vector of each part, carried from bar to bar. All zeros means that no event
    // precedes the first step.
    std::vector<std::vector<float>> previous;
    for (int d : partClasses)
        previous.emplace_back ((size_t) d, 0.0f);

    const std::int64_t embShape[] = { 1, latentSize };
    const char* initInputNames[] = { "emb" };
    const char* initOutputNames[] = { "c0", "h0", "c1", "h1" };
    const char* stepInputNames[] = { "prev_onehot", "emb", "c0", "h0", "c1", "h1" };
    const char* stepOutputNames[] = { "logits", "c0_out", "h0_out", "c1_out", "h1_out" };

    // The order bar, part, step also fixes the order of the 4 x 3 x 16 = 192 sampling calls on the
    // shared generator. Swapping the loops would change the result for a given seed.
    for (int bar = 0; bar < 4; ++bar)
    {
        // With 256 values per embedding, bar 2 starts at offset 512.
        float* barEmbedding = embeddings.data() + (size_t) (bar * latentSize);
        for (std::size_t part = 0; part < 3; ++part)
        {
            const int d = partClasses[part];
            // The recurrent state is made anew from the embedding for every bar; only the previous
            // event crosses the bar line.
            std::array<std::vector<float>, 4> states;
            for (auto& state : states)
                state.assign (256, 0.0f);

            auto emb = makeFloatTensor (*memoryInfo, barEmbedding, (size_t) latentSize, embShape, 2);
            {
                const OrtValue* inputs[] = { emb.get() };
                auto outputs = runOrtSession (*coreInit[part], initInputNames, inputs, 1, initOutputNames, 4);
                for (std::size_t k = 0; k < 4; ++k)
                    copyTensorData (*outputs[k], states[k].data(), 256, initOutputNames[k]);
            }

            // A copy that serves as the feedback vector within this bar and goes back into
            // `previous` at its end.
            auto x = previous[part];
            std::vector<float> logits ((size_t) d);
            const std::int64_t xShape[] = { 1, d };
            for (int s = 0; s < 16; ++s)
            {
                // The tensors only view `x` and the states. They are rebuilt each step and gone
                // before the next, while the buffers keep their size and are merely overwritten.
                std::vector<OrtValueHandle> tensors;
                tensors.push_back (makeFloatTensor (*memoryInfo, x.data(), x.size(), xShape, 2));
                for (auto& state : states)
                    tensors.push_back (makeFloatTensor (*memoryInfo, state.data(), state.size(), stateShape.data(), 3));
                // The order must follow stepInputNames: the embedding comes second, so the states,
                // tensors 1 to 4, move up by one place.
                const OrtValue* inputs[] = { tensors[0].get(), emb.get(),        tensors[1].get(),
                                             tensors[2].get(), tensors[3].get(), tensors[4].get() };
                auto outputs = runOrtSession (*coreStep[part], stepInputNames, inputs, 6, stepOutputNames, 5);
                copyTensorData (*outputs[0], logits.data(), logits.size(), stepOutputNames[0]);
                // Overwriting the states is possible only now that the run has finished reading
                // them. Output 0 is the logits, hence the offset: c0_out, output 1, goes to state
                // 0.
                for (std::size_t k = 0; k < 4; ++k)
                    copyTensorData (*outputs[k + 1], states[k].data(), 256, stepOutputNames[k + 1]);

                const int index = sampleFromLogits (logits.data(), d, temperature, generator);
                // Step 3 of bar 2 lands at index 16 * 2 + 3 = 35.
                parts[part][(size_t) (16 * bar + s)] = index;
                // Clearing first keeps exactly one class set, the one just drawn, as input for the
                // next step.
                std::fill (x.begin(), x.end(), 0.0f);
                x[(size_t) index] = 1.0f;
            }
            previous[part] = x;
        }
    }
    return parts;
}
