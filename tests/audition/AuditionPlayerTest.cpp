#include "audition/AuditionClipFile.h"
#include "audition/AuditionPlayer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace AuditionPlayerTest
{
using Msg = juce::MidiMessage;

// 120 BPM at 48 kHz: 24,000 samples per quarter note; a block of 480 samples
// is 0.02 quarter note.
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr int blockSize = 480;
constexpr double blockBeats = 0.02;

struct Sent
{
    int sample;
    Msg message;
};

/** A clip with one note per beat on channel 1 (note 60 + beat). */
std::unique_ptr<AuditionClip> beatClip (double lengthBeats, int launchMode, juce::int64 dbId = 1, int channel = 1)
{
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = lengthBeats;
    clip->launchMode = launchMode;
    clip->dbId = dbId;
    for (int beat = 0; beat < (int) lengthBeats; ++beat)
    {
        clip->events.push_back ({ (double) beat, Msg::noteOn (channel, 60 + beat, (juce::uint8) 100) });
        clip->events.push_back ({ beat + 0.5, Msg::noteOff (channel, 60 + beat, (juce::uint8) 0) });
    }
    return clip;
}

struct Rig
{
    AuditionPlayer player;
    double ppq = 0.0;
    bool hostPlaying = true;
    double nextBar = 0.0, nextBeat = 0.0;

    AuditionClock clock() const
    {
        AuditionClock c;
        c.hostPlaying = c.transportRunning = hostPlaying ? 1 : 0;
        c.hostPositionValid = 1;
        c.hostStartPpq = ppq;
        c.hostEndPpq = ppq + blockBeats;
        c.hostNextBarPpq = hostPlaying ? nextBar : 0.0;
        c.hostNextBeatPpq = hostPlaying ? nextBeat : 0.0;
        return c;
    }

    /** One block; the host position moves on while it plays. */
    std::vector<Sent> block (bool advance = true)
    {
        juce::MidiBuffer out;
        player.renderBlock (out, blockSize, bpm, sampleRate, clock(), advance);
        if (hostPlaying)
            ppq += blockBeats;
        std::vector<Sent> sent;
        for (const auto m : out)
            sent.push_back ({ m.samplePosition, m.getMessage() });
        return sent;
    }

    /** Runs blocks until a note-on arrives (at most `limit` blocks); returns
        the number of blocks before it and fills `sent` with that block. */
    int blocksUntilNoteOn (std::vector<Sent>& sent, int limit = 1000)
    {
        for (int i = 0; i < limit; ++i)
        {
            sent = block();
            for (const auto& s : sent)
                if (s.message.isNoteOn())
                    return i;
        }
        return -1;
    }
};

const Sent* firstNoteOn (const std::vector<Sent>& sent)
{
    for (const auto& s : sent)
        if (s.message.isNoteOn())
            return &s;
    return nullptr;
}

TEST (AuditionPlayer, aBarClipStartsAtTheBarSampleAndWaitsWhileTheHostIsStopped)
{
    Rig rig;
    rig.hostPlaying = false;
    rig.ppq = 3.51;
    rig.player.startClip (beatClip (16, AuditionClip::Bar, 5));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (rig.block().empty());
    auto state = rig.player.getPlaybackState();
    EXPECT_TRUE (state.launchPending);
    EXPECT_EQ (state.launchMode, AuditionClip::Bar);
    EXPECT_EQ (state.launchDbId, 5);
    EXPECT_TRUE (state.playing);

    rig.hostPlaying = true;
    rig.nextBar = 4.0;
    std::vector<Sent> sent;
    EXPECT_EQ (rig.blocksUntilNoteOn (sent), 24);   // the block [3.99, 4.01)
    const auto* on = firstNoteOn (sent);
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (on->sample, 240);
    EXPECT_EQ (on->message.getNoteNumber(), 60);
    state = rig.player.getPlaybackState();
    EXPECT_FALSE (state.launchPending);
    EXPECT_TRUE (state.active);
}

TEST (AuditionPlayer, aSecondBarClipSwitchesAtTheBarWithNoteOffsFirst)
{
    Rig rig;
    rig.ppq = 0.01;   // the bar line falls inside a block
    // The first clip holds a long note across the bar line.
    auto held = std::make_unique<AuditionClip>();
    held->lengthBeats = 8;
    held->dbId = 1;
    held->events = { { 0.0, Msg::noteOn (1, 70, (juce::uint8) 100) },
                     { 0.1, Msg::noteOff (1, 70, (juce::uint8) 0) },
                     { 3.6, Msg::noteOn (1, 50, (juce::uint8) 100) },
                     { 4.0, Msg::noteOn (1, 51, (juce::uint8) 100) },
                     { 7.9, Msg::noteOff (1, 50, (juce::uint8) 0) } };
    rig.player.startClip (std::move (held));
    auto first = rig.block();
    ASSERT_NE (firstNoteOn (first), nullptr);

    auto second = beatClip (8, AuditionClip::Bar, 2, 2);
    rig.nextBar = 4.0;
    rig.player.startClip (std::move (second));
    std::vector<Sent> sent;
    bool sawChannel2 = false;
    for (int i = 0; i < 400 && ! sawChannel2; ++i)
    {
        sent = rig.block();
        for (const auto& s : sent)
            if (s.message.getChannel() == 2 && s.message.isNoteOn())
                sawChannel2 = true;
        if (! sawChannel2)
        {
            for (const auto& s : sent)
                EXPECT_EQ (s.message.getChannel(), 1);   // the first clip sounds until the bar
        }
    }
    ASSERT_TRUE (sawChannel2);
    // The switching block is [3.99, 4.01): the first clip's note 50 still
    // sounds and is ended at the bar sample, before the new clip's first
    // note-on there; the first clip's own note at the bar is not sent.
    int offAt = -1, onAt = -1;
    for (size_t i = 0; i < sent.size(); ++i)
    {
        if (sent[i].message.isNoteOff() && sent[i].message.getChannel() == 1 && offAt < 0)
            offAt = (int) i;
        if (sent[i].message.isNoteOn() && sent[i].message.getChannel() == 2 && onAt < 0)
            onAt = (int) i;
    }
    ASSERT_GE (offAt, 0);
    ASSERT_GE (onAt, 0);
    EXPECT_LT (offAt, onAt);
    EXPECT_EQ (sent[(size_t) onAt].sample, 240);
    EXPECT_EQ (sent[(size_t) offAt].sample, 240);
    for (const auto& s : sent)
        EXPECT_FALSE (s.message.isNoteOn() && s.message.getNoteNumber() == 51);
    EXPECT_EQ (rig.player.getPlaybackState().dbId, 2);
}

TEST (AuditionPlayer, stopEndsHeldNotesAtTheNextBlockAndAStartRightAfterItPlays)
{
    Rig rig;
    rig.player.startClip (beatClip (4, AuditionClip::Immediate));
    rig.block();
    rig.player.stop();
    auto sent = rig.block();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].message.isNoteOff());
    EXPECT_EQ (sent[0].sample, 0);
    EXPECT_EQ (sent[0].message.getVelocity(), 0);
    EXPECT_FALSE (rig.player.getPlaybackState().playing);
    EXPECT_TRUE (rig.block().empty());

    rig.player.stop();
    rig.player.startClip (beatClip (4, AuditionClip::Immediate, 9));
    sent = rig.block();
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_EQ (rig.player.getPlaybackState().dbId, 9);

    // An empty clip acts as stop.
    rig.player.startClip (std::make_unique<AuditionClip>());
    sent = rig.block();
    EXPECT_FALSE (rig.player.getPlaybackState().playing);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].message.isNoteOff());
}

