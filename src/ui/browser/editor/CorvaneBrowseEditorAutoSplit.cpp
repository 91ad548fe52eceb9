// AutoSplit in the browser window: the overlay that picks a stack row for
// each part of a split, its host over the processor's audition and stack,
// its callbacks, and the split of a whole library file into stack rows.
//
// The overlay sits in a slot of its own, modal over the whole window, and
// is deleted when its modal state ends (Cancel, Escape, Send) or first thing
// after the destroyed flag in the window's destructor. Its preview and send
// callbacks hold the destroyed flag and weak references and do nothing once
// either says the window or the overlay is gone. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/split/MasterSplit.h"
#include "master/stack/MasterStack.h"
#include "ui/variations/split/autosplit/AutoSplitOverlay.h"

namespace
{
/** The overlay's answers from the processor: the stack's row labels and the
    audition of a part file as it is, started as the window's previews are. */
class WindowAutoSplitHost final : public AutoSplitHost
{
public:
    WindowAutoSplitHost (CorvaneMasterProcessor& p, std::function<int()> startMode)
        : processor (p), launchMode (std::move (startMode))
    {
    }

    juce::StringArray getStackRowLabels() override { return processor.stack().getStackRowLabels(); }

    void auditionPart (const juce::String& path, double startFraction) override
    {
        // Every transform step off: the part plays as the file holds it.
        const TransformChain untransformed;
        processor.audition().auditionFile (path, &untransformed, startFraction, nullptr, nullptr, false, launchMode(),
                                           -1.0, false, 0, nullptr);
    }

    void stopPlayback() override { processor.audition().stopPlayback(); }
    void seekAudition (double fraction) override { processor.audition().seekAudition (fraction); }

    AutoSplitPlayback getPlaybackState() override
    {
        auto& audition = processor.audition();
        const auto state = audition.getPlaybackState();
        return { state.playing, state.launchPending, state.playing ? audition.getCurrentAuditionPath() : juce::String(),
                 state.progress, state.lengthBeats };
    }

private:
    CorvaneMasterProcessor& processor;
    std::function<int()> launchMode;
};
} // namespace

AutoSplitOverlay* CorvaneBrowseEditor::getAutoSplitOverlay() const noexcept
{
    return dynamic_cast<AutoSplitOverlay*> (autoSplitOverlaySlot.get());
}

void CorvaneBrowseEditor::showAutoSplitOverlay (const CorvaneDatabase::FileRecord& source,
                                                const AutoSplitProposal& proposal, bool partsMode)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (autoSplitOverlaySlot != nullptr)
        return;
    if (autoSplitHost == nullptr)
        autoSplitHost = std::make_unique<WindowAutoSplitHost> (*processor, [this] { return currentPreviewStartMode(); });

    auto overlay = std::make_unique<AutoSplitOverlay> (*autoSplitHost, source.fileName, proposal, partsMode);
    const juce::Component::SafePointer<AutoSplitOverlay> self (overlay.get());
    const juce::Component::SafePointer<CorvaneBrowseEditor> safe (this);

    overlay->onCancel = [self] {
        if (self != nullptr)
            self->exitModalState (0);
    };
    overlay->onBeforePreview = [safe, flag = destroyedFlag] {
        if (flag->load() || safe == nullptr)
            return;
        safe->stopSplitPreviewsForAutoSplit();
    };
    // The send works on the record and proposal the overlay was opened for,
    // whatever the window shows meanwhile.
    overlay->onSend = [safe, self, flag = destroyedFlag, source, proposal] (const std::vector<int>& rows) {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        safe->sendAutoSplitProposal (source, proposal, rows);
        self->exitModalState (0);
    };
    showOverlayInSlot (&CorvaneBrowseEditor::autoSplitOverlaySlot, std::move (overlay));
}

void CorvaneBrowseEditor::sendAutoSplitProposal (const CorvaneDatabase::FileRecord& source,
                                                 const AutoSplitProposal& proposal, const std::vector<int>& rows)
{
    std::vector<StackSetTexts::SplitPart> parts;
    parts.reserve (proposal.parts.size());
    for (const auto& part : proposal.parts)
        parts.push_back ({ part.channel, part.noteCount, part.filePath });
    sendAutoSplitToStack (parts, rows, source.tempo, source.key, proposal.loopLengthBeats, proposal.keyShiftBaked);
}

void CorvaneBrowseEditor::splitTracksIntoStack (juce::int64 fileId)
{
    const auto record = processor->library().getLibraryFileById (fileId);
    const auto proposal = MasterSplit::proposeAutoSplit (record);
    // The user decides only when the proposal cannot place every part.
    if (proposal.conflict)
        showAutoSplitOverlay (record, proposal, false);
    else
        sendAutoSplitProposal (record, proposal, proposal.roleOfPart);
}

void CorvaneBrowseEditor::stopSplitPreviewsForAutoSplit()
{
    // The overlay's audition replaces whatever plays, so nothing is stopped
    // here; the panel only forgets that it was previewing.
    if (splitPanel != nullptr)
        splitPanel->forgetPreviews();
}

void CorvaneBrowseEditor::updateAutoSplitPreview (bool playing, bool launchPending, float progress, double lengthBeats)
{
    auto* overlay = getAutoSplitOverlay();
    if (overlay == nullptr || overlay->getPreviewIndex() < 0)
        return;
    const auto path = playing ? processor->audition().getCurrentAuditionPath() : juce::String();
    overlay->updatePreviewPlayback ({ playing, launchPending, path, progress, lengthBeats });
}
