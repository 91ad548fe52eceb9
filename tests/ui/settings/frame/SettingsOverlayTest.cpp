// The settings overlay's frame with small tabs of the test's own: the card's
// and its parts' rectangles after resized, the remembered tab, the sizing of
// a tab in the viewport, closing, and "Reset to Defaults" asking first and
// then resetting only the tab shown.

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/CorvaneSettings.h"
#include "ui/settings/frame/SettingsOverlay.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace settings_overlay_test
{
using corvane::test::deliverPendingMessages;
using widget_test::pumpUntil;

/** What a probe tab did, kept outside it so that it can be read after the tab is gone. */
struct ProbeLog
{
    // Counts direct refreshes as well as the one that ProbeTab::resetToDefaults makes, so a
    // confirmed reset raises both counters.
    int refreshes = 0;
    int resets = 0;
};

// Stands in for a real settings tab: it reports a fixed description and height and counts calls in
// a shared log instead of touching any settings.
class ProbeTab : public SettingsTabBase
{
public:
    ProbeTab (std::shared_ptr<ProbeLog> logToUse, juce::String resetDescription, int height)
        : log (std::move (logToUse)), description (std::move (resetDescription)), contentHeight (height)
    {
    }

    void refreshFromSettings() override { ++log->refreshes; }
    juce::String getResetDescription() const override { return description; }
    void resetToDefaults() override
    {
        ++log->resets;
        // The tab refreshes itself after a reset. The card must therefore not refresh it again,
        // which the reset test checks through the refresh count.
        refreshFromSettings();
    }
    int getContentHeight() const override { return contentHeight; }

    // Filled in by the factory after construction, so a test can call closeOverlay the way a
    // control inside the tab would.
    SettingsTabContext context;

private:
    std::shared_ptr<ProbeLog> log;
    juce::String description;
    int contentHeight;
};

/** Seven probe tabs; the Support tab (6) has nothing to reset, like the real one. */
struct Probes
{
    // Shared with the tabs, so the counts stay readable after an overlay and its tabs have been
    // destroyed.
    std::array<std::shared_ptr<ProbeLog>, settingsTabCount> logs;
    // Indexed by tab. In a viewport 700 px high, 2000 (Playback) has to scroll, while 500 and 300
    // are shorter than the viewport and get stretched.
    std::array<int, settingsTabCount> heights { 500, 500, 500, 2000, 500, 500, 300 };

    Probes()
    {
        for (auto& log : logs)
            log = std::make_shared<ProbeLog>();
    }

    // The lambdas capture this and read logs and heights when a tab is made, so the Probes object
    // must outlive any overlay that may still call them. The index is captured by value, since the
    // loop variable is gone by then.
    SettingsTabFactories factories()
    {
        SettingsTabFactories made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = [this, i] (const SettingsTabContext& context)
            {
                const juce::String description = i == settingsTabSupport ? juce::String() : "Resets tab " + juce::String ((int) i) + ".";
                auto tab = std::make_unique<ProbeTab> (logs[i], description, heights[i]);
                tab->context = context;
                return tab;
            };
        return made;
    }
};

/** A desktop window with the overlay over all of it, as the browser window has it. */
struct OverlayWindow
{
    // Declared first because folder is initialised from it. Members are destroyed in reverse
    // order, so the test home also outlasts everything that works inside its folder.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("settings");
    Probes probes;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<SettingsOverlay> overlay;

    explicit OverlayWindow (const juce::String& settingsJson = "{}", int width = 1200, int height = 900)
    {
        EXPECT_TRUE (folder.createDirectory());
        // The file has to exist before open(), because the overlay takes its starting tab and its
        // tooltip choice from the settings while it is being opened.
        EXPECT_TRUE (folder.getChildFile ("settings.json").replaceWithText (settingsJson));
        open (width, height);
    }

    ~OverlayWindow()
    {
        // The overlay is a child of the window and goes first. Messages still queued are then
        // delivered while the probes and the test home exist, so they can't leak into the next
        // test.
        overlay.reset();
        window.reset();
        deliverPendingMessages();
    }

    // Also used to open the settings a second time on the same folder. The caller resets the old
    // overlay first, because the window it sits in is replaced here.
    void open (int width, int height)
    {
        window = std::make_unique<juce::Component>();
        window->setBounds (0, 0, width, height);
        window->addToDesktop (0);
        window->setVisible (true);
        overlay = std::make_unique<SettingsOverlay> (probes.factories(), folder);
        overlay->setBounds (window->getLocalBounds());
        window->addAndMakeVisible (*overlay);
    }

    SettingsOverlay::Body& body() { return overlay->getBody(); }
    // The tab must exist and be a ProbeTab: the pointer is dereferenced unchecked, and a cast to
    // the wrong type throws std::bad_cast.
    ProbeTab& tab (int index) { return dynamic_cast<ProbeTab&> (*body().getTab (index)); }
    // Loads through a new CorvaneSettings on the folder, so the answer doesn't depend on any
    // settings object the overlay may hold.
    juce::var stored (const char* key) const { return CorvaneSettings (folder).load()[juce::Identifier (key)]; }

    // Looks among the direct children of the window, because the message dialog is placed beside
    // the overlay and not inside it. That is also why a dialog can outlive the overlay that asked
    // for it.
    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : window->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }
};

