#pragma once

// A Drum Map panel on the desktop with a fake host and fake seams: every
// preview note, stored setting, dialog, menu, drag and delayed call is
// recorded, and answers are set beforehand.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "foundation/CorvaneSettings.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>

namespace drum_map_test
{
using Note = std::array<int, 3>;

struct FakeDrumMapHost : DrumMapHost
{
    DrumMapSettings stored;
    // Counts every write, including one that stores the same settings again.
    int stores = 0;
    std::vector<Note> notes;
    int schedulerResets = 0;
    int seeds = 0;
    // Set by the test, like regions and stored; the panel's calls never change it.
    double clipLength = 0.0;
    std::map<juce::String, std::pair<double, double>> regions;

    DrumMapSettings getDrumMapSettings() override { return stored; }
    void setDrumMapSettings (const DrumMapSettings& s) override
    {
        stored = s;
        ++stores;
    }
    bool queuePreviewNote (int status, int data1, int data2) override
    {
        // Kept as raw MIDI bytes in the order sent. The answer is true each time, so a refused
        // note cannot be played through with this host.
        notes.push_back ({ status, data1, data2 });
        return true;
    }
    void resetSystemSynthScheduler() override { ++schedulerResets; }
    double playingClipLengthBeats() override { return clipLength; }
    std::optional<std::pair<double, double>> loopRegionFor (const juce::String& path) override
    {
        // The path must match a key of regions exactly; without an entry the file has no loop
        // region.
        if (auto found = regions.find (path); found != regions.end())
            return found->second;
        return std::nullopt;
    }
    void seedFactoryDrumPresets() override { ++seeds; }
};

struct Dialog
{
    // The kind is "message", "confirm" or "text". A text dialog's message also carries the initial
    // text after a "|", so one comparison covers both.
    juce::String kind, title, message;
};

/** The seams, recording what the panel asks for. */
struct Recorder
{
    // The delay is only noted next to its call; no time passes in a test.
    std::vector<std::pair<int, std::function<void()>>> delayed;
    std::vector<Dialog> dialogs;
    std::deque<bool> confirmAnswers;                        // empty: no answer comes
    std::deque<std::pair<bool, juce::String>> textAnswers;
    std::vector<juce::PopupMenu> menus;
    // Holds the callback of the latest menu only, as a newer menu replaces it. It is empty until a
    // menu has been shown, and calling it then throws std::bad_function_call.
    std::function<void (int)> menuAnswer;
    std::vector<juce::File> revealed;
    std::vector<juce::StringArray> drags;
    int thumbnailDrags = 0;

    // Each lambda captures this, so a Recorder that is moved or destroyed leaves the panel with
    // dangling seams.
    DrumMapPanel::Seams seams()
    {
        DrumMapPanel::Seams s;
        s.callAfterDelay = [this] (int ms, std::function<void()> call) { delayed.emplace_back (ms, std::move (call)); };
        s.dragFilesOut = [this] (const juce::StringArray& files, juce::Component*)
        {
            drags.push_back (files);
            return true;
        };
        s.dragThumbnailOut = [this] (NoteThumbnailComponent&) { ++thumbnailDrags; };
        s.revealFolder = [this] (const juce::File& folder) { revealed.push_back (folder); };
        s.showMessage = [this] (const juce::String& title, const juce::String& message)
        {
            dialogs.push_back ({ "message", title, message });
        };
        s.askConfirm = [this] (const juce::String& title, const juce::String& message, const juce::String&,
                               const juce::String&, std::function<void (bool)> onResult)
        {
            dialogs.push_back ({ "confirm", title, message });
            if (! confirmAnswers.empty())
            {
                // The answer is copied and removed before onResult runs. If the callback opens
                // another dialog, that one takes the next answer and not this one again.
                const auto answer = confirmAnswers.front();
                confirmAnswers.pop_front();
                onResult (answer);
            }
        };
        s.askText = [this] (const juce::String& title, const juce::String& message, const juce::String& initial,
                            const juce::String&, const juce::String&, std::function<void (bool, juce::String)> onResult)
        {
            dialogs.push_back ({ "text", title, message + "|" + initial });
            if (! textAnswers.empty())
            {
                // Taken off the queue before the callback, for the same reason as in askConfirm.
                const auto answer = textAnswers.front();
                textAnswers.pop_front();
                onResult (answer.first, answer.second);
            }
        };
        s.showMenu = [this] (juce::PopupMenu menu, juce::Component*, std::function<void (int)> onChosen)
        {
            menus.push_back (std::move (menu));
            menuAnswer = std::move (onChosen);
        };
        return s;
    }

    /** Runs the delayed calls due so far (in order), as the timer would. */
    void runDelayed()
    {
        // The list is moved out first because a call may ask for another delayed call. That one
        // goes into the emptied list and waits for the next runDelayed; adding to the list being
        // walked could invalidate the loop. Calls run in the order they were asked for, whatever
        // their milliseconds.
        auto due = std::move (delayed);
        delayed.clear();
        for (auto& [ms, call] : due)
            call();
    }

    int count (const juce::String& kind) const
    {
        return (int) std::count_if (dialogs.begin(), dialogs.end(), [&] (const Dialog& d) { return d.kind == kind; });
    }
};

inline juce::File mappingsFolder()
{
    return DrumMapPanel::mappingFolder();
}

/** A panel on the desktop (it refreshes only while showing) in a home of its own. */
struct ShownPanel
{
    // Order matters: settings is built from a folder in home, so home must be declared before it.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.dataHome().getChildFile ("Corvane") };
    FakeDrumMapHost host;
    Recorder recorder;
    std::unique_ptr<DrumMapPanel> panel;

    explicit ShownPanel (std::function<void (FakeDrumMapHost&, CorvaneSettings&)> before = {})
    {
        // Runs before the panel exists, so whatever the panel should find during construction has
        // to be set in this callback.
        if (before)
            before (host, settings);
        panel = std::make_unique<DrumMapPanel> (host, settings, recorder.seams());
        panel->setSize (900, 600);
        // JUCE counts a top-level component as showing only if it has a window and is visible, so
        // both this call and the next are needed.
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    // Drops the panel while host, settings and recorder are still alive, whatever order the
    // members are declared in.
    ~ShownPanel() { panel.reset(); }

    /** A library record of a file. */
    static CorvaneDatabase::FileRecord record (const juce::File& file, juce::int64 id = 7)
    {
        // Only the path and name of the file are read, so it need not exist. The fields not set
        // here keep their defaults.
        CorvaneDatabase::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        return r;
    }

    /** A drum file with one note-on per (note, beat, velocity). */
    juce::File writeDrumFile (const juce::String& name, const std::vector<std::array<int, 3>>& hits, int channel = 10)
    {
        juce::MidiMessageSequence track;
        // Beats are whole numbers here, at 480 ticks each; a hit lasts 120 ticks, a quarter of a
        // beat.
        for (const auto& [note, beat, velocity] : hits)
        {
            track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (channel, note), beat * 480.0 + 120.0);
        }
        track.updateMatchedPairs();
        const auto file = home.home().getChildFile ("midi").getChildFile (name);
        // EXPECT, not ASSERT: an ASSERT returns without a value and would not compile in a
        // function that returns a file.
        EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
        return file;
    }
};
} // namespace drum_map_test
