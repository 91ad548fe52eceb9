#pragma once

// Showing a file in the user's file manager: the file manager's D-Bus
// interface (org.freedesktop.FileManager1.ShowItems) selects the file in its
// folder; where no file manager answers, the folder opens with xdg-open.
//
// Every program gets the path inside one argument of its argument vector;
// no shell ever reads it, so quotes, spaces or "--" in a file name stay part
// of the name. The D-Bus call carries the path as a percent-encoded file URI
// (a "," would otherwise split dbus-send's array).

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct FileManagerPrograms
{
    juce::String dbusSend = "dbus-send";
    juce::String opener = "xdg-open";
    /** How long the D-Bus call may take before the folder is opened instead. */
    int dbusTimeoutMs = 5000;
    /** How long xdg-open may take to say it found no application; one still
        running after that counts as having opened the folder. */
    int openerWaitMs = 5000;
};

enum class RevealOutcome
{
    fileSelected,   // the file manager showed the file
    folderOpened,   // the folder (or the nearest existing parent) was opened
    failed          // empty path, or neither program could show it (no file manager)
};

/** "file:///..." with everything but letters, digits, "-._~/" escaped. */
juce::String fileUriOf (const juce::File& file);

/** Blocks until the D-Bus call answers (at most dbusTimeoutMs): call it off
    the message thread. A folder is opened itself; a file is shown selected,
    else its folder opens; a missing path opens its nearest existing parent. */
RevealOutcome revealInFileManager (const juce::String& path, const FileManagerPrograms& programs = {});
} // namespace corvane::platform
