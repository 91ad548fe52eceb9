/*
 * The fixture hands the panel a set of seams whose callbacks answer at once from plain fields, so
 * a test sets the answers first, then acts, then reads the results. What the panel writes lands in
 * the fake host, which keeps the dirty flag and counts the writes. Donor material comes either as
 * MIDI files written below the temporary home or as a ready template placed straight into the
 * settings.
 */
#pragma once

// What the Groove panel's tests share: a host that keeps the groove settings
// and preset identity as the processor does, the activity events recorded
// while a test runs, a panel built on temporary folders with fake dialogs,
// chooser and drag, and small MIDI files.

#include "foundation/CorvaneActivity.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/pianoroll/roll/DragOut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace groove_test
{
class FakeGrooveHost : public GrooveHost
{
public:
    GrooveSettings settings;
    juce::String presetName, presetPath;
    bool presetDirty = false;
    // Counts calls of setGrooveSettings() only. Changes of the preset identity do not raise it, so
    // a test can prove that an action left the settings alone.
    int settingsWrites = 0;
    DrumMapSettings drumMap;
    std::map<juce::int64, juce::String> libraryPaths;
    double playingLength = 0.0;

    GrooveSettings getGrooveSettings() override { return settings; }
    // Any write marks the preset as changed, even if the new settings equal the old ones.
    void setGrooveSettings (const GrooveSettings& s) override
    {
        settings = s;
        presetDirty = true;
        ++settingsWrites;
    }
    juce::String getGroovePresetName() override { return presetName; }
    juce::String getGroovePresetPath() override { return presetPath; }
    bool isGroovePresetDirty() override { return presetDirty; }
    // Taking on an identity clears the dirty flag, as the settings now count as those of the named
    // preset.
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path) override
    {
        presetName = name;
        presetPath = path;
        presetDirty = false;
    }
    // Unlike setGroovePresetIdentity(), this leaves the dirty flag as it is, so unsaved changes
    // survive a new name or path.
    void setGroovePresetNameAndPath (const juce::String& name, const juce::String& path) override
    {
        presetName = name;
        presetPath = path;
    }
    DrumMapSettings getDrumMapSettings() override { return drumMap; }
    juce::String getLibraryFilePath (juce::int64 id) override
    {
        // find() is used because operator[] would insert an empty entry for an unknown id. Such an
        // id gives an empty path.
        const auto found = libraryPaths.find (id);
        return found != libraryPaths.end() ? found->second : juce::String();
    }
    double getPlayingClipLengthBeats() override { return playingLength; }
};

/** The activity events recorded while it lives. */
class RecordedEvents : public CorvaneActivity::Sink
{
public:
    // The sink is registered by address, so the destructor has to remove it before the object is
    // gone.
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }

    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { events.push_back (event); }

    // Returns copies in the order of recording, so the result stays valid when further events
    // arrive.
    std::vector<CorvaneActivity::Event> named (const juce::String& name) const
    {
        std::vector<CorvaneActivity::Event> found;
        for (const auto& e : events)
            if (e.name == name)
                found.push_back (e);
        return found;
    }

    static juce::String value (const CorvaneActivity::Event& e, const juce::String& key)
    {
        // A missing key gives an empty string, which a test cannot tell from a key whose value is
        // empty.
        const int i = e.keys.indexOf (key);
        return i >= 0 ? e.values[i] : juce::String();
    }

    std::vector<CorvaneActivity::Event> events;
};

class FakeDragOut : public DragOut
{
public:
    bool dragFiles (const juce::StringArray& paths, juce::Component*) override
    {
        // Each drag adds one entry, with its paths joined by newlines, so the size of the list is
        // the number of drags.
        dragged.add (paths.joinIntoString ("\n"));
        return true;
    }
    juce::StringArray dragged;
};

/** A panel over a fake host on folders of a fresh home; dialogs, chooser and
    drag are recorded, and the panel counts as showing. */
