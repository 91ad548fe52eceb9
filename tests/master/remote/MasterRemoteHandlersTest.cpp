// The processor's handlers of the larger remote commands: play, set_output,
// set_keyshift, set_groove, stack_load (the MidiStack and audition engines
// behind recording fakes) and generate_variations.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/remote/MasterRemote.h"
#include "master/transforms/MasterTransformSettings.h"

#include "master/remote/MasterRemoteTarget.h"
#include "master/remote/RemoteAuditionSeam.h"
#include "master/remote/RemoteStackSeam.h"
#include "remote/RemoteDispatchers.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

namespace MasterRemoteHandlersTest
{
using namespace corvane::test::master;
using Placement = LoopbackCommandServer::StackLoadPlacement;

// What one audition was asked to do. The defaults, an active chain and a tempo of -1, differ from
// what the tests expect, so a field left unfilled would show up as a failure.
struct AuditionCall
{
    juce::File file;
    bool chainActive = true;
    double tempo = -1.0;
    juce::String classification;
};

// Stands in for the audition engine. It writes to a vector owned by the fixture, because the
// processor takes ownership of the seam itself. It refuses nothing, so a refusal seen in a test
// comes from the handler in front of it.
struct RecordingAudition final : RemoteAuditionSeam
{
    explicit RecordingAudition (std::vector<AuditionCall>& callsToUse)
        : calls (callsToUse)
    {
    }
    AuditionRefusal auditionFile (const juce::File& file, const TransformChain& chain, double tempo,
                                  const juce::String& classification) override
    {
        // Only whether the chain is active is kept, not the chain, since the tests need to know
        // just that the file plays untransformed.
        calls.push_back ({ file, chain.isActive(), tempo, classification });
        return AuditionRefusal::none;
    }
    std::vector<AuditionCall>& calls;
};

// Both directions of the stack fake: the requests it received, and the answers a test sets
// beforehand. A cellResult of 0 counts as loaded, and the handler turns the 1 used below into a
// rejection.
struct StackCalls
{
    std::vector<juce::String> lines; // one per call, with its arguments
    RemoteStackSeam::Placement placement;
    int cellResult = 0;
    int rerenders = 0;
};

// Stands in for the stack and gives back the prepared answers whatever it is asked, so a test can
// pair any request with any outcome.
struct RecordingStack final : RemoteStackSeam
{
    explicit RecordingStack (StackCalls& callsToUse)
        : calls (callsToUse)
    {
    }
    Placement sendFileToStackRow (const juce::File& file, int row, int tempo, const juce::String& key,
                                  const juce::File& folder, bool restrict) override
    {
        // A request for row 3 without tempo, key or folder is recorded as: row clip.mid 3 0 '' ''
        // free. The quotes keep empty texts visible, and the last word tells whether the stack was
        // held to that row.
        calls.lines.push_back ("row " + file.getFileName() + " " + juce::String (row) + " " + juce::String (tempo)
                               + " '" + key + "' '" + folder.getFullPathName() + "' "
                               + (restrict ? "restricted" : "free"));
        return calls.placement;
    }
    int loadPathIntoStackCell (int row, int col, const juce::File& file, int tempo, const juce::String& key,
                               const juce::File& folder) override
    {
        calls.lines.push_back ("cell " + file.getFileName() + " " + juce::String (row) + "," + juce::String (col) + " "
                               + juce::String (tempo) + " '" + key + "' '" + folder.getFullPathName() + "'");
        return calls.cellResult;
    }
    // Just a count. The tests use it to tell changes that affect playing rows from those that do
    // not.
    void rerenderPlayingStackRows() override { ++calls.rerenders; }
    StackCalls& calls;
};

// Members are destroyed in reverse order. The two records stand before the processor because its
// seams hold references to them, and the home stands first so that it outlasts them all.
struct Handlers : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    std::vector<AuditionCall> auditions;
    StackCalls stack;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    void SetUp() override
    {
        processor = makeSettledLibraryProcessor();
        // A synthesiser that opens: the built-in output answers once it has.
        installSilentSynth (*processor);
        // Both seams are replaced before a test sends its first command, so no file in these tests
        // reaches the real audition or stack engine through a handler.
        processor->remote().setRemoteAuditionSeam (std::make_unique<RecordingAudition> (auditions));
        processor->remote().setRemoteStackSeam (std::make_unique<RecordingStack> (stack));
    }
    void TearDown() override { processor.reset(); }

