#pragma once

// The thin layer through which the model holders use ONNX Runtime: owning
// handles of the runtime's objects, reading and checking what a model file
// declares as its inputs and outputs, float tensors over the holder's own
// buffers, running a session, and turning every runtime failure into an
// exception (Ort::Exception with the runtime's message). Declaration
// mismatches throw std::runtime_error. Nothing here catches: the generators'
// frame does.
//
// Nothing here may run before ensureOrtRuntime has succeeded; the holders'
// first member (OrtRuntimeGuard) makes sure of it.

#include "algorithms/ai/OrtApiTable.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ort
{
/** A failed runtime call: what() is the runtime's message unchanged. */
class Exception : public std::runtime_error
{
public:
    Exception (std::string message, int code)
        : std::runtime_error (std::move (message))
        , errorCode (code)
    {
    }
    int getOrtErrorCode() const noexcept { return errorCode; }

private:
    int errorCode;
};
} // namespace Ort

/** What a session declares for one input or output. */
struct OrtTensorSpec
{
    std::string name;
    int elementType = 0;             // ONNX element type code: 1 float, 7 int64
    std::vector<std::int64_t> shape; // -1 for a dimension the model leaves open
};

/** The first member of every model holder: loads the runtime before any
    runtime object is made. */
struct OrtRuntimeGuard
{
    OrtRuntimeGuard();
};

struct OrtReleaseEnv
{
    void operator() (OrtEnv* p) const noexcept;
};
struct OrtReleaseSessionOptions
{
    void operator() (OrtSessionOptions* p) const noexcept;
};
struct OrtReleaseSession
{
    void operator() (OrtSession* p) const noexcept;
};
struct OrtReleaseMemoryInfo
{
    void operator() (OrtMemoryInfo* p) const noexcept;
};
struct OrtReleaseValue
{
    void operator() (OrtValue* p) const noexcept;
};

using OrtEnvHandle = std::unique_ptr<OrtEnv, OrtReleaseEnv>;
using OrtSessionOptionsHandle = std::unique_ptr<OrtSessionOptions, OrtReleaseSessionOptions>;
using OrtSessionHandle = std::unique_ptr<OrtSession, OrtReleaseSession>;
using OrtMemoryInfoHandle = std::unique_ptr<OrtMemoryInfo, OrtReleaseMemoryInfo>;
using OrtValueHandle = std::unique_ptr<OrtValue, OrtReleaseValue>;

/** Returns only when `status` is null; otherwise releases it and throws
    Ort::Exception with its message and code. */
void throwOnOrtError (OrtStatus* status);

/** A copy of the status's message. */
std::string ortErrorMessage (const OrtStatus* status);

/** An environment at warning level under `logId`, language projection C++. */
OrtEnvHandle createOrtEnvironment (const char* logId);

/** Session options left at their defaults. */
OrtSessionOptionsHandle createOrtSessionOptions();

/** CPU memory description (arena allocator, default memory type). */
OrtMemoryInfoHandle createOrtCpuMemoryInfo();

OrtSessionHandle openOrtSession (const OrtEnv& environment, const std::string& modelPath,
                                 const OrtSessionOptions& options);

std::vector<OrtTensorSpec> readInputSpecs (const OrtSession& session);
std::vector<OrtTensorSpec> readOutputSpecs (const OrtSession& session);
std::vector<std::int64_t> readTensorShape (const OrtTensorTypeAndShapeInfo& info);

/** Name, then element type, then shape; throws std::runtime_error with the
    first mismatch, its text starting with `label`. */
void validateTensorSpec (const OrtTensorSpec& spec, const std::string& expectedName, int expectedElementType,
                         const std::vector<std::int64_t>& expectedShape, const std::string& label);

/** Throws "<prefix>input count mismatch: expected N, got M" (or "output")
    when the counts differ. */
void checkTensorCount (const std::string& prefix, const char* direction, std::size_t expected, std::size_t declared);

/** "float32", "int64", else "type(<code>)". */
std::string elementTypeName (int elementType);

/** "[1,74]"; "[]" for an empty shape. */
std::string shapeToString (const std::vector<std::int64_t>& shape);

/** A float tensor that views `data` (not copied; must outlive the value). */
OrtValueHandle makeFloatTensor (const OrtMemoryInfo& memoryInfo, float* data, std::size_t elementCount,
                                const std::int64_t* shape, std::size_t shapeLength);

float* tensorData (OrtValue& value);

/** Copies an output of exactly `count` floats into `destination`; throws
    std::runtime_error when the runtime produced another size (a model whose
    graph does not keep its declared shapes). */
void copyTensorData (OrtValue& value, float* destination, std::size_t count, const char* name);

/** One run without run options; the outputs in the order of their names. */
std::vector<OrtValueHandle> runOrtSession (OrtSession& session, const char* const* inputNames,
                                           const OrtValue* const* inputs, std::size_t inputCount,
                                           const char* const* outputNames, std::size_t outputCount);
