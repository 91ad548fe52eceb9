/*
 * Answers the engine's questions from plain public fields and keeps what the engine sends in
 * vectors, maps and counters, so a test sets fields, calls the engine and compares what was
 * recorded. Nothing here runs by itself: clocks stand still until a test moves them. A few calls
 * change state as they answer, such as the stop flag that clears itself, the snapshot ids that
 * count up and the receiver index that starts over with a new epoch. The rig at the end joins this
 * host to a real engine, a model and a temporary home, and its load function takes a clip from a
 * written file to a cell in the model.
 */
#pragma once

// A scripted Radude around the MidiStack engine: tests set the clocks, the
// settings, the audition and the registry's Receivers, and read back every
// clip written to a slot, every flag raised, and the log and activity lines.

#include "midistack/MidiFileFixture.h"

#include "support/TestEnvironment.h"

#include "midistack/CellToSnapshot.h"
#include "midistack/engine/MidiStackEngine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace corvane::test::midistack
{
// No member is locked or atomic, so the engine and the test must not use the host from two threads
// at once.
class FakeStackEngineHost : public MidiStackEngineHost
{
public:
    // A copy of the values tests compare, taken during the call so that nothing refers to the
    // engine's snapshot afterwards. The field order matters because writeClipSlot fills it by
    // position.
    struct SlotWrite
    {
        int slot = -1;
        std::uint64_t id = 0;
        std::uint64_t sourceKey = 0;
        bool playable = false;
        bool armed = false;
        bool silenced = false;
        double launchPosition = 0.0;
        int domain = 0;
        int noteCount = 0;
    };

    struct ReceiverWrite
    {
        int receiverSlot = -1;
        int row = -1;
        // The index as it was when the write came in, before a successful write moved it on.
        int writerIndex = -1;
        std::uint64_t id = 0;
    };

    // Scripted inputs.
    StackTransport launchClock, hostClock;
    double lastBlock = 0.0;
    bool internalClock = false, standalone = false, hostPosition = true, transportStartMode = false;
    bool stoppedOrJumpedBack = false;
    bool restartPending = false, takeoverPending = false;
    int quantization = 0;
    bool dawSync = true, autoFollow = false;
    int outputTarget = 2;
    KeyShiftSettings keyShift;
    bool chordFit = false;
    AuditionStatus audition;
    std::array<bool, 4> routedRows {}, synthFlags {};
    std::vector<StackReceiver> receivers;
    RegistryAnswer listAnswer = RegistryAnswer::done;
    RegistryAnswer writeAnswer = RegistryAnswer::done;
    // Tests raise an entry in epochs to act out a Receiver that was replaced. A slot without an
    // entry has epoch 0. The other two maps are kept by receiverWriterIndex.
    std::map<int, int> epochs, writerIndexes, seenEpochs;
    std::map<int, std::pair<std::uint64_t, double>> anchorReports;
    std::map<juce::String, std::pair<double, int>> library;   // path: bars, tempo
    // The start value tells a name that was never set from one that was set to an empty string.
    juce::String lastSetName = "(unset)";
    std::map<int, int> rolePrograms;
    bool libraryOpen = true;
    std::map<juce::int64, LibraryRecord> records;
    juce::int64 seedId = 0;
    juce::String randomKey;
    // Both maps are keyed by role. The drum picker reads the entry "drums", and nearSeed serves
    // only the search around a seed.
    std::map<juce::String, std::vector<juce::int64>> roleFiles, nearSeed;
    juce::StringArray searchedKeys;

    // Recorded outputs.
    std::vector<SlotWrite> slotWrites;
    std::vector<ReceiverWrite> receiverWrites;
    // Counts every request, including those answered with a failure.
    int listCalls = 0;
    std::map<int, std::vector<juce::int64>> receiverLists;
    std::array<std::uint64_t, 4> syncAnchors {};
    std::array<bool, 4> routing {}, onSynth {};
    std::vector<int> flushes, channelResets;
    int restartRequests = 0;
    std::vector<bool> wakeCalls;
    std::vector<std::vector<juce::int64>> tracked;
    std::vector<CorvaneActivity::Event> events;
    std::vector<juce::String> logs;
    int stopAuditionCalls = 0;
    int chordFitNotifications = 0;
    // Counted up before use, so the first id handed out is 1 and 0 is never given to a snapshot.
    std::uint64_t lastId = 0;

    /** A clock that runs at `ppq` in 4/4 at 120 BPM with 512-sample blocks at 44.1 kHz. */
    static StackTransport runningAt (double ppq, bool internal = false)
    {
        StackTransport t;
        t.playing = true;
        t.internalClock = internal;
        t.ppqKnown = true;
        t.ppqPosition = ppq;
        t.timeSignatureKnown = true;
        t.bpm = 120.0;
        // 512 / 44100 is 0.0116 seconds, and at 120 BPM two quarters pass per second, so a block
        // covers about 0.0232 quarters.
        t.blockQuarters = 512.0 / 44100.0 * 2.0;
        return t;
    }

    // Both clocks are replaced as a whole, so earlier changes to their fields are lost. Moving the
    // last block position along as well keeps the two in step; a test that wants them apart sets
    // lastBlock afterwards.
    void playAt (double ppq)
    {
        launchClock = hostClock = runningAt (ppq);
        lastBlock = ppq;
    }

    std::vector<SlotWrite> writesSince (size_t first) const
    {
        // Callers note slotWrites.size() before an action and pass it here. The limit turns an
        // index beyond the end into an empty result instead of an invalid range.
        return { slotWrites.begin() + (std::ptrdiff_t) std::min (first, slotWrites.size()), slotWrites.end() };
    }

    int countLog (const juce::String& fragment) const
    {
        int n = 0;
        // Counts lines, not occurrences: a line that holds the fragment twice adds one.
        for (auto& line : logs)
            n += line.contains (fragment) ? 1 : 0;
        return n;
    }

    int countEvents (const juce::String& name) const
    {
        int n = 0;
        // Unlike the log count, this needs the whole name to match.
        for (auto& e : events)
            n += e.name == name ? 1 : 0;
        return n;
    }

    // MidiStackEngineHost
    StackTransport readLaunchClock() override { return launchClock; }
    StackTransport readHostClock() override { return hostClock; }
    double lastBlockLaunchPosition() override { return lastBlock; }
    bool isInternalClockInUse() override { return internalClock; }
    bool isStandalone() override { return standalone; }
    bool hostSuppliedPosition() override { return hostPosition; }
    bool isTransportStartMode() override { return transportStartMode; }
    // Reading clears the flag, so one stop or jump set by a test is reported to the engine once
    // and not on every poll.
    bool takeTransportStoppedOrJumpedBack() override { return std::exchange (stoppedOrJumpedBack, false); }
    // Only counted: the pending flag stays as the test set it, so a test that needs a pending
    // restart must raise restartPending itself.
    void requestInternalClockRestart() override { ++restartRequests; }
    bool isInternalClockRestartPending() override { return restartPending; }
    bool isStackTakeoverPending() override { return takeoverPending; }
    int getPlaybackQuantization() override { return quantization; }
    bool isDawSyncEnabled() override { return dawSync; }
    bool isAutoFollowDawTransport() override { return autoFollow; }
    int getAuditionOutputTarget() override { return outputTarget; }
    KeyShiftSettings getKeyShiftSettings() override { return keyShift; }
    bool isStackChordFitEnabled() override { return chordFit; }
    // Returns true only if the value changed; storing true when it is already true gives false.
    bool storeStackChordFitEnabled (bool enabled) override { return std::exchange (chordFit, enabled) != enabled; }
    void notifyStackChordFitChanged() override { ++chordFitNotifications; }
    AuditionStatus getAuditionStatus() override { return audition; }
    void stopAudition() override { ++stopAuditionCalls; }
    juce::String getFollowLogPrefix() override { return "Auto-follow[abcdefgh]: "; }
    std::uint64_t nextSnapshotId() override { return ++lastId; }

    void writeClipSlot (int slot, const RowSnapshot& s) override
    {
        // Filled in field order: the serial becomes id, the cell id becomes sourceKey and the
        // transport tag becomes domain. The integer flags turn into bools, so any nonzero value
        // counts as set.
        slotWrites.push_back ({ slot, s.serial, s.cellId, s.playable != 0, s.preArmed != 0, s.silenced != 0, s.launchPosition,
                                s.launchTransportTag, s.noteCount });
    }

    // The row is used as an index without a check here and in setRowRouting, so it must be 0 to 3.
    void setRowSyncAnchor (int row, std::uint64_t id) override { syncAnchors[(size_t) row] = id; }

    bool readRowAnchorReport (int row, std::uint64_t& id, double& ppq) override
    {
        auto it = anchorReports.find (row);
        // Without a scripted report both outputs keep the values the caller gave them.
        if (it == anchorReports.end())
            return false;
        id = it->second.first;
        ppq = it->second.second;
        return true;
    }

    void setRowRouting (int row, bool routed, bool synth) override
    {
        routing[(size_t) row] = routed;
        onSynth[(size_t) row] = synth;
    }

    // Flushes and channel resets go into separate lists, so the order within each can be checked
    // but not the order between the two.
    void requestRowFlush (int row) override { flushes.push_back (row); }
    void requestRowChannelReset (int row) override { channelResets.push_back (row); }
    // Keeps only the latest list for each row; an empty one is stored too and differs from a row
    // that was never set.
    void setRowReceiverList (int row, const std::vector<juce::int64>& entries) override { receiverLists[row] = entries; }
    std::array<bool, 4> getRoutedRows() override { return routedRows; }
    std::array<bool, 4> getInternalSynthFlags() override { return synthFlags; }

    RegistryAnswer listStackReceivers (std::vector<StackReceiver>& out) override
    {
        ++listCalls;
        // On any other answer the caller's vector stays untouched, so the engine must go by the
        // answer and not by the vector being empty.
        if (listAnswer == RegistryAnswer::done)
            out = receivers;
        return listAnswer;
    }

    /** The processor's rule: a slot whose epoch changed starts at index 0. */
    int& receiverWriterIndex (int slot) override
    {
        const int epoch = epochs.count (slot) != 0 ? epochs[slot] : 0;
        auto& index = writerIndexes[slot];
        // True on the first use of a slot and after an epoch change. With index 2 and the epoch
        // going from 0 to 1, the next call gives 0, and later calls leave the index alone until
        // the epoch changes again.
        if (seenEpochs.count (slot) == 0 || seenEpochs[slot] != epoch)
        {
            index = 0;
            seenEpochs[slot] = epoch;
        }
        // The reference points into the map, whose elements stay in place when other slots are
        // added, so the index can be advanced through it.
        return index;
    }

    RegistryAnswer writeReceiverSnapshot (const StackReceiver& receiver, int row, int& writerIndex, const RowSnapshot& s) override
    {
        // Recorded before the answer is looked at, so refused writes show up in the list as well.
        receiverWrites.push_back ({ receiver.slot, row, writerIndex, s.serial });
        // The index runs 0, 1, 2, 0 and moves only on success. A write that failed is therefore
        // tried again with the same index.
        if (writeAnswer == RegistryAnswer::done)
            writerIndex = (writerIndex + 1) % 3;
        return writeAnswer;
    }

    bool lookUpLibraryFile (const juce::String& path, double& bars, int& tempo) override
    {
        auto it = library.find (path);
        // An unknown path leaves bars and tempo as they were.
        if (it == library.end())
            return false;
        bars = it->second.first;
        tempo = it->second.second;
        return true;
    }
    void setLastSetName (const juce::String& name) override { lastSetName = name; }
    bool isLibraryOpen() override { return libraryOpen; }
    LibraryRecord getLibraryRecord (juce::int64 id) override
    {
        // The count check keeps a lookup of an unknown id from adding an empty record to the map.
        return records.count (id) != 0 ? records[id] : LibraryRecord {};
    }
    juce::int64 pickRandomSeedFileId() override { return seedId; }
    juce::String getRandomLibraryKey() override { return randomKey; }
    std::vector<juce::int64> pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excluded) override
    {
        // The pick is not random: files come in the order the test listed them, which keeps the
        // results repeatable. A role without an entry gives an empty list.
        return pickFrom (roleFiles["drums"], count, excluded);
    }
    std::vector<juce::int64> pickRandomRoleFileIds (const juce::String& role, int count,
                                                    const std::vector<juce::int64>& excluded) override
    {
        return pickFrom (roleFiles[role], count, excluded);
    }
    std::vector<juce::int64> findRoleCandidatesNearSeed (juce::int64, const juce::String& key, const juce::String& role,
                                                         int count, const std::vector<juce::int64>& excluded) override
    {
        // The seed id is ignored, but the key is noted on every call, so tests can check which
        // keys were tried and in what order.
        searchedKeys.add (key);
        return pickFrom (nearSeed[role], count, excluded);
    }
    static std::vector<juce::int64> pickFrom (const std::vector<juce::int64>& ids, int count, const std::vector<juce::int64>& excluded)
    {
        std::vector<juce::int64> out;
        // Keeps the given order and skips excluded ids. From 1, 2, 3 with 1 excluded and a count
        // of 2 the result is 2, 3. Too few candidates give a shorter list, and a count of 0 or
        // less gives an empty one.
        for (auto id : ids)
            if ((int) out.size() < count && std::find (excluded.begin(), excluded.end(), id) == excluded.end())
                out.push_back (id);
        return out;
    }
    int chooseGmProgramForRole (int row, const juce::File&) override
    {
        // Rows without a scripted program get the model's own default, so tests set only the rows
        // they care about.
        return rolePrograms.count (row) != 0 ? rolePrograms[row] : MidiStackModel::defaultInstrumentForRow (row);
    }
    void wakeInternalSynth (bool programsChanged) override { wakeCalls.push_back (programsChanged); }
    void trackPlayback (const std::vector<juce::int64>& ids) override { tracked.push_back (ids); }
    void recordActivity (const CorvaneActivity::Event& e) override { events.push_back (e); }
    void log (const juce::String& line) override { logs.push_back (line); }
};

