/*
 * Stands in for the program around a ChordFitPanel, so that a test can drive the panel and then
 * read what it asked for. A test sets the public fields of PanelRig's fakes (stored settings,
 * library records, ready patterns, the clock), calls make(), acts on the panel and inspects the
 * recorded lists and counters. Nothing is played, loaded or dragged by the fakes: each call is
 * noted and answered from those fields. The free functions build the note sequences that
 * PanelRig::write() puts on disk, and record() describes such a file for the fake library.
 */
#pragma once

// Helpers for the Chord Fit tests: a host that records what the panel asks
// of the program, a pattern source, the reference and melody files, and a
// panel on the desktop (it builds its preview only while it shows) in a
// fresh home.

#include "ui/harmony/chordfit/ChordFitPanel.h"

#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace chord_fit_test_support
{
struct FakeChordFitHost : ChordFitHost
{
    // Both the answer to the panel's reads and the place its writes land, so a test may preset it
    // before make() and compare it afterwards.
    ChordFitSettings stored;
    int settingsWrites = 0;
    std::map<juce::int64, CorvaneDatabase::FileRecord> library;
    std::vector<juce::int64> lookups;
    // When false, auditionFile() refuses and records nothing, so auditions lists accepted requests
    // only.
    bool acceptAuditions = true;
    struct Started
    {
        juce::String path;
        LoopRegion loop;
        double fileTempo = -1.0;
    };
    std::vector<Started> auditions;
    int stops = 0;
    std::vector<std::pair<double, double>> loopsSet;
    int loopResets = 0;
    double playingLength = 0.0;

    ChordFitSettings getChordFitSettings() override { return stored; }
    void setChordFitSettings (const ChordFitSettings& s) override
    {
        stored = s;
        ++settingsWrites;
    }
    CorvaneDatabase::FileRecord getLibraryFileById (juce::int64 id) override
    {
        // Noted before the search, so a lookup of an unknown id counts too; that one gets a
        // default-constructed record.
        lookups.push_back (id);
        const auto it = library.find (id);
        return it != library.end() ? it->second : CorvaneDatabase::FileRecord {};
    }
    bool auditionFile (const juce::String& path, const LoopRegion& loop, double fileTempo = -1.0) override
    {
        if (! acceptAuditions)
            return false;
        auditions.push_back ({ path, loop, fileTempo });
        return true;
    }
    void stopPlayback() override { ++stops; }
    void setAuditionLoopRegion (double start, double end) override { loopsSet.push_back ({ start, end }); }
    void resetAuditionLoopRegion() override { ++loopResets; }
    double playingLengthBeats() override { return playingLength; }
};

struct FakePatternSource : NotePatternSource
{
    std::vector<juce::int64> requests;
    // Filled by the test itself. request() only notes the key, so a pattern stays absent until the
    // test puts it here.
    std::map<juce::int64, std::shared_ptr<const NotePattern>> ready;

    void request (juce::int64 key, const juce::String&, juce::int64) override { requests.push_back (key); }
    std::shared_ptr<const NotePattern> getReady (juce::int64 key) const override
    {
        const auto it = ready.find (key);
        return it != ready.end() ? it->second : nullptr;
    }
    bool isLoading (juce::int64) const override { return false; }
    // Constant, so adding to ready does not show up as a new generation.
    int getGeneration() const override { return 0; }
};

struct RecordingDrag : DragOut
{
    std::vector<juce::StringArray> drags;
    bool dragFiles (const juce::StringArray& paths, juce::Component*) override
    {
        drags.push_back (paths);
        return true;
    }
};

/** Whole-bar triads at 480 ticks per quarter on a channel: C, F, G, C, ... */
inline juce::MidiMessageSequence triads (int bars, int channel = 1)
{
    // The bar number wraps round this table: bar 5 takes index 1, root 65, and sounds 65, 69 and
    // 72.
    static const int roots[] { 60, 65, 67, 60 };
    juce::MidiMessageSequence track;
    for (int bar = 0; bar < bars; ++bar)
        for (int step : { 0, 4, 7 })
        {
            const int note = roots[bar % 4] + step;
            track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90), bar * 1920.0);
            // The note ends on the tick where the next bar starts. From bar 3 to bar 4 the same C
            // triad repeats at tick 7680; the note-offs were added first and addEvent keeps that
            // order for equal times, so the pairs still match.
            track.addEvent (juce::MidiMessage::noteOff (channel, note), bar * 1920.0 + 1920.0);
        }
    track.updateMatchedPairs();
    return track;
}

