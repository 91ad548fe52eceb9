/*
 * Wraps the runtime's C function table in calls that throw and handles that release. Entries are
 * looked up by position at each use, so the table must be installed first, which constructing
 * OrtRuntimeGuard ensures. The pieces build on each other: environment and options open a session,
 * its specs are read and compared with the expected ones, and tensors laid over caller buffers go
 * through runOrtSession, whose results copyTensorData copies out. Failures arrive as status
 * pointers, which throwOnOrtError turns into Ort::Exception.
 */
#include "algorithms/ai/OrtSessions.h"

#include "algorithms/ai/OrtRuntimeLoader.h"

#include <cstring>

namespace
{
// Fn must be the alias that belongs to the position; the compiler cannot check the pair, because
// the table holds untyped pointers.
template <typename Fn> Fn api (ortapi::Entry position) { return ortapi::entry<Fn> (position); }

// Reads name, element type and shape of every input or output, in the order the session declares
// them. The flag selects between entry pairs that share one signature, which is why a single
// function serves both directions.
std::vector<OrtTensorSpec> readSpecs (const OrtSession& session, bool inputs)
{
    OrtAllocator* allocator = nullptr;
    throwOnOrtError (
        api<ortapi::GetAllocatorWithDefaultOptionsFn> (ortapi::GetAllocatorWithDefaultOptions) (&allocator));

    std::size_t count = 0;
    throwOnOrtError (api<ortapi::SessionGetCountFn> (inputs ? ortapi::SessionGetInputCount
                                                            : ortapi::SessionGetOutputCount) (&session, &count));
    std::vector<OrtTensorSpec> specs;
    specs.reserve (count);

    for (std::size_t index = 0; index < count; ++index)
    {
        OrtTensorSpec spec;
        {
            char* name = nullptr;
            throwOnOrtError (api<ortapi::SessionGetNameFn> (inputs ? ortapi::SessionGetInputName
                                                                   : ortapi::SessionGetOutputName) (&session, index,
                                                                                                    allocator, &name));
            // The runtime's copy goes back to its allocator however the copy ends.
            struct NameGuard
            {
                OrtAllocator* allocator;
                char* name;
                // Freeing can itself return a status. It is released and otherwise ignored,
                // because throwing from a destructor would end the program.
                ~NameGuard()
                {
                    if (name != nullptr)
                        if (auto* status = api<ortapi::AllocatorFreeFn> (ortapi::AllocatorFree) (allocator, name))
                            api<ortapi::ReleaseStatusFn> (ortapi::ReleaseStatus) (status);
                }
            } guard{ allocator, name };
            spec.name = name != nullptr ? std::string (name) : std::string();
        }

        OrtTypeInfo* typeInfo = nullptr;
        throwOnOrtError (api<ortapi::SessionGetTypeInfoFn> (
            inputs ? ortapi::SessionGetInputTypeInfo : ortapi::SessionGetOutputTypeInfo) (&session, index, &typeInfo));
        // Takes over typeInfo right after the call, so each later throw in this round of the loop
        // still releases it.
        struct TypeInfoGuard
        {
            OrtTypeInfo* info;
            ~TypeInfoGuard() { api<ortapi::ReleaseTypeInfoFn> (ortapi::ReleaseTypeInfo) (info); }
        } typeGuard{ typeInfo };

        // Only a view into typeInfo: it gets no release of its own and must not be used after
        // typeGuard has gone. It stays null when the input or output is not a tensor, for example
        // a sequence or a map.
        const OrtTensorTypeAndShapeInfo* tensorInfo = nullptr;
        throwOnOrtError (
            api<ortapi::CastTypeInfoToTensorInfoFn> (ortapi::CastTypeInfoToTensorInfo) (typeInfo, &tensorInfo));
        if (tensorInfo == nullptr)
            throw std::runtime_error ("'" + spec.name + "' is not a tensor");
        throwOnOrtError (
            api<ortapi::GetTensorElementTypeFn> (ortapi::GetTensorElementType) (tensorInfo, &spec.elementType));
        spec.shape = readTensorShape (*tensorInfo);
        specs.push_back (std::move (spec));
    }
    return specs;
}
} // namespace

// Until this has succeeded the table pointer is null and any entry lookup would read through it,
// so construct the guard ahead of everything that calls the runtime.
OrtRuntimeGuard::OrtRuntimeGuard() { ensureOrtRuntime(); }