struct PanelFixture
{
    // Declared first and therefore destroyed last: the temporary home outlives the panel that was
    // given folders inside it.
    corvane::test::ScopedTestHome home;
    FakeGrooveHost host;
    FakeDragOut dragOut;
    juce::StringArray messages;                    // "title|message"
    bool confirmAnswer = true;
    juce::String textAnswer;                       // empty: cancelled
    juce::File chosenFile;
    bool showing = true;
    // Declared last and therefore destroyed first, while the host, the drag object and the fields
    // used by the seams still exist.
    std::unique_ptr<CorvaneGroovePanel> panel;

    juce::File grooves() const { return home.home().getChildFile ("grooves"); }
    juce::File files() const { return home.home().getChildFile ("files"); }

    // The callbacks capture this fixture's address, so it must stay in place while the panel
    // lives. Each one calls done before it returns, so no message loop is needed for an answer.
    CorvaneGroovePanel::Seams seams()
    {
        CorvaneGroovePanel::Seams s;
        s.groovesFolder = grooves();
        s.drumMappingsFolder = home.home().getChildFile ("drum_mappings");
        s.showMessage = [this] (const juce::String& title, const juce::String& message) { messages.add (title + "|" + message); };
        s.confirm = [this] (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                            std::function<void (bool)> done) { done (confirmAnswer); };
        s.askText = [this] (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                            const juce::String&, std::function<void (bool, juce::String)> done)
        { done (textAnswer.isNotEmpty(), textAnswer); };
        s.chooseDonorFile = [this] (std::function<void (const juce::File&)> done) { done (chosenFile); };
        s.dragOut = &dragOut;
        s.isPanelShowing = [this] { return showing; };
        return s;
    }

    CorvaneGroovePanel& make (int width = 420, int height = 900)
    {
        // A second call replaces the panel and invalidates the reference returned earlier.
        panel = std::make_unique<CorvaneGroovePanel> (host, seams());
        // The size is set after construction, and this triggers the layout that gives the controls
        // their bounds.
        panel->setSize (width, height);
        return *panel;
    }

    /** A one-track file of notes (pitch, start beat) on a channel. */
    juce::File writeNotes (const juce::String& name, const std::vector<std::pair<int, double>>& notes, int channel = 1,
                           int numerator = 4, int denominator = 4)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0.0);
        for (const auto& [pitch, beat] : notes)
        {
            // A beat counts 480 ticks and each note lasts 120, a quarter of a beat. A note at beat
            // 0.5 starts at tick 240 and ends at 360.
            track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (channel, pitch), beat * 480.0 + 120.0);
        }
        track.updateMatchedPairs();
        const auto file = files().getChildFile (name);
        corvane::test::writeTrackFile (file, track);
        return file;
    }

    /** Eighth notes over two bars, every off-beat late: a groove to extract. */
    juce::File writeDonor (const juce::String& name)
    {
        std::vector<std::pair<int, double>> notes;
        // Sixteen notes half a beat apart fill eight beats, two bars of 4/4. The odd ones come 0.1
        // beat late: note 1 is at beat 0.6, which is tick 288.
        for (int i = 0; i < 16; ++i)
            notes.emplace_back (42, i * 0.5 + (i % 2 == 1 ? 0.1 : 0.0));
        return writeNotes (name, notes);
    }

    /** A template of `steps` 1/16 steps, the odd ones late by 30 ticks. */
    static GrooveTemplate lateTemplate (int steps = 16)
    {
        GrooveTemplate t;
        t.base = 1;
        t.lengthSteps = steps;
        // Steps 1, 3, 5 and so on get the offset of 30 ticks, while the even ones stay on the
        // grid.
        for (int i = 0; i < steps; ++i)
            t.steps.push_back ({ i % 2 == 1 ? 30.0 : 0.0, 1.0f });
        return t;
    }

    static CorvaneDatabase::FileRecord recordOf (const juce::File& file)
    {
        CorvaneDatabase::FileRecord r;
        r.found = true;
        // The id is fixed, so records made for two different files share it and differ only in
        // path and name.
        r.id = 7;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        return r;
    }
};
} // namespace groove_test
