// The Analysis panel's reveal of a file: when no file manager could show it
// (none is installed), a notice over the window says so, as the window's
// other reveals do; a reveal that opened the folder says nothing.

#include "ui/browser/drawer/hosts/ProcessorAnalysisHost.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace processor_analysis_host_test
{
// Looks through the window's direct children and gives the first notice, or null when none is
// open. The pointer is borrowed from the window, so the test asks again after each wait.
CorvaneMessageDialog* dialogOver (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            return dialog;
    return nullptr;
}

TEST (ProcessorAnalysisHost, ARevealNoFileManagerCouldShowIsSaidOverTheWindow)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Walk (take 2).mid");
    ASSERT_TRUE (file.create());
    const auto opener = folder.getChildFile ("opener");

    struct Case
    {
        const char* what;
        int openerExit;
        bool said;
    };
    for (const auto& c : { Case { "no file manager (the opener exits 3)", 3, true }, Case { "the folder opened", 0, false } })
    {
        opener.replaceWithText ("#!/bin/sh\ntouch '" + folder.getFullPathName() + "/ran'\nexit " + juce::String (c.openerExit)
                                    + "\n",
                                false, false, "\n");
        opener.setExecutePermission (true);
        // The first case's marker would otherwise satisfy the second case's wait before its script
        // had run.
        folder.getChildFile ("ran").deleteFile();

        juce::Component window;
        window.setSize (600, 400);
        ProcessorAnalysisHost host (nullptr, nullptr, &window);
        // No program is there, so the reveal has to come down to the script.
        host.revealPrograms.dbusSend = "/nonexistent/dbus-send";
        host.revealPrograms.opener = opener.getFullPathName();
        AnalysisPanelHost& panelHost = host;
        panelHost.revealInFileManager (file.getFullPathName());

        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return folder.getChildFile ("ran").exists(); }, 10000)) << c.what;
        // The marker is written before the script exits, so the notice needs a wait of its own.
        // When none is expected the wait simply runs out, hence the shorter limit.
        corvane::test::pumpUntil ([&] { return dialogOver (window) != nullptr; }, c.said ? 10000 : 500);
        auto* dialog = dialogOver (window);
        ASSERT_EQ (dialog != nullptr, c.said) << c.what;
        if (dialog != nullptr)
        {
            EXPECT_TRUE (dialog->getMessageLabel().getText().contains ("\"Walk (take 2).mid\"")) << c.what;
            // triggerClick only posts the click, so messages must be pumped before the notice can
            // close.
            dialog->getFirstButton().triggerClick();
            corvane::test::pumpUntil ([&] { return dialogOver (window) == nullptr; }, 5000);
        }
    }
}
} // namespace processor_analysis_host_test