void OrtReleaseEnv::operator() (OrtEnv* p) const noexcept { api<ortapi::ReleaseEnvFn> (ortapi::ReleaseEnv) (p); }
void OrtReleaseSessionOptions::operator() (OrtSessionOptions* p) const noexcept
{
    api<ortapi::ReleaseSessionOptionsFn> (ortapi::ReleaseSessionOptions) (p);
}
void OrtReleaseSession::operator() (OrtSession* p) const noexcept
{
    api<ortapi::ReleaseSessionFn> (ortapi::ReleaseSession) (p);
}
void OrtReleaseMemoryInfo::operator() (OrtMemoryInfo* p) const noexcept
{
    api<ortapi::ReleaseMemoryInfoFn> (ortapi::ReleaseMemoryInfo) (p);
}
void OrtReleaseValue::operator() (OrtValue* p) const noexcept
{
    api<ortapi::ReleaseValueFn> (ortapi::ReleaseValue) (p);
}

// Returns a copy, because the text belongs to the status and disappears when that is released. The
// status stays with the caller.
std::string ortErrorMessage (const OrtStatus* status)
{
    const char* message = api<ortapi::GetErrorMessageFn> (ortapi::GetErrorMessage) (status);
    return message != nullptr ? std::string (message) : std::string();
}

// Takes ownership of the status, where null means success. Message and code are read before the
// release, since both live inside it; the caller must not touch the pointer afterwards.
void throwOnOrtError (OrtStatus* status)
{
    if (status == nullptr)
        return;
    auto message = ortErrorMessage (status);
    const int code = api<ortapi::GetErrorCodeFn> (ortapi::GetErrorCode) (status);
    api<ortapi::ReleaseStatusFn> (ortapi::ReleaseStatus) (status);
    throw Ort::Exception (std::move (message), code);
}

OrtEnvHandle createOrtEnvironment (const char* logId)
{
    OrtEnv* env = nullptr;
    throwOnOrtError (api<ortapi::CreateEnvFn> (ortapi::CreateEnv) (ortapi::loggingLevelWarning, logId, &env));
    // Owned before the next call, so the environment is released if setting the projection throws.
    OrtEnvHandle handle (env);
    throwOnOrtError (
        api<ortapi::SetLanguageProjectionFn> (ortapi::SetLanguageProjection) (env, ortapi::projectionCplusplus));
    return handle;
}

OrtSessionOptionsHandle createOrtSessionOptions()
{
    OrtSessionOptions* options = nullptr;
    throwOnOrtError (api<ortapi::CreateSessionOptionsFn> (ortapi::CreateSessionOptions) (&options));
    return OrtSessionOptionsHandle (options);
}

// Describes plain CPU memory; makeFloatTensor passes it on to tell the runtime where the caller's
// buffer lies.
OrtMemoryInfoHandle createOrtCpuMemoryInfo()
{
    OrtMemoryInfo* info = nullptr;
    throwOnOrtError (api<ortapi::CreateCpuMemoryInfoFn> (ortapi::CreateCpuMemoryInfo) (ortapi::arenaAllocator,
                                                                                       ortapi::memTypeDefault, &info));
    return OrtMemoryInfoHandle (info);
}

// The environment must outlive the returned session.
OrtSessionHandle openOrtSession (const OrtEnv& environment, const std::string& modelPath,
                                 const OrtSessionOptions& options)
{
    // On Linux the runtime takes the path as UTF-8 bytes.
    OrtSession* session = nullptr;
    throwOnOrtError (
        api<ortapi::CreateSessionFn> (ortapi::CreateSession) (&environment, modelPath.c_str(), &options, &session));
    return OrtSessionHandle (session);
}

std::vector<OrtTensorSpec> readInputSpecs (const OrtSession& session) { return readSpecs (session, true); }
std::vector<OrtTensorSpec> readOutputSpecs (const OrtSession& session) { return readSpecs (session, false); }

std::vector<std::int64_t> readTensorShape (const OrtTensorTypeAndShapeInfo& info)
{
    std::size_t count = 0;
    throwOnOrtError (api<ortapi::GetDimensionsCountFn> (ortapi::GetDimensionsCount) (&info, &count));
    std::vector<std::int64_t> shape (count, 0);
    // A scalar has no dimensions and returns an empty shape without the second call. The runtime
    // reports a dimension without a fixed size as -1.
    if (count > 0)
        throwOnOrtError (api<ortapi::GetDimensionsFn> (ortapi::GetDimensions) (&info, shape.data(), count));
    return shape;
}

std::string elementTypeName (int elementType)
{
    if (elementType == ortapi::elementTypeFloat)
        return "float32";
    if (elementType == ortapi::elementTypeInt64)
        return "int64";
    // Other types keep their number, so a mismatch text can still tell them apart: 11 becomes
    // "type(11)".
    return "type(" + std::to_string (elementType) + ")";
}

// { 1, 32, 256 } becomes "[1,32,256]", and an empty shape "[]".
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

