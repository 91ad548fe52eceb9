#pragma once

// What the fuzz targets share: a silent logger, a home of their own, and the
// exact comparison of two values or trees that their cross-checks use.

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

/** Empty when both values have the same kinds and values all the way down:
    an int differs from an int64 of the same value, doubles compare bit for
    bit, strings byte for byte, objects in key order. */
inline juce::String varDifference (const juce::var& a, const juce::var& b)
{
    auto kind = [] (const juce::var& v) {
        return v.isVoid() ? 0 : v.isBool() ? 1 : v.isInt() ? 2 : v.isInt64() ? 3 : v.isDouble() ? 4
             : v.isString() ? 5 : v.isArray() ? 6 : v.isBinaryData() ? 7 : v.getDynamicObject() != nullptr ? 8 : 9;
    };
    if (kind (a) != kind (b))
        return "kinds";
    if (a.isDouble())
    {
        const double x = a, y = b;
        return std::memcmp (&x, &y, sizeof (double)) == 0 ? juce::String() : "doubles";
    }
    if (a.isString())
        return std::strcmp (a.toString().toRawUTF8(), b.toString().toRawUTF8()) == 0 ? juce::String() : "strings";
    if (a.isBinaryData())
    {
        // Not MemoryBlock's ==, which hands memcmp the null data of an empty
        // block.
        const auto& x = *a.getBinaryData();
        const auto& y = *b.getBinaryData();
        return x.getSize() == y.getSize() && (x.isEmpty() || std::memcmp (x.getData(), y.getData(), x.getSize()) == 0)
                   ? juce::String()
                   : "binary";
    }
    if (a.isArray())
    {
        if (a.size() != b.size())
            return "array sizes";
        for (int i = 0; i < a.size(); ++i)
            if (auto d = varDifference (a[i], b[i]); d.isNotEmpty())
                return d;
        return {};
    }
    if (auto* x = a.getDynamicObject())
    {
        const auto& px = x->getProperties();
        const auto& py = b.getDynamicObject()->getProperties();
        if (px.size() != py.size())
            return "key counts";
        for (int i = 0; i < px.size(); ++i)
        {
            if (std::strcmp (px.getName (i).toString().toRawUTF8(), py.getName (i).toString().toRawUTF8()) != 0)
                return "keys";
            if (auto d = varDifference (px.getValueAt (i), py.getValueAt (i)); d.isNotEmpty())
                return d;
        }
        return {};
    }
    return a == b ? juce::String() : "values";
}

/** As varDifference, for trees: types, property names and values in order,
    children in order. */
inline juce::String treeDifference (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.isValid() != b.isValid())
        return "validity";
    if (std::strcmp (a.getType().toString().toRawUTF8(), b.getType().toString().toRawUTF8()) != 0
        || a.getNumProperties() != b.getNumProperties() || a.getNumChildren() != b.getNumChildren())
        return "shape";
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (name != b.getPropertyName (i))
            return "property order";
        if (auto d = varDifference (a[name], b[name]); d.isNotEmpty())
            return d;
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (auto d = treeDifference (a.getChild (i), b.getChild (i)); d.isNotEmpty())
            return d;
    return {};
}

/** Stops the process as a crash, so libFuzzer keeps the input. */
[[noreturn]] inline void mismatch (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "corvane fuzz: %s (%s)\n", what, detail.toRawUTF8());
    std::abort();
}
} // namespace corvane::fuzz