TEST (AuditionPlayer, aSeekChasesTheBankAndProgramBeforeAnyNote)
{
    Rig rig;
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 8;
    clip->dbId = 3;
    clip->events = { { 0.0, Msg::controllerEvent (2, 0, 1) },
                     { 0.0, Msg::controllerEvent (2, 32, 5) },
                     { 0.0, Msg::programChange (2, 24) },
                     { 0.0, Msg::noteOn (2, 40, (juce::uint8) 100) },
                     { 1.0, Msg::noteOff (2, 40, (juce::uint8) 0) },
                     { 4.0, Msg::noteOn (2, 41, (juce::uint8) 100) },
                     { 5.0, Msg::noteOff (2, 41, (juce::uint8) 0) } };
    rig.player.startClip (std::move (clip));
    rig.block();
    rig.player.seekTo (0.5);
    auto sent = rig.block();
    ASSERT_GE (sent.size(), 5u);
    EXPECT_TRUE (sent[0].message.isNoteOff());   // the held note 40
    EXPECT_EQ (sent[0].message.getNoteNumber(), 40);
    EXPECT_TRUE (sent[1].message.isController());
    EXPECT_EQ (sent[1].message.getControllerNumber(), 0);
    EXPECT_EQ (sent[1].message.getControllerValue(), 1);
    EXPECT_EQ (sent[2].message.getControllerNumber(), 32);
    EXPECT_EQ (sent[2].message.getControllerValue(), 5);
    EXPECT_TRUE (sent[3].message.isProgramChange());
    EXPECT_EQ (sent[3].message.getProgramChangeNumber(), 24);
    EXPECT_TRUE (sent[4].message.isNoteOn());
    EXPECT_EQ (sent[4].message.getNoteNumber(), 41);
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ (sent[(size_t) i].sample, 0);
        EXPECT_EQ (sent[(size_t) i].message.getChannel(), 2);
    }
}

