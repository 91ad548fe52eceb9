#include "TestEnvironment.h"

#include <cstdlib>

namespace corvane::test
{
namespace
{
const char* const homeVariables[] = { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_MUSIC_DIR",
                                      "XDG_DOWNLOAD_DIR", "XDG_DESKTOP_DIR", "TMPDIR" };

juce::File& processHome()
{
    static juce::File home;
    return home;
}
} // namespace

juce::File processTestHome() { return processHome(); }

void pointHomeAt (const juce::File& root)
{
    root.createDirectory();
    auto setTo = [] (const char* name, const juce::File& dir)
    {
        dir.createDirectory();
        ::setenv (name, dir.getFullPathName().toRawUTF8(), 1);
    };
    setTo ("HOME", root);
    setTo ("XDG_DATA_HOME", root.getChildFile (".local/share"));
    setTo ("XDG_CONFIG_HOME", root.getChildFile (".config"));
    setTo ("XDG_CACHE_HOME", root.getChildFile (".cache"));
    setTo ("XDG_STATE_HOME", root.getChildFile (".local/state"));
    // The user-dirs file would name Music, Downloads and Desktop; tests use
    // the plain variables so that no file in the real home is consulted.
    ::unsetenv ("XDG_MUSIC_DIR");
    ::unsetenv ("XDG_DOWNLOAD_DIR");
    ::unsetenv ("XDG_DESKTOP_DIR");
    auto runtime = root.getChildFile ("runtime-dir");
    runtime.createDirectory();
    runtime.setExecutePermission (true);
    ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    // Work folders in the temporary folder (the generators' scratch space)
    // would otherwise be shared by every test process ctest runs at once.
    setTo ("TMPDIR", root.getChildFile ("tmp"));
}

void setProcessTestHome (const juce::File& home)
{
    processHome() = home;
    pointHomeAt (home);
}

ScopedTestHome::ScopedTestHome()
{
    for (auto* name : homeVariables)
        if (auto* value = std::getenv (name))
            previous.set (name, value);

    root = processTestHome().getNonexistentChildFile ("home", "", false);
    pointHomeAt (root);
}

ScopedTestHome::~ScopedTestHome()
{
    for (auto* name : homeVariables)
    {
        if (previous.containsKey (name))
            ::setenv (name, previous[name].toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
    root.deleteRecursively();
}

juce::File ScopedTestHome::dataHome() const { return root.getChildFile (".local/share"); }
juce::File ScopedTestHome::configHome() const { return root.getChildFile (".config"); }

juce::File fixturesFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("fixtures");
}
} // namespace corvane::test
