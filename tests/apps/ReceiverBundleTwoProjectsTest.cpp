// Two DAW projects open at once on one session registry, each a host process
// with a Radude and two built Receiver bundles: this process is project A,
// and a child process (this executable again) is project B, opened while A
// runs, with its Receivers loaded before its Radude as a host may load them.
// Each Radude lists, names and plays to the Receivers of its own project.

#include "BundleTestSupport.h"

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "support/MidiTestFiles.h"
#include "support/TestChildProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <set>
#include <thread>

namespace receiver_bundle_two_projects_test
{
constexpr double sampleRate = 48000.0;
constexpr int block = 2048;
constexpr int fileBeats = 4;   // one note a beat

struct Project
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> receivers;
    std::unique_ptr<CorvaneMasterProcessor> radude;
    std::vector<int> notes;   // note-ons each Receiver put out, in load order

    void loadReceivers()
    {
        for (int i = 0; i < 2; ++i)
        {
            auto receiver = corvane::test::apps::loadBundle (CORVANERECEIVER_VST3_PATH, sampleRate, block);
            ASSERT_NE (receiver, nullptr);
            receiver->enableAllBuses();
            receiver->prepareToPlay (sampleRate, block);   // claims its slot
            receivers.push_back (std::move (receiver));
            notes.push_back (0);
        }
    }

    void openRadude()
    {
        radude = std::make_unique<CorvaneMasterProcessor>();
        radude->prepareToPlay (sampleRate, block);
        radude->routing().runAdoptionTick();
    }

    /** "uuid name" of each Receiver this project's Radude lists, in slot order. */
    std::vector<juce::String> listed() const
    {
        std::vector<juce::String> out;
        for (const auto& r : radude->routing().listAuditionReceivers())
            out.push_back (r.uuid + " " + r.displayName);
        return out;
    }

    void runReceivers()
    {
        for (size_t i = 0; i < receivers.size(); ++i)
        {
            juce::AudioBuffer<float> audio (juce::jmax (2, receivers[i]->getTotalNumOutputChannels()), block);
            juce::MidiBuffer midi;
            receivers[i]->processBlock (audio, midi);
            for (const auto m : midi)
                notes[i] += m.getMessage().isNoteOn() ? 1 : 0;
        }
    }

    /** One audio cycle of the host: the Radude, then its Receivers. */
    void runCycle()
    {
        juce::AudioBuffer<float> audio (2, block);
        juce::MidiBuffer midi;
        radude->processBlock (audio, midi);
        runReceivers();
    }

    ~Project()
    {
        radude.reset();
        for (auto& r : receivers)
            r->releaseResources();
        receivers.clear();
    }
};

/** Runs `cycle` once a block's duration until `done`: live events are
    played a cycle after they were written, by the cycle's clock. */
void runCyclesUntil (const std::function<void()>& cycle, const std::function<bool()>& done)
{
    while (! done())
    {
        const auto began = juce::Time::getMillisecondCounterHiRes();
        cycle();
        while (juce::Time::getMillisecondCounterHiRes() < began + block * 1000.0 / sampleRate)
            juce::Thread::sleep (1);
    }
}

/** The parent's next line, or empty once it closed this process's input. */
juce::String nextLineFromParent() { return corvane::test::readLineFromParent().value_or (juce::String()); }

juce::String uuidOf (const juce::String& entry) { return entry.upToFirstOccurrenceOf (" ", false, false); }
juce::String nameOf (const juce::String& entry) { return entry.fromFirstOccurrenceOf (" ", false, false); }

//==============================================================================
// Project B, in the child. Arguments: the parent's home, the file to play.

