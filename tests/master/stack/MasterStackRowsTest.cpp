// The stack rows inside the audio callback: clips taken from the slots, the
// transport domain switch, what a row sends the host (one note-off per
// note, at its sample) and the routing of a row to the host or to its
// Receivers.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"

#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"
#include "support/TestEnvironment.h"

#include <map>
#include <string>

namespace MasterStackRowsTest
{
using namespace corvane::test::master;

struct Note
{
    double start, length;
    int pitch;
};

std::unique_ptr<RowSnapshot> clipOf (juce::uint64 serial, int channel, double loopLength, std::vector<Note> notes)
{
    auto clip = std::make_unique<RowSnapshot>();
    clip->resetToEmpty();
    clip->serial = serial;
    clip->cellId = serial;
    clip->playable = notes.empty() ? 0 : 1;
    clip->midiChannel = channel;
    clip->gmProgram = -1;
    clip->length = loopLength;
    clip->tempo = 120.0;
    clip->noteCount = (int32_t) notes.size();
    clip->sourceNoteCount = clip->noteCount;
    for (size_t i = 0; i < notes.size(); ++i)
        clip->notes[i] = { notes[i].start, notes[i].length, notes[i].pitch, 100, channel, 0 };
    return clip;
}

struct RowsRig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    RowsRig()
    {
        processor = std::make_unique<CorvaneMasterProcessor>();
        processor->setPlayHead (&playHead);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (48000.0, 480);
    }
    ~RowsRig() { processor->setPlayHead (nullptr); }

    // 480 samples at 48 kHz and 120 bpm are 0.02 quarter notes.
    juce::MidiBuffer block() { return runBlock (*processor, 480); }
};

std::vector<std::pair<int, juce::MidiMessage>> notesIn (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<int, juce::MidiMessage>> out;
    for (const auto e : midi)
        if (e.getMessage().isNoteOnOrOff())
            out.emplace_back (e.samplePosition, e.getMessage());
    return out;
}

TEST (MasterStackRows, aRowPlaysToTheHostAndTheHostsStopReleasesItsNoteAtOnce)
{
    RowsRig rig;
    auto clip = clipOf (11, 4, 4.0, { { 0.0, 2.0, 60 } });
    rig.processor->stack().publishClipToSlot (0, *clip);

    rig.playHead.set (true, 0.0);
    const auto first = notesIn (rig.block());
    ASSERT_EQ (first.size(), 1u);
    EXPECT_TRUE (first[0].second.isNoteOn());
    EXPECT_EQ (first[0].second.getChannel(), 4);
    EXPECT_EQ (first[0].first, 0);

    rig.playHead.set (true, 0.02);
    EXPECT_TRUE (notesIn (rig.block()).empty());   // held: its end lies beyond the block

    rig.playHead.set (false, 0.04);
    const auto stopped = notesIn (rig.block());
    ASSERT_EQ (stopped.size(), 1u);
    EXPECT_TRUE (stopped[0].second.isNoteOff());
    EXPECT_EQ (stopped[0].second.getNoteNumber(), 60);
    EXPECT_EQ (stopped[0].first, 0);
    EXPECT_TRUE (rig.processor->audioState().consumeTransportDiscontinuity());
    EXPECT_EQ (rig.processor->audioState().diagnostics.domainSwitches.load(), 1);
}

TEST (MasterStackRows, aHarpLineReachesTheHostWithOneNoteOffPerNoteAtItsSampleWhateverTheHostsRounding)
{
    // Sixteenth notes, each ending where the next begins (a note ends where
    // one of another pitch, or of its own pitch, starts), looped over a bar.
    std::vector<Note> notes;
    const int pitches[] = { 55, 59, 62, 67, 62, 59, 55, 55 };
    for (int i = 0; i < 16; ++i)
        notes.push_back ({ i * 0.25, 0.25, pitches[i % 8] });
    auto clip = clipOf (12, 2, 4.0, notes);

    // The host reports each block's position rounded to 1,920 ticks a quarter
    // note (12.5 samples at 120 bpm and 48 kHz), as Ardour does.
    struct Case { const char* name; double ticksPerQuarter; };
    for (const auto& c : { Case { "exact positions", 0.0 }, Case { "positions rounded to the host's tick", 1920.0 } })
    {
        RowsRig rig;
        rig.processor->stack().publishClipToSlot (1, *clip);
        std::map<std::pair<int, int>, int> sounding;   // (sample of the note-on, pitch) -> count
        int ons = 0, offs = 0;
        std::vector<std::string> faults;
        constexpr int blocks = 1200;                   // 24 beats: six passes
        for (int b = 0; b < blocks; ++b)
        {
            const double exact = b * 0.02;
            rig.playHead.set (true, c.ticksPerQuarter > 0.0 ? std::round (exact * c.ticksPerQuarter) / c.ticksPerQuarter : exact);
            std::map<int, int> ended;                  // pitch -> note-offs before any note-on at this sample
            int lastSample = -1;
            for (const auto& [sample, m] : notesIn (rig.block()))
            {
                const int at = b * 480 + sample;
                if (sample != lastSample)
                    ended.clear();
                lastSample = sample;
                if (at % 6000 != 0)
                    faults.push_back (std::string (m.isNoteOn() ? "on" : "off") + " off the sixteenth grid at "
                                      + std::to_string (at));
                if (m.isNoteOn())
                {
                    ++ons;
                    if (ended.count (m.getNoteNumber()) == 0 && at > 0 && notes[(size_t) ((at / 6000 + 15) % 16)].pitch == m.getNoteNumber())
                        faults.push_back ("the note before " + std::to_string (m.getNoteNumber()) + " at "
                                          + std::to_string (at) + " did not end first");
                }
                else
                {
                    ++offs;
                    ++ended[m.getNoteNumber()];
                }
            }
        }
        EXPECT_TRUE (faults.empty()) << c.name << ": " << faults.size() << " faults, first " << faults.front();
        // The last note still sounds when the run stops.
        EXPECT_EQ (ons, 96) << c.name;
        EXPECT_EQ (offs, ons - 1) << c.name;
    }
}

