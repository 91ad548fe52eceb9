// Every tempo the browser window shows belongs to the file it is shown for:
// the inspector's field shows what the selected file plays at, and a detail
// roll's header what its own file plays at, whatever plays meanwhile (a
// tool's preview of another file, say). The standalone application with
// "Take tempo from the file" on, on the built-in synthesiser.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/overlays/DetailRollHost.h"

#include "support/ListedFilesWindow.h"
#include "support/MidiTestFiles.h"
#include "support/QuietWindowSeams.h"

#include <gtest/gtest.h>

namespace file_tempo_shown_test
{
using corvane::test::deliverPendingMessages;

/** JUCE tells a standalone application by its application factory being
    set; the processor reads that when it is made, so this goes first. */
struct StandaloneApplication
{
    StandaloneApplication()
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
    ~StandaloneApplication() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

juce::MidiMessageSequence beatsAt (double bpm)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), i * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    return track;
}

class FileTempoShown : private StandaloneApplication, public corvane::test::ListedFilesWindow
{
protected:
    FileTempoShown()
    {
        const auto music = home.home().getChildFile ("Music");
        for (const auto& [name, bpm] : { std::pair<const char*, int> { "Ballad 60.mid", 60 }, { "Funk 97.mid", 97 } })
        {
            corvane::test::ListedFileFacts facts ("melody");
            facts.tempo = bpm;
            addFile (music.getChildFile (name), beatsAt (bpm), facts);
        }
        corvane::test::master::installSilentSynth (*processor);
        processor->audition().setAuditionOutputTarget (0, false);
        processor->audition().setAuditionUsesFileTempo (true);
        processor->prepareToPlay (44100.0, 512);
    }

    /** A part file of a tool's preview, outside the library, at `bpm`. */
    juce::File toolPart (const juce::String& name, double bpm)
    {
        const auto file = home.home().getChildFile ("parts").getChildFile (name);
        EXPECT_TRUE (corvane::test::writeTrackFile (file, beatsAt (bpm)));
        return file;
    }

    void tick()
    {
        corvane::test::master::runBlock (*processor);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
    }

    double shownTempo() { return editor->inspector().getInspector().getShownTempo(); }

    corvane::test::QuietWindowSeams quiet;
};

TEST_F (FileTempoShown, TheTempoFieldShowsTheSelectedFileWhileAToolPlaysAnother)
{
    openWindow (0);
    select ("Ballad 60.mid");
    tick();
    EXPECT_DOUBLE_EQ (shownTempo(), 60.0);

    // A preview of a 125 BPM part plays at its own tempo...
    auto& audition = processor->audition();
    ASSERT_TRUE (audition.auditionFile (toolPart ("part 125.mid", 125.0).getFullPathName(), nullptr, 0.0, nullptr,
                                        nullptr, false, 0, -1.0, false, 0, nullptr));
    tick();
    ASSERT_TRUE (audition.getPlaybackState().playing);
    EXPECT_NEAR (audition.getAuditionTempo(), 125.0, 1.0e-3);
    // ...and the field keeps the selected file's.
    EXPECT_DOUBLE_EQ (shownTempo(), 60.0);

    select ("Funk 97.mid");
    tick();
    ASSERT_TRUE (audition.getPlaybackState().playing) << "the part plays on: no autoplay";
    EXPECT_DOUBLE_EQ (shownTempo(), 97.0);

    audition.setAuditionSpeed (2.0);
    tick();
    EXPECT_DOUBLE_EQ (shownTempo(), 194.0);
    audition.stopPlayback();
}

TEST_F (FileTempoShown, ARollsHeaderShowsItsOwnFilesTempo)
{
    openWindow (0);
    select ("Ballad 60.mid");
    auto& audition = processor->audition();
    ASSERT_TRUE (audition.auditionFile (toolPart ("part 125.mid", 125.0).getFullPathName(), nullptr, 0.0, nullptr,
                                        nullptr, false, 0, -1.0, false, 0, nullptr));
    tick();
    ASSERT_TRUE (audition.getPlaybackState().playing);

    struct Case
    {
        const char* what;
        juce::File file;
        bool libraryMode;
        double expected;
    };
    const Case cases[] = {
        { "the selected library file", home.home().getChildFile ("Music").getChildFile ("Ballad 60.mid"), true, 60.0 },
        { "a tool's part that is not playing", toolPart ("part 97.mid", 97.0), false, 97.0 },
        { "the part that plays", home.home().getChildFile ("parts").getChildFile ("part 125.mid"), false, 125.0 },
    };
    for (const auto& c : cases)
    {
        NotePattern pattern;
        pattern.notes.push_back ({ 0.0, 16.0, 60, 100, 0 });
        pattern.lowestNote = pattern.highestNote = 60;
        pattern.lengthBeats = pattern.contentEndBeats = 16.0;
        editor->roll().openDetailPianoRoll (std::move (pattern), c.file, c.file.getFileName(), c.libraryMode);
        auto* roll = editor->roll().getDetailRoll();
        ASSERT_NE (roll, nullptr) << c.what;
        // A tempo event holds whole microseconds a quarter: 97 BPM is 96.99995.
        EXPECT_NEAR (roll->getTempoBpm(), c.expected, 1.0e-3) << c.what << ": on opening";
        tick();
        EXPECT_NEAR (roll->getTempoBpm(), c.expected, 1.0e-3) << c.what << ": while the part at 125 plays";
        roll->exitModalState (0);
        deliverPendingMessages();
        ASSERT_EQ (editor->roll().getDetailRoll(), nullptr) << c.what;
    }
    audition.stopPlayback();
}
} // namespace file_tempo_shown_test
