/*
 * Drives a whole VariationsPanel against two fake hosts: one records what the panel asks to play
 * or send, the other stands in for the generator and can hold a run open. A test sets a source,
 * ticks methods and calls startGeneration, which returns while the run is still under way. The
 * result reaches the panel through the message loop, so tests pump messages until isGenerating
 * turns false and then read the cards and labels. Runs that outlive their source or their panel
 * are followed through the generator's shared_ptr count.
 */
#include "ui/variations/panel/VariationsPanel.h"

#include "ui/help/HelpPages.h"
#include "support/HelpCardContent.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Records calls as short strings, so that a test can compare a whole sequence of calls with one
// joined text.
struct PanelResultsHost : VariationResultsHost
{
    juce::StringArray auditioned;
    juce::StringArray loopCalls;
    // Filled together with auditioned, so loops[i] is the region that was passed with
    // auditioned[i].
    std::vector<VariationLoopRegion> loops;
    void auditionResult (const juce::String& path, const VariationLoopRegion& loop, bool lengthFromNotes) override
    {
        auditioned.add (path + (lengthFromNotes ? " by notes" : ""));
        loops.push_back (loop);
    }
    void stopPlayback() override {}
    void setAuditionLoopRegion (double start, double end) override
    {
        loopCalls.add ("set " + juce::String (start) + " " + juce::String (end));
    }
    void resetAuditionLoopRegion() override { loopCalls.add ("reset"); }
    juce::Result saveVariationToLibrary (const juce::String&, const juce::String&) override { return juce::Result::ok(); }
    juce::StringArray sent;
    // Logs row, tempo and key but not the path, so "1 98 D" means row 1 at tempo 98 in D.
    Placement sendFileToStackRow (const juce::String&, int row, int tempo, const juce::String& key) override
    {
        sent.add (juce::String (row) + " " + juce::String (tempo) + " " + key);
        return {};
    }
    juce::StringArray getStackRowLabels() override { return {}; }
};

// Hands back a list it was given; holds the run until released when asked to.
struct PanelGenerationHost : VariationsHost
{
    // These events reset themselves when a wait succeeds. A signal sent before anyone waits is
    // kept, so a test may signal release before the run has reached its wait.
    juce::WaitableEvent entered, release, finished;
    bool blocks = false;
    std::vector<GeneratedVariation> toReturn;
    juce::StringArray problemsToReport;
    std::vector<VariationRunRequest> requests;

    // Called away from the message thread and takes no lock. Tests read requests after the panel
    // has reported the end of the run, when nothing is being appended.
    std::vector<GeneratedVariation> generateVariations (const VariationRunRequest& request, const VariationStopFlag&,
                                                        juce::StringArray& problems) override
    {
        requests.push_back (request);
        entered.signal();
        // The limit of 20 seconds lets the run end by itself if a failed test never signals
        // release.
        if (blocks)
            release.wait (20000);
        problems.addArray (problemsToReport);
        // Signalled before the return, so a test that has seen finished must still allow for the
        // worker handing over its result and letting go of the host.
        finished.signal();
        return toReturn;
    }

    std::map<juce::String, juce::String> unavailable;   // method id -> why
    // An empty string means that the method can be used; other text is the reason shown to the
    // user.
    juce::String methodUnavailableReason (const juce::String& algorithmId) override
    {
        const auto found = unavailable.find (algorithmId);
        return found != unavailable.end() ? found->second : juce::String();
    }
};

// Gives each test a panel of 600 by 700 with fresh hosts. Members are destroyed in reverse order,
// so the panel goes before the results host it was given by reference.
struct VariationsPanelFixture : ::testing::Test
{
    juce::TemporaryFile midi { ".mid" };
    // Shared with the panel and with a running worker. With the panel alive and no run left the
    // count is 2, one for the fixture and one for the panel; after the panel is gone it is 1.
    // Tests wait on these counts, so another stored copy would make them time out.
    std::shared_ptr<PanelGenerationHost> generator = std::make_shared<PanelGenerationHost>();
    PanelResultsHost resultsHost;
    std::unique_ptr<VariationsPanel> panel = std::make_unique<VariationsPanel> (generator, resultsHost, 1.0);