    // Makes a file of an exact length without writing its content: truncate extends it with zero
    // bytes, which keeps the 16 MiB cases quick. The file is created first because truncate does
    // not create one.
    juce::File file (const juce::String& name, juce::int64 bytes)
    {
        auto f = getAppDataRoot().getChildFile (name);
        f.replaceWithText ({});
        EXPECT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t) bytes), 0);
        return f;
    }
};

TEST_F (Handlers, PlayChecksTheFileThenAuditionsItUntransformedWithWhatTheLibraryKnows)
{
    struct Case
    {
        juce::File target;
        juce::String error; // empty: played
    };
    const auto missing = getAppDataRoot().getChildFile ("missing.mid");
    // The limit is 16 * 1024 * 1024 = 16,777,216 bytes, still accepted, and one byte more is
    // refused, as is an empty file. The largest file holds only zeros and is played all the same,
    // so the handler does not parse it here. A folder is answered like a missing file.
    const Case cases[] = {
        { file ("empty.mid", 0), "file size out of range" },
        { file ("largest.mid", 16'777'216), "" },
        { file ("too_large.mid", 16'777'217), "file size out of range" },
        { missing, "file not found: " + missing.getFullPathName() },
        { getAppDataRoot(), "file not found: " + getAppDataRoot().getFullPathName() },
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the count is 1 for a file that was played and 0 for one
        // refused before the audition was asked.
        auditions.clear();
        const auto result = processor->remote().remotePlayFile (c.target);
        EXPECT_EQ (result.ok, c.error.isEmpty()) << c.target.getFileName();
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (auditions.size(), c.error.isEmpty() ? 1u : 0u) << c.target.getFileName();
    }

    // Not in the library: no tempo, no classification, no library id.
    const auto unknown = getAppDataRoot().getChildFile ("unknown.mid");
    writeSmallMidiFile (unknown);
    // Target 1 is the receiver. The route in the result must follow this setting, as it does again
    // for target 0 further down.
    processor->audition().setAuditionOutputTarget (1, false);
    auditions.clear();
    auto result = processor->remote().remotePlayFile (unknown);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.route, "viaReceiver");
    ASSERT_EQ (auditions.size(), 1u);
    EXPECT_EQ (auditions[0].file, unknown);
    EXPECT_FALSE (auditions[0].chainActive);
    // Zero says that no tempo is known. The recorder's own default is -1, so this value was really
    // passed.
    EXPECT_EQ (auditions[0].tempo, 0.0);
    EXPECT_TRUE (auditions[0].classification.isEmpty());
    EXPECT_EQ (processor->remote().getCurrentAuditionLibraryId(), -1);

    // In the library: its tempo (never negative), classification and id.
    const auto known = getAppDataRoot().getChildFile ("known.mid");
    writeSmallMidiFile (known);
    const auto insert = "INSERT INTO midi_files (id, file_name, file_path, tempo, midi_classification, date_added) "
                        "VALUES (42, 'known.mid', '"
                        + known.getFullPathName() + "', 96, 'drums', 0)";
    // The row goes straight into the library database. The handler is then expected to find it by
    // the file's full path, as the call below passes nothing else.
    ASSERT_TRUE (execOnLibrary (insert.toRawUTF8()));
    const auto negative = getAppDataRoot().getChildFile ("negative.mid");
    writeSmallMidiFile (negative);
    // This row has a tempo of -20, which must reach the audition as 0.0, the same value as for a
    // file with no known tempo.
    const auto insertNegative = "INSERT INTO midi_files (id, file_name, file_path, tempo, date_added) VALUES (43, "
                                "'negative.mid', '"
                                + negative.getFullPathName() + "', -20, 0)";
    ASSERT_TRUE (execOnLibrary (insertNegative.toRawUTF8()));

    processor->audition().setAuditionOutputTarget (0, false);
    auditions.clear();
    // The built-in output may not be ready at once, so the call is repeated until it is. Exactly
    // one audition is expected afterwards, so an attempt made too early must not have reached the
    // seam.
    result = askUntilReady ([&] { return processor->remote().remotePlayFile (known); });
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.route, "internalGM");
    ASSERT_EQ (auditions.size(), 1u);
    EXPECT_EQ (auditions[0].tempo, 96.0);
    EXPECT_EQ (auditions[0].classification, "drums");
    EXPECT_EQ (processor->remote().getCurrentAuditionLibraryId(), 42);

    auditions.clear();
    // No waiting is needed now, because the built-in output has just answered. The id must move
    // from 42 to 43 with the new file.
    ASSERT_TRUE (processor->remote().remotePlayFile (negative).ok);
    EXPECT_EQ (auditions.at (0).tempo, 0.0);
    EXPECT_EQ (processor->remote().getCurrentAuditionLibraryId(), 43);
}

