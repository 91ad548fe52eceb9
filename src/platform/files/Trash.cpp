#include "platform/files/Trash.h"

#include "platform/XdgFolders.h"
#include "platform/files/FileSync.h"
#include "platform/files/NoReplaceRename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
juce::String trashName (const juce::File& file, int attempt)
{
    if (attempt <= 1)
        return file.getFileName();
    const auto extension = file.getFileExtension();
    return file.getFileNameWithoutExtension() + "." + juce::String (attempt) + extension;
}

juce::String deletionDate (juce::Time now)
{
    return now.formatted ("%Y-%m-%dT%H:%M:%S");
}

/** A missing trash folder is made owner-only; one that exists is left as it
    is, so a trash the user or the desktop set up keeps its modes, and no
    mode change can reach through a link to somewhere else. */
bool makeMissingTrashFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return false;
    if (::mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU) == 0)
        return true;
    return errno == EEXIST && folder.isDirectory();   // made meanwhile by another process
}

/** Creates the info file only when the name is free (O_EXCL), so two
    processes trashing at once never share a trash name. */
bool reserveInfoFile (const juce::File& info, const juce::String& contents)
{
    const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = FileSync::writeAll (fd, contents.toRawUTF8(), contents.getNumBytesAsUTF8());
    ok = ::fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;
    if (! ok)
        info.deleteFile();
    return ok;
}
} // namespace

juce::File Trash::homeTrash()
{
    return XdgFolders::dataHome().getChildFile ("Trash");
}

juce::String Trash::encodeTrashInfoPath (const juce::String& absolutePath)
{
    juce::String encoded;
    const auto* p = absolutePath.toRawUTF8();
    for (; *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            encoded << (char) c;
        else
            encoded << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return encoded;
}

bool Trash::moveFileToTrash (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    const auto trash = homeTrash();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! makeMissingTrashFolder (trash) || ! makeMissingTrashFolder (files) || ! makeMissingTrashFolder (info))
        return false;

    const auto contents = "[Trash Info]\nPath=" + encodeTrashInfoPath (file.getFullPathName())
                          + "\nDeletionDate=" + deletionDate (juce::Time::getCurrentTime()) + "\n";

    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto name = trashName (file, attempt);
        const auto infoFile = info.getChildFile (name + ".trashinfo");
        const auto target = files.getChildFile (name);
        if (target.exists() || infoFile.exists())
            continue;
        if (! reserveInfoFile (infoFile, contents))
        {
            if (infoFile.exists())
                continue; // taken meanwhile by someone else
            return false;
        }
        const auto moved = NoReplaceRename::rename (file, target);
        if (moved == NoReplaceRename::Outcome::renamed)
            return true;
        infoFile.deleteFile();
        if (moved != NoReplaceRename::Outcome::targetExists)
            return false;
    }
    return false;
}
} // namespace corvane::platform
