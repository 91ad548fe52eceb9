// The registry across real processes: this executable runs again as child
// processes (the disabled test RegistryChild.DISABLED_Main, in the role given
// by the environment), and the same stress worker also runs as threads of one
// process for ThreadSanitizer.

#include "RegistryTestSupport.h"

#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace corvane::test;
using namespace corvane::test::registry;

namespace
{
bool isLowerHex32 (const juce::String& key) { return key.length() == 32 && key.containsOnly ("0123456789abcdef"); }

//==============================================================================
// Checksummed snapshots: a torn copy (parts of two publications) fails the check.

uint64_t noteChecksum (const RowSnapshot& s)
{
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*> (s.notes);
    const auto count = static_cast<size_t> (juce::jlimit (0, RowSnapshot::maxNotes, s.noteCount)) * sizeof (RowSnapshot::Note);
    for (size_t i = 0; i < count; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h ^ s.serial;
}

void fillChecksummed (RowSnapshot& s, uint64_t serial, int worker)
{
    s.resetToEmpty();
    s.serial = serial;
    s.noteCount = 1024 + static_cast<int> (serial % 3072);
    s.sourceNoteCount = s.noteCount;
    s.tempo = static_cast<double> (worker);
    for (int i = 0; i < s.noteCount; ++i)
    {
        const auto v = static_cast<int> ((serial * 31 + static_cast<uint64_t> (i)) % 100000);
        s.notes[i] = { static_cast<double> (v), 0.5, v % 128, 1 + v % 127, 1 + v % 16, 0 };
    }
    s.cellId = noteChecksum (s);
}

bool isIntact (const RowSnapshot& s) { return s.cellId == noteChecksum (s); }

//==============================================================================
// One stress participant: a Radude with a bound Receiver that keeps
// publishing, while it claims and releases spare Radude and Receiver slots and
// checks after every claim that nobody else holds what it was given.

struct StressWorker
{
    juce::File file;
    int index = 0;
    int durationMs = 1000;
    std::function<void (int receiverSlot)> onBound = [] (int) {};
    std::function<void()> waitBeforeLeaving = [] {};   // until the reader has stopped

    int published = 0;
    int churnClaims = 0;
    int violations = 0;
    std::vector<juce::String> problems;

    void fail (const juce::String& what)
    {
        ++violations;
        if (problems.size() < 5)
            problems.push_back (what);
    }

    void run()
    {
        SessionRegistry registry (file, {});
        const auto token = "stress-token-" + juce::String (index);
        const auto churnToken = "stress-churn-" + juce::String (index);
        const auto uuid = "stress-rx-" + juce::String (index);
        const auto instance = "stress-instance-" + juce::String (index);

        const auto claim = registry.claimMasterSlot ({}, token);
        if (claim.slot < 0)
            return fail ("no Radude slot");
        const int rx = claimReceiverSlot (registry, uuid, instance, ownPid(), juce::Time::currentTimeMillis());
        if (rx < 0 || ! registry.bindReceiver (rx, uuid, instance, claim.sessionKey, 0))
            return fail ("no bound Receiver slot");
        onBound (rx);

        auto snapshot = std::make_unique<RowSnapshot>();
        int writer = 0;
        uint64_t serial = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (durationMs);

        for (int round = 0; juce::Time::getMillisecondCounter() < deadline; ++round)
        {
            registry.writeMasterHeartbeat (claim.slot, claim.sessionKey, token);

            fillChecksummed (*snapshot, ++serial, index);
            if (registry.publishRowSnapshot (rx, uuid, claim.sessionKey, 0, writer, *snapshot))
                ++published;
            else
                fail ("publish refused");

            const auto spare = registry.claimMasterSlot ({}, churnToken);
            if (spare.slot >= 0)
            {
                ++churnClaims;
                if (masterTokenAt (registry, spare.slot) != churnToken)
                    fail ("Radude slot " + juce::String (spare.slot) + " held twice");
                registry.releaseMasterSlot (spare.slot, churnToken);
            }

            const auto spareUuid = "churn-" + juce::String (index) + "-" + juce::String (round);
            const int spareRx = claimReceiverSlot (registry, spareUuid, "churn", ownPid(), 0);
            if (spareRx >= 0)
            {
                ++churnClaims;
                if (receiverUuidAt (registry, spareRx) != spareUuid)
                    fail ("Receiver slot " + juce::String (spareRx) + " held twice");
                if (! releaseReceiverSlot (registry, spareRx, spareUuid))
                    fail ("Receiver slot " + juce::String (spareRx) + " lost");
            }

            if (round % 8 == 0)
                registry.cleanupDead();
        }

        if (masterTokenAt (registry, claim.slot) != token)
            fail ("own Radude slot lost");
        if (registry.findBoundReceiverSlot (uuid, claim.sessionKey) != rx)
            fail ("own Receiver binding lost");

        // Releasing resets the snapshot buffers, which a reader still at work
        // would see as torn; so wait for it first.
        waitBeforeLeaving();
        releaseReceiverSlot (registry, rx, uuid);
        registry.releaseMasterSlot (claim.slot, token);
    }
};

// Reads the given Receiver slots' snapshots until told to stop, counting
// snapshots taken and torn or out-of-order ones.
struct SnapshotReader
{
    struct Watch
    {
        int slot = -1;
        int readerIndex = 1;
        uint64_t lastSerial = 0;
        int taken = 0;
    };

    std::vector<Watch> watches;
    int torn = 0;

    void run (SessionRegistry& registry, const std::atomic<bool>& stop)
    {
        auto out = std::make_unique<RowSnapshot>();
        while (! stop.load())
        {
            for (auto& w : watches)
            {
                if (! registry.readRowSnapshotRealTime (w.slot, w.readerIndex, *out))
                    continue;
                if (! isIntact (*out) || out->serial <= w.lastSerial)
                    ++torn;
                w.lastSerial = out->serial;
                ++w.taken;
            }
        }
    }
};

void expectEveryoneLeft (SessionRegistry& registry)
{
    auto& img = *registry.image();
    for (auto& m : img.masters)
        EXPECT_EQ (m.alive, 0);
    for (auto& r : img.receivers)
        EXPECT_EQ (r.alive, 0);
    EXPECT_EQ (img.header.liveReceiverCount, 0u);
}

//==============================================================================
// Child roles.

void runRadudeRole (const juce::File& file, const juce::StringArray& args)
{
    SessionRegistry registry (file, {});
    const auto claim = registry.claimMasterSlot (args[0], args[1]);
    reportToParent ("claimed", juce::String (claim.slot) + " " + claim.sessionKey + " " + juce::String (claim.status));
    // Hold the slot until killed.
    for (int i = 0; i < 600; ++i)
        juce::Thread::sleep (100);
}

void runReceiverRole (const juce::File& file, const juce::StringArray& args)
{
    SessionRegistry registry (file, {});
    const auto claim = registry.claimReceiverSlot ("Child", args[0], {}, args[1]);
    reportToParent ("claimed", juce::String (claim.slot));
    waitForParentToCloseInput();
}

// Another project's host: its two Receivers first, then, when the parent
// says so, its Radude, after which the Receivers number themselves again
// as their heartbeat does when it finds a Radude in their process.
// Arguments: the Radude's key and token, then the Receivers' uuids.
void runProjectRole (const juce::File& file, const juce::StringArray& args)
{
    SessionRegistry registry (file, {});
    juce::StringArray report;
    std::vector<int> slots;
    for (const auto& uuid : { args[2], args[3] })
    {
        const auto claim = registry.claimReceiverSlot ({}, uuid, {}, uuid + "-instance");
        slots.push_back (claim.slot);
        report.add (juce::String (claim.slot));
        report.add (registry.assignDefaultReceiverName (claim.slot, uuid, uuid + "-instance", {}).replace (" ", "_"));
    }
    reportToParent ("receivers", report.joinIntoString (" "));
    if (readLineFromParent().value_or (juce::String()) != "radude")
        return;
    const auto claim = registry.claimMasterSlot (args[0], args[1]);
    juce::StringArray renamed { juce::String (claim.slot) };
    // The second first: the names must not depend on the order.
    for (const int i : { 1, 0 })
    {
        const auto uuid = args[2 + i];
        const bool ours = registry.radudeInOwnProcess (slots[(size_t) i], uuid, uuid + "-instance")
                          == SessionRegistry::ProcessRadude::running;
        renamed.add (ours ? registry.assignDefaultReceiverName (slots[(size_t) i], uuid, uuid + "-instance", {},
                                                                SessionRegistry::DefaultNameChoice::numberInSlotOrder)
                                  .replace (" ", "_")
                          : juce::String ("not-ours"));
    }
    reportToParent ("radude", renamed.joinIntoString (" "));
    waitForParentToCloseInput();
}

void runStressRole (const juce::File& file, const juce::StringArray& args)
{
    StressWorker worker;
    worker.file = file;
    worker.index = args[0].getIntValue();
    worker.durationMs = args[1].getIntValue();
    worker.onBound = [] (int slot) { reportToParent ("bound", juce::String (slot)); };
    worker.waitBeforeLeaving = [&worker]
    {
        reportToParent ("done", juce::String (worker.published) + " " + juce::String (worker.churnClaims) + " "
                              + juce::String (worker.violations) + " "
                              + juce::StringArray (worker.problems.data(), (int) worker.problems.size()).joinIntoString ("; "));
        waitForParentToCloseInput();
    };
    worker.run();
    EXPECT_EQ (worker.violations, 0);
}
} // namespace

TEST (RegistryChild, DISABLED_Main)
{
    const auto role = childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the registry tests";

    // Share the parent's lock files.
    shareParentRuntimeFolder();

    auto args = childArguments();
    const juce::File file (args[0]);
    args.remove (0);
    if (role == "radude")
        runRadudeRole (file, args);
    else if (role == "stress")
        runStressRole (file, args);
    else if (role == "receiver")
        runReceiverRole (file, args);
    else if (role == "project")
        runProjectRole (file, args);
    else
        FAIL() << "unknown role " << role;
}

//==============================================================================
TEST (RegistryProcesses, ASecondInstanceGetsANewKeyAndAKilledOwnerIsReapedWithItsBindings)
{
    ManualClock clock;
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {}, clock.seams());

