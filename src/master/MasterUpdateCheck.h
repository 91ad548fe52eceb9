#pragma once

// MasterUpdateCheck: the once-per-processor update check, started while the
// processor's first editor is built. A newer version the user has not
// dismissed becomes the pending version and goes to the editor's
// onUpdateAvailable. The processor owns it, so the pending version outlives
// a closed window and a later editor still offers it. Message thread.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class MasterContext;
class UpdateChecker;

class MasterUpdateCheck
{
public:
    explicit MasterUpdateCheck (MasterContext& context);
    /** Aborts a request in flight and joins its thread: no result arrives later. */
    ~MasterUpdateCheck();

    void startUpdateCheckOnce();
    const juce::String& getPendingUpdateNotice() const noexcept { return pendingUpdateVersion; }
    /** The user answered the notice: nothing is pending any more. */
    void clearPendingUpdateNotice() { pendingUpdateVersion.clear(); }
    /** The version file's address; the build's update host unless set
        before the check starts (tests give a local server's). */
    void setUpdateVersionFileUrl (const juce::String& url) { updateVersionFileUrl = url; }

private:
    MasterContext& ctx;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<UpdateChecker> updateChecker;
    std::atomic<bool> updateCheckStarted { false };
    juce::String pendingUpdateVersion;
    juce::String updateVersionFileUrl;

    JUCE_DECLARE_NON_COPYABLE (MasterUpdateCheck)
};
