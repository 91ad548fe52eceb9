#include "platform/XdgFolders.h"

#include "platform/ExternalText.h"
#include "platform/files/OwnerOnly.h"

#include <cstring>
#include <string>
#include <string_view>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
juce::String environment (const char* name)
{
    if (auto* value = std::getenv (name))
        return juce::String::fromUTF8 (value);
    return {};
}

// Base-directory variables only count when they hold an absolute path.
juce::File absoluteFromEnvironment (const char* name)
{
    auto value = environment (name);
    if (value.startsWithChar ('/'))
        return juce::File (value);
    return {};
}

juce::String expandHome (juce::String value)
{
    if (value == "$HOME" || value.startsWith ("$HOME/"))
        return XdgFolders::homeFolder().getFullPathName() + value.substring (5);
    if (value == "${HOME}" || value.startsWith ("${HOME}/"))
        return XdgFolders::homeFolder().getFullPathName() + value.substring (7);
    return value;
}

// Reads one XDG_<key>_DIR entry of user-dirs.dirs ("XDG_MUSIC_DIR="$HOME/Music"").
// The file is the user's text: its lines are checked as UTF-8 (ExternalText),
// and an entry whose bytes are not well-formed names no folder this program
// can hold as a path, so it counts as absent.
juce::File userDirFromConfig (const juce::String& key)
{
    constexpr juce::int64 largestUserDirsFile = 1 << 20;
    auto file = XdgFolders::configHome().getChildFile ("user-dirs.dirs");
    if (! file.existsAsFile() || file.getSize() > largestUserDirsFile)
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    const auto prefix = ("XDG_" + key + "_DIR=").toStdString();
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    for (size_t start = 0; start < size;)
    {
        const auto* newline = static_cast<const char*> (std::memchr (data + start, '\n', size - start));
        const size_t end = newline != nullptr ? (size_t) (newline - data) : size;
        const std::string_view rawLine (data + start, end - start);
        start = end + 1;

        // Leading blanks, as the shell reads the file.
        const auto first = rawLine.find_first_not_of (" \t");
        if (first == std::string_view::npos || rawLine.compare (first, prefix.size(), prefix) != 0)
            continue;
        if (! ExternalText::isValidUtf8 (rawLine.data(), rawLine.size()))
            continue;
        const auto line = juce::String::fromUTF8 (rawLine.data(), (int) rawLine.size()).trim();
        auto value = expandHome (line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
        if (value.startsWithChar ('/'))
            return juce::File (value);
    }
    return {};
}

// A folder (not a symbolic link to one) that belongs to this user.
bool isOwnRealFolder (const juce::File& folder)
{
    struct stat info {};
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid();
}

juce::File cacheHomeOrDefault()
{
    auto dir = absoluteFromEnvironment ("XDG_CACHE_HOME");
    return dir != juce::File() ? dir : XdgFolders::homeFolder().getChildFile (".cache");
}

/** The folder the user's XDG settings name for `key` (the variable, else the
    entry of user-dirs.dirs); an invalid File when they name none. */
juce::File namedUserDir (const juce::String& key)
{
    const auto variable = "XDG_" + key + "_DIR";
    auto fromEnvironment = expandHome (environment (variable.toRawUTF8()));
    if (fromEnvironment.startsWithChar ('/'))
        return juce::File (fromEnvironment);
    return userDirFromConfig (key);
}

juce::File userDir (const juce::String& key, const char* fallbackName)
{
    const auto named = namedUserDir (key);
    return named != juce::File() ? named : XdgFolders::homeFolder().getChildFile (fallbackName);
}
} // namespace

juce::File XdgFolders::homeFolder()
{
    auto home = environment ("HOME");
    if (home.startsWithChar ('/'))
        return juce::File (home);
    if (auto* entry = ::getpwuid (::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return juce::File (juce::String::fromUTF8 (entry->pw_dir));
    return juce::File ("/");
}

juce::File XdgFolders::dataHome()
{
    auto dir = absoluteFromEnvironment ("XDG_DATA_HOME");
    return dir != juce::File() ? dir : homeFolder().getChildFile (".local/share");
}

juce::File XdgFolders::cacheHome()
{
    return cacheHomeOrDefault();
}

juce::File XdgFolders::configHome()
{
    auto dir = absoluteFromEnvironment ("XDG_CONFIG_HOME");
    return dir != juce::File() ? dir : homeFolder().getChildFile (".config");
}

juce::File XdgFolders::musicFolder() { return userDir ("MUSIC", "Music"); }
juce::File XdgFolders::downloadsFolder() { return userDir ("DOWNLOAD", "Downloads"); }
juce::File XdgFolders::desktopFolder() { return userDir ("DESKTOP", "Desktop"); }

juce::File XdgFolders::reportsFolder()
{
    const auto downloads = downloadsFolder();
    if (downloads.isDirectory())
        return downloads;
    // A downloads folder the user's settings name is theirs: made when it is
    // missing, as a file manager or browser would.
    if (namedUserDir ("DOWNLOAD") != juce::File() && downloads.createDirectory().wasOk() && downloads.isDirectory())
        return downloads;
    if (const auto desktop = desktopFolder(); desktop.isDirectory())
        return desktop;
    // Neither exists: the downloads folder the dialogs promise, made now,
    // rather than the home folder nobody would look in.
    downloads.createDirectory();
    return downloads;
}

juce::File XdgFolders::temporaryFolder()
{
    auto dir = absoluteFromEnvironment ("TMPDIR");
    return dir != juce::File() ? dir : juce::File ("/tmp");
}

juce::File XdgFolders::runtimeFolder()
{
    auto dir = absoluteFromEnvironment ("XDG_RUNTIME_DIR");
    if (dir != juce::File() && dir.isDirectory() && ::access (dir.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0)
        return dir;

    // Anybody can create this name in the shared temporary folder first, so
    // it is used only when it is a real folder (no symbolic link) of ours;
    // otherwise lock files could be planted or redirected by another user.
    auto fallback = temporaryFolder().getChildFile ("corvane-" + juce::String ((int) ::getuid()));
    fallback.createDirectory();
    if (isOwnRealFolder (fallback) && OwnerOnly::createFolder (fallback))
        return fallback;

    auto cached = cacheHomeOrDefault().getChildFile ("corvane-runtime");
    OwnerOnly::createFolder (cached);
    return cached;
}
} // namespace corvane::platform