TEST_F (Handlers, SetOutputAcceptsTheThreeModesInAnyCaseAndReportsTheRouteInEffect)
{
    // The stored number is the output target: 0 for the built-in synthesiser, 1 for the receiver
    // and 2 for direct. It is not compared for refused modes.
    struct Case
    {
        const char* mode;
        const char* route; // nullptr: refused
        int stored;
    };
    // The words accepted are not the words reported. "receiver" gives the route viaReceiver, but
    // sending "viaReceiver" itself is refused, and so is "internalGM".
    const Case cases[] = {
        { " DIRECT ", "direct", 2 },  { "receiver", "viaReceiver", 1 }, { "SystemSynth", "internalGM", 0 },
        { "internalGM", nullptr, 0 }, { "viaReceiver", nullptr, 0 },    { "", nullptr, 0 },
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the single log line counted below belongs to this mode.
        // Repeated attempts must not log it twice.
        LibraryLogCapture log;
        const auto result = askUntilReady ([&] { return processor->remote().remoteSetOutput (c.mode); });
        // The mode is trimmed but keeps its case in messages: " DIRECT " is logged as 'DIRECT'
        // with the route direct.
        const auto trimmed = juce::String (c.mode).trim();
        if (c.route == nullptr)
        {
            EXPECT_FALSE (result.ok) << c.mode;
            EXPECT_EQ (result.error, "unknown mode '" + trimmed + "' (systemSynth|receiver|direct)");
            continue;
        }
        EXPECT_TRUE (result.ok) << c.mode;
        EXPECT_EQ (result.route, c.route);
        EXPECT_EQ (processor->audition().getAuditionOutputTarget(), c.stored);
        // A newly made settings object is read, which shows that the mode was stored and not only
        // held by the processor.
        EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), c.stored);
        EXPECT_EQ (log.count ("LoopbackCommandServer: set_output '" + trimmed + "' applied, route=" + c.route), 1);
    }
}

TEST (HandlersStandalone, DirectOutputInTheStandaloneIsTheSynthesiser)
{
    corvane::test::ScopedTestHome home;
    // The standalone is told apart by JUCE's application factory being set.
    const auto previous = juce::JUCEApplicationBase::createInstance;
    // The factory is a global of JUCE and only has to be set, so one that returns nothing will do.
    // It must be in place before the processor is made.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    deliverPendingMessages();
    installSilentSynth (*processor);
    const auto result = askUntilReady ([&] { return processor->remote().remoteSetOutput (" DIRECT "); });
    // Restored before the assertions, since a failed ASSERT leaves the test at once and the tests
    // after it would then count as running in the standalone.
    juce::JUCEApplicationBase::createInstance = previous;

    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.route, "internalGM");
    // The same " DIRECT " that stores 2 in the plug-in stores 0 here, so the setting follows the
    // route in effect and not the word that was sent.
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 0);
    processor.reset();
}