    VariationsPanelFixture()
    {
        // The file exists but holds no MIDI data, so the source has no notes and no beat grid of
        // its own.
        midi.getFile().replaceWithText ("not really midi");
        panel->setBounds (0, 0, 600, 700);
    }

    // The key D and tempo 98 come back in later checks: the stack row is sent "98 D", and the
    // mirror parameters carry root 2, which is D counted in semitones from C.
    CorvaneDatabase::FileRecord record (juce::int64 id, const juce::String& path)
    {
        CorvaneDatabase::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = path;
        r.fileName = juce::File (path).getFileName();
        r.key = "D";
        r.tempo = 98;
        return r;
    }

    // triggerClick only posts the click, so messages must be delivered before the toggle state can
    // be read. A failed ASSERT here leaves this helper but not the calling test, which then goes
    // on without the method.
    void tick (const char* id)
    {
        auto& pill = panel->getMethodPill (findVariationMethod (id));
        pill.triggerClick();
        corvane::test::deliverPendingMessages();
        ASSERT_TRUE (pill.getToggleState());
    }
};
} // namespace

TEST_F (VariationsPanelFixture, GenerateDeliversCardsCountsAndTellsWhyAModelGaveNothing)
{
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), "bass");
    EXPECT_FALSE (panel->getGenerateButton().isEnabled()) << "no method yet";
    tick ("shrinkexpand");
    tick ("drums_ai");
    EXPECT_EQ (panel->getSummaryLabel().getText(), "2 methods -> 5 files");
    ASSERT_TRUE (panel->getGenerateButton().isEnabled());

    // Holds the run open so that the busy state can be checked before any result can arrive.
    generator->blocks = true;
    // One file and one problem come back from the same run: the panel must show the card and also
    // say why the other method gave nothing.
    generator->toReturn = { { "/gone/a.mid", "shrinkexpand", "1.25x" } };
    generator->problemsToReport = { "Drum Pattern: model files missing" };
    panel->startGeneration();
    EXPECT_TRUE (panel->isGenerating());
    EXPECT_EQ (panel->getGenerateButton().getButtonText(), "Generating...");
    EXPECT_FALSE (panel->getGenerateButton().isEnabled()) << "a second press while a run is in flight";
    EXPECT_FALSE (panel->getAmountButton (0).isEnabled());

    generator->release.signal();
    // Waiting must pump messages, because the result is handed to the panel on this thread.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->isGenerating(); }));
    ASSERT_EQ (generator->requests.size(), 1u);
    const auto& request = generator->requests[0];
    EXPECT_EQ (request.algorithmIds.joinIntoString (","), "shrinkexpand,drums_ai");
    EXPECT_EQ (request.expansionFactor, "1.25x");
    // Mirror parameters are filled in only when mirror is among the chosen methods; here they stay
    // void.
    EXPECT_TRUE (request.mirrorParams.isVoid());

    ASSERT_EQ (panel->getResults().getNumCards(), 1);
    // The save name is built from the source name, the method and the variation's label, not from
    // the generated file's own name, a.mid.
    EXPECT_EQ (panel->getResults().getCard (0)->getSaveName(),
               midi.getFile().getFileNameWithoutExtension() + "_ShrinkExpand_1.25x.mid");
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "1 file created");
    // The first number is what was made, the last is the five files planned. fromUTF8 is needed
    // because the literal holds multi-byte characters.
    EXPECT_EQ (panel->getRunSummaryLabel().getText(), juce::String::fromUTF8 ("1 file \xc2\xb7 2 methods \xe2\x86\x92 5"));
    // After a run with a problem, this label shows the reason instead of the planned count.
    EXPECT_EQ (panel->getSummaryLabel().getText(), "Drum Pattern: model files missing");
    EXPECT_EQ (panel->getGenerateButton().getButtonText(), "GENERATE");

    panel->getResults().sendResultToStack (*panel->getResults().getCard (0));
    EXPECT_EQ (resultsHost.sent.joinIntoString (","), "1 98 D") << "a bass source's Shrink result, with its tempo and key";

    // One button does both jobs: its text tells what the next press does, so it must change as
    // soon as all cards are selected.
    auto& selectAll = panel->getSelectAllButton();
    selectAll.triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (selectAll.getButtonText(), "Unselect All");
    selectAll.triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (selectAll.getButtonText(), "Select All");
}

