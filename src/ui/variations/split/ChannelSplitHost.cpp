#include "ui/variations/split/ChannelSplitHost.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "tools/variations/ChannelPart.h"

namespace
{
bool readSplitSource (const juce::File& file, juce::MidiFile& midi)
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
        if (! readSplitSource (source, midi))
            return analysis;
        for (const auto& part : splitByChannel (midi))
            analysis.parts.push_back ({ part.name, part.channel, part.noteCount });
        return analysis;
    }

    SplitResult applySplit (const juce::File& source, const SplitOptions& options) override
    {
        SplitResult result;
        juce::MidiFile midi;
        if (options.mode != SplitMode::byChannels || ! readSplitSource (source, midi))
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

std::unique_ptr<SplitHost> makeChannelSplitHost()
{
    return std::make_unique<ChannelSplitHost>();
}
