/*
 * Triggers the send, save and detail view actions of rows in a real panel and checks the status
 * text, the requests that reach a fake host and the activity events that follow. A test builds a
 * QuietPanel, fills it with a handmade batch and sets the host's answers before it calls a row's
 * callback. The rows' result files hold placeholder text, so the companions test writes real MIDI
 * over one before sending it. A RecordedEvents object counts from its construction on, so it has
 * to exist before the action under test.
 */
#include "ui/rhythm/panel/RhythmPanelTestSupport.h"

#include "analysis/read/RobustMidiLoader.h"

#include <gtest/gtest.h>

namespace rhythm_panel_hand_off_test
{
using namespace rhythm_panel_test_support;

/** A companions result: drums on 10, bass notes on channel 1 and, unless
    left out, guitar notes on channel 2. */
juce::File writeCompanionsResult (const juce::File& file, bool withGuitar)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int beat = 0; beat < 4; ++beat)
    {
        const double t = beat * 480.0;
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), t);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), t + 60.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), t);
        track.addEvent (juce::MidiMessage::noteOff (1, 40), t + 200.0);
        if (withGuitar)
        {
            track.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 70), t + 240.0);
            track.addEvent (juce::MidiMessage::noteOff (2, 64), t + 400.0);
        }
    }
    track.updateMatchedPairs();
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

// Lists the channels that hold note-ons, without repeats and in order of first appearance.
// Comparing with { 1 } therefore fails both for a stray channel and for a file without notes.
std::vector<int> channelsOf (const juce::File& file)
{
    juce::MidiFile midi;
    EXPECT_TRUE (loadMidiFileWithRecovery (file, midi, true).ok);
    std::vector<int> channels;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn() && std::find (channels.begin(), channels.end(), e->message.getChannel()) == channels.end())
                channels.push_back (e->message.getChannel());
    return channels;
}

TEST (RhythmPanelHandOff, ARowGoesToTheDrumRowOnlyAndSaysWhereOrWhyNot)
{
    QuietPanel quiet (writeDrumLoop ("send.mid"));
    quiet.showRows();
    RecordedEvents events;
    struct Case
    {
        RhythmStackPlacement placement;
        const char* status;
        bool recorded;
    };
    // A placement is stack row, cell and outcome, the first two counted from 0. { 0, 1 } picks
    // label 0 of the host's list, Drums, and shows cell 1 as 2, hence "Drums 2"; refusals carry -1
    // for both.
    const Case cases[] { { { -1, -1, RhythmStackPlacement::rowFull }, "That MidiStack row is full", false },
                         { { -1, -1, RhythmStackPlacement::stackFull }, "Stack is full", false },
                         { { -1, -1, RhythmStackPlacement::noRowOfItsKind }, "No free cell in a row that plays this part", false },
                         { { -1, -1, RhythmStackPlacement::failed }, "Variation send failed", false },
                         { { 0, 1, RhythmStackPlacement::placed }, "Sent to Drums 2", true } };
    for (const auto& c : cases)
    {
        quiet.host.placeFile = [&c] (const juce::File&, int) { return c.placement; };
        // Emptied on each pass, so a second attempt on another row would show up as an extra
        // entry. sentFiles keeps growing, which is why index 0 below is the file of the first
        // send.
        quiet.host.sentRows.clear();
        // The recorder accumulates over the passes, so an event is judged by the growth in size.
        const auto before = events.get().size();
        quiet.panel.findRow ("rework|half_time")->onSend ("rework|half_time");
        EXPECT_EQ (quiet.panel.getStatusText(), c.status);
        EXPECT_EQ (quiet.host.sentRows, std::vector<int> { 0 }) << "no other row is tried";
        EXPECT_EQ (events.get().size() - before, c.recorded ? 1 : 0) << c.status;
    }
    // Of the five sends the last alone leaves an event, and the "|" of the row key has become "_"
    // in its name.
    EXPECT_EQ (events.get().joinIntoString (","), "transform.rhythm.send.rework_half_time");
    EXPECT_EQ (quiet.panel.findRow ("rework|half_time")->getSendButton().getTooltip(), "-> Drums 2");
    EXPECT_EQ (quiet.host.sentFiles[0], quiet.panel.findRow ("rework|half_time")->getModel().previewPath);
}

