// The generations session folders: one dated session per run, the copy into
// it and its refusals.

#include "tools/variations/GenerationsManager.h"

#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace
{
struct GenerationsFolders : ::testing::Test
{
    GenerationsFolders()
    {
        CorvaneLog::ensureLogger();   // before the capture, so it is not replaced
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("generations", "");
        source = base.getChildFile ("source.mid");
        base.getChildFile ("in").createDirectory();
        source.replaceWithText ("MThd not really");
        log = std::make_unique<corvane::test::ScopedLogCapture>();
    }
    ~GenerationsFolders() override { base.deleteRecursively(); }

    /** A MIDI file of numTracks tracks, each named "old" with one note. */
    juce::File writeTracks (int numTracks)
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (96);
        for (int i = 0; i < numTracks; ++i)
        {
            juce::MidiMessageSequence track;
            track.addEvent (juce::MidiMessage::textMetaEvent (3, "old"), 0.0);
            track.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 90), 0.0);
            track.addEvent (juce::MidiMessage::noteOff (1, 60 + i), 48.0);
            midi.addTrack (track);
        }
        auto file = base.getChildFile ("tracks" + juce::String (numTracks) + ".mid");
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
        return file;
    }

    /** Per track: its name and instrument events' texts joined, and its notes. */
    static std::vector<juce::String> describe (const juce::File& file)
    {
        juce::MidiFile midi;
        juce::FileInputStream in (file);
        std::vector<juce::String> tracks;
        if (! midi.readFrom (in))
            return tracks;
        for (int i = 0; i < midi.getNumTracks(); ++i)
        {
            juce::StringArray parts;
            for (const auto* holder : *midi.getTrack (i))
            {
                const auto& m = holder->message;
                if (m.isTextMetaEvent())
                    parts.add (juce::String (m.getMetaEventType()) + ":" + m.getTextFromTextMetaEvent());
                else if (m.isNoteOn())
                    parts.add ("n" + juce::String (m.getNoteNumber()));
            }
            tracks.push_back (parts.joinIntoString (","));
        }
        return tracks;
    }

    juce::File base, source;
    std::unique_ptr<corvane::test::ScopedLogCapture> log;
};
} // namespace

TEST_F (GenerationsFolders, TheFirstSessionCreatesRootDateAndTimeFoldersAndStaysForTheRun)
{
    const auto root = base.getChildFile ("Corvane-Generations");
    {
        GenerationsManager manager (root);
        EXPECT_FALSE (root.exists()) << "nothing is created before the first save";

        const auto session = manager.beginSession();
        ASSERT_TRUE (session.isDirectory());
        EXPECT_EQ (session.getParentDirectory().getParentDirectory(), root);
        // The patterns are split where "??-" would read as a trigraph.
        EXPECT_TRUE (session.getParentDirectory().getFileName().matchesWildcard ("????" "-??" "-??", false));
        EXPECT_TRUE (session.getFileName().matchesWildcard ("??" "-??_??", false)) << session.getFileName();
        EXPECT_EQ (manager.getCurrentSession(), session);

        ASSERT_TRUE (manager.copyToSession (source, "Bass Idea.mid"));
        EXPECT_EQ (session.getChildFile ("Bass Idea.mid").loadFileAsString(), "MThd not really");
        EXPECT_TRUE (log->contains ("GenerationsManager: Copied Bass Idea.mid to session"));
        EXPECT_TRUE (log->contains ("GenerationsManager: Created session folder " + session.getFullPathName()));
    }
    EXPECT_EQ (log->count ("GenerationsManager: Ending session "), 1);
}

TEST_F (GenerationsFolders, ACopyIsRefusedWithoutASessionOrARealSourceFile)
{
    {
        GenerationsManager manager (base.getChildFile ("root"));
        EXPECT_FALSE (manager.copyToSession (source, "a.mid"));
        EXPECT_TRUE (log->contains ("GenerationsManager: No active session for copy"));

        manager.beginSession();
        EXPECT_FALSE (manager.copyToSession (base.getChildFile ("in"), "b.mid")) << "a folder is no source";
        EXPECT_FALSE (manager.copyToSession (base.getChildFile ("missing.mid"), "c.mid"));
        EXPECT_EQ (log->count ("GenerationsManager: Source file not found: "), 2);
    }
    log->clear();
    {
        GenerationsManager idle (base.getChildFile ("root"));
    }
    EXPECT_EQ (log->count ("Ending session"), 0) << "a run that saved nothing ends no session";
}

