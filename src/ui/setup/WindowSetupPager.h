#pragma once

// The window's two setup pagers, shown over a parent component (the
// browser window): the first-run pager that StartupPromptPages walks (this
// is its SetupPagerHost), and the plug-in overview alone that the General
// settings open again. The window owns one of these; each pager covers the
// parent's whole area, follows its size and runs modally until its owner
// ends it. Destruction deletes the overview, then the first-run pager.
//
// Message thread only. The overview's posted request is dropped when this
// object, or the window that owns it (ownerDestroyed), is gone by then.

#include "ui/services/StartupPromptPages.h"
#include "ui/setup/SetupPagerOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class WindowSetupPager final : public SetupPagerHost, private juce::ComponentListener
{
public:
    /** The DAW the program runs in, asked each time a pager is made. */
    using HostDetector = std::function<HostInfo()>;

    WindowSetupPager (juce::Component& parent, std::shared_ptr<std::atomic<bool>> ownerDestroyed = {},
                      HostDetector detectHost = {});
    ~WindowSetupPager() override;

    WindowSetupPager (const WindowSetupPager&) = delete;
    WindowSetupPager& operator= (const WindowSetupPager&) = delete;

    // The first-run pager (SetupPagerHost).
    bool createPager (const StartupPromptState& state, std::function<void (int action)> onAction) override;
    bool enterPagerModal (std::function<void (int result)> onClosed) override;
    void showCurrentPage() override;
    void endPagerModal (int result) override;
    void deletePager() override;
    bool hasPager() const override { return firstRunPager != nullptr; }

    /** Returns at once; a posted message then shows the plug-in overview
        alone, unless one is open. Any answer closes it. */
    void showPluginOverviewAsync();

    SetupPagerOverlay* getFirstRunPager() const noexcept { return firstRunPager.get(); }
    SetupPagerOverlay* getOverviewPager() const noexcept { return overviewPager.get(); }

    /** The privacy link's way out for the pagers made from now on
        (the desktop's browser unless set). */
    void setLinkOpener (SetupPagerOverlay::LinkOpener opener) { linkOpener = std::move (opener); }

private:
    void showPluginOverviewNow();
    void closeOverview();
    /** The detector's answer, or no host without one. */
    HostInfo currentHost() const;
    void prepare (SetupPagerOverlay& pager);
    /** Covers the parent, takes the keyboard and runs the pager modally;
        onClosed runs when the modal state ends, unless this object is gone. */
    void runModal (SetupPagerOverlay& pager, std::function<void (int result)> onClosed);
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    /** The window brought to the front with the focus (shown, or given the
        focus back) while a pager blocks it: the foremost pager's primary
        button takes the keyboard unless a part of that pager (a control,
        not the pager itself) holds it. */
    void componentBroughtToFront (juce::Component& window) override;

    juce::Component& parent;
    /** The parent's top-level component as the last pager opened, watched
        for being brought to the front. */
    juce::Component::SafePointer<juce::Component> watchedWindow;
    std::shared_ptr<std::atomic<bool>> ownerDestroyed;
    HostDetector detectHost;
    SetupPagerOverlay::LinkOpener linkOpener;
    std::unique_ptr<SetupPagerOverlay> firstRunPager;
    std::unique_ptr<SetupPagerOverlay> overviewPager;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