bool showsLabel (juce::Component& parent, const juce::String& text)
{
    // Depth-first search: a child matches if it is a label with exactly this text, or if something
    // below it matches. Labels with other text are searched too.
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); (label != nullptr && label->getText() == text) || showsLabel (*child, text))
            return true;
    return false;
}

void press (SidebarItem& item)
{
    // Mouse down alone picks the tab; no mouse up is sent.
    item.mouseDown (widget_test::mouseAt (item, { 5.0f, 5.0f }));
}

TEST (SettingsOverlay, TheCardIsCentredAndAtMost1020By760)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> card;
    };
    // The card is min (1020, width - 24) by min (760, height - 24). At 1044 x 784 both limits
    // meet, and one pixel less gives 1019 x 759. Odd remainders round down: (2001 - 1020) / 2
    // gives 490. A window smaller than the margins gets an empty card at its centre, not a
    // negative size.
    const Case cases[] {
        { 1200, 900, { 90, 70, 1020, 760 } },
        { 1044, 784, { 12, 12, 1020, 760 } },
        { 1043, 783, { 12, 12, 1019, 759 } },
        { 600, 400, { 12, 12, 576, 376 } },
        { 2001, 1001, { 490, 120, 1020, 760 } },
        { 20, 10, { 10, 5, 0, 0 } },
    };
    OverlayWindow w;
    for (const auto& c : cases)
    {
        w.overlay->setSize (c.width, c.height);
        EXPECT_EQ (w.body().getBounds(), c.card) << c.width << " x " << c.height;
    }
}

TEST (SettingsOverlay, TheCardPlacesFooterButtonsSidebarAndViewport)
{
    OverlayWindow w;
    auto& body = w.body();
    const int closeWidth = measureSettingsButtonWidth ("Close");
    const int resetWidth = measureSettingsButtonWidth ("Reset to Defaults");
    ASSERT_EQ (body.getCloseButton().getButtonText(), "Close");
    ASSERT_EQ (body.getResetButton().getButtonText(), "Reset to Defaults");

    // The card is 1020 x 760 and its footer takes the bottom 60 px, so a 32 px button sits at 700
    // + 14 = 714. Close ends at 1020 - 24 = 996, and the reset button ends 8 px left of it.
    EXPECT_EQ (body.getCloseButton().getBounds(), juce::Rectangle<int> (996 - closeWidth, 714, closeWidth, 32));
    EXPECT_EQ (body.getResetButton().getBounds(), juce::Rectangle<int> (988 - closeWidth - resetWidth, 714, resetWidth, 32));
    EXPECT_EQ (body.getSidebar().getBounds(), juce::Rectangle<int> (0, 0, 220, 700));
    EXPECT_EQ (body.getViewport().getBounds(), juce::Rectangle<int> (220, 0, 800, 700));
    EXPECT_EQ (body.getViewport().getName(), "SettingsContent");

    // Too narrow for both: "Close" keeps what it can, the reset button the 10 px left after the gap.
    body.setSize (48 + closeWidth + 8 + 10, 50);
    // A height of 50 is less than the footer's 60, so the footer takes it all: the sidebar gets no
    // height and the buttons get 50 - 2 * 14 = 22.
    EXPECT_EQ (body.getCloseButton().getBounds(), juce::Rectangle<int> (24 + 18, 14, closeWidth, 22));
    EXPECT_EQ (body.getResetButton().getBounds(), juce::Rectangle<int> (24, 14, 10, 22));
    EXPECT_EQ (body.getSidebar().getBounds(), juce::Rectangle<int> (0, 0, std::min (220, body.getWidth()), 0));

    // Between the 24 px margins 60 - 48 = 12 px remain. Close takes them all and the reset button
    // gets none. The sidebar is cut to the card's 60 px, which leaves the viewport no width.
    body.setSize (60, 760);
    EXPECT_EQ (body.getCloseButton().getBounds(), juce::Rectangle<int> (24, 714, 12, 32));
    EXPECT_EQ (body.getResetButton().getWidth(), 0);
    EXPECT_EQ (body.getSidebar().getBounds(), juce::Rectangle<int> (0, 0, 60, 700));
    EXPECT_EQ (body.getViewport().getWidth(), 0);
}