TEST_F (VariationsPanelFixture, AnotherSourceEndsTheRunAndItsResultsAreDropped)
{
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});
    tick ("melodyvariationy");
    generator->blocks = true;
    generator->toReturn = { { "/gone/a.mid", "melodyvariationy", "1" } };
    panel->startGeneration();
    // Makes sure the old run is really inside the generator before the source changes; otherwise
    // the late result would not be tested.
    ASSERT_TRUE (generator->entered.wait (20000));

    panel->setSourceFile (record (8, "/elsewhere/other.mid"), {});
    EXPECT_FALSE (panel->isGenerating()) << "the panel waits for a run of the old source";

    generator->release.signal();
    ASSERT_TRUE (generator->finished.wait (20000));
    // A count of 2 means the worker has dropped its copy of the generator. The delivery after it
    // runs whatever the worker had posted by then, so the zero cards below are checked after the
    // late result had its chance.
    corvane::test::pumpUntil ([&] { return generator.use_count() == 2; });
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (panel->getResults().getNumCards(), 0);
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "0 files created");

    // The same file again keeps what the panel shows.
    panel->setSourceFile (record (8, "/elsewhere/other.mid"), "drums");
    EXPECT_EQ (panel->getSourceHeader().getTitle(), "other.mid");
}

TEST_F (VariationsPanelFixture, ClosingThePanelDuringASlowAiRunReturnsAtOnce)
{
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});
    tick ("melody_ai_attention");
    generator->blocks = true;
    panel->startGeneration();
    ASSERT_TRUE (generator->entered.wait (20000));

    // The worker is still held in the generator here. If the destructor joined it, this line would
    // block until the 20 second limit ran out.
    panel.reset();
    // wait (0) only polls: finished must still be unsignalled, since release has not been given
    // yet.
    EXPECT_FALSE (generator->finished.wait (0)) << "closing waited for the generator";

    generator->release.signal();
    ASSERT_TRUE (generator->finished.wait (20000));
    // With the panel gone only the fixture's copy should remain, so a count of 1 shows that the
    // worker has ended.
    corvane::test::pumpUntil ([&] { return generator.use_count() == 1; });
    corvane::test::deliverPendingMessages(); // the late result must find the closed flag, not the panel
}

TEST_F (VariationsPanelFixture, MirrorAloneLocksTheAmountAndSendsItsParameters)
{
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});
    tick ("mirror");
    // Pitch is already chosen, and this click adds time to it. Two types give two files, which is
    // why the amount buttons have no say and are disabled.
    panel->getMirrorModePill (MirrorMode::backwards).triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (panel->getSummaryLabel().getText(), "Mirror: 2 files");
    EXPECT_FALSE (panel->getAmountButton (3).isEnabled());

    panel->startGeneration();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->isGenerating(); }));
    ASSERT_EQ (generator->requests.size(), 1u);
    const auto params = generator->requests[0].mirrorParams;
    EXPECT_EQ (juce::JSON::toString (params["types"], true), "[\"pitch\", \"time\"]");
    // The root comes from the source's key: D is two semitones above C.
    EXPECT_EQ ((int) params["keyRoot"], 2);
}