/** One C# (61) on every beat, a quarter note long each, on a channel. */
inline juce::MidiMessageSequence melody (int bars, int channel = 1)
{
    juce::MidiMessageSequence track;
    // Four beats to a bar: two bars give eight notes, starting at ticks 0, 480 and so on up to
    // 3360.
    for (int beat = 0; beat < bars * 4; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, 61, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (channel, 61), beat * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    return track;
}

inline std::vector<int> pitchesOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<int> pitches;
    // Keeps the sequence's order and repeats; triads (2) gives 60, 64, 67, 65, 69, 72. A note-on
    // of velocity 0 is a note-off to isNoteOn() and is left out.
    for (const auto* e : sequence)
        if (e->message.isNoteOn())
            pitches.push_back (e->message.getNoteNumber());
    return pitches;
}

/** A Chord Fit panel 600 x 540 on the desktop, with its files in a fresh home. */
struct PanelRig
{
    PanelRig()
    {
        // The file chooser never opens. Its callback is kept so that the test can answer later, or
        // not at all.
        seams.chooseReferenceFile = [this] (std::function<void (const juce::File&)> done) { chooserCallbacks.push_back (std::move (done)); };
        seams.dragOut = &drag;
        seams.showMessage = [this] (const juce::String& title, const juce::String& message) {
            messages.push_back (title + ": " + message);
        };
        seams.previewFolder = home.home().getChildFile ("cache").getChildFile ("ChordFitPreview");
        seams.now = [this] { return now; };
    }

    ~PanelRig()
    {
        // The panel was built from the host, settings, patterns and seams, so it goes while they
        // still exist.
        panel.reset();
    }

    juce::File write (const juce::String& name, const juce::MidiMessageSequence& track)
    {
        const auto file = home.home().getChildFile ("midi").getChildFile (name);
        // A failed write marks the test as failed but does not stop it; the path is returned
        // either way.
        EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
        return file;
    }

    ChordFitPanel& make (bool shown = true)
    {
        // A second call builds the new panel before the old one is destroyed, so for a moment two
        // panels share the same fakes.
        panel = std::make_unique<ChordFitPanel> (host, settings, patterns, seams);
        panel->setSize (600, 540);
        if (shown)
            show();
        return *panel;
    }

    // Needs make() first, since it uses the panel unchecked. After make (false) a test calls it
    // when the panel should appear.
    void show()
    {
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    CorvaneDatabase::FileRecord record (const juce::File& file, juce::int64 id)
    {
        // Only describes the file; for a lookup to find it, the test must store it in host.library
        // under the same id.
        CorvaneDatabase::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        return r;
    }

    /** The gutter's markers of a thumbnail, by index: 0 play/stop, 1 expand, 2 drag. */
    static const ThumbnailGutter::Marker& marker (NoteThumbnailComponent& thumbnail, int index)
    {
        return thumbnail.getGutter().getEntries()[(size_t) index];
    }

    // Declared first because settings takes its folder from it; members die in reverse order, so
    // the home also outlasts the rest.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.home().getChildFile ("data") };
    FakeChordFitHost host;
    FakePatternSource patterns;
    RecordingDrag drag;
    ChordFitPanelSeams seams;
    std::vector<std::function<void (const juce::File&)>> chooserCallbacks;
    std::vector<juce::String> messages;
    // Stands still unless the test moves it, so elapsed time is under the test's control.
    juce::Time now = juce::Time::getCurrentTime();
    std::unique_ptr<ChordFitPanel> panel;
};
} // namespace chord_fit_test_support
