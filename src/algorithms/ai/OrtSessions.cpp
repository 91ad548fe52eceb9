#include "algorithms/ai/OrtSessions.h"

#include "algorithms/ai/OrtRuntimeLoader.h"

#include <cstring>

namespace
{
using namespace ortapi;

template <typename Fn>
Fn api (Entry position)
{
    return entry<Fn> (position);
}

std::vector<OrtTensorSpec> readSpecs (const OrtSession& session, bool inputs)
{
    OrtAllocator* allocator = nullptr;
    throwOnOrtError (api<GetAllocatorWithDefaultOptionsFn> (GetAllocatorWithDefaultOptions) (&allocator));

    std::size_t count = 0;
    throwOnOrtError (api<SessionGetCountFn> (inputs ? SessionGetInputCount : SessionGetOutputCount) (&session,
                                                                                                      &count));
    std::vector<OrtTensorSpec> specs;
    specs.reserve (count);

    for (std::size_t index = 0; index < count; ++index)
    {
        OrtTensorSpec spec;
        {
            char* name = nullptr;
            throwOnOrtError (api<SessionGetNameFn> (inputs ? SessionGetInputName : SessionGetOutputName) (
                &session, index, allocator, &name));
            // The runtime's copy goes back to its allocator however the copy ends.
            struct NameGuard
            {
                OrtAllocator* allocator;
                char* name;
                ~NameGuard()
                {
                    if (name != nullptr)
                        if (auto* status = api<AllocatorFreeFn> (AllocatorFree) (allocator, name))
                            api<ReleaseStatusFn> (ReleaseStatus) (status);
                }
            } guard { allocator, name };
            spec.name = name != nullptr ? std::string (name) : std::string();
        }

        OrtTypeInfo* typeInfo = nullptr;
        throwOnOrtError (api<SessionGetTypeInfoFn> (inputs ? SessionGetInputTypeInfo : SessionGetOutputTypeInfo) (
            &session, index, &typeInfo));
        struct TypeInfoGuard
        {
            OrtTypeInfo* info;
            ~TypeInfoGuard() { api<ReleaseTypeInfoFn> (ReleaseTypeInfo) (info); }
        } typeGuard { typeInfo };

        const OrtTensorTypeAndShapeInfo* tensorInfo = nullptr;
        throwOnOrtError (api<CastTypeInfoToTensorInfoFn> (CastTypeInfoToTensorInfo) (typeInfo, &tensorInfo));
        if (tensorInfo == nullptr)
            throw std::runtime_error ("'" + spec.name + "' is not a tensor");
        throwOnOrtError (api<GetTensorElementTypeFn> (GetTensorElementType) (tensorInfo, &spec.elementType));
        spec.shape = readTensorShape (*tensorInfo);
        specs.push_back (std::move (spec));
    }
    return specs;
}
} // namespace

OrtRuntimeGuard::OrtRuntimeGuard() { ensureOrtRuntime(); }

void OrtReleaseEnv::operator() (OrtEnv* p) const noexcept { api<ReleaseEnvFn> (ReleaseEnv) (p); }
void OrtReleaseSessionOptions::operator() (OrtSessionOptions* p) const noexcept
{
    api<ReleaseSessionOptionsFn> (ReleaseSessionOptions) (p);
}
void OrtReleaseSession::operator() (OrtSession* p) const noexcept { api<ReleaseSessionFn> (ReleaseSession) (p); }
void OrtReleaseMemoryInfo::operator() (OrtMemoryInfo* p) const noexcept
{
    api<ReleaseMemoryInfoFn> (ReleaseMemoryInfo) (p);
}
void OrtReleaseValue::operator() (OrtValue* p) const noexcept { api<ReleaseValueFn> (ReleaseValue) (p); }

std::string ortErrorMessage (const OrtStatus* status)
{
    const char* message = api<GetErrorMessageFn> (GetErrorMessage) (status);
    return message != nullptr ? std::string (message) : std::string();
}

void throwOnOrtError (OrtStatus* status)
{
    if (status == nullptr)
        return;
    auto message = ortErrorMessage (status);
    const int code = api<GetErrorCodeFn> (GetErrorCode) (status);
    api<ReleaseStatusFn> (ReleaseStatus) (status);
    throw Ort::Exception (std::move (message), code);
}

OrtEnvHandle createOrtEnvironment (const char* logId)
{
    OrtEnv* env = nullptr;
    throwOnOrtError (api<CreateEnvFn> (CreateEnv) (loggingLevelWarning, logId, &env));
    OrtEnvHandle handle (env);
    throwOnOrtError (api<SetLanguageProjectionFn> (SetLanguageProjection) (env, projectionCplusplus));
    return handle;
}

OrtSessionOptionsHandle createOrtSessionOptions()
{
    OrtSessionOptions* options = nullptr;
    throwOnOrtError (api<CreateSessionOptionsFn> (CreateSessionOptions) (&options));
    return OrtSessionOptionsHandle (options);
}

OrtMemoryInfoHandle createOrtCpuMemoryInfo()
{
    OrtMemoryInfo* info = nullptr;
    throwOnOrtError (api<CreateCpuMemoryInfoFn> (CreateCpuMemoryInfo) (arenaAllocator, memTypeDefault, &info));
    return OrtMemoryInfoHandle (info);
}