TEST (AuditionPlayer, aStartPastTheClipsBeginningChasesWhatTheClipSetSinceItsReset)
{
    // The levels the clip sets before the start point are the ones its notes
    // are meant to play at, also when an earlier clip left others behind:
    // the reset first, then every controller's last value and the bend. What
    // came before the reset is gone with it, and parameter-number data, which
    // means something only in its order, is not replayed.
    Rig rig;
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 8;
    clip->startFraction = 0.5;
    clip->events = { { 0.0, Msg::controllerEvent (3, 11, 20) },
                     { 0.0, Msg::controllerEvent (3, 121, 0) },
                     { 0.0, Msg::controllerEvent (3, 7, 100) },
                     { 0.0, Msg::controllerEvent (3, 10, 64) },
                     { 0.0, Msg::controllerEvent (3, 11, 90) },
                     { 0.0, Msg::controllerEvent (3, 101, 0) },
                     { 0.0, Msg::controllerEvent (3, 6, 12) },
                     { 0.0, Msg::noteOn (3, 40, (juce::uint8) 100) },
                     { 0.5, Msg::controllerEvent (3, 1, 30) },
                     { 1.0, Msg::pitchWheel (3, 9000) },
                     { 1.0, Msg::noteOff (3, 40, (juce::uint8) 0) },
                     { 2.0, Msg::controllerEvent (3, 7, 80) },
                     { 4.0, Msg::noteOn (3, 41, (juce::uint8) 100) },
                     { 5.0, Msg::noteOff (3, 41, (juce::uint8) 0) } };
    rig.player.startClip (std::move (clip));
    const auto sent = rig.block();

    std::vector<std::pair<int, int>> controllers;   // number, value before the first note-on
    int bend = -1;
    bool noteSeen = false;
    for (const auto& s : sent)
    {
        if (s.message.isNoteOn())
        {
            EXPECT_EQ (s.message.getNoteNumber(), 41);
            noteSeen = true;
            break;
        }
        if (s.message.isController())
            controllers.emplace_back (s.message.getControllerNumber(), s.message.getControllerValue());
        if (s.message.isPitchWheel())
            bend = s.message.getPitchWheelValue();
    }
    EXPECT_TRUE (noteSeen);
    const std::vector<std::pair<int, int>> expected { { 121, 0 }, { 1, 30 }, { 7, 80 }, { 10, 64 }, { 11, 90 } };
    EXPECT_EQ (controllers, expected);
    EXPECT_EQ (bend, 9000);
}

TEST (AuditionPlayer, aLoopEndingOnABlockBoundaryOwesItsNoteOffsToTheNextBlock)
{
    Rig rig;
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 0.04;   // exactly two blocks
    clip->events = { { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) } };
    rig.player.startClip (std::move (clip));
    auto sent = rig.block();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (rig.block().empty());   // ends exactly at the block's end
    sent = rig.block();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].message.isNoteOff());
    EXPECT_EQ (sent[0].sample, 0);
    EXPECT_TRUE (sent[1].message.isNoteOn());   // looped back to the start
    EXPECT_EQ (sent[1].sample, 0);

    // Without looping the clip ends, and the owed note-off still arrives.
    rig.player.setLooping (false);
    rig.block();
    rig.block();
    rig.block();
    EXPECT_FALSE (rig.player.getPlaybackState().playing);
}

