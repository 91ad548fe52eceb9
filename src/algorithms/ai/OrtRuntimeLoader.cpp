/*
 * Finds the folder of the module this code was linked into, checks the runtime library file there,
 * loads it and publishes its function table. ensureOrtRuntime passes through one process-wide
 * OrtRuntimeOnce to OrtRuntimeLoader, which calls getModuleDirectory and then loadOrtRuntimeFrom.
 * getModuleDirectory explains an empty result through errno, and loadOrtRuntimeFrom sets
 * installedTable only as its last step. A failing step logs its details and throws a shorter,
 * fixed text.
 */
#include "algorithms/ai/OrtRuntimeLoader.h"

#include "algorithms/ai/OrtApiTable.h"
#include "foundation/CorvaneLog.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::size_t maxModulePathLength = 32768;

// Written with release and read with acquire order, so a thread that sees the pointer also sees
// the loaded table behind it.
std::atomic<const void*> installedTable{ nullptr };

std::string readOwnExecutablePath()
{
    std::string buffer (4096, '\0');
    for (;;)
    {
        const auto n = ::readlink ("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink neither terminates the text nor reports truncation, so a result that fills the
        // buffer may be cut short. Exactly 4096 bytes therefore means another try with 8192,
        // doubling up to 32768.
        if ((std::size_t) n < buffer.size())
            return buffer.substr (0, (std::size_t) n);
        if (buffer.size() >= maxModulePathLength)
        {
            errno = ENAMETOOLONG;
            return {};
        }
        buffer.resize (buffer.size() * 2);
    }
}

[[noreturn]] void fail (const std::string& logLine, const char* thrownText)
{
    CorvaneLog::log (juce::String::fromUTF8 (logLine.c_str()));
    throw std::runtime_error (thrownText);
}
} // namespace

namespace ortapi
{
const void* const* table() noexcept
{
    return static_cast<const void* const*> (installedTable.load (std::memory_order_acquire));
}

void installTable (const void* api) noexcept { installedTable.store (api, std::memory_order_release); }
} // namespace ortapi

std::string getModuleDirectory()
{
    // The main program's link map entry has an empty name (dladdr would give
    // argv[0], which may be relative); a shared object's holds the full path
    // it was loaded by.
    Dl_info info{};
    void* extra = nullptr;
    // Cleared so that an old error is not taken for this call's reason; where nothing sets errno,
    // ENOENT stands in.
    errno = 0;
    if (::dladdr1 (reinterpret_cast<void*> (&getModuleDirectory), &info, &extra, RTLD_DL_LINKMAP) == 0
        || extra == nullptr)
    {
        if (errno == 0)
            errno = ENOENT;
        return {};
    }

    const auto* map = static_cast<const link_map*> (extra);
    std::string path =
        (map->l_name != nullptr && map->l_name[0] != '\0') ? std::string (map->l_name) : readOwnExecutablePath();
    if (path.empty())
    {
        if (errno == 0)
            errno = ENOENT;
        return {};
    }
    if (path.size() >= maxModulePathLength)
    {
        errno = ENAMETOOLONG;
        return {};
    }

    // "/opt/app/plug.so" gives "/opt/app"; a name without any slash has no folder to give.
    const auto slash = path.find_last_of ('/');
    if (slash == std::string::npos)
    {
        errno = ENOENT;
        return {};
    }
    return path.substr (0, slash);
}

// An empty result alone does not mean the file may be loaded: it also comes back when lstat
// failed, so look at missingError first.
std::string checkOrtRuntimeLibraryFile (const std::string& path, int& missingError)
{
    missingError = 0;
    struct stat status
    {
    };
    // lstat does not follow links, so a symbolic link is refused as not being a regular file.
    if (::lstat (path.c_str(), &status) != 0)
    {
        missingError = errno;
        return {};
    }
    if (! S_ISREG (status.st_mode))
        return "not a regular file";
    if (status.st_uid != ::getuid() && status.st_uid != 0)
        return "owned by another user (uid " + std::to_string (status.st_uid) + ")";
    // Mode 0644 passes here, 0664 and 0646 are refused.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "writable by group or others";
    return {};
}

void loadOrtRuntimeFrom (const std::string& folder)
{
    const std::string libraryPath = folder + "/" + ortRuntimeLibraryName;
    if (folder.size() + 16 >= maxModulePathLength)
        fail ("OrtRuntimeLoader: module path too long", "ORT runtime: module path too long");

    int missingError = 0;
    const auto refusal = checkOrtRuntimeLibraryFile (libraryPath, missingError);
    if (missingError != 0)
        fail ("OrtRuntimeLoader: LoadLibraryExW failed, error " + std::to_string (missingError) + " ("
                  + std::strerror (missingError) + ": " + libraryPath + ")",
              "ORT runtime: onnxruntime.dll load failed");
    if (! refusal.empty())
        fail ("OrtRuntimeLoader: refusing " + libraryPath + ": " + refusal, "ORT runtime: onnxruntime.dll load failed");

    // RTLD_LOCAL: the runtime's own symbols stay out of the host's namespace.
    errno = 0;
    // RTLD_NOW resolves all function symbols during the load, so a missing dependency fails here
    // and not at some later call. The handle is not kept, since the installed table points into
    // the library for the rest of the process.
    void* handle = ::dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // Saved before dlerror and the string building, which may change errno.
        const int error = errno;
        const char* reason = ::dlerror();
        fail ("OrtRuntimeLoader: LoadLibraryExW failed, error " + std::to_string (error) + " ("
                  + (reason != nullptr ? reason : "unknown") + ")",
              "ORT runtime: onnxruntime.dll load failed");
    }

    auto* getApiBase = reinterpret_cast<ortapi::GetApiBaseFn> (::dlsym (handle, "OrtGetApiBase"));
    if (getApiBase == nullptr)
        fail ("OrtRuntimeLoader: OrtGetApiBase export not found", "ORT runtime: OrtGetApiBase missing");

    const auto* base = getApiBase();
    // GetApi returns null when the library is too old to offer the requested API version.
    const void* api = base != nullptr && base->GetApi != nullptr ? base->GetApi (ortapi::version) : nullptr;
    if (api == nullptr)
        fail ("OrtRuntimeLoader: GetApi(ORT_API_VERSION) returned null", "ORT runtime: API version mismatch");

    ortapi::installTable (api);
}

void OrtRuntimeLoader()
{
    const auto folder = getModuleDirectory();
    if (folder.empty())
        fail ("OrtRuntimeLoader: could not resolve module directory, error " + std::to_string (errno),
              "ORT runtime: module directory unavailable");
    loadOrtRuntimeFrom (folder);
}

// The first load of ready spares later callers the lock once loading has succeeded. Callers
// arriving during the attempt wait on the mutex, then return if it succeeded or throw if it
// failed. The loader runs with the mutex held, so it must not call ensure on the same object.
void OrtRuntimeOnce::ensure()
{
    if (ready.load (std::memory_order_acquire))
        return;

    std::lock_guard<std::mutex> lock (mutex);
    if (! attempted)
    {
        // Set before the loader runs, so that a throw also uses up the one attempt.
        attempted = true;
        loader(); // a throw propagates; the attempt still counts
        ready.store (true, std::memory_order_release);
        return;
    }
    if (! ready.load (std::memory_order_acquire))
        throw std::runtime_error ("ORT runtime: initialization previously failed");
}

void ensureOrtRuntime()
{
    // Initialisation of a local static is thread-safe, so concurrent first callers share one
    // object.
    static OrtRuntimeOnce once ([] { OrtRuntimeLoader(); });
    once.ensure();
}
