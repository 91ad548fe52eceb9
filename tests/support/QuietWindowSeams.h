#pragma once

// Seams for a browser window under test that should start quietly: a fixed
// clock, no settings overlay, no setup pager, no low-disk check and no
// import prompts. Installed for every window made while the object lives;
// the default seams come back when it goes. A suite that needs seams of
// its own sets them through the second constructor or change(). Header-only; only
// suites that link the browser window include it.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "support/MessagePump.h"
#include "ui/services/StartupPromptPages.h"
#include "ui/services/StartupPromptState.h"

#include <functional>

namespace corvane::test
{
class QuietWindowSeams
{
public:
    QuietWindowSeams()
    {
        seams.clockMs = [] { return 1000.0; };
        seams.prompts.openSettings = [] {};
        seams.prompts.setupPager = &pager;
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    }

    /** The quiet seams with the suite's own changes on top. */
    explicit QuietWindowSeams (const std::function<void (CorvaneBrowseEditor::Seams&)>& edit) : QuietWindowSeams()
    {
        change (edit);
    }

    /** Changes the seams of the windows made from now on. */
    void change (const std::function<void (CorvaneBrowseEditor::Seams&)>& edit)
    {
        edit (seams);
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    }

    ~QuietWindowSeams()
    {
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    QuietWindowSeams (const QuietWindowSeams&) = delete;
    QuietWindowSeams& operator= (const QuietWindowSeams&) = delete;

private:
    struct NoPager final : SetupPagerHost
    {
        bool createPager (const StartupPromptState&, std::function<void (int)>) override { return false; }
        bool enterPagerModal (std::function<void (int)>) override { return false; }
        void showCurrentPage() override {}
        void endPagerModal (int) override {}
        void deletePager() override {}
        bool hasPager() const override { return false; }
    };

    NoPager pager;
    CorvaneBrowseEditor::Seams seams;
};
} // namespace corvane::test
