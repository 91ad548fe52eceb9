// MIDI learn on the adapter: one trigger takes an arming even when two
// threads race for it, the conflict question and what acceptance or refusal
// leaves in the table, captures made stale by a cancel or a new start, the
// listeners and the mode switch, and where a learnt mapping is saved.

#include "AdapterRig.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace MidiInputAdapterLearnTest
{
using namespace AdapterRig;
using corvane::test::ScopedLogCapture;

// Which pad wins is left open: the two table checks are added up and must give 1, and the losing
// pad must still launch the cell its own entry holds. One round would seldom make the threads
// overlap, so the race is repeated 40 times.
TEST (MidiInputAdapterLearn, ExactlyOneOfTwoRacingTriggersIsCaptured)
{
    Rig rig;
    int cellsFired = 0;
    rig.adapter->targets.playStackCell = [&] (int, int) { ++cellsFired; };

    for (int round = 0; round < 40; ++round)
    {
        // Two pads of another target arrive at once from two inputs.
        const int first = 2 * round, second = first + 1;
        // A fresh pair of notes per round, from 0 and 1 up to 78 and 79, keeps the 50 ms debounce
        // out of the result, because this test does not move the clock. Both entries start on
        // Cell, so the winner has to take its trigger away from another target.
        rig.adapter->setMappings ({ { note (first, 1), act (Mapping::Cell, 0, 0) },
                                    { note (second, 2), act (Mapping::Cell, 0, 0) } });
        rig.adapter->startLearn (Mapping::NextFile, -1, -1);
        cellsFired = 0;

        // Both threads spin until this reaches 2, so neither sends its note before the other has
        // started. Without it the first thread could be finished before the second one exists, and
        // there would be no race.
        std::atomic<int> ready { 0 };
        auto pad = [&] (int n, int ch) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            rig.adapter->handleMessage (juce::MidiMessage::noteOn (ch, n, (juce::uint8) 100));
        };
        std::thread a (pad, first, 1);
        std::thread b (pad, second, 2);
        a.join();
        b.join();
        // The pump comes after both joins, so the capture and the loser's action are already
        // waiting and one run handles both.
        corvane::test::deliverPendingMessages();

        const auto table = rig.adapter->getMappings();
        // at() throws on a missing key, so this also requires that both triggers are still in the
        // table: the winner now on NextFile, the loser still on Cell.
        const int learnt = (int) (table.at (note (first, 1)) == act (Mapping::NextFile))
                           + (int) (table.at (note (second, 2)) == act (Mapping::NextFile));
        ASSERT_EQ (learnt, 1) << "round " << round;
        ASSERT_EQ (cellsFired, 1) << "the other trigger fires normally, round " << round;
        ASSERT_FALSE (rig.adapter->learnArmed.load());
    }
}