TEST (SettingsOverlay, TheSidebarStacksCaptionsAndItemsInWhatRemains)
{
    OverlayWindow w;
    auto& sidebar = w.body().getSidebar();
    ASSERT_EQ (sidebar.getNumItems(), 7);
    const char* names[] { "General", "Audio", "MIDI", "Playback", "Library", "Maintenance", "Support" };
    // The first caption spans 12 to 34 and five items of 32 px follow, ending at 194. The second
    // caption takes 22 px from there, so Maintenance starts at 216 and Support at 248.
    const int itemY[] { 34, 66, 98, 130, 162, 216, 248 };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (sidebar.getItem (i)->getName(), names[i]);
        EXPECT_EQ (sidebar.getItem (i)->getBounds(), juce::Rectangle<int> (8, itemY[i], 204, 32)) << names[i];
    }
    ASSERT_EQ (sidebar.getCaptions().size(), 2u);
    EXPECT_EQ (sidebar.getCaptions()[0].text, "SETTINGS");
    EXPECT_EQ (sidebar.getCaptions()[0].bounds, juce::Rectangle<int> (12, 12, 196, 22));
    EXPECT_EQ (sidebar.getCaptions()[1].text, "TOOLS");
    EXPECT_EQ (sidebar.getCaptions()[1].bounds, juce::Rectangle<int> (12, 194, 196, 22));

    // 36 px below the margins: the caption, then 14 px for General, nothing for the rest.
    sidebar.setSize (220, 60);
    EXPECT_EQ (sidebar.getCaptions()[0].bounds.getHeight(), 22);
    EXPECT_EQ (sidebar.getItem (0)->getBounds(), juce::Rectangle<int> (8, 34, 204, 14));
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ (sidebar.getItem (i)->getHeight(), 0) << names[i];
    EXPECT_EQ (sidebar.getCaptions()[1].bounds.getHeight(), 0);
    EXPECT_EQ (sidebar.getCaptions().size(), 2u) << "the list is rebuilt, not appended to";
}

TEST (SettingsOverlay, OpensOnTheStoredTabClampedAndWritesNothing)
{
    struct Case
    {
        const char* json;
        int active;
    };
    // A stored index outside 0 to 6 moves to the nearest end: 9 opens Support and -3 opens
    // General. An absent key opens General.
    for (const auto& c : { Case { "{}", 0 }, Case { R"({"settingsActiveTab": 9})", 6 },
                           Case { R"({"settingsActiveTab": -3})", 0 }, Case { R"({"settingsActiveTab": 3})", 3 } })
    {
        OverlayWindow w (c.json);
        const auto before = w.folder.getChildFile ("settings.json").loadFileAsString();
        auto& body = w.body();
        EXPECT_EQ (body.getActiveTab(), c.active) << c.json;
        EXPECT_EQ (body.getViewport().getViewedComponent(), body.getTab (c.active)) << c.json;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (body.getSidebar().getItem (i)->isSelected(), i == c.active) << c.json << " item " << i;
        EXPECT_EQ (w.folder.getChildFile ("settings.json").loadFileAsString(), before) << c.json;
    }
}