// Checks name, then type, then shape, and throws at the first difference, so later texts can quote
// a name already known to match. Shapes must be equal in every dimension: a model declaring { -1,
// 518 } is refused where { 1, 518 } is expected.
void validateTensorSpec (const OrtTensorSpec& spec, const std::string& expectedName, int expectedElementType,
                         const std::vector<std::int64_t>& expectedShape, const std::string& label)
{
    if (spec.name != expectedName)
        throw std::runtime_error (label + " name mismatch: expected '" + expectedName + "', got '" + spec.name + "'");
    if (spec.elementType != expectedElementType)
        throw std::runtime_error (label + " type mismatch for '" + spec.name + "': expected "
                                  + elementTypeName (expectedElementType) + ", got "
                                  + elementTypeName (spec.elementType));
    if (spec.shape != expectedShape)
        throw std::runtime_error (label + " shape mismatch for '" + spec.name + "': expected "
                                  + shapeToString (expectedShape) + ", got " + shapeToString (spec.shape));
}

// Prefix and direction are joined without a space, so the prefix has to bring its own separator.
void checkTensorCount (const std::string& prefix, const char* direction, std::size_t expected, std::size_t declared)
{
    if (expected != declared)
        throw std::runtime_error (prefix + direction + " count mismatch: expected " + std::to_string (expected)
                                  + ", got " + std::to_string (declared));
}

// The tensor uses the caller's buffer without copying it, so data must outlive the returned
// handle, and values written to the buffer later are what the next run reads. The runtime wants
// bytes: 518 floats are passed as 2072.
OrtValueHandle makeFloatTensor (const OrtMemoryInfo& memoryInfo, float* data, std::size_t elementCount,
                                const std::int64_t* shape, std::size_t shapeLength)
{
    OrtValue* value = nullptr;
    throwOnOrtError (api<ortapi::CreateTensorWithDataFn> (ortapi::CreateTensorWithDataAsOrtValue) (
        &memoryInfo, data, elementCount * sizeof (float), shape, shapeLength, ortapi::elementTypeFloat, &value));
    return OrtValueHandle (value);
}

// The pointer belongs to the value and ends with it. The element type is not checked here, so the
// caller must already know that it holds floats.
float* tensorData (OrtValue& value)
{
    void* data = nullptr;
    throwOnOrtError (api<ortapi::GetTensorMutableDataFn> (ortapi::GetTensorMutableData) (&value, &data));
    return static_cast<float*> (data);
}

void copyTensorData (OrtValue& value, float* destination, std::size_t count, const char* name)
{
    OrtTensorTypeAndShapeInfo* info = nullptr;
    throwOnOrtError (api<ortapi::GetTensorTypeAndShapeFn> (ortapi::GetTensorTypeAndShape) (&value, &info));
    std::size_t elements = 0;
    // The status is held back instead of thrown at once, so that info is released on success and
    // failure alike; the type is only asked for if the count could be read.
    auto* status = api<ortapi::GetTensorShapeElementCountFn> (ortapi::GetTensorShapeElementCount) (info, &elements);
    int elementType = 0;
    if (status == nullptr)
        status = api<ortapi::GetTensorElementTypeFn> (ortapi::GetTensorElementType) (info, &elementType);
    api<ortapi::ReleaseTensorTypeAndShapeInfoFn> (ortapi::ReleaseTensorTypeAndShapeInfo) (info);
    throwOnOrtError (status);

    // memcpy checks nothing, so the tensor must hold exactly count floats. For 512 logits, 2048
    // bytes are copied; one element more or less throws and leaves the destination untouched.
    if (elements != count || elementType != ortapi::elementTypeFloat)
        throw std::runtime_error (std::string ("output '") + name + "' holds " + std::to_string (elements) + " "
                                  + elementTypeName (elementType) + " values, expected " + std::to_string (count)
                                  + " float32");
    std::memcpy (destination, tensorData (value), count * sizeof (float));
}

std::vector<OrtValueHandle> runOrtSession (OrtSession& session, const char* const* inputNames,
                                           const OrtValue* const* inputs, std::size_t inputCount,
                                           const char* const* outputNames, std::size_t outputCount)
{
    // Null slots ask the runtime to allocate the outputs itself. Results come back in the order of
    // outputNames.
    std::vector<OrtValue*> slots (outputCount, nullptr);
    auto* status = api<ortapi::RunFn> (ortapi::Run) (&session, nullptr, inputNames, inputs, inputCount, outputNames,
                                                     outputCount, slots.data());
    // Own whatever the runtime filled before looking at the status.
    std::vector<OrtValueHandle> outputs;
    // With the room reserved, the loop cannot run out of memory halfway and leave later slots
    // without an owner. Slots the runtime did not fill become empty handles.
    outputs.reserve (outputCount);
    for (auto* slot : slots)
        outputs.emplace_back (slot);
    throwOnOrtError (status);
    return outputs;
}
