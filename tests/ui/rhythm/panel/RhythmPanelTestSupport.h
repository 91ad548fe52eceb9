#pragma once

// What the Rhythm Transform panel's tests share: a host that records what
// the panel asks of the program and answers as told, small drum files, and
// batches made by hand for a panel that runs no job.

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "foundation/CorvaneActivity.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <mutex>
#include <vector>

namespace rhythm_panel_test_support
{
class FakeRhythmHost : public RhythmPanelHost
{
public:
    void auditionFile (const RhythmAuditionRequest& request) override { auditions.push_back (request); }
    void stopPlayback() override
    {
        ++stops;
        state.playing = false;
    }
    void seekAudition (double fraction) override { seeks.push_back (fraction); }
    RhythmPlaybackState playbackState() override { return state; }
    int previewSyncMode() override { return syncMode; }
    RhythmAuditionRouting auditionRouting() override { return routing; }

    RhythmStackPlacement sendFileToStackRow (const juce::File& file, int row, int, const juce::String&,
                                             bool onlyThisRow) override
    {
        sentFiles.add (file.getFullPathName());
        sentRows.push_back (row);
        EXPECT_TRUE (onlyThisRow);
        if (placeFile)
            return placeFile (file, row);
        return {};
    }
    juce::StringArray stackRowLabels() override { return { "Drums", "Bass", "Harmony", "Melody" }; }
    bool saveVariationToLibrary (const juce::File& file, const juce::String& name) override
    {
        savedNames.add (name + " <- " + file.getFileName());
        return saveSucceeds;
    }

    /** The audition now plays what the panel last asked for. */
    void playLastRequest (double progress = 0.0)
    {
        ASSERT_FALSE (auditions.empty());
        state = { true, progress, auditions.back().path };
    }

    std::vector<RhythmAuditionRequest> auditions;
    std::vector<double> seeks;
    int stops = 0;
    RhythmPlaybackState state;
    int syncMode = 0;
    RhythmAuditionRouting routing;
    std::function<RhythmStackPlacement (const juce::File&, int row)> placeFile;
    juce::StringArray sentFiles;
    std::vector<int> sentRows;
    juce::StringArray savedNames;
    bool saveSucceeds = true;
};

/** The names of the activity events recorded while it lives. */
struct RecordedEvents final : CorvaneActivity::Sink
{
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        names.add (event.name);
    }
    juce::StringArray get()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return names;
    }
    std::mutex lock;
    juce::StringArray names;
};

inline juce::File testFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rhythm-panel");
}

/** Two bars of a rock beat on channel 10 in the given metre: kick on the
    first and third beat, snare on the others, closed hats on every eighth. */
inline juce::File writeDrumLoop (const juce::String& name, int numerator = 4, int channel = 10, int velocity = 100)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 4), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    const int beats = numerator * 2;
    for (int beat = 0; beat < beats; ++beat)
    {
        const double t = beat * 480.0;
        const int drum = beat % 2 == 0 ? 36 : 38;
        track.addEvent (juce::MidiMessage::noteOn (channel, drum, (juce::uint8) velocity), t);
        track.addEvent (juce::MidiMessage::noteOff (channel, drum), t + 120.0);
        for (const double eighth : { 0.0, 240.0 })
        {
            track.addEvent (juce::MidiMessage::noteOn (channel, 42, (juce::uint8) 80), t + eighth);
            track.addEvent (juce::MidiMessage::noteOff (channel, 42), t + eighth + 60.0);
        }
    }
    track.updateMatchedPairs();
    const auto file = testFolder().getChildFile (name);
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

inline CorvaneDatabase::FileRecord recordOf (const juce::File& file, const juce::String& type = "drums")
{
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 7;
    record.filePath = file.getFullPathName();
    record.fileName = file.getFileName();
    record.classification = type;
    record.tempo = 120;
    record.key = "";
    return record;
}

inline NotePattern kicks (int count)
{
    NotePattern pattern;
    for (int i = 0; i < count; ++i)
        pattern.notes.push_back ({ (double) i, 0.25, 36, 100, 9 });
    pattern.lowestNote = pattern.highestNote = 36;
    pattern.lengthBeats = count > 0 ? count - 0.75 : 0.0;
    return pattern;
}

/** A written row: its file exists and its picture has notes. */
inline RowResult writtenRow (const juce::String& familyId, const juce::String& itemId, int status = 0)
{
    RowResult r;
    r.familyId = familyId;
    r.itemId = itemId;
    r.familyName = familyId == "rework" ? "Rework" : "Arabic Pop";
    r.displayName = itemId.upToFirstOccurrenceOf (":", false, false);
    r.baseName = itemId.replace (":companions", "_companions");
    r.companionsRow = itemId.endsWith (":companions");
    const auto file = testFolder().getChildFile ("rows").getChildFile (r.baseName + ".mid");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("MThd row " + itemId);
    r.outputPath = file.getFullPathName();
    r.status = status;
    r.ok = true;
    r.pattern = kicks (4);
    r.noteMarks = { 0, 1, 2, 0 };
    r.keptSteps = 3;
    r.removedSteps = 1;
    if (itemId == "simplify")
        r.parameter = RhythmReworkParam { "density", "Density", 0, 100, 50 };
    return r;
}

/** A full batch of the panel's current generation. */
inline PreviewBatch fullBatch (const CorvaneRhythmTransformPanel& panel, std::vector<RowResult> rows, int channel = 10)
{
    PreviewBatch batch;
    batch.generation = panel.getJobGeneration();
    batch.channel = channel;
    batch.sourceOk = true;
    batch.sourcePattern = kicks (8);
    batch.rows = std::move (rows);
    batch.complete = true;
    return batch;
}

/** A panel with a source but no job: its tab is hidden, so batches come
    only from the test. */
struct QuietPanel
{
    explicit QuietPanel (const juce::File& sourceFile, const juce::String& type = "drums")
        : panel (host)
    {
        panel.setSize (640, 600);
        panel.setSource (recordOf (sourceFile, type));
    }

    /** Shows the standard small list: two reworks and an Arabic Pop row
        with its companions row. */
    void showRows()
    {
        std::vector<RowResult> rows;
        rows.push_back (writtenRow ("arabic_pop", "maqsum"));
        rows.push_back (writtenRow ("arabic_pop", "maqsum:companions"));
        rows.push_back (writtenRow ("rework", "half_time"));
        rows.push_back (writtenRow ("rework", "simplify"));
        panel.applyPreviewResult (fullBatch (panel, std::move (rows)));
    }

    corvane::test::ScopedTestHome home;   // settings and sessions of this test alone
    FakeRhythmHost host;
    CorvaneRhythmTransformPanel panel;
};
} // namespace rhythm_panel_test_support