// A conflict is an entry for the same trigger that belongs to a different target. The cases run
// one learn each on a new rig and compare the question asked, the resulting table and what was
// saved.
TEST (MidiInputAdapterLearn, ConflictsAskBeforeAnotherTargetLosesItsTrigger)
{
    enum Input { Note60Ch1, Note36Ch10, Knob21UpCh1, Knob21DownCh1 };
    struct Case
    {
        const char* what;
        MappingTable table;
        Mapping target;
        Input input;
        bool asked;
        MappingKey conflictKey;  // when asked
        bool accept;
        MappingTable expected;
    };
    const auto next = act (Mapping::NextFile), stop = act (Mapping::Stop), cell = act (Mapping::Cell, 0, 0);
    const auto octUp = act (Mapping::OctaveUp), octDown = act (Mapping::OctaveDown);
    // In the third case note 60 belongs to Stop and note 62 to NextFile. Learning NextFile on note
    // 60 takes 60 from Stop and drops 62, because a learnt target keeps just its new trigger, so
    // one entry is left. In the any-channel cases the entry for note 36 on all channels gives way
    // to one for channel 10 alone, so the other channels lose it too.
    const std::vector<Case> cases {
        { "same target: no question, its other trigger goes", { { note (60, 1), next }, { note (61), next } }, next,
          Note60Ch1, false, {}, true, { { note (60, 1), next } } },
        { "other target refused: unchanged", { { note (60, 1), stop }, { note (62), next } }, next, Note60Ch1, true,
          note (60, 1), false, { { note (60, 1), stop }, { note (62), next } } },
        { "other target accepted: both lose a trigger", { { note (60, 1), stop }, { note (62), next } }, next,
          Note60Ch1, true, note (60, 1), true, { { note (60, 1), next } } },
        { "a knob learnt over the same controller's button", { { button (21, 1), stop } }, octUp, Knob21UpCh1, true,
          button (21, 1), true, { { up (21, 1), octUp } } },
        { "the other direction of a knob is no conflict", { { up (21, 1), octUp } }, octDown, Knob21DownCh1, false,
          {}, true, { { up (21, 1), octUp }, { down (21, 1), octDown } } },
        { "an any-channel entry of another target", { { note (36), cell } }, stop, Note36Ch10, true, note (36), true,
          { { note (36, 10), stop } } },
        { "an any-channel entry of the same target is replaced", { { note (36), stop } }, stop, Note36Ch10, false, {},
          true, { { note (36, 10), stop } } },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.adapter->setMappings (c.table);
        int asked = 0, stateChanges = 0;
        MappingKey askedKey;
        Mapping askedMapping;
        // The third and fourth arguments are the entry that would be lost. The handler answers
        // inside the call, so the learn is settled by the time the pump returns.
        rig.adapter->onLearnConflict = [&] (const MappingKey&, const Mapping&, const MappingKey& key,
                                            const Mapping& mapping, std::function<void (bool)> resolve) {
            ++asked;
            askedKey = key;
            askedMapping = mapping;
            resolve (c.accept);
        };
        // Added after setMappings, so the count covers the learn alone.
        rig.adapter->addListener (&rig, [&] { ++stateChanges; }, {});

        // The knob is seeded at 64 before the learn, so one message moves it.
        if (c.input == Knob21UpCh1 || c.input == Knob21DownCh1)
            rig.cc (21, 64, 1);
        rig.adapter->startLearn (c.target.action, c.target.row, c.target.col);
        // Measured against the seed of 64, the value 70 is a rise and 50 a fall, which gives the
        // captured key its direction Up or Down.
        switch (c.input)
        {
            case Note60Ch1: rig.noteOn (60, 1); break;
            case Note36Ch10: rig.noteOn (36, 10); break;
            case Knob21UpCh1: rig.cc (21, 70, 1); break;
            case Knob21DownCh1: rig.cc (21, 50, 1); break;
        }
        corvane::test::deliverPendingMessages();

        EXPECT_EQ (asked, c.asked ? 1 : 0) << c.what;
        if (c.asked)
        {
            EXPECT_TRUE (askedKey == c.conflictKey) << c.what;
            EXPECT_TRUE (askedMapping == c.table.at (c.conflictKey)) << c.what;
        }
        EXPECT_TRUE (rig.adapter->getMappings() == c.expected) << c.what;
        // One notification is expected for a refused learn as well, since the arming ends either
        // way.
        EXPECT_EQ (stateChanges, 1) << c.what;
        // A learn without a question is stored, otherwise the answer decides. Writing the mappings
        // file does not clear the dirty flag: after a stored learn on this rig both checks expect
        // true, after a refusal both expect false.
        const bool stored = ! c.asked || c.accept;
        EXPECT_EQ (rig.mappingsFile().existsAsFile(), stored) << c.what << ": saved only when stored";
        EXPECT_EQ (rig.adapter->areMappingsDirty(), stored) << c.what;
    }
}

