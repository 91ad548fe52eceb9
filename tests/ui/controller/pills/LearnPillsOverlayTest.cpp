// The learn pills overlay over a real adapter: its two layouts, the labels it
// shows, arming and disarming by clicks, hiding and its teardown, and what it
// paints.

#include "ui/controller/support/ControllerViewRig.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/browser/look/UiLanguage.h"
#include "ui/controller/pills/LearnPillsOverlay.h"

#include <gtest/gtest.h>

namespace learn_pills_overlay_test
{
using namespace controller_view_test;
using widget_test::mouseAt;

// Stands in for the view around the overlay. Its flags are plain fields, so changing one tells the
// overlay nothing: a test has to call updateVisibility() afterwards to have the new value read.
struct FakeHost final : LearnPillsHost
{
    bool galaxy = false;
    bool popupOpen = false;
    bool isGalaxyViewShown() override { return galaxy; }
    bool isControllerPopupOpen() override { return popupOpen; }
};

struct Rig : AdapterRig
{
    // The overlay gets a raw adapter pointer together with the adapter's destroyedFlag. Setting
    // the size afterwards lays out the pills, so their bounds are valid before the first click.
    explicit Rig (int width = 600, int height = 400)
    {
        overlay = std::make_unique<LearnPillsOverlay> (adapter.get(), adapter->destroyedFlag, host);
        overlay->setSize (width, height);
    }

    // Calls mouseDown() directly, in the overlay's own coordinates. No window is needed, and a
    // hidden overlay would receive the click too.
    void click (juce::Point<float> p) { overlay->mouseDown (mouseAt (*overlay, p)); }
    void clickPill (int index) { click (overlay->getPill (index).bounds.getCentre()); }

    // Declared before the overlay, which keeps a reference to it: members are destroyed in reverse
    // order, so the overlay goes first, then the host, and the adapter in the base class last.
    FakeHost host;
    std::unique_ptr<LearnPillsOverlay> overlay;
};

// Counts the learn-state notifications another view would hear.
struct CountingListener
{
    // Registers under its own address and fills in one callback, leaving the last argument empty.
    // Changes made before the construction are not counted, so where a test creates it decides
    // what it measures.
    explicit CountingListener (MidiInputAdapter& a) : adapter (a)
    {
        adapter.addListener (this, [this] { ++stateChanges; }, {});
    }
    // Removes the entry by the same key. The adapter has to be alive here, so a counter is
    // declared after the Rig and destroyed before it.
    ~CountingListener() { adapter.removeListener (this); }
    MidiInputAdapter& adapter;
    int stateChanges = 0;
};

TEST (LearnPillsOverlay, HeightChoosesCompactOrNormalAndWidthKeepsAFloor)
{
    struct Case
    {
        int width, height;
        bool compact;
        float firstRow, secondRow, pillHeight, pillWidth, exitHeight;
    };
    // Heights 275 and 276 lie on either side of the switch between the layouts. The width term
    // takes two margins of 14 and three gaps of 10 from the width: (600 - 58) / 4 = 135.5. At 150
    // that would give 23, so the floor of 40 applies and the row runs on to x = 204, past the
    // overlay's edge.
    const Case cases[] {
        { 600, 275, true, 42, 102, 52, (600 - 58) * 0.25f, 26 },
        { 600, 276, false, 62, 152, 70, (600 - 58) * 0.25f, 28 },
        { 600, 20, true, 26, 86, 52, (600 - 58) * 0.25f, 26 },   // the header shrinks with the height
        { 150, 400, false, 62, 152, 70, 40, 28 },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.width, c.height);
        const auto& o = *rig.overlay;
        const auto at = juce::String (c.width) + "x" + juce::String (c.height);
        EXPECT_EQ (o.isCompact(), c.compact) << at;
        for (int i = 0; i < LearnPillsOverlay::numPills; ++i)
        {
            const auto b = o.getPill (i).bounds;
            EXPECT_FLOAT_EQ (b.getY(), i < 4 ? c.firstRow : c.secondRow) << at << " pill " << i;
            // Four pills to a row, so i % 4 is the column. Pill 6 at width 600 is in column 2 and
            // starts at 14 + 2 * 145.5 = 305.
            EXPECT_FLOAT_EQ (b.getX(), 14.0f + (float) (i % 4) * (c.pillWidth + 10.0f)) << at << " pill " << i;
            EXPECT_FLOAT_EQ (b.getWidth(), c.pillWidth) << at;
            EXPECT_FLOAT_EQ (b.getHeight(), c.pillHeight) << at;
        }
        const auto exit = o.getExitBounds();
        // The exit pill hangs below the second row instead of sticking to the bottom edge: at
        // 600x276 it starts at 152 + 70 + 10 = 232 and ends at 260.
        EXPECT_FLOAT_EQ (exit.getY(), o.getPill (4).bounds.getBottom() + 10.0f) << at;
        EXPECT_FLOAT_EQ (exit.getHeight(), c.exitHeight) << at;
        EXPECT_FLOAT_EQ (exit.getCentreX(), (float) c.width / 2.0f) << at;
        EXPECT_GT (exit.getWidth(), 48.0f) << at;
    }
}

