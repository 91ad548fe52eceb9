// "Show in file manager" records its action with the file's name kept out of
// sinks that may upload, and names the file after its last "/".

#include "ui/widgets/helpers/RevealPath.h"

#include "foundation/CorvaneActivity.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace reveal_path_test
{
using namespace CorvaneActivity;

// Sends one reveal through two sinks that differ only in mayUpload(). Both must receive the
// "file.reveal" event, but the uploading one gets it with empty keys and values.
TEST (RevealPath, theRevealEventKeepsTheFileNameFromUploadingSinks)
{
    struct Recorder final : Sink
    {
        explicit Recorder (bool sendsUploads) : uploads (sendsUploads) {}
        void onEvent (const Event& e, juce::int64) override
        {
            if (e.name == "file.reveal")
                seen.push_back (e);
        }
        bool mayUpload() const override { return uploads; }
        bool uploads;
        std::vector<Event> seen;
    };

    corvane::test::ScopedTestHome home;
    Recorder local (false), uploading (true);
    addSink (&local);
    addSink (&uploading);
    // Shared with the reveal's thread, which may still signal it after a failed wait.
    auto finished = std::make_shared<juce::WaitableEvent>();
    // Neither path exists, so both ways of opening a file manager fail and no real one appears on
    // the machine running the test.
    corvane::platform::FileManagerPrograms programs;
    programs.dbusSend = "/nonexistent/dbus-send";
    programs.opener = "/nonexistent/xdg-open";
    revealPathInFileManager ("/home/ann/Secret Demo.mid", [finished] (auto) { finished->signal(); }, programs);
    // Removed before the wait, so the event has to be recorded during the call itself and not
    // later by the reveal's thread. It also keeps the sink list from holding pointers to these
    // locals once the test returns.
    removeSink (&uploading);
    removeSink (&local);
    EXPECT_TRUE (finished->wait (10000));

    ASSERT_EQ (local.seen.size(), 1u);
    EXPECT_EQ (local.seen[0].detail, "Revealed in file browser");
    EXPECT_EQ (local.seen[0].values, juce::StringArray ("Secret Demo.mid"));
    ASSERT_EQ (uploading.seen.size(), 1u);
    EXPECT_TRUE (uploading.seen[0].keys.isEmpty());
    EXPECT_TRUE (uploading.seen[0].values.isEmpty());

    EXPECT_EQ (fileNameOfRevealedPath ("/a/b/c.mid"), "c.mid");
    EXPECT_EQ (fileNameOfRevealedPath ("c.mid"), "c.mid");
}
// Looks at direct children only and returns the first match, or nullptr when no dialog is up.
CorvaneMessageDialog* dialogOver (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            return dialog;
    return nullptr;
}

// A small shell script stands in for the opener. Its exit code decides the case: 3 must bring up a
// dialog over the window, 0 must leave the window without one.
TEST (RevealPath, aRevealNoFileManagerCouldShowIsSaidOverTheWindow)
{
    corvane::test::ScopedTestHome home;
    const juce::File tmp = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("reveal-say");
    ASSERT_TRUE (tmp.createDirectory());
    const auto file = tmp.getChildFile ("Ballad 60 bpm Em.mid");
    ASSERT_TRUE (file.create());
    const auto opener = tmp.getChildFile ("opener");

    struct Case { const char* what; int openerExit; bool said; };
    for (const auto& c : { Case { "no file manager (xdg-open exits 3)", 3, true },
                           Case { "the folder opened", 0, false } })
    {
        // The script has to start with the bytes "#!" and use bare "\n" endings. A byte order
        // mark, or a "\r" after "/bin/sh", would stop the system from finding the interpreter.
        opener.replaceWithText ("#!/bin/sh\ntouch '" + tmp.getFullPathName() + "/ran'\nexit " + juce::String (c.openerExit) + "\n",
                                 false, false, "\n");
        opener.setExecutePermission (true);
        // Clears the mark left by the previous case, which would otherwise end the wait below
        // before this case's script had run.
        tmp.getChildFile ("ran").deleteFile();
        juce::Component window;
        window.setSize (600, 400);
        corvane::platform::FileManagerPrograms programs;
        programs.dbusSend = "/nonexistent/dbus-send";
        programs.opener = opener.getFullPathName();
        revealPathInFileManagerOrSay (file.getFullPathName(), &window, programs);
        // The mark only proves that the script started; its exit code is still to be reported.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return tmp.getChildFile ("ran").exists(); }, 10000)) << c.what;
        // The outcome comes back through the message queue: let it arrive.
        corvane::test::pumpUntil ([&] { return dialogOver (window) != nullptr; }, c.said ? 10000 : 500);
        // When no dialog is expected, the wait above uses up its full 500 ms, giving a wrong one
        // time to show.
        auto* dialog = dialogOver (window);
        ASSERT_EQ (dialog != nullptr, c.said) << c.what;
        if (dialog != nullptr)
        {
            EXPECT_TRUE (dialog->getMessageLabel().getText().contains ("No file manager could show \"Ballad 60 bpm Em.mid\""));
            EXPECT_TRUE (dialog->getMessageLabel().getText().contains (file.getFullPathName()));
            // Closes the dialog and waits for it to leave while its window still exists.
            dialog->getFirstButton().triggerClick();
            corvane::test::pumpUntil ([&] { return dialogOver (window) == nullptr; }, 5000);
        }
    }
    tmp.deleteRecursively();
}
} // namespace reveal_path_test