TEST (SettingsOverlay, PickingATabShowsAndStoresItWhileSelectingInCodeDoesNotStore)
{
    OverlayWindow w;
    auto& body = w.body();
    // A press in the sidebar is the user's choice and is saved. selectTab is the route for code,
    // so the stored value stays 6 after it shows tab 2.
    press (*body.getSidebar().getItem (6));
    EXPECT_EQ (body.getActiveTab(), 6);
    EXPECT_EQ (body.getViewport().getViewedComponent(), body.getTab (6));
    EXPECT_TRUE (body.getSidebar().getItem (6)->isSelected());
    EXPECT_FALSE (body.getSidebar().getItem (0)->isSelected());
    EXPECT_EQ (w.stored ("settingsActiveTab"), juce::var (6));

    body.selectTab (2);
    EXPECT_EQ (body.getActiveTab(), 2);
    EXPECT_EQ (w.stored ("settingsActiveTab"), juce::var (6));

    // Unlike a stored index, an index out of range passed to selectTab is ignored and not clamped,
    // so tab 2 stays shown.
    for (int index : { -1, 7, 100 })
        body.selectTab (index);
    EXPECT_EQ (body.getActiveTab(), 2);
    EXPECT_EQ (body.getViewport().getViewedComponent(), body.getTab (2));

    // The next opening restores the picked tab.
    w.overlay.reset();
    w.open (1200, 900);
    EXPECT_EQ (w.body().getActiveTab(), 6);
}

TEST (SettingsOverlay, ATallTabMakesRoomForTheScrollBarAndAShortOneFillsTheViewport)
{
    OverlayWindow w;
    auto& body = w.body();
    const int thickness = body.getViewport().getScrollBarThickness();
    ASSERT_GT (thickness, 0);

    body.selectTab (settingsTabPlayback);   // 2000 px
    // The scroll bar's width is taken off the tab, 800 - thickness, so that it doesn't cover the
    // tab's right edge or force sideways scrolling.
    EXPECT_EQ (body.getTab (3)->getWidth(), 800 - thickness);
    EXPECT_EQ (body.getTab (3)->getHeight(), 2000);

    body.selectTab (settingsTabSupport);   // 300 px
    EXPECT_EQ (body.getTab (6)->getBounds(), juce::Rectangle<int> (0, 0, 800, 700));

    // A smaller window: the short tab follows the viewport, the tall one keeps its height.
    w.overlay->setSize (700, 500);
    // The card is now 676 x 476. Without the 60 px footer the viewport is 416 high, still more
    // than the tab's 300, so the tab is stretched to 416.
    EXPECT_EQ (body.getTab (6)->getBounds().getHeight(), 416);
    EXPECT_EQ (body.getTab (6)->getWidth(), 676 - 220);
}

TEST (SettingsOverlay, EveryTabIsMadeAndRefreshedOnceWithACloseOfItsOwn)
{
    OverlayWindow w;
    // All tabs are refreshed when the overlay opens, including those not shown, and showing one
    // later is not what triggers it.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (w.probes.logs[(size_t) i]->refreshes, 1) << i;

    w.overlay->enterModalState (false);
    ASSERT_TRUE (w.overlay->isCurrentlyModal());
    ASSERT_TRUE (w.tab (settingsTabMaintenance).context.closeOverlay);
    w.tab (settingsTabMaintenance).context.closeOverlay();
    EXPECT_FALSE (w.overlay->isCurrentlyModal());

    // A close while another component is on top leaves both alone.
    w.overlay->enterModalState (false);
    juce::Component other;
    other.enterModalState (false);
    w.tab (settingsTabGeneral).context.closeOverlay();
    // Passing false asks whether the overlay is anywhere in the modal stack. The default asks for
    // the foremost component, which is the other one at this point.
    EXPECT_TRUE (w.overlay->isCurrentlyModal (false));
    EXPECT_TRUE (other.isCurrentlyModal());
    other.exitModalState (0);
    deliverPendingMessages();
    ASSERT_TRUE (w.overlay->isCurrentlyModal());

    // triggerClick posts the click as a message, so nothing has happened until the pending
    // messages are delivered.
    w.body().getCloseButton().triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (w.overlay->isCurrentlyModal());
}

TEST (SettingsOverlay, AMissingTabIsNeverShown)
{
    OverlayWindow w (R"({"settingsActiveTab": 4})");
    w.overlay.reset();
    auto factories = w.probes.factories();
    // Covers both ways a tab can be missing: an empty factory, and a factory that returns a null
    // tab.
    factories[settingsTabLibrary] = nullptr;
    factories[settingsTabAudio] = [] (const SettingsTabContext&) { return std::unique_ptr<SettingsTabBase>(); };
    SettingsOverlay overlay (factories, w.folder);
    overlay.setSize (1200, 900);
    auto& body = overlay.getBody();
    // The stored tab 4 is the one without a factory. The overlay doesn't fall back to another tab:
    // it shows nothing and reports -1.
    EXPECT_EQ (body.getActiveTab(), -1);
    EXPECT_EQ (body.getViewport().getViewedComponent(), nullptr);

    body.selectTab (settingsTabAudio);
    EXPECT_EQ (body.getActiveTab(), -1);
    body.confirmResetActiveTab();   // no tab shown: nothing to ask
    deliverPendingMessages();
    EXPECT_EQ (w.dialog(), nullptr);

    // The tabs that were made can still be picked after a failed selection.
    press (*body.getSidebar().getItem (settingsTabMidi));
    EXPECT_EQ (body.getActiveTab(), settingsTabMidi);
}

