// Exporting what the stack plays as one MIDI file.

#include "MidiFileFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "analysis/read/RobustMidiLoader.h"
#include "midistack/StackExport.h"

#include <gtest/gtest.h>

namespace StackExportTest
{
using namespace corvane::test::midistack;
using corvane::test::ScopedLogCapture;

// One note starts on beat 0 and the other ends exactly on the last bar line, so the note ends give
// the full length. For four bars the second note starts at beat 15 and ends at beat 16, tick 7680.
juce::File writeBars (const juce::File& file, int bars, int pitch)
{
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 0.0, 1.0, pitch }, { bars * 4.0 - 1.0, 1.0, pitch } });
    return writeMidiFile (file, 480, { track });
}

TEST (StackExport, SilencedRowsGiveNoTrackButCountForTheLength)
{
    corvane::test::ScopedTestHome home;
    MidiStackModel model;
    model.setMasterTempo (90.0);
    model.setCell (0, 1, cellFor (writeBars (home.home().getChildFile ("drums.mid"), 1, 36)));
    model.setCell (1, 0, cellFor (writeBars (home.home().getChildFile ("bass.mid"), 4, 40)));
    // A cell in state 3 has a path but must add no track, which is why two tracks are expected
    // below and not three.
    model.setCell (2, 0, [] { MidiStack::Cell suggestion; suggestion.state = 3; suggestion.filePath = "/x.mid"; return suggestion; }());
    // The drum cell sits in column 1, so that variation has to be the active one for row 0 to be
    // exported.
    model.setActiveVariation (0, 1);
    model.setRowMuted (1, true);

    ScopedLogCapture log;
    const auto file = StackExport::build (model, {});
    ASSERT_TRUE (file.has_value());
    ASSERT_EQ (file->getNumTracks(), 2) << "the tempo track and the drum row";
    const auto& tempo = file->getTrack (0)->getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // The set's 90 BPM would give about 0.667 seconds per quarter note.
    EXPECT_DOUBLE_EQ (tempo.getTempoSecondsPerQuarterNote(), 0.5) << "120 BPM whatever the set's tempo";
    // Four bars are 4 * 4 * 480 = 7680 ticks. The one-bar drum clip alone would end at 1920, so it
    // has to be repeated to fill the length.
    EXPECT_DOUBLE_EQ (file->getTrack (1)->getEndTime(), 7680.0) << "as long as the muted four-bar row";
    EXPECT_EQ (file->getTrack (1)->getEventPointer (0)->message.getChannel(), 10);

    const auto target = home.home().getChildFile ("sets/Export.mid");
    // Writing does not create folders, as the failing path further down shows, so the target's
    // parent must exist first.
    ASSERT_TRUE (target.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (StackExport::write (*file, target));
    EXPECT_TRUE (log.contains ("MidiStack: Exported to " + target.getFullPathName()));
    juce::MidiFile reread;
    ASSERT_TRUE (loadMidiFileWithRecovery (target, reread, true).ok);
    EXPECT_EQ (reread.getNumTracks(), 2);

    const auto nowhere = home.home().getChildFile ("no/such/folder/x.mid");
    EXPECT_FALSE (StackExport::write (*file, nowhere));
    EXPECT_TRUE (log.contains ("MidiStack: Export write failed for " + nowhere.getFullPathName()));
}

TEST (StackExport, NothingActiveIsSkipped)
{
    MidiStackModel model;
    MidiStack::Cell suggestion;
    suggestion.state = 3;
    suggestion.filePath = "/x.mid";
    model.setCell (2, 0, suggestion);
    ScopedLogCapture log;
    // The only filled cell is in state 3, which does not count as active, so there is no file at
    // all rather than one with just a tempo track.
    EXPECT_FALSE (StackExport::build (model, {}).has_value());
    EXPECT_EQ (log.count ("MidiStack: export skipped - no active cells"), 1);

    // Characters that cannot stand in a file name are dropped, not replaced: the colon and the
    // slash vanish and the space stays.
    EXPECT_EQ (StackExport::proposedFile (juce::File ("/data/sets"), "Live: A/B").getFullPathName(), "/data/sets/Live AB.mid");
}
} // namespace StackExportTest