TEST (AuditionPlayer, loopRegionsUnderTheLimitsAreIgnored)
{
    Rig rig;
    rig.player.startClip (beatClip (4, AuditionClip::Immediate));
    rig.block();

    // A region of 1e-4 of the clip or less clears the region...
    rig.player.setLoopRegion (0.5, 0.5 + 0.5e-4);
    rig.player.seekTo (0.75);
    auto sent = rig.block();
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_EQ (firstNoteOn (sent)->message.getNoteNumber(), 63);

    // A region in force moves a position outside it to its start...
    rig.player.setLoopRegion (0.5, 0.5 + 1.1e-4);   // 4.4e-4 beats, about 10 samples: in force
    rig.player.seekTo (0.0);
    sent = rig.block();
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_EQ (firstNoteOn (sent)->message.getNoteNumber(), 62);   // moved into the region at beat 2

    // ...and one shorter than a sample at this tempo lets the whole clip play.
    AuditionPlayer tiny;
    tiny.setLoopRegion (0.0, 1.5e-4);   // kept: more than 1e-4 ...
    auto clip = beatClip (4, AuditionClip::Immediate);
    clip->lengthBeats = 0.04;           // ... but 6e-6 beats is a fraction of a sample
    clip->events.resize (1);
    tiny.startClip (std::move (clip));
    juce::MidiBuffer out;
    AuditionClock c;
    tiny.renderBlock (out, blockSize, bpm, sampleRate, c, true);
    out.clear();
    tiny.renderBlock (out, blockSize, bpm, sampleRate, c, true);
    tiny.renderBlock (out, blockSize, bpm, sampleRate, c, true);
    int ons = 0;
    for (const auto m : out)
        ons += m.getMessage().isNoteOn() ? 1 : 0;
    EXPECT_EQ (ons, 1);   // the whole 0.04-beat clip loops once over these two blocks
}

// A clip file may give a loop of a sample or so (4.58e-5 beats): the clip's
// events are sent again at every wrap, so a block plays the loop a bounded
// number of times and stays silent for the rest.
TEST (AuditionPlayer, aLoopOfASampleRepeatsABoundedNumberOfTimesInABlock)
{
    auto clip = readAuditionClipFile (corvane::test::fixturesFolder().getChildFile ("audition_clip__slow-tiny-length.bin"));
    ASSERT_NE (clip, nullptr);
    ASSERT_LT (clip->lengthBeats, 1.0e-4);
    int clipNoteOns = 0;
    for (const auto& e : clip->events)
        clipNoteOns += e.message.isNoteOn() ? 1 : 0;
    ASSERT_GT (clipNoteOns, 0);

    Rig rig;
    rig.player.setLooping (true);
    rig.player.startClip (std::move (clip));
    int total = 0;
    for (int b = 0; b < 8; ++b)
    {
        int ons = 0;
        for (const auto& sent : rig.block())
            ons += sent.message.isNoteOn() ? 1 : 0;
        EXPECT_LE (ons, (AuditionPlayer::maxWrapsPerBlock + 2) * clipNoteOns) << "block " << b;
        total += ons;
    }
    EXPECT_GT (total, 0) << "the loop still plays";
    EXPECT_TRUE (rig.player.getPlaybackState().playing);
}

TEST (AuditionPlayer, aSongLockedClipRealignsOnlyOnJumpsAboveTheTolerance)
{
    Rig rig;
    rig.ppq = 0.0;
    auto clip = beatClip (4, AuditionClip::TransportStart);
    clip->alignToSong = 1;
    rig.player.startClip (std::move (clip));
    rig.block();
    rig.block();
    EXPECT_EQ (rig.player.getMasterSyncInfo().count, 0);

    rig.ppq += 0.04;   // a jump within the tolerance
    rig.block();
    EXPECT_EQ (rig.player.getMasterSyncInfo().count, 0);

    rig.ppq = 9.5;     // 9.5 mod 4 = 1.5
    rig.block();
    const auto info = rig.player.getMasterSyncInfo();
    EXPECT_EQ (info.count, 1);
    EXPECT_DOUBLE_EQ (info.hostPpq, 9.5);
    EXPECT_NEAR (info.expectedPpq, 0.10, 1e-9);
    EXPECT_NEAR (rig.player.getPlaybackState().positionBeats, 1.52, 1e-9);
}