TEST (LearnPillsOverlay, LabelsShowTheMappedTriggerWithoutItsChannel)
{
    const auto note = [] (int n, int ch) { return MappingKey { MappingKey::Note, n, ch, MappingKey::None }; };
    const auto up = [] (int cc, int ch) { return MappingKey { MappingKey::CcDirection, cc, ch, MappingKey::Up }; };
    Rig rig;
    // The triggers differ in kind and channel. The last entry maps a grid cell, for which there is
    // no pill, so its note must not turn up in any label.
    rig.adapter->setMappings ({ { note (60, 0), { Mapping::PrevFile, -1, -1 } },
                                { note (51, 10), { Mapping::NextFile, -1, -1 } },
                                { up (21, 1), { Mapping::OctaveUp, -1, -1 } },
                                { note (40, 0), { Mapping::Cell, 0, 0 } } });
    // Called by hand, so the test does not depend on setMappings() telling the overlay about the
    // new table.
    rig.overlay->refreshLabels();
    // Ordered by pill index: 0 is the previous file, 1 the next file and 5 octave up. The Up
    // direction of a controller reads "left" in a label, and a pill without a mapping has an empty
    // one.
    const juce::String expected[] { "C3", "D#2", "", "", "", "CC21 left", "", "" };
    for (int i = 0; i < LearnPillsOverlay::numPills; ++i)
        EXPECT_EQ (rig.overlay->getPill (i).label, expected[i]) << "pill " << i;

    struct Cut { const char* label; const char* shown; };
    // The channel is cut off only when something stands in front of it: " ch5" stays whole,
    // because cutting would leave nothing. A label without a channel, such as "CC7 right", passes
    // through unchanged.
    const Cut cuts[] { { "C3 ch1", "C3" }, { " ch5", " ch5" }, { "CC7 right", "CC7 right" }, { "", "" } };
    for (const auto& c : cuts)
        EXPECT_EQ (LearnPillsOverlay::pillLabelFor (c.label), c.shown) << c.label;
}

// "next" is a key of its own already (an adjective in the follow controls):
// the pill's name must not resolve to it.
TEST (LearnPillsOverlay, NextPillIsTranslatedAsAnAction)
{
    // The installed language outlasts the test, so the destructor puts English back however the
    // test ends. Otherwise later tests that compare English texts would fail.
    struct RestoreEnglish
    {
        ~RestoreEnglish() { UiLanguage::installTranslations ("en"); }
    } restore;
    struct Case { const char* code; const char* next; };
    const Case cases[] { { "de", "Weiter" }, { "ja", "\xe6\xac\xa1\xe3\x81\xb8" }, { "en", "Next" } };
    for (const auto& c : cases)
    {
        // Installed before the Rig is built, so that the overlay is constructed in that language.
        UiLanguage::installTranslations (c.code);
        Rig rig;
        // The expected text goes through fromUTF8() because a juce::String built straight from a
        // char pointer expects plain ASCII.
        EXPECT_EQ (rig.overlay->getPill (1).name, juce::String::fromUTF8 (c.next)) << c.code;
    }
}

TEST (LearnPillsOverlay, ShowsOnlyInLearnModeOutsideTheGalaxyAndThePopup)
{
    Rig rig;
    EXPECT_FALSE (rig.overlay->isVisible());
    rig.adapter->setLearnMode (true);   // the mode listener shows it
    EXPECT_TRUE (rig.overlay->isVisible());

    // Each host flag is raised alone, with learn mode on, to show that either one is enough to
    // hide the overlay.
    rig.host.galaxy = true;
    rig.overlay->updateVisibility();
    EXPECT_FALSE (rig.overlay->isVisible());
    rig.host.galaxy = false;
    rig.host.popupOpen = true;
    rig.overlay->updateVisibility();
    EXPECT_FALSE (rig.overlay->isVisible());
    rig.host.popupOpen = false;
    rig.overlay->updateVisibility();
    EXPECT_TRUE (rig.overlay->isVisible());

    // No updateVisibility() here: leaving learn mode has to reach the overlay through its adapter
    // listener, as entering it did.
    rig.adapter->setLearnMode (false);
    EXPECT_FALSE (rig.overlay->isVisible());
}