TEST_F (GenerationsFolders, ASessionFolderThatCannotBeMadeLeavesNoSession)
{
    // A file where the root folder should be.
    const auto blocked = base.getChildFile ("blocked");
    blocked.replaceWithText ("x");
    GenerationsManager manager (blocked);
    EXPECT_EQ (manager.beginSession(), juce::File());
    EXPECT_EQ (manager.getCurrentSession(), juce::File());
    EXPECT_TRUE (log->contains ("GenerationsManager: Failed to create session folder"));
}

TEST_F (GenerationsFolders, ModelOutputTracksAreNamedAfterTheFileOnTheWay)
{
    GenerationsManager manager (base.getChildFile ("root"));
    const auto session = manager.beginSession();

    ASSERT_TRUE (manager.copyToSession (writeTracks (3), "Riff_AIDrums_output.mid"));
    EXPECT_EQ (describe (session.getChildFile ("Riff_AIDrums_output.mid")),
               (std::vector<juce::String> { "3:Riff_AIDrums_output (Meta),4:Riff_AIDrums_output (Meta),n60",
                                            "3:Riff_AIDrums_output,4:Riff_AIDrums_output,n61",
                                            "3:Riff_AIDrums_output Track 2,4:Riff_AIDrums_output Track 2,n62" }));
    EXPECT_TRUE (log->contains ("GenerationsManager: Processed and copied AI file Riff_AIDrums_output.mid with proper track names"));

    ASSERT_TRUE (manager.copyToSession (writeTracks (5), "AITrio_take.mid"));
    const auto trio = describe (session.getChildFile ("AITrio_take.mid"));
    ASSERT_EQ (trio.size(), 5u);
    EXPECT_TRUE (trio[3].startsWith ("3:AITrio Drums,4:AITrio Drums"));
    EXPECT_TRUE (trio[4].startsWith ("3:AITrio Piano,4:AITrio Piano"));

    ASSERT_TRUE (manager.copyToSession (writeTracks (3), "AITrio_small.mid"));
    EXPECT_TRUE (describe (session.getChildFile ("AITrio_small.mid"))[0].startsWith ("3:AITrio_small (Meta)"))
        << "a trio of fewer than four tracks gets the plain names";
}

TEST_F (GenerationsFolders, OtherNamesAndUnreadableModelOutputAreCopiedByteForByte)
{
    GenerationsManager manager (base.getChildFile ("root"));
    const auto session = manager.beginSession();
    const auto midi = writeTracks (2);

    struct Case
    {
        juce::File from;
        const char* name;
    };
    // MAIN and TRAIN hold the letters "AI" but are no model's label.
    for (const auto& c : { Case { midi, "Chain_output.mid" }, Case { source, "Broken_AIDrums.mid" },
                           Case { midi, "MAIN_MelodyVariationY_1.mid" }, Case { midi, "TRAIN theme.mid" } })
    {
        ASSERT_TRUE (manager.copyToSession (c.from, c.name));
        juce::MemoryBlock copied, original;
        ASSERT_TRUE (session.getChildFile (c.name).loadFileAsData (copied));
        ASSERT_TRUE (c.from.loadFileAsData (original));
        EXPECT_EQ (copied, original) << c.name;
        EXPECT_TRUE (log->contains ("GenerationsManager: Copied " + juce::String (c.name) + " to session"));
    }
}

TEST_F (GenerationsFolders, ASaveUnderATakenNameTakesTheNextFreeOneAndKeepsTheOtherFile)
{
    GenerationsManager manager (base.getChildFile ("root"));
    const auto session = manager.beginSession();
    // Another program saving into the same session has just put its file here.
    session.getChildFile ("Idea.mid").replaceWithText ("theirs");
    session.getChildFile ("Idea_1.mid").replaceWithText ("theirs too");

    juce::File written;
    ASSERT_TRUE (manager.copyToSession (source, "Idea.mid", &written));
    EXPECT_EQ (written, session.getChildFile ("Idea_2.mid"));
    EXPECT_EQ (written.loadFileAsString(), "MThd not really");
    EXPECT_EQ (session.getChildFile ("Idea.mid").loadFileAsString(), "theirs");
    EXPECT_EQ (session.getChildFile ("Idea_1.mid").loadFileAsString(), "theirs too");
    EXPECT_TRUE (log->contains ("GenerationsManager: Copied Idea_2.mid to session"));

    juce::Array<juce::File> left;
    session.findChildFiles (left, juce::File::findFiles, false, "*.tmp");
    EXPECT_TRUE (left.isEmpty()) << "no temporary file stays behind";
}