TEST (SettingsOverlay, EscapeWithoutModifiersClosesAndOtherKeysAreLeftAlone)
{
    struct Case
    {
        juce::KeyPress key;
        bool consumed;
    };
    const Case cases[] {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('a'), false },
        { juce::KeyPress (juce::KeyPress::returnKey), false },
    };
    OverlayWindow w;
    for (const auto& c : cases)
    {
        // The overlay is made modal anew each round, since a consumed key has ended that state.
        // After a refused key it is still modal, so the round ends it and lets the messages settle
        // before the next.
        w.overlay->enterModalState (false);
        EXPECT_EQ (w.overlay->keyPressed (c.key), c.consumed) << c.key.getTextDescription();
        EXPECT_EQ (w.overlay->isCurrentlyModal(), ! c.consumed) << c.key.getTextDescription();
        w.overlay->exitModalState (0);
        deliverPendingMessages();
    }
}

TEST (SettingsOverlay, TheTooltipWindowFollowsTheSettingAtOpeningOnly)
{
    for (const auto& [json, expected] : { std::pair { "{}", true }, std::pair { R"({"tooltipsEnabled": true})", true },
                                          std::pair { R"({"tooltipsEnabled": false})", false } })
    {
        OverlayWindow w (json);
        EXPECT_EQ (w.overlay->hasTooltipWindow(), expected) << json;
        // Flips the stored value behind the open overlay. A layout pass must not pick the change
        // up; the next opening would.
        CorvaneSettings (w.folder).update ([&] (juce::DynamicObject& root) { root.setProperty ("tooltipsEnabled", ! expected); });
        w.overlay->resized();
        EXPECT_EQ (w.overlay->hasTooltipWindow(), expected) << json;
    }
}

TEST (SettingsOverlay, ResetOnATabWithNothingToResetOnlySaysSo)
{
    OverlayWindow w (R"({"settingsActiveTab": 6})");
    w.body().getResetButton().triggerClick();
    deliverPendingMessages();
    auto* dialog = w.dialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getMessageLabel().getText(), "This tab has no settings to reset.");
    // There is nothing to confirm, so the dialog has one button. getSecondButton returns a pointer
    // for this case, while getFirstButton returns a reference.
    EXPECT_EQ (dialog->getSecondButton(), nullptr);
    EXPECT_TRUE (showsLabel (*dialog, "Reset to Defaults"));
    dialog->getFirstButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() == nullptr; }));
    for (auto& log : w.probes.logs)
        EXPECT_EQ (log->resets, 0);
}

TEST (SettingsOverlay, ResetAsksAndThenResetsOnlyTheTabShown)
{
    OverlayWindow w;
    w.body().selectTab (settingsTabPlayback);

    // Cancel goes first, so its expected count of 0 isn't hidden by an earlier reset. The
    // confirmed round then brings the count to 1 on the same tab.
    for (bool confirm : { false, true })
    {
        w.body().getResetButton().triggerClick();
        deliverPendingMessages();
        auto* dialog = w.dialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (showsLabel (*dialog, "Reset Playback Settings"));
        // The tab's own description comes first, then the common question, separated by an empty
        // line.
        EXPECT_EQ (dialog->getMessageLabel().getText(), "Resets tab 3.\n\nReset to defaults?");
        EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Reset");
        ASSERT_NE (dialog->getSecondButton(), nullptr);
        EXPECT_EQ (dialog->getSecondButton()->getButtonText(), "Cancel");
        (confirm ? dialog->getFirstButton() : *dialog->getSecondButton()).triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return w.dialog() == nullptr; }));
        EXPECT_EQ (w.probes.logs[settingsTabPlayback]->resets, confirm ? 1 : 0);
    }
    // One refresh comes from opening the overlay and one from the probe's own resetToDefaults. A
    // third would mean the card had refreshed the tab as well.
    EXPECT_EQ (w.probes.logs[settingsTabPlayback]->refreshes, 2) << "the reset refreshes the tab once, the card does not";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (w.probes.logs[(size_t) i]->resets, i == settingsTabPlayback ? 1 : 0) << i;
}