TEST (LearnPillsOverlay, ClickArmsAPillAndASecondClickDisarmsIt)
{
    Rig rig;
    rig.adapter->setLearnMode (true);
    rig.clickPill (2);
    auto state = rig.adapter->getLearnState();
    EXPECT_TRUE (state.armed);
    EXPECT_EQ (state.action, (int) Mapping::RandomFile);
    // Pills stand for actions that belong to no grid cell, so row and column stay at -1.
    EXPECT_EQ (state.row, -1);
    EXPECT_EQ (state.col, -1);
    EXPECT_EQ (rig.overlay->getArmedIndex(), 2);

    // Another pill takes over the arming.
    rig.clickPill (5);
    EXPECT_EQ (rig.adapter->getLearnState().action, (int) Mapping::OctaveUp);
    EXPECT_EQ (rig.overlay->getArmedIndex(), 5);

    // Between two pills: nothing.
    const auto gap = juce::Point<float> (rig.overlay->getPill (5).bounds.getRight() + 5.0f,
                                         rig.overlay->getPill (5).bounds.getCentreY());
    // The generation moves on when a learn is cancelled, so an unchanged number shows that the
    // click did not disturb the learn in progress, which the armed index alone would not prove.
    const auto generation = rig.adapter->learnGeneration.load();
    rig.click (gap);
    EXPECT_EQ (rig.adapter->learnGeneration.load(), generation);
    EXPECT_EQ (rig.overlay->getArmedIndex(), 5);

    // Disarming ends this one learn but not learn mode, so the overlay stays usable for the next
    // pill.
    rig.clickPill (5);
    EXPECT_FALSE (rig.adapter->getLearnState().armed);
    EXPECT_EQ (rig.overlay->getArmedIndex(), -1);
    EXPECT_TRUE (rig.adapter->learnMode.load());
}

// The second click on a pill whose learn was replaced by another view's (a
// grid cell armed since) only disarms the pill.
TEST (LearnPillsOverlay, SecondClickLeavesALearnAnotherViewArmedSince)
{
    Rig rig;
    rig.adapter->setLearnMode (true);
    rig.clickPill (4);
    // Replaces the pill's learn inside the adapter while the overlay still regards pill 4 as
    // armed. That is why the next click on the pill counts as a second click and not as a new
    // arming.
    rig.adapter->startLearn (Mapping::Cell, 1, 2);
    // Read after startLearn(), and the counter below is created after it too, so both measure the
    // second click alone.
    const auto generation = rig.adapter->learnGeneration.load();
    CountingListener other (*rig.adapter);

    rig.clickPill (4);
    EXPECT_EQ (rig.overlay->getArmedIndex(), -1);
    const auto state = rig.adapter->getLearnState();
    EXPECT_TRUE (state.armed);
    EXPECT_EQ (state.action, (int) Mapping::Cell);
    EXPECT_EQ (state.row, 1);
    EXPECT_EQ (state.col, 2);
    EXPECT_EQ (rig.adapter->learnGeneration.load(), generation);
    // The adapter's state did not change, so no other view may be told that it did.
    EXPECT_EQ (other.stateChanges, 0);
}

TEST (LearnPillsOverlay, ALearntTriggerDisarmsThePillAndShowsItsLabel)
{
    Rig rig;
    rig.adapter->setLearnMode (true);
    rig.clickPill (1);
    // Channel 1, note 60: the adapter's own label keeps the channel, "C3 ch1", while the pill
    // shows just "C3".
    rig.deliver (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));

    EXPECT_EQ (rig.overlay->getArmedIndex(), -1);
    EXPECT_EQ (rig.overlay->getPill (1).label, "C3");
    EXPECT_EQ (rig.adapter->getMappingLabel (Mapping::NextFile, -1, -1), "C3 ch1");
}

TEST (LearnPillsOverlay, ExitPillEndsLearnModeAndHidesTheOverlay)
{
    Rig rig;
    rig.adapter->setLearnMode (true);
    rig.clickPill (0);
    // One click has to do all of it: cancel the learn armed by pill 0, leave learn mode, hide the
    // overlay and forget the armed pill.
    rig.click (rig.overlay->getExitBounds().getCentre());
    EXPECT_FALSE (rig.adapter->learnMode.load());
    EXPECT_FALSE (rig.adapter->getLearnState().armed);
    EXPECT_FALSE (rig.overlay->isVisible());
    EXPECT_EQ (rig.overlay->getArmedIndex(), -1);
}

