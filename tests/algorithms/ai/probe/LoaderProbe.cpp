// A plug-in-like shared object around the runtime loader: the tests load it
// from a folder of its own to see that the loader looks beside the module
// that holds its code, not beside the program that loaded it. It has its own
// copy of the loader's process-wide state.

#include "algorithms/ai/OrtApiTable.h"
#include "algorithms/ai/OrtRuntimeLoader.h"

#include <cstring>
#include <exception>

extern "C" __attribute__ ((visibility ("default"))) void probeModuleDirectory (char* out, int size)
{
    std::strncpy (out, getModuleDirectory().c_str(), (size_t) size - 1);
    out[size - 1] = '\0';
}

/** 1 when the runtime was loaded and its table installed; otherwise 0 and
    the failure's text. */
extern "C" __attribute__ ((visibility ("default"))) int probeEnsureOrtRuntime (char* message, int size)
{
    try
    {
        ensureOrtRuntime();
        return ortapi::table() != nullptr ? 1 : 0;
    }
    catch (const std::exception& e)
    {
        std::strncpy (message, e.what(), (size_t) size - 1);
        message[size - 1] = '\0';
        return 0;
    }
}
