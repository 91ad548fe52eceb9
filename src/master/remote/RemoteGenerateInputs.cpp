/*
 * Vets a source file and an output folder before the generators read the one and write into the
 * other. Each check is a chain in which the first failure fills reason and skips the rest, and the
 * answer is whether reason stayed empty. A caller must therefore pass in an empty reason, or
 * leftover text counts as a failure. Only prepareOutputFolder changes the disk, when it creates a
 * missing folder.
 */
#include "master/remote/RemoteGenerateInputs.h"

#include "analysis/read/RobustMidiLoader.h"
#include "platform/files/OwnerOnly.h"
#include "platform/files/RegularFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace RemoteGenerateInputs
{
namespace
{
/** Whether the nearest existing folder on the path is where the path says,
    so that creating the rest cannot land somewhere a link points to. */
bool leadsNowhereElse (const juce::File& folder)
{
    // Climbs to the first ancestor that exists and compares it with its resolved path. If /a/link
    // points to /b, then /a/link/new/x stops at /a/link, which resolves to /b, so the answer is
    // false.
    auto existing = folder;
    while (! existing.exists() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    char resolved[PATH_MAX];
    if (::realpath (existing.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return false;
    return juce::String::fromUTF8 (resolved) == existing.getFullPathName();
}
} // namespace

bool checkSeedFile (const juce::File& file, juce::String& reason)
{
    const auto path = file.getFullPathName();
    if (! path.startsWithChar ('/'))
        reason = "seed_path must be an absolute path";
    else if (! file.exists())
        reason = "seed_path does not exist";
    // Before anything opens it: a FIFO would block the reader, a device feed it forever.
    else if (! corvane::platform::RegularFile::isRegularFileOfAtMost (file, maxSeedBytes))
        reason = file.existsAsFile() && file.getSize() > maxSeedBytes ? "seed_path exceeds 5 MiB"
                                                                      : "seed_path is not a regular file";
    else if (const auto ext = file.getFileExtension().toLowerCase(); ext != ".mid" && ext != ".midi" && ext != ".kar")
        reason = "seed_path is not a .mid/.midi/.kar file";
    else if (file.getSize() < 1)
        reason = "seed_path is empty";
    else
    {
        // The parsed content is dropped; only whether the loader succeeds counts.
        juce::MidiFile scratch;
        if (! loadMidiFileWithRecovery (file, scratch, false).ok)
            reason = "seed_path is not parseable as MIDI";
    }
    return reason.isEmpty();
}

bool prepareOutputFolder (const juce::File& folder, juce::String& reason)
{
    const auto path = folder.getFullPathName();
    if (! path.startsWithChar ('/'))
    {
        reason = "out_dir must be an absolute path";
        return false;
    }

    // lstat describes a link itself, where stat would describe its target, so even a link to a
    // proper folder is refused. It runs again after a creation because the owner check reads
    // status.
    struct stat status {};
    const bool existed = ::lstat (path.toRawUTF8(), &status) == 0;
    if (existed && S_ISLNK (status.st_mode))
        reason = "out_dir is a symbolic link";
    else if (existed && ! S_ISDIR (status.st_mode))
        reason = "out_dir is not a folder";
    else if (! leadsNowhereElse (folder))
        reason = "out_dir leads through a symbolic link";
    else if (! existed
             && (! corvane::platform::OwnerOnly::createFolder (folder) || ::lstat (path.toRawUTF8(), &status) != 0))
        reason = "out_dir cannot be created";
    else if (status.st_uid != ::getuid())
        reason = "out_dir is not owned by this user";
    return reason.isEmpty();
}
} // namespace RemoteGenerateInputs
