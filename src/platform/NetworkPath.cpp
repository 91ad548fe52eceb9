#include "platform/NetworkPath.h"

#include <map>
#include <mutex>
#include <vector>

#include <sys/vfs.h>

namespace corvane::platform
{
namespace
{
// f_type values of file systems that live on another machine.
constexpr juce::int64 networkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/SMB3
    0x564C,      // NCP
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9p
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
    0x20030528,  // OrangeFS
    0x013111A8,  // IBRIX
};
constexpr juce::int64 fuseType = 0x65735546;

// "\040" and friends: the kernel escapes blanks, tabs, newlines and
// backslashes in mount points as three octal digits.
juce::String decodeMountField (const juce::String& field)
{
    if (! field.containsChar ('\\'))
        return field;

    juce::MemoryOutputStream out;
    const auto utf8 = field.toStdString();
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '\\' && i + 3 < utf8.size()
            && utf8[i + 1] >= '0' && utf8[i + 1] <= '7' && utf8[i + 2] >= '0' && utf8[i + 2] <= '7'
            && utf8[i + 3] >= '0' && utf8[i + 3] <= '7')
        {
            out.writeByte ((char) (((utf8[i + 1] - '0') << 6) | ((utf8[i + 2] - '0') << 3) | (utf8[i + 3] - '0')));
            i += 3;
        }
        else
        {
            out.writeByte (utf8[i]);
        }
    }
    return out.toUTF8();
}

bool isBelowMount (const juce::String& path, const juce::String& mountPoint)
{
    if (mountPoint == "/")
        return path.startsWithChar ('/');
    return path == mountPoint || path.startsWith (mountPoint + "/");
}

/** One mount-table entry: the decoded mount point and its type name. */
using MountList = std::vector<NetworkPath::Mount>;

MountList parseMountInfo (const juce::String& mountInfoText)
{
    MountList mounts;
    for (auto& line : juce::StringArray::fromLines (mountInfoText))
    {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        auto fields = juce::StringArray::fromTokens (line, " ", {});
        const int separator = fields.indexOf ("-");
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size())
            continue;
        mounts.push_back ({ decodeMountField (fields[4]), fields[separator + 1] });
    }
    return mounts;
}

NetworkPath::Mount longestMountOf (const MountList& mounts, const juce::String& absolutePath)
{
    NetworkPath::Mount best { "/", {} };
    int bestLength = -1;
    for (const auto& mount : mounts)
    {
        if (isBelowMount (absolutePath, mount.mountPoint) && mount.mountPoint.length() > bestLength)
        {
            bestLength = mount.mountPoint.length();
            best = mount;
        }
    }
    return best;
}

/** Answers per mount point for the life of the process, and the mount table
    itself, read again when it is older than two seconds (the scanner asks
    once per file). */
struct MountTypeCache
{
    static constexpr double tableLifetimeMs = 2000.0;

    std::mutex lock;
    std::map<juce::String, bool> networkByMount;
    MountList mounts;
    double mountsReadAtMs = 0.0;
    bool mountsRead = false;
};

MountTypeCache& cache()
{
    static auto* instance = new MountTypeCache(); // kept until exit: callers may run on any thread
    return *instance;
}

MountList currentMounts()
{
    auto& c = cache();
    const auto now = juce::Time::getMillisecondCounterHiRes();
    {
        std::lock_guard<std::mutex> guard (c.lock);
        if (c.mountsRead && now - c.mountsReadAtMs < MountTypeCache::tableLifetimeMs)
            return c.mounts;
    }

    auto mounts = parseMountInfo (juce::File ("/proc/self/mountinfo").loadFileAsString());
    std::lock_guard<std::mutex> guard (c.lock);
    c.mounts = mounts;
    c.mountsReadAtMs = now;
    c.mountsRead = true;
    return mounts;
}
} // namespace

bool NetworkPath::isNetworkFileSystemType (juce::int64 fsType, const juce::String& mountTableType)
{
    for (auto type : networkTypes)
        if (fsType == type)
            return true;
    return fsType == fuseType && mountTableType != "fuseblk";
}

NetworkPath::Mount NetworkPath::findMount (const juce::String& mountInfoText, const juce::String& absolutePath)
{
    return longestMountOf (parseMountInfo (mountInfoText), absolutePath);
}

bool NetworkPath::isNetworkPath (const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return false;

    const auto mount = longestMountOf (currentMounts(), path);

    {
        std::lock_guard<std::mutex> guard (cache().lock);
        auto found = cache().networkByMount.find (mount.mountPoint);
        if (found != cache().networkByMount.end())
            return found->second;
    }

    // The probe runs outside the lock: it can block on a stalled server, and
    // two threads probing one mount store the same answer.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    struct statfs info {};
    const bool probed = ::statfs (mount.mountPoint.toRawUTF8(), &info) == 0;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (elapsed >= 20.0)
        juce::Logger::writeToLog ("[timing] drive-probe " + mount.mountPoint + " " + juce::String (juce::roundToInt (elapsed)) + " ms");

    if (! probed)
        return false; // not cached: the next call may learn more

    const bool network = isNetworkFileSystemType ((juce::int64) (juce::uint32) info.f_type, mount.type);
    std::lock_guard<std::mutex> guard (cache().lock);
    cache().networkByMount[mount.mountPoint] = network;
    return network;
}
} // namespace corvane::platform