OrtSessionHandle openOrtSession (const OrtEnv& environment, const std::string& modelPath,
                                 const OrtSessionOptions& options)
{
    // On Linux the runtime takes the path as UTF-8 bytes.
    OrtSession* session = nullptr;
    throwOnOrtError (api<CreateSessionFn> (CreateSession) (&environment, modelPath.c_str(), &options, &session));
    return OrtSessionHandle (session);
}

std::vector<OrtTensorSpec> readInputSpecs (const OrtSession& session) { return readSpecs (session, true); }
std::vector<OrtTensorSpec> readOutputSpecs (const OrtSession& session) { return readSpecs (session, false); }

std::vector<std::int64_t> readTensorShape (const OrtTensorTypeAndShapeInfo& info)
{
    std::size_t count = 0;
    throwOnOrtError (api<GetDimensionsCountFn> (GetDimensionsCount) (&info, &count));
    std::vector<std::int64_t> shape (count, 0);
    if (count > 0)
        throwOnOrtError (api<GetDimensionsFn> (GetDimensions) (&info, shape.data(), count));
    return shape;
}

std::string elementTypeName (int elementType)
{
    if (elementType == elementTypeFloat)
        return "float32";
    if (elementType == elementTypeInt64)
        return "int64";
    return "type(" + std::to_string (elementType) + ")";
}

std::string shapeToString (const std::vector<std::int64_t>& shape)
{
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
    {
        if (i > 0)
            text += ",";
        text += std::to_string (shape[i]);
    }
    return text + "]";
}

void validateTensorSpec (const OrtTensorSpec& spec, const std::string& expectedName, int expectedElementType,
                         const std::vector<std::int64_t>& expectedShape, const std::string& label)
{
    if (spec.name != expectedName)
        throw std::runtime_error (label + " name mismatch: expected '" + expectedName + "', got '" + spec.name
                                  + "'");
    if (spec.elementType != expectedElementType)
        throw std::runtime_error (label + " type mismatch for '" + spec.name + "': expected "
                                  + elementTypeName (expectedElementType) + ", got "
                                  + elementTypeName (spec.elementType));
    if (spec.shape != expectedShape)
        throw std::runtime_error (label + " shape mismatch for '" + spec.name + "': expected "
                                  + shapeToString (expectedShape) + ", got " + shapeToString (spec.shape));
}

void checkTensorCount (const std::string& prefix, const char* direction, std::size_t expected, std::size_t declared)
{
    if (expected != declared)
        throw std::runtime_error (prefix + direction + " count mismatch: expected " + std::to_string (expected)
                                  + ", got " + std::to_string (declared));
}

OrtValueHandle makeFloatTensor (const OrtMemoryInfo& memoryInfo, float* data, std::size_t elementCount,
                                const std::int64_t* shape, std::size_t shapeLength)
{
    OrtValue* value = nullptr;
    throwOnOrtError (api<CreateTensorWithDataFn> (CreateTensorWithDataAsOrtValue) (
        &memoryInfo, data, elementCount * sizeof (float), shape, shapeLength, elementTypeFloat, &value));
    return OrtValueHandle (value);
}

float* tensorData (OrtValue& value)
{
    void* data = nullptr;
    throwOnOrtError (api<GetTensorMutableDataFn> (GetTensorMutableData) (&value, &data));
    return static_cast<float*> (data);
}

void copyTensorData (OrtValue& value, float* destination, std::size_t count, const char* name)
{
    OrtTensorTypeAndShapeInfo* info = nullptr;
    throwOnOrtError (api<GetTensorTypeAndShapeFn> (GetTensorTypeAndShape) (&value, &info));
    std::size_t elements = 0;
    auto* status = api<GetTensorShapeElementCountFn> (GetTensorShapeElementCount) (info, &elements);
    int elementType = 0;
    if (status == nullptr)
        status = api<GetTensorElementTypeFn> (GetTensorElementType) (info, &elementType);
    api<ReleaseTensorTypeAndShapeInfoFn> (ReleaseTensorTypeAndShapeInfo) (info);
    throwOnOrtError (status);

    if (elements != count || elementType != elementTypeFloat)
        throw std::runtime_error (std::string ("output '") + name + "' holds " + std::to_string (elements) + " "
                                  + elementTypeName (elementType) + " values, expected " + std::to_string (count)
                                  + " float32");
    std::memcpy (destination, tensorData (value), count * sizeof (float));
}

std::vector<OrtValueHandle> runOrtSession (OrtSession& session, const char* const* inputNames,
                                           const OrtValue* const* inputs, std::size_t inputCount,
                                           const char* const* outputNames, std::size_t outputCount)
{
    std::vector<OrtValue*> slots (outputCount, nullptr);
    auto* status = api<RunFn> (Run) (&session, nullptr, inputNames, inputs, inputCount, outputNames, outputCount,
                                     slots.data());
    // Own whatever the runtime filled before looking at the status.
    std::vector<OrtValueHandle> outputs;
    outputs.reserve (outputCount);
    for (auto* slot : slots)
        outputs.emplace_back (slot);
    throwOnOrtError (status);
    return outputs;
}
