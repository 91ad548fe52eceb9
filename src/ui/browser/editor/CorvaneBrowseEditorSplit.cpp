// The drawer's Split tool in the browser window: the panel, the host that
// answers it, its place in the drawer and its share of the window's timer.
//
// The split engine (drum lanes, pitch voices, mixing, AutoSplit) is not built
// yet. Until it is, the host splits By Channels only, with the channel split
// the role analysis already uses, writing one file per channel into the
// transforms folder; the other two modes find no parts.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "tools/variations/ChannelPart.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/filelist/FileTableModel.h"

namespace
{
bool readMidi (const juce::File& file, juce::MidiFile& midi)
{
    juce::FileInputStream in (file);
    return in.openedOk() && midi.readFrom (in);
}

class ChannelSplitHost final : public SplitHost
{
public:
    SplitSourceAnalysis analyseSplitSource (const juce::File& source) override
    {
        SplitSourceAnalysis analysis;
        juce::MidiFile midi;
        if (! readMidi (source, midi))
            return analysis;
        for (const auto& part : splitByChannel (midi))
            analysis.parts.push_back ({ part.name, part.channel, part.noteCount });
        return analysis;
    }

    SplitResult applySplit (const juce::File& source, const SplitOptions& options) override
    {
        SplitResult result;
        juce::MidiFile midi;
        if (options.mode != SplitMode::byChannels || ! readMidi (source, midi))
            return result;

        const auto folder = getTransformsFolder (getAppDataRoot())
                                .getChildFile ("split")
                                .getNonexistentChildFile (source.getFileNameWithoutExtension(), {}, false);
        if (! folder.createDirectory())
        {
            CorvaneLog::log ("split: could not create " + folder.getFullPathName());
            return result;
        }

        for (const auto& part : splitByChannel (midi))
        {
            if (part.noteCount == 0)
                continue;
            juce::MidiFile out;
            out.setTicksPerQuarterNote (midi.getTimeFormat() > 0 ? midi.getTimeFormat() : 480);
            out.addTrack (part.events);
            const auto file = folder.getChildFile (source.getFileNameWithoutExtension() + "_ch" + juce::String (part.channel) + ".mid");
            juce::FileOutputStream stream (file);
            if (! stream.openedOk() || ! out.writeTo (stream))
                continue;
            result.parts.push_back ({ part.name.isNotEmpty() ? part.name : "Channel " + juce::String (part.channel), part.channel,
                                      part.channel, part.lowestNote, part.highestNote, part.noteCount, -1,
                                      file.getFullPathName() });
        }
        return result;
    }
};
} // namespace

void CorvaneBrowseEditor::buildSplitPanel()
{
    splitHost = std::make_unique<ChannelSplitHost>();
    splitPanel = std::make_unique<SplitPanel> (*splitHost, &settings);
    splitPanel->loopRegionFor = [this] (const juce::String& path) -> std::optional<std::pair<double, double>>
    {
        if (loopRegions == nullptr)
            return std::nullopt;
        if (auto region = loopRegions->getRegion (path))
            return std::make_pair ((double) region->first, (double) region->second);
        return std::nullopt;
    };
    // A loop chosen on the Split tool's source thumbnail is the file's loop.
    splitPanel->onLoopSelectionChanged = [this] (double start, double end, bool)
    {
        setLoopRegionSilently (selectedFileId, splitPanel->getSourcePath(), start, end);
    };
    splitPanel->onLoopSelectionCleared = [this]
    {
        if (loopRegions != nullptr)
            loopRegions->removeRegion (splitPanel->getSourcePath());
        if (selectedFileId > 0 && selectedFileId == lastAuditionedId)
            processor->audition().resetAuditionLoopRegion();
    };
    splitPanel->onTransformToggled = [this] (SplitTransformPill::Transform t, bool on)
    {
        switch (t)
        {
            case SplitTransformPill::Transform::keyShift: setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::groove: setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::chordFit: setChordFitEnabled (on); break;
        }
    };
    content.addChildComponent (*splitPanel);
}

void CorvaneBrowseEditor::layoutSplitPanel (juce::Rectangle<int> toolArea)
{
    if (splitPanel == nullptr)
        return;
    // Tab 2 is Split.
    const bool shown = ! drawerCollapsed && drawerActiveTab == 2 && ! toolArea.isEmpty();
    splitPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    splitPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateSplitSource()
{
    if (splitPanel == nullptr)
        return;
    if (fileTableModel != nullptr && selectedFileId > 0)
        for (int row : fileTableModel->findRowsForFile (selectedFileId))
            if (auto* r = fileTableModel->getRow (row))
            {
                splitPanel->setSourceFile (juce::File (r->filePath), r->fileName);
                return;
            }
    splitPanel->clearSource();
}

void CorvaneBrowseEditor::tickSplitPanel()
{
    if (splitPanel == nullptr)
        return;
    splitPanel->resumeDeferredWork();
    if (splitPanel->isShowing() && splitPanel->rerenderPending)
    {
        splitPanel->rerenderPending = false;
        splitPanel->rerenderCards();
    }
}
