#pragma once

// The user's folders as the freedesktop base-directory and user-dirs rules
// name them. Every process of the suite finds its data through these, so the
// tests can move the whole world by pointing HOME and XDG_* elsewhere.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct XdgFolders
{
    /** $XDG_DATA_HOME, else ~/.local/share: the root of per-user local data. */
    static juce::File dataHome();

    /** $XDG_CACHE_HOME, else ~/.cache: files that may be thrown away. */
    static juce::File cacheHome();

    /** $XDG_CONFIG_HOME, else ~/.config: the closest thing to a roaming profile. */
    static juce::File configHome();

    /** The user's music, downloads and desktop folders: $XDG_MUSIC_DIR (etc.),
        else the entry of "$XDG_CONFIG_HOME/user-dirs.dirs", else ~/Music,
        ~/Downloads, ~/Desktop. The folder may not exist. */
    static juce::File musicFolder();
    static juce::File downloadsFolder();
    static juce::File desktopFolder();

    /** Where the suite writes reports for the user to find: the downloads
        folder when it exists, or when the user's XDG settings name it (it is
        created then); else the desktop folder when it exists; else the
        downloads folder, created. May create a folder; the result may still
        be missing when that failed, and the write then says where it could
        not write. */
    static juce::File reportsFolder();

    /** $TMPDIR, else /tmp. */
    static juce::File temporaryFolder();

    /** $XDG_RUNTIME_DIR when it is set and usable, else "corvane-<uid>" in
        the temporary folder, created owner-only, when it is a real folder of
        this user; else "corvane-runtime" in $XDG_CACHE_HOME (~/.cache).
        Holds lock files. */
    static juce::File runtimeFolder();

    /** The home folder: $HOME, else the password database's entry. */
    static juce::File homeFolder();
};
} // namespace corvane::platform