TEST_F (Handlers, KeyShiftPatchesAreCheckedWhollyBeforeAnythingIsApplied)
{
    const auto before = processor->transforms().getKeyShiftSettings();
    LoopbackCommandServer::KeyShiftPatch bad;
    // The error names only the scale type, so the algorithm in the same patch is acceptable. If
    // fields were applied one at a time, it would have been changed before the refusal.
    bad.algorithm = juce::String ("transpose");
    bad.scaleType = juce::String ("foo");
    const auto refused = processor->remote().remotePatchKeyShift (bad);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, "unknown scaleType 'foo'");
    EXPECT_EQ (processor->transforms().getKeyShiftSettings().algorithm, before.algorithm);
    EXPECT_EQ (processor->transforms().getKeyShiftRevision(), 0);

    // An empty patch changes nothing.
    EXPECT_TRUE (processor->remote().remotePatchKeyShift ({}).ok);
    EXPECT_EQ (processor->transforms().getKeyShiftRevision(), 0);

    LoopbackCommandServer::KeyShiftPatch dorian;
    dorian.scaleType = juce::String ("Dorian");
    dorian.enabled = true;
    ASSERT_TRUE (processor->remote().remotePatchKeyShift (dorian).ok);
    EXPECT_EQ (processor->transforms().getKeyShiftSettings().scaleType, "Dorian"); // as sent, not lower-cased
    EXPECT_TRUE (processor->transforms().getKeyShiftSettings().enabled);
    // Two fields in one patch make one revision and one re-render.
    EXPECT_EQ (processor->transforms().getKeyShiftRevision(), 1);
    EXPECT_EQ (stack.rerenders, 1);

    // The same values again: nothing stored, nothing re-rendered.
    ASSERT_TRUE (processor->remote().remotePatchKeyShift (dorian).ok);
    EXPECT_EQ (processor->transforms().getKeyShiftRevision(), 1);
    EXPECT_EQ (stack.rerenders, 1);

    // Choosing the root already stored only marks it chosen.
    ASSERT_FALSE (processor->transforms().getKeyShiftSettings().targetRootChosen);
    LoopbackCommandServer::KeyShiftPatch sameRoot;
    // The root has the value it had before, so the notes come out the same. The revision still
    // goes from 1 to 2 because the chosen flag is stored, while the re-renders stay at 1.
    sameRoot.targetRoot = processor->transforms().getKeyShiftSettings().targetRoot;
    ASSERT_TRUE (processor->remote().remotePatchKeyShift (sameRoot).ok);
    EXPECT_TRUE (processor->transforms().getKeyShiftSettings().targetRootChosen);
    EXPECT_EQ (processor->transforms().getKeyShiftRevision(), 2);
    EXPECT_EQ (stack.rerenders, 1);

    // Both modes change in one patch, so the re-renders go from 1 to 2. The patch's
    // transposeScaleMode ends up in the setting named transposeScale.
    LoopbackCommandServer::KeyShiftPatch modes;
    modes.foreignNotesMode = juce::String ("filter");
    modes.transposeScaleMode = juce::String ("constrain");
    ASSERT_TRUE (processor->remote().remotePatchKeyShift (modes).ok);
    EXPECT_EQ (processor->transforms().getKeyShiftSettings().foreignNotesMode, "filter");
    EXPECT_EQ (processor->transforms().getKeyShiftSettings().transposeScale, "constrain");
    EXPECT_EQ (stack.rerenders, 2);
}

TEST_F (Handlers, GroovePatchesMarkThePresetChangedOnlyWhenAValueChanges)
{
    const auto stored = processor->transforms().getGrooveSettingsCopy();
    LoopbackCommandServer::GroovePatch same;
    // The patch carries values, but they are the stored ones. Fields being present must not be
    // enough to mark the preset as changed.
    same.swing = stored.swing;
    same.timing = stored.timing;
    ASSERT_TRUE (processor->remote().remotePatchGroove (same).ok);
    EXPECT_FALSE (processor->transforms().isGroovePresetDirty());
    EXPECT_EQ (processor->transforms().getGrooveRevision(), 0);

    LoopbackCommandServer::GroovePatch change;
    change.enabled = true;
    change.swing = 57;
    change.quantize = 30;
    ASSERT_TRUE (processor->remote().remotePatchGroove (change).ok);
    const auto now = processor->transforms().getGrooveSettingsCopy();
    EXPECT_TRUE (now.enabled);
    EXPECT_EQ (now.swing, 57);
    EXPECT_EQ (now.quantize, 30);
    // Timing was not in the patch and must keep its stored value. The three fields that were sent
    // together raise the revision only once.
    EXPECT_EQ (now.timing, stored.timing);
    EXPECT_TRUE (processor->transforms().isGroovePresetDirty());
    EXPECT_EQ (processor->transforms().getGrooveRevision(), 1);
    // Unlike a key shift, a groove change does not ask the stack to render its playing rows again.
    EXPECT_EQ (stack.rerenders, 0);
}

