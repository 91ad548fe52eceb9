/*
 * Runs a recurrent network one step at a time, keeping its state in float buffers between runs.
 * The constructor sizes one buffer per declared input, opens the session and lets it through only
 * if the model file matches the declaration. Each step then feeds all buffers, hands back output 0
 * and overwrites buffers 1 onwards with the remaining outputs, so successive steps continue one
 * sequence until resetState starts a new one.
 */
#include "algorithms/ai/RecurrentStepModel.h"

#include <algorithm>
#include <cstring>

std::size_t RecurrentStepModel::elementsOf (const std::vector<std::int64_t>& shape)
{
    // Starting at 1 makes the product work: { 1, 74 } gives 74, and an empty shape gives 1. An
    // open dimension of -1 counts as 0, which makes the whole result 0 instead of wrapping to a
    // huge size.
    std::size_t n = 1;
    for (auto d : shape)
        n *= (std::size_t) std::max<std::int64_t> (d, 0);
    return n;
}

RecurrentStepModel::RecurrentStepModel (const std::string& modelPath, Interface interfaceToUse)
    : declared (std::move (interfaceToUse))
    , guard()
    , environment (createOrtEnvironment (declared.logId))
    , options (createOrtSessionOptions())
    , session (openOrtSession (*environment, modelPath, *options))
    , memoryInfo (createOrtCpuMemoryInfo())
{
    for (const auto& input : declared.inputs)
    {
        buffers.emplace_back (elementsOf (input.shape), 0.0f);
        // The pointers refer to the strings inside `declared`, so its names must not change while
        // the holder lives.
        inputNames.push_back (input.name.c_str());
    }
    for (const auto& output : declared.outputs)
        outputNames.push_back (output.name.c_str());
    logitElements = elementsOf (declared.outputs.front().shape);

    resetState();
    checkInterface();
}

void RecurrentStepModel::checkInterface() const
{
    const auto inputs = readInputSpecs (*session);
    checkTensorCount ({}, "input", declared.inputs.size(), inputs.size());
    const auto outputs = readOutputSpecs (*session);
    checkTensorCount ({}, "output", declared.outputs.size(), outputs.size());

    for (std::size_t i = 0; i < inputs.size(); ++i)
        validateTensorSpec (inputs[i], declared.inputs[i].name, ortapi::elementTypeFloat, declared.inputs[i].shape,
                            "input[" + std::to_string (i) + "]");
    for (std::size_t i = 0; i < outputs.size(); ++i)
        validateTensorSpec (outputs[i], declared.outputs[i].name, ortapi::elementTypeFloat, declared.outputs[i].shape,
                            "output[" + std::to_string (i) + "]");
}

void RecurrentStepModel::resetState()
{
    for (auto& buffer : buffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
}

std::vector<float> RecurrentStepModel::step (const std::vector<float>& input)
{
    auto& inputBuffer = buffers.front();
    // A shorter input would leave the tail of the previous step's input in the buffer, and a
    // longer one is cut off.
    std::copy_n (input.begin(), std::min (input.size(), inputBuffer.size()), inputBuffer.begin());

    std::vector<OrtValueHandle> tensors;
    std::vector<const OrtValue*> values;
    for (std::size_t i = 0; i < buffers.size(); ++i)
    {
        const auto& shape = declared.inputs[i].shape;
        tensors.push_back (
            makeFloatTensor (*memoryInfo, buffers[i].data(), buffers[i].size(), shape.data(), shape.size()));
        values.push_back (tensors.back().get());
    }

    auto outputs = runOrtSession (*session, inputNames.data(), values.data(), values.size(), outputNames.data(),
                                  outputNames.size());

    std::vector<float> logits (logitElements);
    copyTensorData (*outputs[0], logits.data(), logits.size(), outputNames[0]);
    // Output i belongs to buffer i because both lists keep index 0 for something else: the logits
    // there, the step input here.
    for (std::size_t i = 1; i < outputs.size(); ++i)
        copyTensorData (*outputs[i], buffers[i].data(), buffers[i].size(), outputNames[i]);
    return logits;
}
