#pragma once

// The first-run pages of the window: the old plug-in overview, the import
// offer and the usage consent, shown one after another in one setup pager,
// and what each answer does (settings flags, the consent, a first-run
// import that interrupts the pages and hands them back afterwards).
//
// Only one window of a process shows these pages at a time: begin() takes
// the process-wide start-up prompt flag (StartupPromptQueue's), or
// beginClaimed() takes over a claim the editor already made; the chain's end
// (or this object's destruction) gives it back. The editor owns one and reaches the pager and its own actions
// through the interfaces below.
//
// Message thread only. Posted steps and pager callbacks check the editor's
// destroyed flag and this object's lifetime first.

#include "ui/services/StartupPromptQueue.h"
#include "ui/services/StartupPromptState.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** The editor's setup pager. */
class SetupPagerHost
{
public:
    virtual ~SetupPagerHost() = default;
    /** Creates the pager for the state, adds it to the editor and shows it;
        false (and no pager) when it did not become the editor's child. */
    virtual bool createPager (const StartupPromptState& state, std::function<void (int action)> onAction) = 0;
    /** Whole bounds, front, keyboard focus, then the modal state with
        onClosed as its end callback (the pager is not deleted by it). True
        when the pager is now the foremost modal component. */
    virtual bool enterPagerModal (std::function<void (int result)> onClosed) = 0;
    virtual void showCurrentPage() = 0;
    /** Ends the pager's modal state with the result and hides it. */
    virtual void endPagerModal (int result) = 0;
    virtual void deletePager() = 0;
    virtual bool hasPager() const = 0;
};

/** What the answers ask of the editor. */
class StartupPromptActions
{
public:
    virtual ~StartupPromptActions() = default;
    /** The first-run import (no overwrite); onDone runs when its dialog closes. */
    virtual void startFirstRunImport (std::function<void()> onDone) = 0;
    /** "granted" or "denied". */
    virtual void setUsageConsent (const juce::String& consent) = 0;
    virtual void checkLowDiskSpace() = 0;
};

class StartupPromptPages final
{
public:
    /** Pager results: the user chose Import; the pages are done. */
    static constexpr int importChosenResult = 41;
    static constexpr int pagesDoneResult = 42;

    /** Pager actions. */
    enum Action
    {
        back = 0,
        skip = 1,
        confirm = 2
    };

    /** settingsFolder: where "settings.json" lives (empty: the data root). */
    StartupPromptPages (SetupPagerHost& pager, StartupPromptActions& actions,
                        std::shared_ptr<std::atomic<bool>> editorDestroyed, juce::File settingsFolder = {});
    ~StartupPromptPages();

    StartupPromptPages (const StartupPromptPages&) = delete;
    StartupPromptPages& operator= (const StartupPromptPages&) = delete;

    /** The due pages in showing order. False, with nothing shown, when there
        are none or another window of this process shows its pages. */
    bool begin (std::vector<int> pages);

    /** As begin, for a caller that has just claimed the process-wide flag
        (StartupPromptQueue::tryClaimStartupPrompts): this object now holds it
        and gives it back when the chain ends. False, with the flag given
        back, when there are no pages or a chain runs already. */
    bool beginClaimed (std::vector<int> pages);

    void showSetupPager();
    void onSetupPagerAction (int action);
    void onSetupPagerClosed (int result);
    void continueStartupPages();

    const StartupPromptState* getState() const noexcept { return state ? &*state : nullptr; }
    bool holdsStartupPromptLock() const noexcept { return holdsLock; }
    static bool isStartupPromptLockTaken() noexcept;

private:
    void endChain();
    void releaseStartupPromptLock();
    void markOfferShown();
    void post (std::function<void()> step);
    bool editorExists() const;

    SetupPagerHost& pager;
    StartupPromptActions& actions;
    std::shared_ptr<std::atomic<bool>> editorDestroyed;
    juce::File settingsFolder;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    std::optional<StartupPromptState> state;
    bool setupPagerClosed = false;
    bool holdsLock = false;
};
