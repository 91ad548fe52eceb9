/*
 * Answers from file metadata without opening the file, so the check itself cannot block on a FIFO;
 * a path that cannot be examined gives false.
 */
#include "platform/files/RegularFile.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
bool RegularFile::isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool RegularFile::isRegularFileOfAtMost (const juce::File& file, std::int64_t maxBytes)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    // A file of exactly maxBytes passes. The size alone would not do, since a FIFO or device can
    // report 0 bytes.
    return S_ISREG (info.st_mode) && (std::int64_t) info.st_size <= maxBytes;
}

bool RegularFile::isOwnRegularFileInside (const juce::File& file, const juce::File& folder)
{
    char realFile[PATH_MAX] {};
    char realFolder[PATH_MAX] {};
    if (::realpath (file.getFullPathName().toRawUTF8(), realFile) == nullptr
        || ::realpath (folder.getFullPathName().toRawUTF8(), realFolder) == nullptr)
        return false;

    const auto resolved = juce::String::fromUTF8 (realFile);
    // The slash put back after trimming keeps "/data/LoopsX/a" out of "/data/Loops", and a folder
    // "/" gives "/" rather than "//", which no resolved path starts with.
    const auto inside = juce::String::fromUTF8 (realFolder).trimCharactersAtEnd ("/") + "/";
    if (! resolved.startsWith (inside))
        return false;

    struct stat info {};
    if (::stat (realFile, &info) != 0)
        return false;
    return S_ISREG (info.st_mode) && info.st_uid == ::getuid();
}
} // namespace corvane::platform
