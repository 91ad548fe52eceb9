#pragma once

// The model holder shared by the three single-file generators (attention
// melody, chord improvisation, drum kit): one session of a network that takes
// one step's input plus its recurrent state and returns the step's logits
// plus the new state.
//
// The runtime objects are members in the order they must be made and freed:
// the runtime guard, the environment, the options, the session, the CPU
// memory description, then the float buffers (input, then one per state
// tensor), allocated once at their final sizes and zeroed. A step wraps the
// buffers as tensors without copying and copies each state output back over
// its buffer, so the next step's inputs are ready.
//
// One holder serves one generate call on one thread.

#include "algorithms/ai/OrtSessions.h"

#include <string>
#include <vector>

class RecurrentStepModel
{
public:
    /** One tensor of the declared interface, with its fixed shape. */
    struct TensorDeclaration
    {
        std::string name;
        std::vector<std::int64_t> shape;
    };

    /** Inputs: the step input first, then the state inputs. Outputs: the
        logits first, then one state output per state input, in the same
        order (output i + 1 is copied over the buffer of input i + 1). */
    struct Interface
    {
        const char* logId;
        std::vector<TensorDeclaration> inputs;
        std::vector<TensorDeclaration> outputs;
    };

    /** Opens the runtime objects and checks the declared interface; throws
        the runtime's or the check's failure. */
    RecurrentStepModel (const std::string& modelPath, Interface interfaceToUse);

    /** Counts first, then each input and output (labels "input[i]",
        "output[i]"), every tensor float. */
    void checkInterface() const;

    /** Zeroes the input and every state buffer. */
    void resetState();

    /** One run: the input (exactly the declared input size) in, the logits
        out; the state buffers hold the new state afterwards. */
    std::vector<float> step (const std::vector<float>& input);

    std::size_t inputSize() const noexcept { return buffers.front().size(); }
    std::size_t logitCount() const noexcept { return logitElements; }

private:
    static std::size_t elementsOf (const std::vector<std::int64_t>& shape);

    Interface declared;
    OrtRuntimeGuard guard;
    OrtEnvHandle environment;
    OrtSessionOptionsHandle options;
    OrtSessionHandle session;
    OrtMemoryInfoHandle memoryInfo;
    std::vector<std::vector<float>> buffers; // input, then the states
    std::size_t logitElements = 0;
    std::vector<const char*> inputNames, outputNames;
};
