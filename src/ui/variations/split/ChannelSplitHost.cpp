#include "ui/variations/split/ChannelSplitHost.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/read/RobustMidiLoader.h"
#include "tools/variations/ChannelPart.h"

namespace
{
bool readSplitSource (const juce::File& file, juce::MidiFile& midi)
{
    return loadMidiFileWithRecovery (file, midi, true).ok;
}

/** The whole file in one picture; each note's track is 1 + the index of
    the part that holds its channel (0 for a channel without a part), the
    order in which the panel colours the parts. */
NotePattern buildSourcePattern (const juce::MidiFile& midi, int tpq, const std::vector<SplitPartRecord>& parts)
{
    juce::MidiMessageSequence merged;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        if (const auto* track = midi.getTrack (t))
            for (const auto* event : *track)
                if (event->message.isNoteOnOrOff())
                    merged.addEvent (event->message);
    merged.updateMatchedPairs();
    auto pattern = buildNoteOverview (merged, tpq);
    for (auto& note : pattern.notes)
    {
        const auto channel = note.track + 1;
        const auto part = std::find_if (parts.begin(), parts.end(), [channel] (const auto& p) { return p.channel == channel; });
        note.track = part == parts.end() ? 0 : (int) std::distance (parts.begin(), part) + 1;
    }
    return pattern;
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

        // One folder per source file (its stem and a hash of its path), so a
        // split again replaces the parts of the last one instead of leaving
        // a new folder behind each time.
        const auto folder = getTransformsFolder (getAppDataRoot())
                                .getChildFile ("split")
                                .getChildFile (source.getFileNameWithoutExtension() + "_"
                                               + juce::String::toHexString (source.getFullPathName().hashCode64()));
        if (! folder.createDirectory())
        {
            CorvaneLog::log ("split: could not create " + folder.getFullPathName());
            return result;
        }

        const auto tpq = midi.getTimeFormat() > 0 ? midi.getTimeFormat() : 480;
        for (const auto& part : splitByChannel (midi))
        {
            if (part.noteCount == 0)
                continue;
            juce::MidiFile out;
            out.setTicksPerQuarterNote (tpq);
            out.addTrack (part.events);
            const auto file = folder.getChildFile (source.getFileNameWithoutExtension() + "_ch" + juce::String (part.channel) + ".mid");
            juce::TemporaryFile temporary (file);
            {
                juce::FileOutputStream stream (temporary.getFile());
                if (! stream.openedOk() || ! out.writeTo (stream))
                    continue;
            }
            if (! temporary.overwriteTargetFileWithTemporary())
                continue;
            result.parts.push_back ({ part.name.isNotEmpty() ? part.name : "Channel " + juce::String (part.channel), part.channel,
                                      part.channel, part.lowestNote, part.highestNote, part.noteCount, -1,
                                      file.getFullPathName() });
        }
        // Parts of an earlier split that this one did not write (the file
        // changed since) would be found again next to the new ones.
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.mid"))
            if (std::none_of (result.parts.begin(), result.parts.end(),
                              [&old] (const SplitPartRecord& p) { return juce::File (p.path) == old; }))
                old.deleteFile();
        result.sourcePattern = buildSourcePattern (midi, tpq, result.parts);
        return result;
    }
};
} // namespace

std::unique_ptr<SplitHost> makeChannelSplitHost()
{
    return std::make_unique<ChannelSplitHost>();
}