TEST (LearnPillsOverlay, HidingCancelsTheArmedLearnAndShowingAgainArmsNothing)
{
    struct Case
    {
        const char* name;
        // These change the host's flags and nothing else. The loop calls updateVisibility()
        // itself, so hiding and showing take the same path in both cases.
        std::function<void (Rig&)> hide, showAgain;
    };
    const Case cases[] {
        { "Galaxy view", [] (Rig& r) { r.host.galaxy = true; }, [] (Rig& r) { r.host.galaxy = false; } },
        { "popup opened", [] (Rig& r) { r.host.popupOpen = true; }, [] (Rig& r) { r.host.popupOpen = false; } },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.adapter->setLearnMode (true);
        rig.clickPill (3);
        const auto generation = rig.adapter->learnGeneration.load();
        c.hide (rig);
        rig.overlay->updateVisibility();
        EXPECT_FALSE (rig.overlay->isVisible()) << c.name;
        EXPECT_FALSE (rig.adapter->getLearnState().armed) << c.name;
        // Compared with "greater" because it matters that the learn was cancelled, not by how many
        // steps the number moved.
        EXPECT_GT (rig.adapter->learnGeneration.load(), generation) << c.name;

        c.showAgain (rig);
        rig.overlay->updateVisibility();
        EXPECT_TRUE (rig.overlay->isVisible()) << c.name;
        // Coming back must not revive pill 3: its learn is gone from the adapter, and a
        // highlighted pill would promise a learn that no longer runs.
        EXPECT_EQ (rig.overlay->getArmedIndex(), -1) << c.name;
        EXPECT_FALSE (rig.adapter->getLearnState().armed) << c.name;
    }
}

// A trigger clears the armed flag at once and leaves its capture for the
// message thread, where it may wait for the conflict question: going away in
// between must still cancel the pill's learn.
TEST (LearnPillsOverlay, HideOrTeardownCancelsALearnAlreadyInFlight)
{
    // Mapped to the previous file in the conflict cases. The note played later arrives on channel
    // 1 and still has to clash with this key on channel 0, otherwise no question would be asked.
    const MappingKey c3 { MappingKey::Note, 60, 0, MappingKey::None };
    const auto hide = [] (Rig& r) {
        r.host.galaxy = true;
        r.overlay->updateVisibility();
        EXPECT_FALSE (r.overlay->isVisible());
    };
    const auto destroy = [] (Rig& r) { r.overlay.reset(); };
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> leave;
        // Chooses where the learn is caught: false leaves the capture waiting to be dispatched,
        // true lets it get as far as the open question.
        bool conflict;
    };
    const Case cases[] {
        { "hidden", hide, false },
        { "destroyed", destroy, false },
        { "hidden while asked", hide, true },
        { "destroyed while asked", destroy, true },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        if (c.conflict)
            rig.adapter->setMappings ({ { c3, { Mapping::PrevFile, -1, -1 } } });
        const auto before = rig.adapter->getMappings();
        std::function<void (bool)> answer;
        // Stores the callback without calling it, which keeps the question open until after the
        // overlay has gone.
        rig.adapter->onLearnConflict = [&answer] (const MappingKey&, const Mapping&, const MappingKey&, const Mapping&,
                                                  std::function<void (bool)> resolve) { answer = std::move (resolve); };
        rig.adapter->setLearnMode (true);
        rig.clickPill (1);
        // handleMessage() alone runs just the trigger half: the armed flag drops, but the capture
        // still waits for dispatchPendingActions().
        rig.adapter->handleMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        ASSERT_FALSE (rig.adapter->learnArmed.load()) << c.name << ": the trigger took the arming";
        if (c.conflict)
        {
            // Runs the capture, which finds the note taken by the previous file and asks instead
            // of storing it.
            rig.adapter->dispatchPendingActions();
            ASSERT_TRUE (answer != nullptr) << c.name;
        }

        // The overlay leaves first, and only then does the learn get its chance to finish: a late
        // "yes" in the conflict cases, the outstanding dispatch in the others. Neither may store a
        // mapping.
        c.leave (rig);
        if (c.conflict)
            answer (true);
        else
            rig.adapter->dispatchPendingActions();
        // Flushes whatever was posted meanwhile, so that a delayed change could not slip in after
        // the checks.
        corvane::test::deliverPendingMessages();

        EXPECT_EQ (rig.adapter->getMappingLabel (Mapping::NextFile, -1, -1), "") << c.name;
        EXPECT_TRUE (rig.adapter->getMappings() == before) << c.name;
        EXPECT_FALSE (rig.mappingsFile().existsAsFile()) << c.name << ": nothing learnt, nothing saved";
    }
}

