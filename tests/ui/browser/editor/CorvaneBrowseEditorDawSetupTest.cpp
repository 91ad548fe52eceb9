// The DAW setup call-out in the browser window on a real processor in a
// temporary home: the "DAW setup" button opens one modal call-out, a second
// click keeps it, its controls reach the processor, the window sends it
// fresh states, and it ends with its close button or with the window.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/DawTransportFollow.h"
#include "master/audition/MasterAudition.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/header/DawSetupPanel.h"

#include "ui/widgets/WidgetTestSupport.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/inspector/output/OutputChoice.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorDawSetupTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

using widget_test::mouseAtPixel;

// Each test gets its own processor and temporary home, while the window is made only by open(), so
// a test can set the processor's state first and then check what the window makes of it. Members
// are destroyed in reverse order: the home is declared first and so outlasts the processor, whose
// reference the window is built on.
class BrowseDawSetup : public ::testing::Test
{
protected:
    BrowseDawSetup()
    {
        // The prompts are answered here with fixed values and the host's name is fixed too. The
        // seams are handed over for editors created later, so this has to happen before open().
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        seams.hostText = [] { return juce::String ("Bitwig Studio"); };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // A version request made during a test meets a closed local port instead of the network.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    // The window goes first because it was built on the processor. The shared seams are then
    // emptied so that they don't carry over into the next test, and the messages still queued run
    // while the processor and the home exist.
    ~BrowseDawSetup() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    void open()
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        deliverPendingMessages();
    }

    // triggerClick() only posts the click, so the messages are delivered here and the call-out can
    // be checked as soon as this returns.
    void clickSetupButton()
    {
        editor->header().getDawSetupButton().triggerClick();
        deliverPendingMessages();
    }

    // Looks at the window's direct children and skips hidden boxes, so a call-out that is hidden
    // but not yet deleted counts as gone. Needs an open window.
    std::vector<juce::CallOutBox*> callOuts() const
    {
        std::vector<juce::CallOutBox*> boxes;
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                boxes.push_back (box);
        return boxes;
    }

    // Gives null when the box holds no panel among its direct children; the box itself must not be
    // null.
    static DawSetupPanel* panelOf (juce::CallOutBox* box)
    {
        for (auto* child : box->getChildren())
            if (auto* panel = dynamic_cast<DawSetupPanel*> (child))
                return panel;
        return nullptr;
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseDawSetup, TheButtonOpensOneModalCallOutWhoseControlsReachTheProcessor)
{
    auto& audition = processor->audition();
    auto& follow = audition.follow();
    // The starting values differ from what the controls set further down (sync off, quantization
    // 1, output target 2), so each later check can pass only if the control really changed
    // something.
    follow.setDawSyncEnabled (false);
    audition.setPlaybackQuantization (1);
    audition.setAuditionOutputTarget (2, false);  // the host's own track
    open();
    ASSERT_TRUE (callOuts().empty());

    clickSetupButton();
    auto boxes = callOuts();
    ASSERT_EQ (boxes.size(), 1u);
    auto* box = boxes[0];
    // With false, the box counts as modal even if another modal component lies in front of it.
    EXPECT_TRUE (box->isCurrentlyModal (false));
    auto* panel = panelOf (box);
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->getState().isPlugin);
    EXPECT_EQ (panel->getState().previewKind, DawSetupPanel::thisTrack);
    // The limit depends on the height given in open(): 800 - 56 = 744. A new window size there
    // needs a new number here.
    EXPECT_EQ (panel->getMaxHeight(), 800 - 56);
    EXPECT_EQ (panel->getHeight(), panel->getContentHeight()) << "a plug-in panel without Receivers fits";
    // It points at the button: its arrow starts below the button's middle, in the button's column.
    const auto button = editor->getLocalArea (&editor->header().getDawSetupButton(), editor->header().getDawSetupButton().getLocalBounds());
    // The button's bounds were converted to the window's coordinates, the same ones the box has as
    // its child, so the two can be compared directly.
    EXPECT_GT (box->getY(), button.getCentreY());
    EXPECT_LE (box->getX(), button.getCentreX());
    EXPECT_GE (box->getRight(), button.getCentreX());

    // A second click while it shows changes nothing.
    clickSetupButton();
    boxes = callOuts();
    ASSERT_EQ (boxes.size(), 1u);
    // The count alone would also fit a box that was closed and replaced; the same pointer shows
    // that the first one stayed.
    EXPECT_EQ (boxes[0], box);

    panel->getDawSyncToggle().triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (follow.getDawSyncEnabled());
    // Chip 2 is picked while the quantization is 1, and the chip's index arrives at the processor
    // as the value.
    panel->getQuantizationChips().getChip (2)->triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (audition.getPlaybackQuantization(), 2);

    // A card: the processor's output changes and the panel is sent the new state.
    const auto cards = panel->buildTargetCards();
    ASSERT_GE (cards.size(), 2u);
    ASSERT_EQ (cards[1].kind, DawSetupPanel::internalSynth);
    auto& content = panel->getContent();
    // The card bounds are read with the index of the card list, so entry 1 is the synth card
    // checked above. mouseUp() is called directly and acts at once, which is why no messages are
    // delivered before the checks.
    content.mouseUp (mouseAtPixel (content, panel->getCardBounds()[1].getCentre()));
    EXPECT_EQ (audition.getAuditionOutputTarget(), 0);
    EXPECT_EQ (panel->getState().previewKind, DawSetupPanel::internalSynth);

