#pragma once

// What the fuzz targets share: a silent logger, a home of their own, and the
// exact comparison of two values or trees that their cross-checks use (the
// tests' own).

#include "platform/ExternalText.h"
#include "support/VarDifference.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// libFuzzer's entry, defined by each target.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace corvane::fuzz
{
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Silences the logger and points HOME and XDG_* at a fresh folder below
    $TMPDIR (removed when the process ends), once per process, so that no
    input can reach the real user's files. */
inline const juce::File& privateHome()
{
    static const juce::File home = []
    {
        static SilentLogger silent;
        juce::Logger::setCurrentLogger (&silent);

        const char* tmp = std::getenv ("TMPDIR");
        const auto folder = juce::File (tmp != nullptr ? tmp : "/tmp")
                                .getChildFile ("corvane-fuzz-home-" + juce::String ((int) ::getpid()));
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        for (auto [name, sub] : { std::pair { "XDG_DATA_HOME", ".local/share" }, std::pair { "XDG_CONFIG_HOME", ".config" },
                                  std::pair { "XDG_CACHE_HOME", ".cache" }, std::pair { "XDG_STATE_HOME", ".local/state" },
                                  std::pair { "XDG_RUNTIME_DIR", "runtime" } })
        {
            const auto path = folder.getChildFile (sub);
            path.createDirectory();
            ::setenv (name, path.getFullPathName().toRawUTF8(), 1);
        }
        std::atexit ([] { juce::File (std::getenv ("HOME")).deleteRecursively(); });
        return folder;
    }();
    return home;
}

/** The text is well-formed UTF-8, as every string read from outside must be. */
inline bool isUtf8 (const juce::String& text)
{
    return corvane::platform::ExternalText::isValidUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

using corvane::test::treeDifference;
using corvane::test::varDifference;

/** Stops the process as a crash, so libFuzzer keeps the input. */
[[noreturn]] inline void mismatch (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "corvane fuzz: %s (%s)\n", what, detail.toRawUTF8());
    std::abort();
}
} // namespace corvane::fuzz
