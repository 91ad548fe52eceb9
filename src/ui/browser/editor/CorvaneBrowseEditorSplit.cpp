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
#include "tools/variations/ChannelPart.h"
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
    splitPanel = std::make_unique<SplitPanel> (*splitHost);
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