void runProjectB (const juce::StringArray& args)
{
    // The same user: the same data folder, registry and named locks.
    corvane::test::pointHomeAt (juce::File (args[0]));

    Project b;
    b.loadReceivers();
    corvane::test::reportToParent ("receivers");

    if (nextLineFromParent() != "radude")
        return;
    b.openRadude();
    // The Receivers came up while no Radude ran here, numbered among A's
    // too; their heartbeat (once a second) finds B's Radude and numbers them
    // among B's own again.
    auto listed = b.listed();
    const auto settled = [&listed] {
        return listed.size() == 2 && nameOf (listed[0]) == "Receiver 1" && nameOf (listed[1]) == "Receiver 2";
    };
    for (int wait = 0; wait < 100 && ! settled(); ++wait)
    {
        juce::Thread::sleep (100);
        b.radude->routing().runAdoptionTick();
        listed = b.listed();
    }
    corvane::test::reportToParent ("listed", juce::StringArray (listed.data(), (int) listed.size()).joinIntoString ("|"));

    if (nextLineFromParent() != "play")
        return;
    // The host has been running the project meanwhile: the Receivers have
    // taken in their new binding (whose first block silences what was there).
    for (int i = 0; i < 4; ++i)
        b.runCycle();
    auto& audition = b.radude->audition();
    audition.setAuditionOutputTarget (1, false);
    audition.setAuditionLooping (false);
    const bool selected = ! listed.empty() && b.radude->routing().selectAuditionReceiver (uuidOf (listed.front()));
    const bool started = audition.auditionFile (args[1], nullptr, 0.0, nullptr, nullptr, false, 0, 120.0, false, 0, nullptr);
    // The file lasts fileBeats beats at 120 bpm; half a second more lets
    // the last note end.
    const int cycles = (int) ((fileBeats * 0.5 + 0.5) * sampleRate / block);
    int ran = 0;
    runCyclesUntil ([&] { b.runCycle(); ++ran; }, [&] { return ! started || ran >= cycles; });
    corvane::test::reportToParent ("played", juce::String (selected ? 1 : 0) + " " + juce::String (started ? 1 : 0) + " "
                                                 + juce::String (b.notes[0]) + " " + juce::String (b.notes[1]));
    corvane::test::waitForParentToCloseInput();
}
} // namespace receiver_bundle_two_projects_test

TEST (AppsChild, DISABLED_Main)
{
    const auto role = corvane::test::childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the apps tests";
    if (role == "projectB")
        receiver_bundle_two_projects_test::runProjectB (corvane::test::childArguments());
    else
        FAIL() << "unknown role " << role;
}

namespace receiver_bundle_two_projects_test
{
TEST (ReceiverBundleTwoProjects, EachRadudeListsNamesAndPlaysToTheReceiversOfItsOwnProject)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("beats.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (file, fileBeats, 1, 60));

    Project a;
    a.loadReceivers();
    a.openRadude();
    const auto ownOfA = a.listed();
    ASSERT_EQ (ownOfA.size(), 2u);
    EXPECT_EQ (nameOf (ownOfA[0]), "Receiver 1");
    EXPECT_EQ (nameOf (ownOfA[1]), "Receiver 2");

    corvane::test::TestChildProcess b ("AppsChild.DISABLED_Main", "projectB",
                                       { home.home().getFullPathName(), file.getFullPathName() });
    ASSERT_TRUE (b.waitForLine ("receivers").has_value());
    // While B has no Radude yet, its Receivers are anybody's, and named so
    // that A's list never holds one name twice.
    a.radude->routing().runAdoptionTick();
    const auto withB = a.listed();
    ASSERT_EQ (withB.size(), 4u);
    std::set<juce::String> names;
    for (const auto& entry : withB)
        names.insert (nameOf (entry));
    EXPECT_EQ (names, (std::set<juce::String> { "Receiver 1", "Receiver 2", "Receiver 3", "Receiver 4" }));

    ASSERT_TRUE (b.sendLine ("radude"));
    const auto listedByB = b.waitForLine ("listed");
    ASSERT_TRUE (listedByB.has_value());
    const auto ownOfB = juce::StringArray::fromTokens (*listedByB, "|", "");
    ASSERT_EQ (ownOfB.size(), 2) << *listedByB;
    EXPECT_EQ (nameOf (ownOfB[0]), "Receiver 1") << "the name B was saved with, whatever else is open";
    EXPECT_EQ (nameOf (ownOfB[1]), "Receiver 2");
    for (const auto& entry : ownOfB)
        EXPECT_TRUE (std::none_of (ownOfA.begin(), ownOfA.end(), [&] (const auto& e) { return uuidOf (e) == uuidOf (entry); }));

    a.radude->routing().runAdoptionTick();
    EXPECT_EQ (a.listed(), ownOfA) << "A gave B its Receivers back and keeps its own";

    // B plays to its first Receiver while A's Receivers run as well.
    ASSERT_TRUE (b.sendLine ("play"));
    std::atomic<bool> done { false };
    std::optional<juce::String> played;
    std::thread waiter ([&] {
        played = b.waitForLine ("played");
        done = true;
    });
    runCyclesUntil ([&] { a.runReceivers(); }, [&] { return done.load(); });
    waiter.join();
    ASSERT_TRUE (played.has_value());
    EXPECT_EQ (*played, "1 1 " + juce::String (fileBeats) + " 0") << "selected, started, notes on B's two Receivers";
    EXPECT_EQ (a.notes, (std::vector<int> { 0, 0 })) << "nothing of B's reached A's Receivers";

    b.closeInput();
    EXPECT_EQ (b.wait(), 0);
}
} // namespace receiver_bundle_two_projects_test