// The pad takes the arming when it arrives, but its capture waits for the message thread. The
// cases change the learn state inside that gap, then pump, and the waiting capture must be
// dropped.
TEST (MidiInputAdapterLearn, ACancelOrANewStartMakesAWaitingCaptureStale)
{
    struct Case
    {
        const char* what;
        std::function<void (MidiInputAdapter&)> between;  // after the trigger, before the capture runs
        bool secondArmingLearns;
    };
    // In the last case note 60 was taken for NextFile. The new start is for Stop, so the old
    // capture may neither be stored as NextFile nor use up the new arming.
    const std::vector<Case> cases {
        { "cancel", [] (MidiInputAdapter& a) { a.cancelLearn(); }, false },
        { "learn mode off", [] (MidiInputAdapter& a) { a.setLearnMode (false); }, false },
        { "a second start", [] (MidiInputAdapter& a) { a.startLearn (Mapping::Stop, -1, -1); }, true },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.adapter->startLearn (Mapping::NextFile, -1, -1);
        rig.noteOn (60, 1);
        c.between (*rig.adapter);
        corvane::test::deliverPendingMessages();
        EXPECT_TRUE (rig.adapter->getMappings().empty()) << c.what;
        EXPECT_FALSE (rig.mappingsFile().exists()) << c.what;

        // A second pad shows whether an arming is still open. After the two cancelling cases note
        // 61 must not be learnt; after the second start it becomes the single entry, on Stop.
        rig.noteOn (61, 1);
        corvane::test::deliverPendingMessages();
        const MappingTable learnt { { note (61, 1), act (Mapping::Stop) } };
        EXPECT_EQ (rig.adapter->getMappings() == learnt, c.secondArmingLearns) << c.what;
    }

    // A question answered after the learn was cancelled changes nothing and
    // tells nobody.
    Rig rig;
    rig.adapter->setMappings ({ { note (60, 1), act (Mapping::Stop) } });
    std::function<void (bool)> answer;
    // Keeps the answer function instead of calling it, so the question stays open across the
    // cancel.
    rig.adapter->onLearnConflict = [&] (auto&, auto&, auto&, auto&, std::function<void (bool)> resolve) {
        answer = std::move (resolve);
    };
    int stateChanges = 0;
    rig.adapter->startLearn (Mapping::NextFile, -1, -1);
    rig.noteOn (60, 1);
    corvane::test::deliverPendingMessages();
    ASSERT_TRUE (answer);
    rig.adapter->cancelLearn();
    // Added after the cancel, so anything the cancel itself announces is not counted and a count
    // above 0 can come from the late answer alone.
    rig.adapter->addListener (&rig, [&] { ++stateChanges; }, {});
    answer (true);
    EXPECT_TRUE (rig.adapter->getMappings() == (MappingTable { { note (60, 1), act (Mapping::Stop) } }));
    EXPECT_EQ (stateChanges, 0);
}

// The answer function is held by the test and outlives the adapter. Calling it afterwards must
// return quietly: no file, no event and no listener call.
TEST (MidiInputAdapterLearn, AQuestionAnsweredAfterTheAdapterWentChangesNothing)
{
    Rig rig;
    EventSink events;
    // Note 60 has to belong to another target already, otherwise the learn would be stored without
    // a question and there would be no answer to keep.
    rig.adapter->setMappings ({ { note (60, 1), act (Mapping::Stop) } });
    std::function<void (bool)> answer;
    rig.adapter->onLearnConflict = [&] (auto&, auto&, auto&, auto&, std::function<void (bool)> resolve) {
        answer = std::move (resolve);
    };
    int told = 0;
    // Both callbacks raise the same counter, so a state notice and a mode notice are caught alike.
    rig.adapter->addListener (&rig, [&] { ++told; }, [&] { ++told; });
    rig.adapter->startLearn (Mapping::NextFile, -1, -1);
    rig.noteOn (60, 1);
    corvane::test::deliverPendingMessages();
    ASSERT_TRUE (answer) << "the question is open";
    // Takes out what the start of the learn reported, so the later check sees just what the answer
    // adds.
    events.take();

    rig.adapter.reset();
    answer (true);
    // Pumps once more after the answer, to catch work that it might have posted instead of doing
    // at once.
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (rig.mappingsFile().exists());
    EXPECT_TRUE (events.take().isEmpty());
    EXPECT_EQ (told, 0);
}