TEST_F (Handlers, StackLoadPlacesThroughTheStackAndReportsWhereOrWhyNot)
{
    const auto clip = getAppDataRoot().getChildFile ("clip.mid");
    writeSmallMidiFile (clip);

    // Out of the grid: nothing is asked of the stack and no status is given.
    for (const auto& [placement, error] :
         { std::pair{ Placement{ Placement::Kind::cell, 4, 0 }, "row/col out of range" },
           std::pair{ Placement{ Placement::Kind::cell, 0, -1 }, "row/col out of range" },
           std::pair{ Placement{ Placement::Kind::row, 4, 0 }, "row out of range" } })
    {
        // Row 4 and column -1 lie just outside the grid. Row 3 and column 3 are accepted further
        // down, so both indexes run from 0 to 3.
        const auto result = processor->remote().remoteStackLoad (clip, 0, {}, placement);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, juce::String (error));
        // The state is void here, whereas a load that the stack turned down carries the status
        // "rejected". A caller can tell the two apart.
        EXPECT_TRUE (result.state.isVoid());
    }
    EXPECT_TRUE (stack.lines.empty());

    // Tempo and key are handed on unchanged and the folder is empty. For a named cell, the row and
    // column reported are those of the request.
    auto result = processor->remote().remoteStackLoad (clip, 128, "Am", { Placement::Kind::cell, 2, 3 });
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.state["status"].toString(), "loaded");
    EXPECT_EQ ((int) result.state["row"], 2);
    EXPECT_EQ ((int) result.state["col"], 3);
    EXPECT_EQ (stack.lines.back(), "cell clip.mid 2,3 128 'Am' ''");

    // Any other result of the stack than 0 is played through here with 1. The reply then leaves
    // out the row altogether instead of giving a placeholder number.
    stack.cellResult = 1;
    result = processor->remote().remoteStackLoad (clip, 0, {}, { Placement::Kind::cell, 1, 1 });
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, "cell load rejected");
    EXPECT_EQ (result.state["status"].toString(), "rejected");
    EXPECT_FALSE (result.state.hasProperty ("row"));

    // One placement request, the answer the stack is made to give, the line it must have been
    // asked with, and the reply expected from the handler.
    struct Case
    {
        Placement placement;
        RemoteStackSeam::Placement outcome;
        const char* askedFor;
        bool ok;
        const char* error;
        const char* status;
    };
    // A named row is passed on as a preference, not a limit, hence "free" in each line, and an
    // automatic placement is asked for as row 0. Only a full stack has an error of its own; a full
    // row and an unusable file share "placement failed".
    const Case cases[] = {
        // A full preferred row: the stack took the grid's first empty cell.
        { { Placement::Kind::row, 3, 0 },
          { 0, 2, RemoteStackSeam::Placement::loaded },
          "row clip.mid 3 0 '' '' free",
          true,
          "",
          "loaded" },
        { { Placement::Kind::automatic, 0, 0 },
          { 1, 0, RemoteStackSeam::Placement::loaded },
          "row clip.mid 0 0 '' '' free",
          true,
          "",
          "loaded" },
        { { Placement::Kind::automatic, 0, 0 },
          { -1, -1, RemoteStackSeam::Placement::stackFull },
          "row clip.mid 0 0 '' '' free",
          false,
          "stack full",
          "stack_full" },
        { { Placement::Kind::row, 1, 0 },
          { -1, -1, RemoteStackSeam::Placement::unusable },
          "row clip.mid 1 0 '' '' free",
          false,
          "placement failed",
          "rejected" },
        { { Placement::Kind::row, 1, 0 },
          { -1, -1, RemoteStackSeam::Placement::rowFull },
          "row clip.mid 1 0 '' '' free",
          false,
          "placement failed",
          "rejected" },
    };
    for (const auto& c : cases)
    {
        // Set before the call, because the fake returns whatever stands here.
        stack.placement = c.outcome;
        result = processor->remote().remoteStackLoad (clip, 0, {}, c.placement);
        EXPECT_EQ (stack.lines.back(), c.askedFor);
        EXPECT_EQ (result.ok, c.ok) << c.status;
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.state["status"].toString(), c.status);
        if (c.ok)
        {
            // The position reported is the stack's, not the caller's: the first case asks for row
            // 3 and is told row 0, column 2.
            EXPECT_EQ ((int) result.state["row"], c.outcome.row);
            EXPECT_EQ ((int) result.state["col"], c.outcome.col);
        }
    }
}

