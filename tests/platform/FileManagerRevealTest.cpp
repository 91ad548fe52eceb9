// Showing a file in the file manager: the D-Bus call first, the folder with
// xdg-open when no file manager answers, each path one argument.

#include "platform/FileManagerReveal.h"

#include <gtest/gtest.h>

namespace FileManagerRevealTest
{
using namespace corvane::platform;

/** A stand-in program that writes its arguments one per line and exits with
    the given code. The lines go to a side file that is then renamed, so the
    output appears whole or not at all (the caller may not wait for it). */
juce::File writeRecorder (const juce::File& folder, const juce::String& name, const juce::File& output, int exitCode)
{
    auto script = folder.getChildFile (name);
    const auto partial = output.getFullPathName() + ".partial";
    script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + partial
                                + "'\nmv '" + partial + "' '" + output.getFullPathName() + "'\nexit "
                                + juce::String (exitCode) + "\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    return script;
}

juce::StringArray waitForLines (const juce::File& output)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! output.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    return juce::StringArray::fromLines (output.loadFileAsString().trimEnd());
}

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("reveal");
};

TEST (FileManagerReveal, aFileWithQuotesAndDashesReachesTheFileManagerAsOneEncodedArgument)
{
    Folder tmp;
    const auto music = tmp.folder.getChildFile ("my, music");
    ASSERT_TRUE (music.createDirectory());
    const auto file = music.getChildFile ("a\" --x.mid");
    ASSERT_TRUE (file.create());
    const auto dbusOut = tmp.folder.getChildFile ("dbus.txt"), openOut = tmp.folder.getChildFile ("open.txt");

    FileManagerPrograms programs;
    programs.dbusSend = writeRecorder (tmp.folder, "fake-dbus", dbusOut, 0).getFullPathName();
    programs.opener = writeRecorder (tmp.folder, "fake-open", openOut, 0).getFullPathName();

    EXPECT_EQ (revealInFileManager (file.getFullPathName(), programs), RevealOutcome::fileSelected);
    const auto args = waitForLines (dbusOut);
    EXPECT_TRUE (args.contains ("org.freedesktop.FileManager1.ShowItems"));
    const auto uri = "array:string:file://" + music.getFullPathName().replace (" ", "%20").replace (",", "%2C")
                   + "/a%22%20--x.mid";
    EXPECT_TRUE (args.contains (uri)) << args.joinIntoString ("|");
    EXPECT_FALSE (args.contains ("--x.mid"));
    EXPECT_FALSE (openOut.exists());
}

TEST (FileManagerReveal, withoutAFileManagerTheFolderOpensAsOneArgument)
{
    Folder tmp;
    const auto music = tmp.folder.getChildFile ("a\" --x");
    ASSERT_TRUE (music.createDirectory());
    const auto file = music.getChildFile ("b.mid");
    ASSERT_TRUE (file.create());
    const auto dbusOut = tmp.folder.getChildFile ("dbus.txt"), openOut = tmp.folder.getChildFile ("open.txt");

    FileManagerPrograms programs;
    programs.dbusSend = writeRecorder (tmp.folder, "fake-dbus", dbusOut, 1).getFullPathName();
    programs.opener = writeRecorder (tmp.folder, "fake-open", openOut, 0).getFullPathName();
    EXPECT_EQ (revealInFileManager (file.getFullPathName(), programs), RevealOutcome::folderOpened);
    EXPECT_EQ (waitForLines (openOut), juce::StringArray (music.getFullPathName()));

    // A folder opens itself; a missing file its nearest existing folder.
    openOut.deleteFile();
    EXPECT_EQ (revealInFileManager (music.getChildFile ("gone/c.mid").getFullPathName(), programs),
               RevealOutcome::folderOpened);
    EXPECT_EQ (waitForLines (openOut), juce::StringArray (music.getFullPathName()));

    programs.dbusSend = "/nonexistent/dbus-send";
    openOut.deleteFile();
    EXPECT_EQ (revealInFileManager (file.getFullPathName(), programs), RevealOutcome::folderOpened);
    EXPECT_EQ (waitForLines (openOut), juce::StringArray (music.getFullPathName()));

    // xdg-open with no file manager to hand the folder to exits non-zero (3
    // or 4): the folder was not opened, and the caller must hear of it.
    for (const int noApplication : { 3, 4 })
    {
        programs.opener = writeRecorder (tmp.folder, "fake-open-" + juce::String (noApplication), openOut, noApplication)
                              .getFullPathName();
        openOut.deleteFile();
        EXPECT_EQ (revealInFileManager (file.getFullPathName(), programs), RevealOutcome::failed) << noApplication;
        EXPECT_EQ (waitForLines (openOut), juce::StringArray (music.getFullPathName()));
    }

    EXPECT_EQ (revealInFileManager ({}, programs), RevealOutcome::failed);
    EXPECT_EQ (revealInFileManager ("relative/x.mid", programs), RevealOutcome::failed);
}
} // namespace FileManagerRevealTest