TEST (MidiInputAdapterLearn, ACancelRacingTheTriggerThatTookTheArmingIsHonoured)
{
    // Each round a pad arrives on its input thread as the message thread
    // cancels, a little later every round, so some triggers take the arming
    // just before the cancel. Whatever the order, the capture then runs after
    // the cancel and must store nothing.
    Rig rig;
    // go holds the number of the round the input thread may play, done the last round it has
    // finished. The message thread raises go and later waits for done, so the trigger of a round
    // has been handled before the waiting work is run and the table is read.
    std::atomic<int> go { 0 }, done { 0 };
    std::atomic<bool> running { true };
    std::thread input ([&] {
        for (int round = 1; running.load(); ++round)
        {
            // Waits without yielding, so the pad follows its release as closely as possible.
            // Checking running inside the loop lets the thread leave when no further round comes.
            while (go.load() < round)
                if (! running.load())
                    return;
            // Note numbers come back after 128 rounds, so the clock moves on to keep the debounce
            // from swallowing them. The remainder keeps the number in the MIDI range: round 128
            // plays note 0.
            rig.nowMs += 1000;
            rig.adapter->handleMessage (juce::MidiMessage::noteOn (1, round % 128, (juce::uint8) 100));
            done = round;
        }
    });

    int stored = 0;
    std::atomic<int> spin { 0 };
    for (int round = 1; round <= 4000 && stored == 0; ++round)
    {
        // Arms before go is raised, so the pad finds an open arming unless the cancel gets there
        // first.
        rig.adapter->startLearn (Mapping::Stop, -1, -1);
        go = round;
        // The delay before the cancel grows by one step a round and starts again at 400: round 1
        // spins once, round 399 spins 399 times, round 400 not at all. Adding to an atomic keeps
        // the compiler, in practice, from dropping the loop.
        for (int i = 0; i < round % 400; ++i)
            ++spin;
        // The rounds alternate between the two ways to end a learn, as both must void a capture
        // that is already waiting.
        if (round % 2 == 0)
            rig.adapter->cancelLearn();
        else
            rig.adapter->setLearnMode (false);
        while (done.load() < round)
            std::this_thread::yield();
        // Runs the waiting work directly on this thread instead of pumping messages, so the table
        // can be read straight afterwards. A single stored mapping ends the loop.
        rig.adapter->dispatchPendingActions();
        stored += (int) rig.adapter->getMappings().size();
    }
    // Must be cleared before the join: the input thread is spinning for a round that will not come
    // and leaves when it sees this.
    running = false;
    input.join();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (stored, 0);
    EXPECT_FALSE (rig.mappingsFile().exists());
}