TEST (RhythmPanelHandOff, ACompanionsRowSendsEachPartFromItsChannelToItsOwnRow)
{
    struct Case
    {
        bool guitarInFile;
        RhythmStackPlacement bass, guitar;
        const char* status;
        int events;
    };
    // Stack rows 1 and 3 are Bass and Melody in the fake host's labels, so { 1, 0 } reads "Bass 1"
    // and { 3, 2 } reads "Melody 3".
    const RhythmStackPlacement bassPlaced { 1, 0, RhythmStackPlacement::placed };
    const RhythmStackPlacement guitarPlaced { 3, 2, RhythmStackPlacement::placed };
    const RhythmStackPlacement full { -1, -1, RhythmStackPlacement::rowFull };
    // One placed part is enough for success, and two placed parts still make one event. A part the
    // host refuses gives "did not fit", while a file without guitar notes gives "could not be
    // sent". When nothing is placed, the status is that of the refusal itself.
    const Case cases[] { { true, bassPlaced, guitarPlaced, "Sent to Bass 1, Melody 3", 1 },
                         { true, bassPlaced, full, "Sent to Bass 1 - the rest did not fit", 1 },
                         { false, bassPlaced, guitarPlaced, "Sent to Bass 1 - the rest could not be sent", 1 },
                         { true, full, full, "That MidiStack row is full", 0 },
                         { false, { -1, -1, RhythmStackPlacement::failed }, full, "Variation send failed", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        QuietPanel quiet (writeDrumLoop ("companions.mid"));
        quiet.showRows();
        RecordedEvents events;
        auto* row = quiet.panel.findRow ("arabic_pop|maqsum:companions");
        // Has to follow showRows(), which puts plain text at this path; the split by channel needs
        // notes to read.
        writeCompanionsResult (juce::File (row->getModel().previewPath), c.guitarInFile);
        std::map<int, juce::String> partsByRow;
        // Row 1 gets the bass answer and any other row the guitar answer. The map keeps the row
        // number, so a guitar part sent to the wrong row is caught by the count for row 3 below.
        quiet.host.placeFile = [&] (const juce::File& file, int stackRow)
        {
            partsByRow[stackRow] = file.getFullPathName();
            return stackRow == 1 ? c.bass : c.guitar;
        };
        row->onSend (row->rowKey());
        EXPECT_EQ (quiet.panel.getStatusText(), c.status);
        EXPECT_EQ (events.get().size(), (size_t) c.events) << c.status;

        // The bass part holds only channel 1, named after the result, in the session folder.
        ASSERT_EQ (partsByRow.count (1), 1u) << c.status;
        // Reading with [] would insert an empty path for a missing row, so the count is asserted
        // first.
        const juce::File bassPart (partsByRow[1]);
        EXPECT_EQ (bassPart.getParentDirectory(), quiet.panel.getSessionFolder());
        EXPECT_EQ (bassPart.getFileName(), "maqsum_companions bass.mid");
        EXPECT_EQ (channelsOf (bassPart), std::vector<int> { 1 });
        // Row 3 is asked even when the bass was refused, as in the case where both rows are full:
        // one refusal does not hold back the other part.
        EXPECT_EQ (partsByRow.count (3), c.guitarInFile ? 1u : 0u) << c.status;
        if (c.guitarInFile)
        {
            EXPECT_EQ (channelsOf (juce::File (partsByRow[3])), std::vector<int> { 2 });
        }
    }
}

TEST (RhythmPanelHandOff, SavingNamesTheCopyAfterTheSourceAndTheRow)
{
    QuietPanel quiet (writeDrumLoop ("Groove 12.mid"));
    quiet.showRows();
    RecordedEvents events;
    auto* row = quiet.panel.findRow ("arabic_pop|maqsum:companions");

    row->onSave (row->rowKey());
    EXPECT_EQ (quiet.host.savedNames.joinIntoString ("|"), "Groove 12 maqsum Bass + Guitar <- maqsum_companions.mid");
    EXPECT_EQ (quiet.panel.getStatusText(), "Saved to library");
    EXPECT_EQ (row->getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (row->getSaveButton().isEnabled());
    EXPECT_EQ (events.get().joinIntoString (","), "transform.rhythm.save.arabic_pop");

    // A refused save leaves the button enabled, so the row can be saved again, unlike the success
    // above, which disables it.
    quiet.host.saveSucceeds = false;
    auto* other = quiet.panel.findRow ("rework|simplify");
    other->onSave (other->rowKey());
    EXPECT_EQ (quiet.panel.getStatusText(), "Save failed");
    EXPECT_TRUE (other->getSaveButton().isEnabled());

    // The host would still refuse here, so the different text shows that a missing file is told
    // apart from a failed save. The single event is still the one from the first save.
    juce::File (other->getModel().previewPath).deleteFile();
    other->onSave (other->rowKey());
    EXPECT_EQ (quiet.panel.getStatusText(), "The variation file no longer exists.");
    EXPECT_EQ (events.get().size(), 1u);
}

TEST (RhythmPanelHandOff, TheDetailViewOpensTheSideTheRowShows)
{
    const auto sourceFile = writeDrumLoop ("detail.mid");
    QuietPanel quiet (sourceFile);
    std::vector<RowResult> rows;
    rows.push_back (writtenRow ("rework", "half_time"));
    // Has notes, a file and ok set just like half_time; its non-zero status is what keeps it from
    // opening.
    rows.push_back (writtenRow ("rework", "double_time", 9));
    rows.push_back (writtenRow ("rework", "syncopate"));
    rows.back().pattern = {};
    quiet.panel.applyPreviewResult (fullBatch (quiet.panel, std::move (rows)));
    juce::StringArray opened;
    quiet.panel.onOpenInDetailView = [&opened] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
    { opened.add (title + " " + file.getFileName() + " " + juce::String ((int) pattern.notes.size())); };

    // Closed, the row opens its own result with the 4 kicks of writtenRow(). Expanded and
    // switched, the same call opens the source file with the 8 kicks of fullBatch().
    quiet.panel.openRowInDetailView ("rework|half_time");
    quiet.panel.toggleExpanded ("rework|half_time");
    quiet.panel.switchVersion (true);
    quiet.panel.openRowInDetailView ("rework|half_time");
    quiet.panel.openRowInDetailView ("rework|double_time");   // declined
    quiet.panel.openRowInDetailView ("rework|syncopate");     // no notes
    EXPECT_EQ (opened.joinIntoString ("|"), "half_time half_time.mid 4|detail detail.mid 8");
}
} // namespace rhythm_panel_hand_off_test
