#pragma once

// Loading ONNX Runtime at run time, once per process.
//
// The runtime is not linked into the Radude: the first model holder that is
// constructed calls ensureOrtRuntime, which loads "libonnxruntime.so.1" from
// the folder of the module that holds this code (the standalone program, or
// the plug-in file inside the VST3 bundle; never the host program's folder),
// by full path, and installs its function table of API version 17 (see
// OrtApiTable.h). The outcome of that one attempt is final for the process:
// a library placed in the folder after a failed attempt is used only by a
// new process. The library is never unloaded.
//
// The library runs inside whatever program hosts the plug-in, so it is only
// loaded when it is a regular file owned by this user or root that neither
// the group nor others may write.
//
// Failures are logged with their system reason and thrown as
// std::runtime_error texts that begin with "ORT runtime: " (the generators'
// frame turns them into failure records).

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

/** Returns once the function table is installed; otherwise throws the failed
    attempt's text, or "ORT runtime: initialization previously failed" for
    every later call (without logging or loading again). Any thread. */
void ensureOrtRuntime();

/** One load attempt from the module's own folder: installs the table or logs
    and throws. */
void OrtRuntimeLoader();

/** One load attempt from `folder` (the loader's steps after the folder is
    known). */
void loadOrtRuntimeFrom (const std::string& folder);

/** The folder of the module (program or shared object) that holds this
    function's code, without a trailing slash; empty when it cannot be told,
    with errno set. */
std::string getModuleDirectory();

/** The runtime library's file name beside the module. */
constexpr const char* ortRuntimeLibraryName = "libonnxruntime.so.1";

/** Why a runtime library file must not be loaded, or empty when it may be.
    errno-style `missingError` is set when the file does not exist. */
std::string checkOrtRuntimeLibraryFile (const std::string& path, int& missingError);

/** The one-time attempt behind ensureOrtRuntime: exactly one caller runs the
    loader, the others wait for its outcome; an attempt counts as made whether
    the loader returned or threw. */
class OrtRuntimeOnce
{
public:
    explicit OrtRuntimeOnce (std::function<void()> loaderToUse)
        : loader (std::move (loaderToUse))
    {
    }

    void ensure();
    bool isReady() const noexcept { return ready.load (std::memory_order_acquire); }

private:
    std::function<void()> loader;
    std::mutex mutex;
    bool attempted = false;
    std::atomic<bool> ready{ false };
};