TEST (AuditionPlayer, aHeldClockKeepsTheFirstBeatUntilAdvanceReturns)
{
    Rig rig;
    rig.player.startClip (beatClip (4, AuditionClip::Immediate));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (rig.block (false).empty());
    EXPECT_EQ (rig.player.getPlaybackState().positionBeats, 0.0);
    const auto sent = rig.block (true);
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_EQ (firstNoteOn (sent)->sample, 0);
    EXPECT_EQ (firstNoteOn (sent)->message.getNoteNumber(), 60);
}

TEST (AuditionPlayer, aClockChangeCancelsAWaitingBarClipButNotATransportStartClip)
{
    AuditionPlayer player;
    player.onClockSourceChange (false, false);
    player.startClip (beatClip (4, AuditionClip::Bar));
    juce::MidiBuffer out;
    player.renderBlock (out, blockSize, bpm, sampleRate, {}, true);
    EXPECT_TRUE (player.getPlaybackState().launchPending);
    player.onClockSourceChange (true, false);
    EXPECT_FALSE (player.getPlaybackState().launchPending);
    EXPECT_FALSE (player.getPlaybackState().playing);

    player.startClip (beatClip (4, AuditionClip::TransportStart));
    player.renderBlock (out, blockSize, bpm, sampleRate, {}, true);
    player.onClockSourceChange (false, true);
    EXPECT_TRUE (player.getPlaybackState().launchPending);
}

TEST (AuditionPlayer, aTransportStartClipRewindsWhenTheTransportStops)
{
    Rig rig;
    rig.ppq = 0.0;
    rig.player.startClip (beatClip (4, AuditionClip::TransportStart));
    ASSERT_NE (firstNoteOn (rig.block()), nullptr);
    for (int i = 0; i < 10; ++i)
        rig.block();
    rig.hostPlaying = false;
    auto sent = rig.block();
    EXPECT_FALSE (rig.player.getPlaybackState().playing);
    rig.hostPlaying = true;
    rig.ppq = 0.0;
    sent = rig.block();
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_EQ (firstNoteOn (sent)->message.getNoteNumber(), 60);
}

