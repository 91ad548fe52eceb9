/*
 * Shows a path in the desktop's file manager, trying the most precise way first. An existing file
 * is offered over D-Bus to be selected; if that fails, or the path is a folder or missing, the
 * nearest existing folder is opened through openWithDesktopAndWait.
 */
#include "platform/FileManagerReveal.h"

#include "platform/DesktopOpen.h"

namespace corvane::platform
{
// Works on the path's bytes, so a space becomes %20 and a two-byte character two escapes. Slashes
// stay as separators, while a comma turns into %2C, which matters because dbus-send splits array
// elements at commas.
juce::String fileUriOf (const juce::File& file)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String uri ("file://");
    const auto utf8 = file.getFullPathName().toStdString();
    for (const char byte : utf8)
    {
        // Unsigned, since a negative char would index outside the hex table.
        const auto c = static_cast<unsigned char> (byte);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            uri << (char) c;
        else
            uri << '%' << hex[c >> 4] << hex[c & 15];
    }
    return uri;
}

namespace
{
bool showItemOverDbus (const juce::File& file, const FileManagerPrograms& programs)
{
    // Asking for the reply makes dbus-send wait for the answer, so its exit code tells whether the
    // call succeeded.
    juce::StringArray args { programs.dbusSend,
                             "--session",
                             "--print-reply",
                             "--reply-timeout=" + juce::String (programs.dbusTimeoutMs),
                             "--dest=org.freedesktop.FileManager1",
                             "--type=method_call",
                             "/org/freedesktop/FileManager1",
                             "org.freedesktop.FileManager1.ShowItems",
                             "array:string:" + fileUriOf (file),
                             "string:" };
    juce::ChildProcess child;
    if (! child.start (args, 0))
        return false;
    // The extra second lets dbus-send reach its own reply timeout first; the kill is for a process
    // that hangs beyond that.
    if (! child.waitForProcessToFinish (programs.dbusTimeoutMs + 1000))
    {
        child.kill();
        return false;
    }
    return child.getExitCode() == 0;
}

// Climbs until a folder exists: with only /a present, /a/b/c gives /a. The root is its own parent,
// which ends the loop.
juce::File nearestExistingFolder (juce::File file)
{
    while (! file.isDirectory())
    {
        const auto parent = file.getParentDirectory();
        if (parent == file)
            return {};
        file = parent;
    }
    return file;
}
} // namespace

RevealOutcome revealInFileManager (const juce::String& path, const FileManagerPrograms& programs)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return RevealOutcome::failed;
    const juce::File target (path);

    if (target.existsAsFile() && showItemOverDbus (target, programs))
        return RevealOutcome::fileSelected;

    // A file whose D-Bus call failed also lands here and gets its containing folder opened,
    // without a selection.
    const auto folder = target.isDirectory() ? target : nearestExistingFolder (target.getParentDirectory());
    // xdg-open starts even where no file manager is installed and only its
    // exit status says so: wait for it, so the failure can be told.
    if (folder == juce::File() || ! openWithDesktopAndWait (folder.getFullPathName(), programs.openerWaitMs, programs.opener))
        return RevealOutcome::failed;
    return RevealOutcome::folderOpened;
}
} // namespace corvane::platform