TEST (HandlersOwnStack, APlacementWithoutARowTakesTheGridsFirstFreeCell)
{
    // The stack's own placement passes a full row's file only to rows of its
    // kind; a remote caller that is not held to a row still gets the first
    // free cell of the grid in row order.
    corvane::test::ScopedTestHome home;
    auto processor = makeSettledLibraryProcessor();
    const auto clip = getAppDataRoot().getChildFile ("clip.mid");
    writeSmallMidiFile (clip);

    std::vector<std::pair<int, int>> placed;
    // A row has four columns, so the first four loads fill row 0 and the fifth goes to row 1,
    // column 0. No seam is replaced in this test, so the real stack does the placing.
    for (int i = 0; i < 5; ++i)
    {
        const auto result = processor->remote().remoteStackLoad (clip, 0, {}, { Placement::Kind::automatic, 0, 0 });
        ASSERT_TRUE (result.ok) << i;
        placed.push_back ({ (int) result.state["row"], (int) result.state["col"] });
    }
    EXPECT_EQ (placed, (std::vector<std::pair<int, int>> { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 } }));

    // Row 0 is named but full by now, so the file goes to the next free cell of the grid, which is
    // row 1, column 1, and not back as an error.
    const auto named = processor->remote().remoteStackLoad (clip, 0, {}, { Placement::Kind::row, 0, 0 });
    ASSERT_TRUE (named.ok);
    EXPECT_EQ (std::make_pair ((int) named.state["row"], (int) named.state["col"]), std::make_pair (1, 1));
    processor.reset();
}

TEST_F (Handlers, TheLoopbackServerReachesTheSixHandlers)
{
    auto& target = processor->remote().getRemoteTarget();
    const auto dispatchers = RemoteDispatchers::make (target);
    // Asserted first, as some of these are called below. Play and key shift are checked only for
    // being there; the other four are also called.
    ASSERT_TRUE (dispatchers.play && dispatchers.setOutput && dispatchers.setKeyShift && dispatchers.setGroove
                 && dispatchers.stackLoad && dispatchers.generateVariations);

    EXPECT_EQ (dispatchers.setOutput ("receiver").route, "viaReceiver");
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 1);
    LoopbackCommandServer::GroovePatch groove;
    groove.swing = 61;
    EXPECT_TRUE (dispatchers.setGroove (groove).ok);
    EXPECT_EQ (processor->transforms().getGrooveSettingsCopy().swing, 61);
    // The file does not exist, but the answer is about the grid, so the position is checked before
    // the path matters.
    EXPECT_EQ (dispatchers.stackLoad (juce::File ("/x.mid"), 0, {}, { Placement::Kind::cell, 9, 9 }).error,
               "row/col out of range");
    LoopbackCommandServer::GenerateRequest request;
    // Neither a seed file nor an output folder is given, and still the missing model is what gets
    // reported. The algorithm is therefore checked ahead of both paths.
    request.algorithmId = "trio_ai";
    EXPECT_EQ (dispatchers.generateVariations (request).status, "model_unavailable");
}

// Generation needs no processor: the handler is called as a static function of MasterRemote, so a
// home folder and a seed file are enough.
struct Generate : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    juce::File seed;
    juce::File out;

    void SetUp() override
    {
        getAppDataRoot().createDirectory();
        seed = getAppDataRoot().getChildFile ("seed.mid");
        writeSmallMidiFile (seed);
        // Neither "out" nor "run" is created here. A run that succeeds has to make both levels,
        // and a refused one must leave them absent.
        out = getAppDataRoot().getChildFile ("out").getChildFile ("run");
    }

    // Asks for two variants. An rngSeed of 0, the default, means that the caller gave none and the
    // handler has to derive one.
    LoopbackCommandServer::GenerateResult run (const juce::String& id, const juce::File& source,
                                               const juce::File& folder, juce::int64 rngSeed = 0)
    {
        LoopbackCommandServer::GenerateRequest request;
        request.seedPath = source;
        request.algorithmId = id;
        request.outDir = folder;
        request.rngSeed = rngSeed;
        request.count = 2;
        return MasterRemote::remoteGenerateVariations (request);
    }
};

TEST_F (Generate, AnAlgorithmWithoutItsModelIsUnavailable)
{
    // An identifier that nobody knows is answered exactly like the two that lack their model.
    for (const char* id : { "drums_ai", "trio_ai", "no_such_algorithm" })
    {
        const auto result = run (id, seed, out);
        EXPECT_EQ (result.status, "model_unavailable");
        EXPECT_EQ (result.error, "algorithm not available: " + juce::String (id));
        EXPECT_EQ (result.algorithmVersion, "v2.2.6");
        EXPECT_TRUE (result.variants.empty());
    }
    // The refusal must come before the output folder is made.
    EXPECT_FALSE (out.exists());
}