TEST (AuditionPlayer, clipsHandedOverWhileTheAudioThreadRendersNeverLeaveANoteSounding)
{
    AuditionPlayer player;
    std::atomic<bool> done { false };
    std::map<int, bool> sounding;   // channel * 128 + note
    long blocks = 0;

    std::thread audio ([&]
    {
        AuditionClock clock;
        clock.hostPlaying = clock.transportRunning = clock.hostPositionValid = 1;
        double ppq = 0.0;
        juce::MidiBuffer out;
        out.ensureSize (1 << 16);
        auto renderOne = [&]
        {
            out.clear();
            clock.hostStartPpq = ppq;
            clock.hostEndPpq = ppq + blockBeats;
            clock.hostNextBeatPpq = std::ceil (ppq + 2 * blockBeats + 1.0e-4);
            clock.hostNextBarPpq = std::ceil ((ppq + 2 * blockBeats + 1.0e-4) / 4.0) * 4.0;
            player.renderBlock (out, blockSize, bpm * 50.0, sampleRate, clock, true);
            ppq += blockBeats * 50.0;
            for (const auto m : out)
            {
                const auto msg = m.getMessage();
                const int key = msg.getChannel() * 128 + msg.getNoteNumber();
                if (msg.isNoteOn())
                    sounding[key] = true;
                else if (msg.isNoteOff())
                    sounding[key] = false;
            }
            ++blocks;
        };
        while (! done.load())
            renderOne();
        for (int i = 0; i < 4; ++i)
            renderOne();
    });

    const int modes[] = { AuditionClip::Immediate, AuditionClip::Beat, AuditionClip::Bar };
    for (int i = 0; i < 300; ++i)
    {
        auto clip = beatClip (4, modes[i % 3], 1 + i % 2, 1 + i % 3);
        clip->keepPosition = (juce::uint8) (i % 2);
        player.startClip (std::move (clip));
        if (i % 7 == 0)
            player.seekTo ((i % 10) / 10.0);
        if (i % 11 == 0)
            player.setLoopRegion (0.25, 0.75);
        if (i % 13 == 0)
            player.clearLoopRegion();
        if (i % 17 == 0)
            player.stop();
        (void) player.getPlaybackState();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    player.stop();
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    done = true;
    audio.join();

    EXPECT_GT (blocks, 100);
    for (const auto& [key, on] : sounding)
        EXPECT_FALSE (on) << "channel " << key / 128 << " note " << key % 128;
}
TEST (AuditionPlayer, aNoteOnWithADataByteAbove127PlaysWithoutBreakingTheHeldNotes)
{
    // A clip file is read as it stands, so its note bytes may be anything.
    Rig rig;
    auto clip = beatClip (4, AuditionClip::Immediate);
    const juce::uint8 wide[] = { 0x9f, 0xff, 0x40 };
    clip->events.insert (clip->events.begin(), { 0.0, Msg (wide, 3, 0.0) });
    rig.player.startClip (std::move (clip));
    const auto sent = rig.block();
    ASSERT_NE (firstNoteOn (sent), nullptr);
    EXPECT_TRUE (rig.player.getPlaybackState().playing);

    rig.player.stop();
    const auto stopped = rig.block();
    ASSERT_EQ (stopped.size(), 1u);   // only the real note is owed an end
    EXPECT_TRUE (stopped[0].message.isNoteOff());
    EXPECT_EQ (stopped[0].message.getChannel(), 1);
    EXPECT_EQ (stopped[0].message.getNoteNumber(), 60);
}

TEST (AuditionPlayer, aSongLockedClipStartedAtOnceByASecondRewindIsNoRealignment)
{
    Rig rig;
    rig.ppq = 10.0;
    rig.nextBar = 16.0;
    auto clip = beatClip (4, AuditionClip::Bar);
    clip->alignToSong = 1;
    rig.player.startClip (std::move (clip));
    EXPECT_TRUE (firstNoteOn (rig.block()) == nullptr);
    EXPECT_TRUE (rig.player.getPlaybackState().launchPending);

    rig.ppq = 5.0;   // the first rewind only recomputes the launch point
    EXPECT_TRUE (firstNoteOn (rig.block()) == nullptr);
    rig.ppq = 2.0;   // the second starts the clip here, aligned to the song
    rig.block();
    EXPECT_FALSE (rig.player.getPlaybackState().launchPending);
    EXPECT_NEAR (rig.player.getPlaybackState().positionBeats, 2.02, 1e-9);
    EXPECT_EQ (rig.player.getMasterSyncInfo().count, 0);

    rig.ppq = 7.0;   // a later jump while it plays is one
    rig.block();
    EXPECT_EQ (rig.player.getMasterSyncInfo().count, 1);
    EXPECT_NEAR (rig.player.getPlaybackState().positionBeats, 3.02, 1e-9);
}
TEST (AuditionPlayer, aSwitchRightAtTheOldClipsLoopEndKeepsTheNewClipsFirstNote)
{
    Rig rig;
    rig.ppq = 3.51;
    rig.nextBar = 4.0;
    rig.player.startClip (beatClip (4, AuditionClip::Bar, 1, 1));
    std::vector<Sent> sent;
    ASSERT_EQ (rig.blocksUntilNoteOn (sent), 24);   // starts at 4.0 mid-block; its loop ends at 8.0

    rig.nextBar = 8.0;
    rig.player.startClip (beatClip (4, AuditionClip::Bar, 2, 2));
    const Sent* on = nullptr;
    for (int i = 0; i < 400 && on == nullptr; ++i)
    {
        sent = rig.block();
        for (const auto& s : sent)
            if (s.message.isNoteOn() && s.message.getChannel() == 2)
            {
                on = &s;
                break;
            }
    }
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (on->sample, 240);
    EXPECT_EQ (on->message.getNoteNumber(), 60);

    // The new clip's first note lasts its half beat: no end before 8.5.
    for (int i = 0; i < 24; ++i)
        for (const auto& s : rig.block())
            EXPECT_FALSE (s.message.isNoteOff() && s.message.getChannel() == 2) << "block " << i << " sample " << s.sample;
    bool ended = false;
    for (const auto& s : rig.block())
        ended = ended || (s.message.isNoteOff() && s.message.getChannel() == 2 && s.message.getNoteNumber() == 60);
    EXPECT_TRUE (ended);
}
} // namespace AuditionPlayerTest