TEST (SettingsOverlay, AResetConfirmedAfterItsTabIsGoneDoesNothing)
{
    OverlayWindow w (R"({"settingsActiveTab": 1})");
    w.body().getResetButton().triggerClick();
    deliverPendingMessages();
    // The dialog deletes itself at a time the test doesn't control. A SafePointer turns null when
    // that happens, so the wait below can watch it without touching a deleted object.
    juce::Component::SafePointer<CorvaneMessageDialog> dialog (w.dialog());
    ASSERT_NE (dialog, nullptr);

    w.overlay.reset();   // the window closed the settings meanwhile
    dialog->getFirstButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return dialog == nullptr; }));
    EXPECT_EQ (w.probes.logs[settingsTabAudio]->resets, 0);
}

TEST (SettingsOverlay, PaintsTheDimmedBackdropTheCardAndTheSelectedItem)
{
    OverlayWindow w (R"({"settingsActiveTab": 0})");
    const auto image = widget_test::renderComponent (*w.overlay);
    using widget_test::argb;
    // Points are in overlay coordinates, with the card at (90, 70) and ending at (1110, 830). The
    // footer line is at 70 + 700 = 770, and the sidebar's last column is at 90 + 219 = 309.
    EXPECT_EQ (argb (image, 10, 10), 0x94000000u) << "backdrop";
    EXPECT_EQ (argb (image, 1150, 850), 0x94000000u) << "backdrop";
    EXPECT_EQ (argb (image, 700, 400), 0xff2a2a2au) << "card behind an unpainted tab";
    EXPECT_EQ (argb (image, 95, 800), 0xff1d1d1du) << "footer band";
    EXPECT_EQ (argb (image, 700, 770), 0xff3a3a3au) << "footer line";
    EXPECT_EQ (argb (image, 95, 300), 0xff1d1d1du) << "sidebar";
    EXPECT_EQ (argb (image, 309, 300), 0xff3a3a3au) << "sidebar edge";
    // Samples 195 px into an item 204 px wide, at half its height, to hit the fill near the right
    // end and not the name.
    EXPECT_EQ (argb (image, 90 + 8 + 195, 70 + 34 + 16), 0xffff8c00u) << "selected item";
    EXPECT_EQ (argb (image, 90 + 8 + 195, 70 + 66 + 16), 0xff1d1d1du) << "an item neither selected nor hovered";

    auto& audio = *w.body().getSidebar().getItem (settingsTabAudio);
    const auto anywhere = widget_test::mouseAt (audio, { 5.0f, 5.0f });
    audio.mouseEnter (anywhere);
    EXPECT_EQ (argb (widget_test::renderComponent (*w.overlay), 90 + 8 + 195, 70 + 66 + 16), 0xff303030u) << "hovered";
    audio.mouseExit (anywhere);
    EXPECT_EQ (argb (widget_test::renderComponent (*w.overlay), 90 + 8 + 195, 70 + 66 + 16), 0xff1d1d1du) << "left again";
}

TEST (SettingsOverlay, TabAndGroupNamesFollowTheInterfaceLanguage)
{
    // JUCE takes ownership of the mappings, and they apply to the whole process. They are removed
    // at the end so that later tests see the untranslated names.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"General\" = \"Allgemein\"\n\"Tools\" = \"Werkzeuge\"\n\"Close\" = \"Schliessen\"\n", false));
    {
        OverlayWindow w;
        auto& sidebar = w.body().getSidebar();
        EXPECT_EQ (sidebar.getItem (0)->getName(), "Allgemein");
        EXPECT_EQ (sidebar.getItem (1)->getName(), "Audio");
        // The mapping is for "Tools", so the caption is translated first and put into capitals
        // afterwards.
        EXPECT_EQ (sidebar.getCaptions()[1].text, "WERKZEUGE");
        EXPECT_EQ (w.body().getCloseButton().getButtonText(), "Schliessen");
    }
    EXPECT_EQ (translateSettingsTabName ("General"), "Allgemein");
    EXPECT_EQ (translateSettingsTabName ("general"), "general") << "only the exact names";
    // "Close" does have a translation in these mappings, yet it comes back unchanged because the
    // function translates tab names alone.
    EXPECT_EQ (translateSettingsTabName ("Close"), "Close") << "not a tab name";
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
} // namespace settings_overlay_test