TEST_F (Generate, AnUnseededRunReportsTheDerivedSeedOnEveryVariant)
{
    const auto result = run ("melodyvariationmarkov", seed, out);
    ASSERT_EQ (result.status, "generated") << result.error;
    ASSERT_FALSE (result.variants.empty());
    const auto derived = result.variants[0].rngSeed;
    // Zero stands for "no seed" in a request, so the derived one must differ from it, or the
    // caller could not send it back to ask for the same seed.
    EXPECT_NE (derived, 0);
    for (size_t i = 0; i < result.variants.size(); ++i)
    {
        EXPECT_EQ (result.variants[i].index, (int) i);
        EXPECT_EQ (result.variants[i].rngSeed, derived);
        // Only a variant that succeeded is held to having a file below the output folder. Index
        // and seed are checked for failed ones too.
        if (result.variants[i].success)
        {
            EXPECT_TRUE (juce::File (result.variants[i].path).isAChildOf (out));
        }
    }
    // The missing folder was made, private to this user.
    struct stat status
    {
    };
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &status), 0);
    // The mask drops the file type bits from the mode. What remains, 0700, gives the owner full
    // access and nobody else any.
    EXPECT_EQ (status.st_mode & 0777, 0700u);

    // This second run finds the folder already there and must accept it. A seed given by the
    // caller is reported as it was sent, here 77.
    const auto seeded = run ("melodyvariationmarkov", seed, out, 77);
    ASSERT_EQ (seeded.status, "generated");
    EXPECT_EQ (seeded.variants.at (0).rngSeed, 77);
}

TEST_F (Generate, WhatARemoteCallerSendsIsCheckedBeforeAnythingIsReadOrWritten)
{
    const auto root = getAppDataRoot();
    const auto fifo = root.getChildFile ("pipe.mid");
    // Opening a FIFO for reading blocks until something opens it for writing, so a handler that
    // opened the seed before checking its type would hang this test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto text = root.getChildFile ("notes.txt");
    // The content is real MIDI, so the name's extension is the only thing left to refuse.
    writeSmallMidiFile (text);
    const auto empty = root.getChildFile ("empty.mid");
    empty.replaceWithText ({});
    const auto garbage = root.getChildFile ("garbage.mid");
    garbage.replaceWithText ("no MIDI here");
    const auto elsewhere = root.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto link = root.getChildFile ("link");
    // The link points to the folder "elsewhere", which stays empty so that anything written
    // through the link can be noticed at the end.
    elsewhere.createSymbolicLink (link, true);
    const auto plainFile = root.getChildFile ("plain");
    plainFile.replaceWithText ("x");

    struct Case
    {
        juce::File source, folder;
        const char* error;
    };
    // Each case has one bad path and one good one, so the error can have only one cause. A default
    // File has an empty path and therefore counts as not absolute. The link is tried both as the
    // output folder itself and as a parent of it.
    const Case cases[] = {
        { fifo, out, "seed_path is not a regular file" },
        { text, out, "seed_path is not a .mid/.midi/.kar file" },
        { empty, out, "seed_path is empty" },
        { garbage, out, "seed_path is not parseable as MIDI" },
        { root.getChildFile ("absent.mid"), out, "seed_path does not exist" },
        { juce::File(), out, "seed_path must be an absolute path" },
        { seed, juce::File(), "out_dir must be an absolute path" },
        { seed, link, "out_dir is a symbolic link" },
        { seed, link.getChildFile ("sub"), "out_dir leads through a symbolic link" },
        { seed, plainFile, "out_dir is not a folder" },
    };
    for (const auto& c : cases)
    {
        const auto result = run ("melodyvariationmarkov", c.source, c.folder, 5);
        EXPECT_EQ (result.status, "error") << c.error;
        EXPECT_EQ (result.error, c.error);
        EXPECT_TRUE (result.variants.empty());
    }
    // Looks behind the link: a handler that made "sub" or wrote a variant before refusing would
    // have left it in this folder.
    EXPECT_TRUE (elsewhere.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}
} // namespace MasterRemoteHandlersTest
