#include "platform/files/NetworkPath.h"

#include "platform/ExternalText.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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
constexpr juce::int64 tmpfsType = 0x01021994;
constexpr juce::int64 ramfsType = 0x858458f6;

// The mount-table names of the same file systems.
const char* const networkTypeNames[] = { "nfs", "nfs4", "smbfs", "cifs", "smb3", "ncpfs", "coda", "afs",
                                         "ceph", "9p", "lustre", "gpfs", "pvfs2", "ibrix", "glusterfs", "davfs" };

// FUSE file systems are mostly remote (sshfs, rclone, ...); these two serve
// local files.
bool isNetworkFuseType (const juce::String& mountTableType)
{
    return mountTableType != "fuseblk" && mountTableType != "fuse.portal";
}

/** The mount table as UTF-8 text, so that threads asking at once share no
    reference-counted strings. */
struct MountEntry
{
    std::string point;
    std::string type;
};
using MountTable = std::vector<MountEntry>;

MountTable parseMountInfo (const juce::String& mountInfoText)
{
    MountTable mounts;
    for (auto& line : juce::StringArray::fromLines (mountInfoText))
    {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        auto fields = juce::StringArray::fromTokens (line, " ", {});
        const int separator = fields.indexOf ("-");
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size())
            continue;
        const auto point = NetworkPath::decodeMountPoint (fields[4]);
        if (point.isNotEmpty())
            mounts.push_back ({ point.toStdString(), fields[separator + 1].toStdString() });
    }
    return mounts;
}

bool isBelowMount (std::string_view path, std::string_view mountPoint)
{
    if (mountPoint == "/")
        return ! path.empty() && path[0] == '/';
    return path.compare (0, mountPoint.size(), mountPoint) == 0
           && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

/** The longest mount holding the path; null means the root mount. */
/** The mount the path lies on: the longest mount point above it, the later
    of two equal ones (mounted over the other); null when none is. */
template <typename Mounts, typename PointOf>
const typename Mounts::value_type* longestMountOf (const Mounts& mounts, const std::string& absolutePath, PointOf pointOf)
{
    const typename Mounts::value_type* best = nullptr;
    size_t bestLength = 0;
    for (const auto& mount : mounts)
    {
        const std::string_view point = pointOf (mount);
        if (isBelowMount (absolutePath, point) && (best == nullptr || point.size() >= bestLength))
        {
            best = &mount;
            bestLength = point.size();
        }
    }
    return best;
}

const MountEntry* longestMountOf (const MountTable& mounts, const std::string& absolutePath)
{
    return longestMountOf (mounts, absolutePath, [] (const MountEntry& m) -> const std::string& { return m.point; });
}

/** Answers per mount point for the life of the process, and the mount table
    itself, read again when it is older than two seconds (the scanner asks
    once per file); the same reading as mountinfo text for currentMountInfo. */
struct MountTypeCache
{
    static constexpr double tableLifetimeMs = 2000.0;

    std::mutex lock;
    std::map<std::string, juce::int64> typeByMount;   // statfs f_type of each mount point probed
    std::shared_ptr<const MountTable> mounts;
    juce::String mountInfoText;
    double mountsReadAtMs = 0.0;
};

MountTypeCache& cache()
{
    static auto* instance = new MountTypeCache(); // kept until exit: callers may run on any thread
    return *instance;
}

std::shared_ptr<const MountTable> currentMounts()
{
    auto& c = cache();
    const auto now = juce::Time::getMillisecondCounterHiRes();
    {
        std::lock_guard<std::mutex> guard (c.lock);
        if (c.mounts != nullptr && now - c.mountsReadAtMs < MountTypeCache::tableLifetimeMs)
            return c.mounts;
    }

    const auto text = NetworkPath::readMountTable (juce::File ("/proc/self/mountinfo"));
    auto mounts = std::make_shared<const MountTable> (parseMountInfo (text));
    std::lock_guard<std::mutex> guard (c.lock);
    c.mounts = mounts;
    c.mountInfoText = text;
    c.mountsReadAtMs = now;
    return mounts;
}
} // namespace

