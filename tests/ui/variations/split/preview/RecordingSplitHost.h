#pragma once

// A Split panel host for the listening and mode tests: it splits into the
// part files it was given, records every preview call the panel makes and
// answers the playback state and the mix as the test sets them.

#include "ui/variations/split/SplitPanel.h"

#include "support/PumpUntil.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <vector>

namespace split_test
{
/** A file with one note from beat 0 to `lengthBeats` on `channel`. */
inline juce::File writeNoteFile (const juce::File& file, double lengthBeats, int channel = 1)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::noteOff (channel, 60).withTimeStamp (480.0 * lengthBeats));
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

class RecordingSplitHost : public SplitHost
{
public:
    struct Part
    {
        juce::String name;
        int channel = 1;         // the channel the part was read from
        int outputChannel = 1;
        juce::String path;
    };

    SplitSourceAnalysis analyseSplitSource (const juce::File&) override { return { sourceParts, SplitMode::byChannels }; }

    SplitResult applySplit (const juce::File&, const SplitOptions& o) override
    {
        std::lock_guard<std::mutex> guard (lock);
        options.push_back (o);
        SplitResult result;
        for (const auto& p : parts)
            result.parts.push_back ({ p.name, p.channel, p.outputChannel, 60, 60, 1, -1, p.path });
        result.sourcePattern = sourceNotes;
        return result;
    }

    int splits() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return (int) options.size();
    }

    SplitOptions lastOptions() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return options.empty() ? SplitOptions() : options.back();
    }

    TransformChain partTransformChain (bool isDrumPart) override
    {
        TransformChain chain = liveChain;
        if (isDrumPart)
            chain.chordFit.enabled = false;
        return chain;
    }

    void auditionFile (const SplitAuditionRequest& request) override { auditions.push_back (request); }
    void stopPlayback() override
    {
        ++stops;
        state = {};
    }
    SplitPlaybackState playbackState() override { return state; }
    int previewSyncMode() override { return syncMode; }
    juce::String mixSplitParts (const juce::File& source, const juce::StringArray& files) override
    {
        mixSources.push_back (source);
        mixes.push_back (files);
        return mixResult.getFullPathName();
    }
    void setSynthChannelPrograms (const std::array<int, 16>& programs) override { synthPrograms.push_back (programs); }
    juce::String sourceKeyText() override { return sourceKey; }

    // What the split and the analysis answer.
    std::vector<Part> parts;
    std::vector<SplitSourcePart> sourceParts;
    NotePattern sourceNotes;
    TransformChain liveChain;
    juce::String sourceKey;

    // What the previews answer, and what they were asked.
    SplitPlaybackState state;
    int syncMode = 0;
    juce::File mixResult;
    std::vector<SplitAuditionRequest> auditions;
    std::vector<juce::StringArray> mixes;
    std::vector<juce::File> mixSources;
    std::vector<std::array<int, 16>> synthPrograms;
    int stops = 0;

private:
    mutable std::mutex lock;
    std::vector<SplitOptions> options;
};

/** A panel on the desktop (so that it splits) with its split done and every
    card's notes loaded. */
struct ShownSplitPanel
{
    ShownSplitPanel (SplitHost& host, const juce::File& source, const CorvaneSettings* settings = nullptr)
        : panel (host, settings)
    {
        panel.addToDesktop (0);
        panel.setSize (600, 500);
        panel.setVisible (true);
        panel.setSourceFile (source, source.getFileNameWithoutExtension());
    }

    bool settle (int splits, const RecordingSplitHost& host)
    {
        return corvane::test::pumpUntil ([&]
        {
            const auto status = panel.getStatusText();
            if (host.splits() < splits || ! (status.endsWith ("extracted") || status == "No parts found"))
                return false;
            for (int i = 0; i < panel.getNumCards(); ++i)
                if (juce::File (panel.getCard (i)->getPart().path).existsAsFile()
                    && panel.getCard (i)->rawPattern.notes.empty())
                    return false;
            return true;
        });
    }

    SplitPanel panel;
};
} // namespace split_test
