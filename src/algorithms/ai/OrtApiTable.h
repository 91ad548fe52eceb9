#pragma once

// Our own declarations of the ONNX Runtime C API entries the AI generators
// use. No package we can reach ships the runtime's C header, and the runtime
// is loaded at run time anyway (OrtRuntimeLoader), so we describe the few
// entries ourselves.
//
// The runtime's function table (`OrtApi`) is an array of function pointers
// that only ever grows at its end between versions; an entry's position is
// therefore fixed once it exists. The positions below are those of API
// version 17 and earlier; tests/algorithms/ai/runtime calls every one of them
// on the real library with a known answer.

#include <cstddef>
#include <cstdint>

struct OrtEnv;
struct OrtStatus;
struct OrtMemoryInfo;
struct OrtSession;
struct OrtValue;
struct OrtRunOptions;
struct OrtTypeInfo;
struct OrtTensorTypeAndShapeInfo;
struct OrtSessionOptions;

struct OrtAllocator
{
    std::uint32_t version;
    void* (*Alloc) (OrtAllocator* self, std::size_t size);
    void (*Free) (OrtAllocator* self, void* p);
    const OrtMemoryInfo* (*Info) (const OrtAllocator* self);
};

namespace ortapi
{
/** The API version these declarations are written for. */
constexpr std::uint32_t version = 17;

// Values of the runtime's enumerations that we pass or read.
constexpr int loggingLevelWarning = 2;
constexpr int projectionCplusplus = 1;
constexpr int arenaAllocator = 1;
constexpr int memTypeDefault = 0;
constexpr int elementTypeFloat = 1;
constexpr int elementTypeInt64 = 7;

/** Positions in the function table. */
enum Entry : std::size_t
{
    CreateStatus = 0,
    GetErrorCode = 1,
    GetErrorMessage = 2,
    CreateEnv = 3,
    CreateSession = 7,
    Run = 9,
    CreateSessionOptions = 10,
    SessionGetInputCount = 30,
    SessionGetOutputCount = 31,
    SessionGetInputTypeInfo = 33,
    SessionGetOutputTypeInfo = 34,
    SessionGetInputName = 36,
    SessionGetOutputName = 37,
    CreateTensorWithDataAsOrtValue = 49,
    GetTensorMutableData = 51,
    CastTypeInfoToTensorInfo = 55,
    GetTensorElementType = 60,
    GetDimensionsCount = 61,
    GetDimensions = 62,
    GetTensorShapeElementCount = 64,
    GetTensorTypeAndShape = 65,
    CreateCpuMemoryInfo = 69,
    AllocatorFree = 76,
    GetAllocatorWithDefaultOptions = 78,
    ReleaseEnv = 92,
    ReleaseStatus = 93,
    ReleaseMemoryInfo = 94,
    ReleaseSession = 95,
    ReleaseValue = 96,
    ReleaseTypeInfo = 98,
    ReleaseTensorTypeAndShapeInfo = 99,
    ReleaseSessionOptions = 100,
    SetLanguageProjection = 145,
};

using CreateStatusFn = OrtStatus* (*) (int code, const char* message);
using GetErrorCodeFn = int (*) (const OrtStatus*);
using GetErrorMessageFn = const char* (*) (const OrtStatus*);
using CreateEnvFn = OrtStatus* (*) (int loggingLevel, const char* logId, OrtEnv** out);
using CreateSessionFn = OrtStatus* (*) (const OrtEnv*, const char* modelPath, const OrtSessionOptions*,
                                        OrtSession** out);
using RunFn = OrtStatus* (*) (OrtSession*, const OrtRunOptions*, const char* const* inputNames,
                              const OrtValue* const* inputs, std::size_t inputCount, const char* const* outputNames,
                              std::size_t outputCount, OrtValue** outputs);
using CreateSessionOptionsFn = OrtStatus* (*) (OrtSessionOptions** out);
using SessionGetCountFn = OrtStatus* (*) (const OrtSession*, std::size_t* out);
using SessionGetTypeInfoFn = OrtStatus* (*) (const OrtSession*, std::size_t index, OrtTypeInfo** out);
using SessionGetNameFn = OrtStatus* (*) (const OrtSession*, std::size_t index, OrtAllocator*, char** out);
using CreateTensorWithDataFn = OrtStatus* (*) (const OrtMemoryInfo*, void* data, std::size_t byteLength,
                                               const std::int64_t* shape, std::size_t shapeLength, int elementType,
                                               OrtValue** out);
using GetTensorMutableDataFn = OrtStatus* (*) (OrtValue*, void** out);
using CastTypeInfoToTensorInfoFn = OrtStatus* (*) (const OrtTypeInfo*, const OrtTensorTypeAndShapeInfo** out);
using GetTensorElementTypeFn = OrtStatus* (*) (const OrtTensorTypeAndShapeInfo*, int* out);
using GetDimensionsCountFn = OrtStatus* (*) (const OrtTensorTypeAndShapeInfo*, std::size_t* out);
using GetDimensionsFn = OrtStatus* (*) (const OrtTensorTypeAndShapeInfo*, std::int64_t* values, std::size_t valueCount);
using GetTensorShapeElementCountFn = OrtStatus* (*) (const OrtTensorTypeAndShapeInfo*, std::size_t* out);
using GetTensorTypeAndShapeFn = OrtStatus* (*) (const OrtValue*, OrtTensorTypeAndShapeInfo** out);
using ReleaseTensorTypeAndShapeInfoFn = void (*) (OrtTensorTypeAndShapeInfo*);
using CreateCpuMemoryInfoFn = OrtStatus* (*) (int allocatorType, int memType, OrtMemoryInfo** out);
using AllocatorFreeFn = OrtStatus* (*) (OrtAllocator*, void* p);
using GetAllocatorWithDefaultOptionsFn = OrtStatus* (*) (OrtAllocator** out);
using ReleaseEnvFn = void (*) (OrtEnv*);
using ReleaseStatusFn = void (*) (OrtStatus*);
using ReleaseMemoryInfoFn = void (*) (OrtMemoryInfo*);
using ReleaseSessionFn = void (*) (OrtSession*);
using ReleaseValueFn = void (*) (OrtValue*);
using ReleaseTypeInfoFn = void (*) (OrtTypeInfo*);
using ReleaseSessionOptionsFn = void (*) (OrtSessionOptions*);
using SetLanguageProjectionFn = OrtStatus* (*) (const OrtEnv*, int projection);

/** What "OrtGetApiBase" returns. */
struct ApiBase
{
    const void* (*GetApi) (std::uint32_t version);
    const char* (*GetVersionString)();
};
using GetApiBaseFn = const ApiBase* (*) ();

/** The installed table; null until ensureOrtRuntime succeeded. */
const void* const* table() noexcept;

/** Installs the table (the loader, once per process; tests). */
void installTable (const void* api) noexcept;

/** The entry at `position`, as the given function type. */
template <typename Fn> Fn entry (Entry position) noexcept
{
    return reinterpret_cast<Fn> (const_cast<void*> (table()[position]));
}
} // namespace ortapi