juce::String NetworkPath::mountTableFromBytes (const void* bytes, size_t size)
{
    const auto* text = static_cast<const char*> (bytes);
    juce::MemoryOutputStream lines;
    for (size_t start = 0; text != nullptr && start < size;)
    {
        const auto* newline = static_cast<const char*> (std::memchr (text + start, '\n', size - start));
        const auto end = newline != nullptr ? (size_t) (newline - text) : size;
        lines << ExternalText::fromBytes (text + start, end - start);
        if (newline != nullptr)
            lines << "\n";
        start = end + 1;
    }
    return lines.toUTF8();
}

juce::String NetworkPath::readMountTable (const juce::File& table)
{
    juce::FileInputStream in (table);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes);
    return mountTableFromBytes (bytes.getData(), bytes.getSize());
}

juce::String NetworkPath::decodeMountPoint (const juce::String& field)
{
    if (! field.containsChar ('\\'))
        return field;

    const auto* text = field.toRawUTF8();
    const auto size = std::strlen (text);
    std::string decoded;
    decoded.reserve (size);
    auto isOctal = [] (char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] == '\\' && i + 3 < size && isOctal (text[i + 1]) && isOctal (text[i + 2]) && isOctal (text[i + 3]))
        {
            decoded += (char) (((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0'));
            i += 3;
        }
        else
            decoded += text[i];
    }
    if (! ExternalText::isValidUtf8 (decoded.data(), decoded.size()))
        return {};
    return juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
}

juce::String NetworkPath::currentMountInfo()
{
    currentMounts();
    std::lock_guard<std::mutex> guard (cache().lock);
    return cache().mountInfoText;
}

bool NetworkPath::isNetworkFileSystemType (juce::int64 fsType, const juce::String& mountTableType)
{
    for (auto type : networkTypes)
        if (fsType == type)
            return true;
    return fsType == fuseType && isNetworkFuseType (mountTableType);
}

bool NetworkPath::isNetworkMountType (const juce::String& mountTableType)
{
    for (auto* name : networkTypeNames)
        if (mountTableType == name)
            return true;
    return (mountTableType == "fuse" || mountTableType.startsWith ("fuse.")) && isNetworkFuseType (mountTableType);
}

std::vector<NetworkPath::Mount> NetworkPath::readMounts (const juce::String& mountInfoText)
{
    std::vector<Mount> mounts;
    for (const auto& entry : parseMountInfo (mountInfoText))
        mounts.push_back ({ juce::String::fromUTF8 (entry.point.c_str()), juce::String::fromUTF8 (entry.type.c_str()) });
    return mounts;
}

NetworkPath::Mount NetworkPath::findMount (const std::vector<Mount>& mounts, const juce::String& absolutePath)
{
    const MountLookup lookup (mounts);
    const auto index = lookup.indexOf (absolutePath);
    return index >= 0 ? mounts[(size_t) index] : Mount { "/", {} };
}

namespace
{
// "bench" for "/bench/library", "" for "/" and for a relative path.
std::string_view firstComponent (std::string_view path) noexcept
{
    if (path.empty() || path[0] != '/')
        return {};
    const auto end = path.find ('/', 1);
    return path.substr (1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}
} // namespace

NetworkPath::MountLookup::MountLookup (std::vector<Mount> mounts)
    : table (std::move (mounts))
{
    points.reserve (table.size());
    for (const auto& mount : table)
    {
        points.push_back (mount.mountPoint.toStdString());
        const auto& point = points.back();
        const auto index = (int) points.size() - 1;
        if (point == "/")
            rootMounts.push_back (index);
        else if (! point.empty() && point[0] == '/')
            mountsByFirstComponent[std::string (firstComponent (point))].push_back (index);
    }
}

int NetworkPath::MountLookup::indexOf (const juce::String& absolutePath) const
{
    const std::string_view path (absolutePath.toRawUTF8(), absolutePath.getNumBytesAsUTF8());
    static const std::vector<int> none;
    const auto found = mountsByFirstComponent.find (std::string (firstComponent (path)));
    const auto& named = found != mountsByFirstComponent.end() ? found->second : none;

    // The rule of longestMountOf over the candidates, taken in table order:
    // the longest point above the path, the later of two equal ones.
    int best = -1;
    size_t bestLength = 0;
    const auto consider = [&] (int index) {
        const std::string_view point = points[(size_t) index];
        if (isBelowMount (path, point) && (best < 0 || point.size() >= bestLength))
        {
            best = index;
            bestLength = point.size();
        }
    };
    auto root = rootMounts.begin();
    auto other = named.begin();
    while (root != rootMounts.end() || other != named.end())
    {
        if (other == named.end() || (root != rootMounts.end() && *root < *other))
            consider (*root++);
        else
            consider (*other++);
    }
    return best;
}

NetworkPath::Mount NetworkPath::findMount (const juce::String& mountInfoText, const juce::String& absolutePath)
{
    const auto mounts = parseMountInfo (mountInfoText);
    const auto* mount = longestMountOf (mounts, absolutePath.toStdString());
    if (mount == nullptr)
        return { "/", {} };
    return { juce::String::fromUTF8 (mount->point.c_str()), juce::String::fromUTF8 (mount->type.c_str()) };
}

namespace
{
/** The mount holding the path, with its statfs f_type (probed once per
    mount, then cached); false when it could not be learnt. */
bool mountTypeOf (const juce::String& path, std::string& mountType, juce::int64& fsType)
{
    if (! path.startsWithChar ('/'))
        return false;

    const auto mounts = currentMounts();
    const auto* mount = longestMountOf (*mounts, path.toStdString());
    const std::string mountPoint = mount != nullptr ? mount->point : "/";
    mountType = mount != nullptr ? mount->type : "";

    {
        std::lock_guard<std::mutex> guard (cache().lock);
        auto found = cache().typeByMount.find (mountPoint);
        if (found != cache().typeByMount.end())
        {
            fsType = found->second;
            return true;
        }
    }

    // The probe runs outside the lock: it can block on a stalled server, and
    // two threads probing one mount store the same answer.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    struct statfs info {};
    const bool probed = ::statfs (mountPoint.c_str(), &info) == 0;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (elapsed >= 20.0)
        juce::Logger::writeToLog ("[timing] drive-probe " + juce::String::fromUTF8 (mountPoint.c_str()) + " "
                                  + juce::String (juce::roundToInt (elapsed)) + " ms");

    if (! probed)
        return false; // not cached: the next call may learn more

    fsType = (juce::int64) (juce::uint32) info.f_type;
    std::lock_guard<std::mutex> guard (cache().lock);
    cache().typeByMount[mountPoint] = fsType;
    return true;
}
} // namespace

bool NetworkPath::isNetworkPath (const juce::String& path)
{
    std::string mountType;
    juce::int64 fsType = 0;
    return mountTypeOf (path, mountType, fsType)
        && isNetworkFileSystemType (fsType, juce::String::fromUTF8 (mountType.c_str()));
}

bool NetworkPath::isKernelLocalPath (const juce::String& path)
{
    std::string mountType;
    juce::int64 fsType = 0;
    return mountTypeOf (path, mountType, fsType) && fsType != fuseType
        && ! isNetworkFileSystemType (fsType, juce::String::fromUTF8 (mountType.c_str()));
}
bool NetworkPath::isMemoryPath (const juce::String& path)
{
    std::string mountType;
    juce::int64 fsType = 0;
    return mountTypeOf (path, mountType, fsType) && (fsType == tmpfsType || fsType == ramfsType);
}
} // namespace corvane::platform