    ChildProcess owner ("radude", file, "sharedKey ownerToken");
    const auto claimed = owner.waitForLine ("claimed");
    ASSERT_TRUE (claimed.has_value());
    const auto fields = juce::StringArray::fromTokens (*claimed, " ", "");
    const int ownerSlot = fields[0].getIntValue();
    EXPECT_EQ (fields[1], "sharedKey");
    EXPECT_EQ (fields[2], "0");
    EXPECT_EQ (registry.image()->masters[ownerSlot].pid, owner.getPid());

    // Another live Radude already uses the key: this one gets a fresh key.
    const auto second = registry.claimMasterSlot ("sharedKey", "parentToken");
    EXPECT_EQ (second.status, SessionRegistry::claimedWithNewKey);
    EXPECT_TRUE (isLowerHex32 (second.sessionKey)) << second.sessionKey;
    EXPECT_EQ (registry.countOtherLiveMasters ("parentToken"), 1);
    // From here on this process runs no Radude: its Receivers are anybody's,
    // so the child's Radude may bind one of them.
    registry.releaseMasterSlot (second.slot, "parentToken");

    // Receivers in the child's process: a heartbeat 10,000 ms old is kept,
    // 10,001 ms old is reaped.
    const int kept = claimReceiverSlot (registry, "kept", "k", owner.getPid(), clock.now() - 10'000);
    const int stale = claimReceiverSlot (registry, "stale", "s", owner.getPid(), clock.now() - 10'001);
    // A Receiver of this process bound to the child's Radude.
    const int bound = claimReceiverSlot (registry, "bound", "b", ownPid(), clock.now());
    ASSERT_TRUE (registry.bindReceiver (bound, "bound", "b", "sharedKey", 2));
    const auto boundEpoch = registry.getSlotEpochRealTime (bound);

    registry.cleanupDead();
    auto& img = *registry.image();
    EXPECT_EQ (img.receivers[kept].alive, 1);
    EXPECT_EQ (img.receivers[stale].alive, 0);
    EXPECT_EQ (img.masters[ownerSlot].alive, 1);
    EXPECT_EQ (img.receivers[bound].assignedRow, 2);

    // SIGKILL, and leave the child a zombie: it has ended all the same.
    owner.kill();
    ASSERT_TRUE (owner.waitUntilZombie());
    EXPECT_FALSE (corvane::platform::ProcessInfo::isProcessAlive (static_cast<juce::uint32> (owner.getPid())));

    registry.cleanupDead();
    EXPECT_EQ (img.masters[ownerSlot].alive, 0);
    EXPECT_EQ (img.receivers[kept].alive, 0) << "its process is gone too";
    EXPECT_EQ (img.receivers[bound].alive, 1);
    EXPECT_EQ (SessionRegistry::readFixedString (img.receivers[bound].boundSessionKey, 40), "");
    EXPECT_EQ (img.receivers[bound].assignedRow, -1);
    EXPECT_EQ (registry.getSlotEpochRealTime (bound), boundEpoch + 1);
    EXPECT_EQ (registry.countOtherLiveMasters ("parentToken"), 0);
    owner.wait();
}

TEST (RegistryProcesses, ARestoredUuidTakesOverAStaleHolderButNotALiveOne)
{
    ManualClock clock;
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {}, clock.seams());
    registry.claimMasterSlot ("key", "token");

    auto holderSlot = [&] (ChildProcess& child)
    {
        const auto line = child.waitForLine ("claimed");
        return line.has_value() ? line->getIntValue() : -1;
    };

    // A Receiver in another process, bound to this Radude, that stopped
    // beating 12 s ago: the restored copy re-attaches its slot unbound.
    ChildProcess stale ("receiver", file, "saved-uuid child-a");
    const int staleSlot = holderSlot (stale);
    ASSERT_GE (staleSlot, 0);
    ASSERT_TRUE (registry.bindReceiver (staleSlot, "saved-uuid", "child-a", "key", 2));
    auto& staleImage = registry.image()->receivers[staleSlot];
    clock.ms->store (shared::load (staleImage.heartbeatMs) + 12'000);

    const auto reattached = registry.claimReceiverSlot ("Copy", "saved-uuid", {}, "parent-a");
    EXPECT_EQ (reattached.kind, SessionRegistry::ReceiverClaimResult::reattachedOwnUuid);
    EXPECT_EQ (reattached.slot, staleSlot);
    EXPECT_EQ (reattached.uuid, "saved-uuid");
    EXPECT_EQ (SessionRegistry::readFixedString (staleImage.boundSessionKey, 40), "");
    EXPECT_EQ (staleImage.assignedRow, -1);
    EXPECT_EQ (staleImage.pid, ownPid());

    // Beating 3 s ago in a running process: the copy becomes a new Receiver.
    ChildProcess live ("receiver", file, "twin-uuid child-b");
    const int liveSlot = holderSlot (live);
    ASSERT_GE (liveSlot, 0);
    clock.ms->store (shared::load (registry.image()->receivers[liveSlot].heartbeatMs) + 3'000);

    const auto twin = registry.claimReceiverSlot ("Copy", "twin-uuid", {}, "parent-b");
    EXPECT_EQ (twin.kind, SessionRegistry::ReceiverClaimResult::claimedWithNewUuid);
    EXPECT_NE (twin.slot, liveSlot);
    EXPECT_NE (twin.uuid, "twin-uuid");
    EXPECT_TRUE (isLowerHex32 (twin.uuid)) << twin.uuid;
    EXPECT_EQ (SessionRegistry::readFixedString (registry.image()->receivers[liveSlot].uuid, 40), "twin-uuid");

    stale.closeInput();
    live.closeInput();
    EXPECT_EQ (stale.wait(), 0);
    EXPECT_EQ (live.wait(), 0);
}

TEST (RegistryProcesses, AProjectsReceiversAreBoundAndNamedOnlyAmongTheReceiversOfItsOwnProcess)
{
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {});

    // Project A: this process, its Radude and two Receivers.
    const auto radudeA = registry.claimMasterSlot ("keyA", "tokenA");
    ASSERT_GE (radudeA.slot, 0);
    int slotsA[2] {};
    for (int i = 0; i < 2; ++i)
    {
        const auto uuid = "a" + juce::String (i + 1);
        slotsA[i] = registry.claimReceiverSlot ({}, uuid, {}, uuid + "-instance").slot;
        EXPECT_EQ (registry.assignDefaultReceiverName (slotsA[i], uuid, uuid + "-instance", {}), "Receiver " + juce::String (i + 1));
        EXPECT_TRUE (registry.bindReceiver (slotsA[i], uuid, uuid + "-instance", "keyA", -1));
    }

    // Project B opens while A runs: its Receivers come up before its Radude.
    // Until B's Radude is up, A's adoption may take them (B runs no Radude),
    // so they are numbered after A's: A never lists two of one name.
    ChildProcess projectB ("project", file, "keyB tokenB b1 b2");
    const auto receivers = projectB.waitForLine ("receivers");
    ASSERT_TRUE (receivers.has_value());
    const auto fields = juce::StringArray::fromTokens (*receivers, " ", "");
    ASSERT_EQ (fields.size(), 4);
    const int slotsB[2] { fields[0].getIntValue(), fields[2].getIntValue() };
    EXPECT_EQ (fields[1], "Receiver_3");
    EXPECT_EQ (fields[3], "Receiver_4");

    EXPECT_TRUE (registry.bindReceiver (slotsB[0], "b1", "b1-instance", "keyA", 0));

    // With B's Radude up they take the names B has when opened alone.
    ASSERT_TRUE (projectB.sendLine ("radude"));
    const auto renamed = projectB.waitForLine ("radude");
    ASSERT_TRUE (renamed.has_value());
    EXPECT_EQ (renamed->fromFirstOccurrenceOf (" ", false, false), "Receiver_2 Receiver_1") << "b2, then b1";
    // The next reap hands B's Receiver back, unbound, with a new epoch.
    const auto epoch = registry.getSlotEpochRealTime (slotsB[0]);
    registry.cleanupDead();
    auto& img = *registry.image();
    EXPECT_EQ (SessionRegistry::readFixedString (img.receivers[slotsB[0]].boundSessionKey, 40), "");
    EXPECT_EQ (img.receivers[slotsB[0]].assignedRow, -1);
    EXPECT_EQ (registry.getSlotEpochRealTime (slotsB[0]), epoch + 1);

    // Each Radude binds the Receivers of its own process only.
    struct Bind
    {
        int slot;
        const char* uuid;
        const char* key;
        bool bound;
    };
    const int a3 = registry.claimReceiverSlot ({}, "a3", {}, "a3-instance").slot;
    const Bind binds[] = { { slotsB[0], "b1", "keyA", false }, { a3, "a3", "keyB", false },
                           { slotsB[0], "b1", "keyB", true },  { slotsB[1], "b2", "keyB", true },
                           { a3, "a3", "keyA", true } };
    for (const auto& b : binds)
        EXPECT_EQ (registry.bindReceiver (b.slot, b.uuid, juce::String (b.uuid) + "-instance", b.key, -1), b.bound)
            << b.uuid << " to " << b.key;

    const auto dump = registry.describeSlots ("keyB");
    EXPECT_TRUE (dump.contains ("uuid=b1 name=\"Receiver 1\" mine=1")) << dump;
    EXPECT_TRUE (dump.contains ("uuid=a1 name=\"Receiver 1\" mine=0")) << dump;
    EXPECT_EQ (registry.listBoundReceivers ("keyA").size(), 3u);
    EXPECT_EQ (registry.listBoundReceivers ("keyB").size(), 2u);

    projectB.closeInput();
    EXPECT_EQ (projectB.wait(), 0);
}

TEST (RegistryProcesses, StressOfClaimsHeartbeatsReleasesAndSnapshotsAcrossProcesses)
{
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {});
    constexpr int numChildren = 3;

    std::vector<std::unique_ptr<ChildProcess>> children;
    SnapshotReader reader;
    for (int c = 0; c < numChildren; ++c)
    {
        children.push_back (std::make_unique<ChildProcess> ("stress", file, juce::String (c) + " 1500"));
        const auto bound = children.back()->waitForLine ("bound");
        ASSERT_TRUE (bound.has_value());
        reader.watches.push_back ({ bound->getIntValue() });
    }

    std::atomic<bool> stop { false };
    std::thread readerThread ([&] { reader.run (registry, stop); });

    for (auto& child : children)
    {
        const auto done = child->waitForLine ("done");
        ASSERT_TRUE (done.has_value());
        const auto numbers = juce::StringArray::fromTokens (*done, " ", "");
        EXPECT_GT (numbers[0].getIntValue(), 0) << "published";
        EXPECT_GT (numbers[1].getIntValue(), 0) << "churn claims";
        EXPECT_EQ (numbers[2], "0") << *done;
    }
    stop = true;
    readerThread.join();

    for (auto& child : children)
    {
        child->closeInput();
        EXPECT_EQ (child->wait(), 0);
    }

    EXPECT_EQ (reader.torn, 0);
    for (auto& w : reader.watches)
        EXPECT_GT (w.taken, 0) << "slot " << w.slot;
    expectEveryoneLeft (registry);
}

TEST (RegistryProcesses, StressOfClaimsHeartbeatsReleasesAndSnapshotsAcrossThreadsWithSeparateHandles)
{
    const auto file = freshRegistryFile();
    SessionRegistry readerHandle (file, {});
    constexpr int numWorkers = 3;

    std::atomic<int> boundSlots[numWorkers];
    std::atomic<bool> readerStopped { false };
    std::vector<std::unique_ptr<StressWorker>> workers;
    std::vector<std::thread> threads;
    for (int w = 0; w < numWorkers; ++w)
    {
        boundSlots[w] = -1;
        auto worker = std::make_unique<StressWorker>();
        worker->file = file;
        worker->index = w;
        worker->durationMs = 1000;
        worker->onBound = [&boundSlots, w] (int slot) { boundSlots[w] = slot; };
        worker->waitBeforeLeaving = [&readerStopped]
        {
            while (! readerStopped.load())
                juce::Thread::sleep (1);
        };
        workers.push_back (std::move (worker));
    }
    for (auto& w : workers)
        threads.emplace_back ([&w] { w->run(); });

    SnapshotReader reader;
    for (auto& slot : boundSlots)
    {
        while (slot.load() < 0)
            std::this_thread::yield();
        reader.watches.push_back ({ slot.load() });
    }

    // The workers publish for their whole run; the reader stops after that
    // time, and only then may they leave.
    std::atomic<bool> stop { false };
    std::thread readerThread ([&] { reader.run (readerHandle, stop); });
    juce::Thread::sleep (1100);
    stop = true;
    readerThread.join();
    readerStopped = true;
    for (auto& t : threads)
        t.join();

    for (auto& w : workers)
    {
        EXPECT_EQ (w->violations, 0) << (w->problems.empty() ? juce::String() : w->problems.front());
        EXPECT_GT (w->published, 0);
    }
    EXPECT_EQ (reader.torn, 0);
    for (auto& w : reader.watches)
        EXPECT_GT (w.taken, 0) << "slot " << w.slot;
    expectEveryoneLeft (readerHandle);
}