    // What changes elsewhere reaches the panel with the window's timer.
    audition.setPlaybackQuantization (0);
    // The panel still shows the 2 chosen with the chip, as no timer tick has run since the
    // processor changed.
    EXPECT_EQ (panel->getState().launchQuantization, 2);
    // The ticks are called by hand so that the test needn't wait for real time. It requires only
    // that the change arrives within twelve of them.
    for (int tick = 0; tick < 12; ++tick)
        editor->timerCallback();
    EXPECT_EQ (panel->getState().launchQuantization, 0);
    EXPECT_EQ (panel->getQuantizationChips().getSelectedIndex(), 0);

    // The close button ends it; the button then opens a new one.
    panel->getCloseButton().triggerClick();
    // A call-out is dismissed through a posted message, so the test polls until no visible box is
    // left.
    ASSERT_TRUE (pumpUntil ([&] { return callOuts().empty(); }, 5000));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    clickSetupButton();
    EXPECT_EQ (callOuts().size(), 1u);
}

TEST_F (BrowseDawSetup, TheWindowFollowsTheHostWithTheSideTheUserLastChose)
{
    auto& follow = processor->audition().follow();
    ASSERT_EQ (follow.getTransportFollowSource(), 0) << "nothing follows before a window opens";
    struct Case
    {
        const char* stored;   // null: never chosen
        int source;
    };
    // The cases share one home, so the one without a stored value has to come first: later rounds
    // would find the earlier setting. " MidiStack " shows that spaces and case don't matter, and
    // "rows" that an unknown word falls back to the browser.
    const Case cases[] = {
        { nullptr, DawTransportFollow::followBrowser },
        { "midistack", DawTransportFollow::followMidiStack },
        { " MidiStack ", DawTransportFollow::followMidiStack },
        { "browser", DawTransportFollow::followBrowser },
        { "rows", DawTransportFollow::followBrowser },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "(none)" : c.stored);
        if (c.stored != nullptr)
        {
            CorvaneSettings settings;
            auto object = settings.load();
            // Settings that don't load as an object are replaced by an empty one, since a property
            // can only be set on an object. Loading before saving keeps the other settings.
            if (object.getDynamicObject() == nullptr)
                object = juce::var (new juce::DynamicObject());
            object.getDynamicObject()->setProperty ("autoFollowSource", c.stored);
            settings.save (object);
        }
        open();
        EXPECT_EQ (follow.getTransportFollowSource(), c.source);
        clickSetupButton();
        ASSERT_EQ (callOuts().size(), 1u);
        auto* panel = panelOf (callOuts()[0]);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getState().followSourceIsMidiStack, c.source == DawTransportFollow::followMidiStack);
        // The processor is shared by all rounds, so the window is closed here to bring the source
        // back to 0 before the next one opens.
        editor.reset();
        deliverPendingMessages();
        EXPECT_EQ (follow.getTransportFollowSource(), 0) << "a closed window follows nothing";
    }

    // The call-out's choice is kept for the next window (its chips answer
    // while DAW sync is on).
    follow.setDawSyncEnabled (true);
    open();
    clickSetupButton();
    panelOf (callOuts()[0])->getFollowTargetChips().getChip (1)->triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (follow.getTransportFollowSource(), DawTransportFollow::followMidiStack);
    // The value is read through a new settings object, so it must have been stored and not just
    // kept in the window. Opening another window below then starts from it.
    EXPECT_EQ (BrowseSettings::getAutoFollowSource (CorvaneSettings()), "midistack");
    editor.reset();
    deliverPendingMessages();
    open();
    EXPECT_EQ (follow.getTransportFollowSource(), DawTransportFollow::followMidiStack);
}

TEST_F (BrowseDawSetup, TheCallOutEndsWithTheWindow)
{
    auto& audition = processor->audition();
    audition.follow().setDawSyncEnabled (false);
    audition.setAuditionOutputTarget (2, false);
    open();
    clickSetupButton();
    ASSERT_EQ (callOuts().size(), 1u);
    // SafePointers turn null when their component is deleted. The test can thus tell a box that is
    // still waiting for deletion from one that is gone.
    juce::Component::SafePointer<juce::CallOutBox> box (callOuts()[0]);
    juce::Component::SafePointer<DawSetupPanel> panel (panelOf (box));
    ASSERT_NE (panel, nullptr);
    const auto cards = panel->buildTargetCards();
    ASSERT_GE (cards.size(), 2u);
    ASSERT_EQ (cards[1].kind, DawSetupPanel::internalSynth);
    const auto synthCard = panel->getCardBounds()[1].getCentre();

    // No messages are delivered after this, on purpose: they could delete the call-out before the
    // checks that need it alive.
    editor.reset();
    // The panel outlives the window until the call-out is deleted: what it
    // reports then reaches no one.
    ASSERT_NE (panel, nullptr);
    // The synchronous notification runs the panel's callbacks inside this call. Sync therefore
    // stays off, and the target stays 2, only if those callbacks no longer lead to the processor.
    panel->getDawSyncToggle().setToggleState (true, juce::sendNotificationSync);
    panel->getContent().mouseUp (mouseAtPixel (panel->getContent(), synthCard));
    EXPECT_FALSE (audition.follow().getDawSyncEnabled());
    EXPECT_EQ (audition.getAuditionOutputTarget(), 2);
    ASSERT_NE (box, nullptr);
    // A component without a look of its own or from a parent reports the default one. A pointer to
    // the window's look would dangle by now.
    EXPECT_EQ (&box->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel())
        << "the call-out lets go of the window's look before it goes";

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "nothing modal stays behind the window";
    // Only here do messages run again, and the deletion that was waiting takes place.
    EXPECT_TRUE (pumpUntil ([&] { return box == nullptr; }, 5000)) << "the call-out and its panel are deleted";
}
} // namespace CorvaneBrowseEditorDawSetupTest
