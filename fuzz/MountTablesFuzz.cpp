// Fuzz target for the mount tables (/etc/fstab and /proc/self/mountinfo),
// read on every rescan of a watched folder. The input holds three texts
// separated by zero bytes: the content of fstab, mountinfo, and a watched
// folder; each goes through the tables' checked reading, as the files do.
// Besides crashes, sanitizer reports and hangs, a mount point that is not
// UTF-8 is reported as a crash.

#include "FuzzSupport.h"

#include "platform/files/ConfiguredMounts.h"
#include "platform/files/NetworkPath.h"

#include <cstdint>
#include <cstring>
#include <vector>

using corvane::platform::ConfiguredMounts;
using corvane::platform::NetworkPath;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // No file is written, but juce::File may look at the real folders.
    corvane::fuzz::privateHome();
    std::vector<juce::String> texts;
    const auto* bytes = reinterpret_cast<const char*> (data);
    for (size_t start = 0; start <= size && texts.size() < 3;)
    {
        const auto* zero = size > start ? static_cast<const char*> (std::memchr (bytes + start, 0, size - start)) : nullptr;
        const auto end = zero != nullptr ? (size_t) (zero - bytes) : size;
        texts.push_back (NetworkPath::mountTableFromBytes (bytes + start, end - start));
        start = end + 1;
    }
    texts.resize (3);
    const auto folder = texts[2].startsWithChar ('/') ? texts[2] : juce::String ("/media");

    ConfiguredMounts::isBelowUnmountedMountPoint (folder, texts[0], texts[1]);
    for (const auto& point : ConfiguredMounts::unmountedPointsBelow (folder, texts[0], texts[1]))
        if (! corvane::fuzz::isUtf8 (point))
            corvane::fuzz::mismatch ("a mount point that is not UTF-8", {});
    const auto mount = NetworkPath::findMount (texts[1], folder);
    if (! corvane::fuzz::isUtf8 (mount.mountPoint))
        corvane::fuzz::mismatch ("a mount point that is not UTF-8", {});
    for (const auto& m : NetworkPath::readMounts (texts[1]))
        if (! corvane::fuzz::isUtf8 (m.mountPoint))
            corvane::fuzz::mismatch ("a mount point that is not UTF-8", {});
    return 0;
}