/** An engine with a model of its own and files in a test home. */
struct StackEngineRig
{
    corvane::test::ScopedTestHome home;
    juce::CriticalSection stackLock;
    MidiStackModel model;
    std::array<MidiStack::Cell, 16> slotCells;
    FakeStackEngineHost host;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the host,
    // the lock, the model and the slot cells exist before the engine gets them and outlive it.
    std::unique_ptr<MidiStackEngine> engine = std::make_unique<MidiStackEngine> (host, stackLock, model, slotCells);

    /** A one-bar clip of four quarter notes in the cell, loop length computed. */
    MidiStack::Cell load (int row, int column, int bars = 1, juce::int64 dbId = -1)
    {
        // Row and column are part of the name, so cells in different places never share a file.
        auto file = home.home().getChildFile ("cell_" + juce::String (row) + "_" + juce::String (column) + ".mid");
        // Four notes for each bar: bars = 2 writes eight. The file and the cell both use the
        // model's channel for the row, so the two agree.
        writeNoteRun (file, 4 * bars, 1.0, 0.5, model.getRowChannel (row));
        auto cell = cellFor (file, model.getRowChannel (row));
        cell.dbId = dbId;
        // Must come before setCell, since the model is handed the cell as it stands at that
        // moment.
        computeCellLoopLength (cell, row);
        model.setCell (row, column, cell);
        // Returns the cell as the model holds it, not the local one, so tests compare against what
        // the engine will see.
        return model.cellAt (row, column);
    }

    // Asks the engine itself and does not look at the writes recorded by the host, so the two can
    // be checked against each other. The caller owns the result.
    std::unique_ptr<RowSnapshot> published (int slot) const { return engine->getPublishedSnapshot (slot); }
};
} // namespace corvane::test::midistack