TEST (LearnPillsOverlay, TeardownCancelsOnlyTheLearnItArmed)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> before;
        bool armedAfter;
        // What the teardown itself adds. A disarmed pill expects 0 because its own cancel happened
        // before the measuring starts.
        int generationStep, notifications;
    };
    const Case cases[] {
        { "armed pill", [] (Rig& r) { r.clickPill (4); }, false, 1, 1 },
        { "no pill armed", [] (Rig&) {}, false, 0, 0 },
        { "disarmed pill", [] (Rig& r) { r.clickPill (4); r.clickPill (4); }, false, 0, 0 },
        // The grid armed a cell after the pill: that learn is not the overlay's.
        { "grid armed since", [] (Rig& r) { r.clickPill (4); r.adapter->startLearn (Mapping::Cell, 1, 2); }, true, 0, 0 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.adapter->setLearnMode (true);
        c.before (rig);
        // Created after before(), so the clicks and the grid's startLearn() are not counted.
        CountingListener other (*rig.adapter);
        const auto generation = rig.adapter->learnGeneration.load();

        rig.overlay.reset();
        EXPECT_EQ (rig.adapter->learnArmed.load(), c.armedAfter) << c.name;
        EXPECT_EQ (rig.adapter->learnGeneration.load(), generation + c.generationStep) << c.name;
        EXPECT_EQ (other.stateChanges, c.notifications) << c.name;

        // The overlay's listener entry went with it.
        rig.adapter->setLearnMode (false);
        rig.adapter->notifyLearnStateChanged();
        // One notification comes from the explicit call, and one more from leaving learn mode if a
        // learn was still armed. Armed pill: 1 + 1 + 0 = 2; grid armed since: 0 + 1 + 1 = 2; no
        // pill armed: 0 + 1 + 0 = 1.
        EXPECT_EQ (other.stateChanges, c.notifications + 1 + (c.armedAfter ? 1 : 0)) << c.name;
    }
}

TEST (LearnPillsOverlay, PaintsTheArmedPillOrangeAndTheMappedOneWithAGreenBadge)
{
    Rig rig (600, 400);
    rig.adapter->setMappings ({ { MappingKey { MappingKey::Note, 60, 0, MappingKey::None }, { Mapping::NextFile, -1, -1 } } });
    rig.adapter->setLearnMode (true);
    // Gives three pills to compare: 0 is armed, 1 is mapped and 2 is neither.
    rig.clickPill (0);
    // Calls paint() straight into an image, so no window or repaint has to be waited for.
    const auto image = widget_test::render (600, 400, [&] (juce::Graphics& g) { rig.overlay->paint (g); });

    // Inside a pill, below its texts.
    const auto probe = [&] (int index) {
        const auto b = rig.overlay->getPill (index).bounds;
        return image.getPixelAt ((int) b.getCentreX(), (int) b.getBottom() - 4);
    };
    const auto armed = probe (0), unmapped = probe (2);
    // Compares channels instead of exact colours: orange has far more red than blue, while the
    // neutral fill of an ordinary pill has nearly equal amounts, so shades may be tuned without
    // breaking the test.
    EXPECT_GT ((int) armed.getRed() - (int) armed.getBlue(), 40) << armed.toDisplayString (true);
    EXPECT_LT (std::abs ((int) unmapped.getRed() - (int) unmapped.getBlue()), 6) << unmapped.toDisplayString (true);

    // The badge of the mapped pill, at its top right.
    const auto b = rig.overlay->getPill (1).bounds;
    // Pill 1 spans x 159.5 to 295 and starts at y 62, so this reads the pixel at (290, 71).
    const auto badge = image.getPixelAt ((int) b.getRight() - 5, (int) b.getY() + 9);
    EXPECT_GT ((int) badge.getGreen() - (int) badge.getRed(), 30) << badge.toDisplayString (true);
    // The same spot on a pill without a mapping, to show that the green comes from the badge and
    // not from the pill's background.
    const auto unmappedCorner = image.getPixelAt ((int) rig.overlay->getPill (2).bounds.getRight() - 5,
                                                  (int) rig.overlay->getPill (2).bounds.getY() + 9);
    EXPECT_LT ((int) unmappedCorner.getGreen() - (int) unmappedCorner.getRed(), 10);
}
} // namespace learn_pills_overlay_test