TEST (MasterStackRows, aRowOnReceiversStreamsOnlyWhileTheTransportIsInternal)
{
    RowsRig rig;
    auto& registry = rig.processor->registry().ensureSessionRegistry();
    auto& ring = registry.image()->receivers[7].liveRing;
    corvane::registry::shared::store (ring.readCounter, 0u);
    corvane::registry::shared::store (ring.writeCounter, 0u);
    rig.processor->routing().setRowRouting (2, true, false);
    rig.processor->routing().setRowReceiverTargets (2, { { 7, registry.getSlotEpochRealTime (7) } });
    auto clip = clipOf (13, 3, 4.0, { { 0.0, 0.01, 64 } });
    rig.processor->stack().publishClipToSlot (2, *clip);

    // The host plays: the Receiver plays the row from its own snapshot, so
    // nothing is streamed and nothing reaches the host either.
    rig.playHead.set (true, 0.0);
    EXPECT_TRUE (notesIn (rig.block()).empty());
    EXPECT_EQ (corvane::registry::shared::load (ring.writeCounter), 0u);

    // Without a host position the internal transport runs and the row
    // streams. A change of domain drops the row's clip, so the stack
    // publishes it again, as its play operations do.
    rig.playHead.hasPosition = false;
    auto again = clipOf (15, 3, 4.0, { { 0.0, 0.01, 64 } });
    rig.processor->stack().publishClipToSlot (2, *again);
    rig.processor->audioState().setInternalTransportRunning (true);
    rig.processor->audioState().requestInternalTransportRestart();
    const auto hostSide = notesIn (rig.block());
    EXPECT_TRUE (hostSide.empty());
    const auto written = ringEventsFrom (ring, 0);
    ASSERT_EQ (written.size(), 2u);
    EXPECT_EQ (written[0].bytes[0], 0x92);
    EXPECT_EQ (written[0].bytes[1], 64);
    EXPECT_EQ (written[1].bytes[0] & 0xf0, 0x80);
}

TEST (MasterStackRows, aFlushRequestSilencesTheRowsChannelOnTheHost)
{
    RowsRig rig;
    auto clip = clipOf (14, 5, 4.0, { { 0.0, 3.0, 50 } });
    rig.processor->stack().publishClipToSlot (3, *clip);
    rig.playHead.set (true, 0.0);
    rig.block();
    rig.processor->audioState().requestRowFlush (3);
    rig.playHead.set (true, 0.02);
    bool allNotesOff = false;
    for (const auto e : rig.block())
    {
        const auto m = e.getMessage();
        if (m.isController() && m.getControllerNumber() == 123 && m.getChannel() == 5)
            allNotesOff = true;
    }
    EXPECT_TRUE (allNotesOff);
}
TEST (MasterStackRows, aClipOverTheSnapshotsRoomRaisesTheCellShortenedNoticeEachTimeItIsHandedOver)
{
    RowsRig rig;
    auto& p = *rig.processor;
    EXPECT_EQ (p.getCellShortenedNotice().sequence, 0u);

    auto clip = clipOf (21, 1, 4.0, { { 0.0, 1.0, 60 } });
    clip->sourceNoteCount = RowSnapshot::maxNotes;
    p.stack().publishClipToSlot (0, *clip);
    EXPECT_EQ (p.getCellShortenedNotice().sequence, 0u) << "exactly 4096 notes play whole";

    clip->sourceNoteCount = 5000;
    p.stack().publishClipToSlot (0, *clip);
    clip->sourceNoteCount = 7000;
    p.stack().getStackEngine().publishClipToSlot (1, *clip);   // the engine's path into the slots
    const auto notice = p.getCellShortenedNotice();
    EXPECT_EQ (notice.sequence, 2u);
    EXPECT_EQ (notice.noteTotal, 7000u);

    EXPECT_EQ (p.getGrooveRemoteChangeCount(), 0u);
    p.transforms().noteRemoteGrooveChange();
    EXPECT_EQ (p.getGrooveRemoteChangeCount(), 1u);
    EXPECT_EQ (p.getKeyShiftRemoteChangeCount(), 0u);
}
} // namespace MasterStackRowsTest