TEST (MidiInputAdapterLearn, ListenersModeSwitchAndLearnState)
{
    Rig rig;
    ScopedLogCapture log;
    EventSink events;
    int stateA = 0, modeA = 0, modeB = 0;
    int ownerA = 0, ownerB = 0;
    // An owner is known by its address, so two ints serve as owners here and their values play no
    // part. The second one passes an empty state callback, which has to be tolerated when the
    // armed learn ends below.
    rig.adapter->addListener (&ownerA, [&] { ++stateA; }, [&] { ++modeA; });
    rig.adapter->addListener (&ownerB, {}, [&] { ++modeB; });

    rig.adapter->setLearnMode (true);
    rig.adapter->setLearnMode (true);
    EXPECT_EQ (modeA, 2) << "every switch tells the mode listeners, also without a change";
    EXPECT_EQ (stateA, 0);

    rig.adapter->startLearn (Mapping::Cell, 2, 3);
    const auto armed = rig.adapter->getLearnState();
    EXPECT_TRUE (armed.learnMode && armed.armed);
    EXPECT_EQ (std::tie (armed.action, armed.row, armed.col), std::make_tuple (Mapping::Cell, 2, 3));
    EXPECT_TRUE (log.contains ("[MidiAdapter] Learning: Cell [2,3]"));
    EXPECT_EQ (events.take(), juce::StringArray { "learn.start Started MIDI learn for Cell Cell,2,3" });
    EXPECT_EQ (stateA, 0) << "a start tells nobody";

    // Switching the mode off while armed must raise the generation as well as clear the arming, so
    // the value is read first and compared afterwards.
    const auto generation = rig.adapter->learnGeneration.load();
    rig.adapter->setLearnMode (false);
    EXPECT_GT (rig.adapter->learnGeneration.load(), generation);
    EXPECT_EQ (stateA, 1) << "the armed learn ended";
    const auto after = rig.adapter->getLearnState();
    EXPECT_FALSE (after.learnMode || after.armed);
    EXPECT_EQ (after.row, 2) << "the target stays readable";

    // Adding again replaces the owner's callbacks; removing stops them.
    int replaced = 0;
    rig.adapter->addListener (&ownerA, {}, [&] { ++replaced; });
    rig.adapter->removeListener (&ownerB);
    rig.adapter->setLearnMode (false);
    // The first owner heard the two switches on and the switch off, which makes 3, before its
    // callback was replaced. The second heard the same three and was then removed. The last switch
    // reaches the replacement alone, which gives 1.
    EXPECT_EQ (std::make_tuple (modeA, modeB, replaced), std::make_tuple (3, 3, 1));

    // A listener that removes itself while being told does not upset the others.
    int third = 0;
    // The callback changes the listener list while the adapter is going through it. The third
    // listener is added after it and must still hear both switches.
    rig.adapter->addListener (&ownerB, {}, [&] { rig.adapter->removeListener (&ownerB); });
    rig.adapter->addListener (&third, {}, [&] { ++third; });
    rig.adapter->setLearnMode (true);
    rig.adapter->setLearnMode (true);
    EXPECT_EQ (third, 2);
}

// The two halves differ in the current preset. With a user preset the learn goes into the preset's
// own file too and nothing stays unsaved; with a built-in one it reaches the mappings file alone
// and the table stays dirty.
TEST (MidiInputAdapterLearn, AUserPresetIsRewrittenAfterALearnABuiltInOneStaysDirty)
{
    Rig rig;
    EventSink events;
    ASSERT_TRUE (rig.adapter->createUserPreset ("Pads"));
    rig.adapter->startLearn (Mapping::NextFile, -1, -1);
    rig.noteOn (60, 1);
    corvane::test::deliverPendingMessages();

    EXPECT_FALSE (rig.adapter->areMappingsDirty());
    const auto preset = juce::JSON::parse (rig.root.getChildFile ("midi_presets/Pads.json"));
    // Stops the test on a wrong count, because the next checks index the first entry.
    ASSERT_EQ (preset["mappings"].size(), 1);
    EXPECT_EQ (preset["mappings"][0]["noteOrCc"], juce::var (60));
    EXPECT_EQ (preset["mappings"][0]["action"], juce::var ("next_file"));
    EXPECT_EQ (juce::JSON::parse (rig.mappingsFile())["preset"], juce::var ("user:Pads"));
    EXPECT_EQ (events.take(), (juce::StringArray { "learn.start Started MIDI learn for NextFile NextFile,-1,-1",
                                                   "learn.finish Mapped MIDI trigger to NextFile NextFile,-1,-1" }));

    rig.adapter->resetToPreset ("launchpad");
    rig.adapter->startLearn (Mapping::Stop, -1, -1);
    rig.noteOn (20, 3);
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (rig.adapter->areMappingsDirty());
    EXPECT_EQ (rig.adapter->getPreset(), "launchpad");
    const auto saved = juce::JSON::parse (rig.mappingsFile());
    // Searches for the learnt entry instead of comparing the whole list, so the test does not
    // depend on what else the built-in preset holds.
    bool stopSaved = false;
    for (const auto& m : *saved["mappings"].getArray())
        stopSaved = stopSaved || (m["noteOrCc"] == juce::var (20) && m["channel"] == juce::var (3) && m["action"] == juce::var ("stop"));
    EXPECT_TRUE (stopSaved);
    EXPECT_EQ (juce::JSON::parse (rig.root.getChildFile ("midi_presets/Pads.json"))["mappings"].size(), 1)
        << "the user preset left behind is not touched";
}
} // namespace MidiInputAdapterLearnTest