TEST_F (VariationsPanelFixture, AReusedResultPlayingTakesItsLoopAndSnapsToThePlayingClip)
{
    // Unlike the "/gone" paths of other tests this result exists on disk, because it becomes the
    // source and is then played.
    juce::TemporaryFile result { ".mid" };
    result.getFile().replaceWithText ("a result");
    const auto resultPath = result.getFile().getFullPathName();
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});
    tick ("shrinkexpand");
    generator->toReturn = { { resultPath, "shrinkexpand", "1.25x" } };
    panel->startGeneration();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->isGenerating(); }));
    ASSERT_EQ (panel->getResults().getNumCards(), 1);
    // From here on the source is the result file, so playback must name resultPath and not the
    // fixture's file.
    panel->getResults().useResultAsSource (*panel->getResults().getCard (0));

    auto& thumbnail = panel->getSourceThumbnail();
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), 0.3) << "no pattern and nothing playing: no grid";
    // Calls the callback directly, as a drag on the thumbnail would. With nothing playing, the
    // loop must not be sent to the player.
    thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (resultsHost.loopCalls.isEmpty()) << "nothing of the panel plays";

    panel->getSourceHeader().onPlayClicked();
    ASSERT_EQ (resultsHost.auditioned.joinIntoString (","), resultPath + " by notes");
    // Reports a playing clip at position 0.1 with a length of 6 beats. That length supplies the
    // grid the source itself lacks.
    panel->updatePreviewPlayback (true, resultPath, 0.1f, 6.0);
    // 0.3 of six beats is 1.8, which rounds to beat 2, so the edge lands on 2/6.
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), 2.0 / 6.0) << "the playing clip's six beats";
    thumbnail.onRangeSelected (0.5, 0.75);
    thumbnail.onSelectionCleared();
    EXPECT_EQ (resultsHost.loopCalls.joinIntoString ("|"), "set 0.5 0.75|reset");
    EXPECT_TRUE (thumbnail.getGutter().isPlaying());
    EXPECT_FLOAT_EQ (thumbnail.getPlayhead(), 0.1f);

    panel->getSourceHeader().onPlayClicked();   // stop
    EXPECT_FALSE (thumbnail.getGutter().isPlaying());
    EXPECT_LT (thumbnail.getPlayhead(), 0.0f) << "a stopped source shows no playhead";
}

TEST_F (VariationsPanelFixture, TheSourcePlaysMeasuredByItsNotesWithItsLoopAsStoredNow)
{
    std::optional<VariationLoopRegion> stored;
    // Captures the variable by reference, so the panel sees whatever is stored at the moment it
    // asks. A region remembered from setSourceFile would be empty here and fail the checks below.
    panel->getStoredLoopRegion = [&] (const juce::String&) { return stored; };
    const auto path = midi.getFile().getFullPathName();
    panel->setSourceFile (record (7, path), {});
    stored = VariationLoopRegion { 0.25, 0.75, true };   // set elsewhere after the source came

    panel->getSourceHeader().onPlayClicked();
    ASSERT_EQ (resultsHost.auditioned.joinIntoString (","), path + " by notes");
    EXPECT_TRUE (resultsHost.loops[0].enabled);
    EXPECT_DOUBLE_EQ (resultsHost.loops[0].start, 0.25);
}

TEST_F (VariationsPanelFixture, HelpShowsTheVariationsPageUntilThePanelHides)
{
    panel->addToDesktop (0);
    panel->setVisible (true);
    // The 22 wide button keeps 6 from the right edge: 600 - 6 - 22 = 572.
    EXPECT_EQ (panel->getHelpButton().getBounds(), juce::Rectangle<int> (572, 6, 22, 22));
    panel->getHelpButton().onClick();
    EXPECT_TRUE (corvane::test::showsHelpPage (panel->getHelpCard(), HelpPages::buildVariationsHelpPage()));
    EXPECT_EQ (panel->getHelpCard().getBounds(), panel->getLocalBounds());
    panel->setVisible (false);
    EXPECT_FALSE (panel->getHelpCard().isVisible());
}

