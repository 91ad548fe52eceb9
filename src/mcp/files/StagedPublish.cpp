/*
 * Publishes a file by copy, check and refusing rename, all under one lock per output folder. The
 * rename itself is the test for a taken name, so there is no earlier existence check to go stale.
 * When the name is taken, an identical file counts as done; otherwise the policy picks between
 * reporting the collision and trying random alternatives.
 */
#include "mcp/files/StagedPublish.h"

#include "mcp/files/FileChecks.h"
#include "platform/NamedLock.h"
#include "platform/files/NoReplaceRename.h"

namespace corvane::mcp
{
namespace
{
using corvane::platform::NoReplaceRename;

constexpr int maxAlternativeNames = 32;

/** Deletes the staged copy on every way out of a publish. */
struct StagedFileGuard
{
    juce::File file;
    ~StagedFileGuard()
    {
        // After a successful rename nothing is left under the staged name, so this does nothing
        // then.
        if (file != juce::File() && file.existsAsFile())
            file.deleteFile();
    }
};
} // namespace

juce::String publishLockName (const juce::File& outDir)
{
    // Hashing gives a fixed-length name without slashes. The path's text decides the lock, so pass
    // the resolved folder from prepareOutDir: a link to the same folder would give another lock.
    return "corvane_varexport_" + hashText (outDir.getFullPathName());
}

bool stageOutput (const juce::File& source, const juce::File& outDir, const juce::String& expectedHash,
                  juce::File& staged, juce::String& error)
{
    // The ending ".mid" is what lets the copy through validateSeedFile's extension test. Staging
    // in outDir itself keeps the later rename within one folder.
    staged = outDir.getChildFile ("." + juce::Uuid().toDashedString() + ".cvwtmp.mid");
    staged.deleteFile();
    if (! source.copyFileTo (staged))
    {
        staged.deleteFile();
        error = "could not stage temp file in out_dir";
        return false;
    }
    juce::String reason;
    if (! validateSeedFile (staged, reason))
    {
        staged.deleteFile();
        error = "staged output invalid (" + reason + ")";
        return false;
    }
    if (hashFileContents (staged) != expectedHash)
    {
        staged.deleteFile();
        error = "staged output hash mismatch (copy corrupted)";
        return false;
    }
    return true;
}

PublishResult publishOutput (const juce::File& source, const juce::File& outDir, const juce::String& fileName,
                             const juce::String& expectedHash, CollisionPolicy policy)
{
    // status starts as failed, so the early returns set just the error.
    PublishResult result;

    corvane::platform::NamedLock lock (publishLockName (outDir));
    const corvane::platform::ScopedNamedLock held (lock, publishLockTimeoutMs);
    if (! held.isLocked())
    {
        result.error = "out_dir busy (could not acquire publish lock)";
        return result;
    }

    // Declared after the lock, hence destroyed first: the staged copy is cleared away before
    // another publisher gets in.
    StagedFileGuard staged;
    if (! stageOutput (source, outDir, expectedHash, staged.file, result.error))
        return result;

    const auto target = outDir.getChildFile (fileName);
    const auto moved = NoReplaceRename::rename (staged.file, target);
    if (moved == NoReplaceRename::Outcome::renamed)
    {
        result.status = PublishResult::published;
        result.path = target.getFullPathName();
        return result;
    }
    if (moved == NoReplaceRename::Outcome::failed)
    {
        result.error = "could not publish (rename failed): " + target.getFullPathName();
        return result;
    }

    // Equal hashes alone do not prove equal content, so the bytes are compared last. A folder
    // holding the name fails existsAsFile and counts as a collision.
    if (target.existsAsFile() && hashFileContents (target) == expectedHash
        && target.getSize() == staged.file.getSize() && filesIdentical (target, staged.file))
    {
        result.status = PublishResult::alreadyPresent;
        result.path = target.getFullPathName();
        return result;
    }

    if (policy == CollisionPolicy::reportCollision)
    {
        result.status = PublishResult::nameCollision;
        result.path = target.getFullPathName();
        return result;
    }

    // A refused rename leaves the staged copy in place, so each try reuses it. "song.mid" becomes
    // a name like "song__1a2b3c4d.mid"; after 32 taken names the result is failed.
    for (int attempt = 0; attempt < maxAlternativeNames; ++attempt)
    {
        const auto alternative = outDir.getChildFile (target.getFileNameWithoutExtension() + "__"
                                                      + juce::Uuid().toDashedString().substring (0, 8) + ".mid");
        const auto altMoved = NoReplaceRename::rename (staged.file, alternative);
        if (altMoved == NoReplaceRename::Outcome::renamed)
        {
            result.status = PublishResult::published;
            result.path = alternative.getFullPathName();
            return result;
        }
        if (altMoved == NoReplaceRename::Outcome::failed)
        {
            result.error = "could not publish (alt rename failed): " + alternative.getFullPathName();
            return result;
        }
    }
    result.error = "could not find a free alt name in out_dir";
    return result;
}
} // namespace corvane::mcp