TEST_F (VariationsPanelFixture, AFailedRunKeepsTheEarlierResultsAndSaysWhy)
{
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});
    tick ("shrinkexpand");
    // Leaves two cards behind, the earlier results that the failing runs below must not remove.
    generator->toReturn = { { "/gone/a.mid", "shrinkexpand", "1.25x" }, { "/gone/b.mid", "shrinkexpand", "1.5x" } };
    panel->startGeneration();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->isGenerating(); }));
    ASSERT_EQ (panel->getResults().getNumCards(), 2);

    struct Run
    {
        const char* what;
        std::vector<GeneratedVariation> made;
        juce::StringArray problems;
        int cardsAfter;
    };
    // The order matters. The first two runs make nothing and leave the two cards alone, and the
    // loop expects two cards at the start of each run, so the run that replaces them with one has
    // to come last.
    const Run runs[] = {
        { "nothing made, a reason given", {}, { "Drum Pattern: model files missing" }, 2 },
        { "cards stay while a run is under way, and after it fails", {}, { "The source file no longer exists." }, 2 },
        { "a run that makes something replaces them", { { "/gone/c.mid", "shrinkexpand", "2.0x" } }, {}, 1 },
    };
    for (const auto& run : runs)
    {
        generator->blocks = true;
        generator->toReturn = run.made;
        generator->problemsToReport = run.problems;
        panel->startGeneration();
        ASSERT_TRUE (generator->entered.wait (20000));
        // The old cards must stay while the run is held open; they may be replaced once new
        // results are in.
        EXPECT_EQ (panel->getResults().getNumCards(), 2) << run.what << ": cleared before the run had results";
        generator->release.signal();
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->isGenerating(); })) << run.what;
        EXPECT_EQ (panel->getResults().getNumCards(), run.cardsAfter) << run.what;
        if (! run.problems.isEmpty())
        {
            EXPECT_EQ (panel->getSummaryLabel().getText(), run.problems[0]) << run.what;
        }
        EXPECT_TRUE (panel->getGenerateButton().isEnabled()) << run.what;
    }
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "1 file created");
}

TEST_F (VariationsPanelFixture, AnAiMethodWithoutItsModelIsShownUnavailableWithTheReason)
{
    generator->unavailable["drums_ai"] = "model files missing (/models/drum_kit_rnn.onnx)";
    // The reason is entered before this panel is built, so its pills start out with the method
    // unavailable.
    panel = std::make_unique<VariationsPanel> (generator, resultsHost, 1.0);
    panel->setBounds (0, 0, 600, 700);
    panel->setSourceFile (record (7, midi.getFile().getFullPathName()), {});

    const int drumsIndex = findVariationMethod ("drums_ai");
    auto& drums = panel->getMethodPill (drumsIndex);
    // The pill is dimmed but still takes clicks; a disabled button could not answer a press with
    // the reason.
    EXPECT_LT (drums.getAlpha(), 1.0f);
    EXPECT_TRUE (drums.getTooltip().contains ("model files missing (/models/drum_kit_rnn.onnx)")) << drums.getTooltip();
    EXPECT_EQ (panel->getMethodUnavailableReason (drumsIndex), "model files missing (/models/drum_kit_rnn.onnx)");
    EXPECT_EQ (panel->getMethodPill (findVariationMethod ("trio_ai")).getAlpha(), 1.0f) << "its models are there";
    EXPECT_TRUE (panel->getMethodUnavailableReason (findVariationMethod ("mirror")).isEmpty());

    // A press chooses nothing and says why.
    drums.triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (drums.getToggleState());
    EXPECT_FALSE (panel->getChoice().isSelected ("drums_ai"));
    EXPECT_EQ (panel->getSummaryLabel().getText(), "Drum Pattern: model files missing (/models/drum_kit_rnn.onnx)");

    // Installed while the program runs: the panel asks again when it shows.
    generator->unavailable.clear();
    // A component starts out invisible, so this is its first showing, and the panel asks the host
    // again about its methods.
    panel->setVisible (true);
    EXPECT_EQ (drums.getAlpha(), 1.0f);
    EXPECT_EQ (drums.getTooltip(), "Generates AI drum patterns from the notes");

    // A method chosen before its model went away is dropped from the choice.
    tick ("drums_ai");
    generator->unavailable["drums_ai"] = "model files missing";
    // Hiding first is needed: setVisible (true) on a visible component changes nothing, and the
    // panel would not ask again.
    panel->setVisible (false);
    panel->setVisible (true);
    EXPECT_FALSE (drums.getToggleState());
    EXPECT_FALSE (panel->getChoice().isSelected ("drums_ai"));
    EXPECT_FALSE (panel->getGenerateButton().isEnabled()) << "nothing is left to run";
}
