// The drawer's tool tab strip in the browser window on a real processor:
// where it sits, what a press on it saves, and the collapsed rail.
#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/transforms/MasterTransformSettings.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/inspector/strips/DrawerTabStrip.h"

#include <gtest/gtest.h>

namespace
{
// The window is opened by each test itself, because a test may first have to store the settings
// that the window starts with. Clicks go straight to the strip's mouse handlers, and the results
// are checked both in the open drawer and in the settings file.
class DrawerStripWindow : public ::testing::Test
{
protected:
    DrawerStripWindow()
    {
        CorvaneLog::ensureLogger();
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    // Replaces the whole settings file, so anything not in the given text is gone. Call it before
    // openOnDesktop(). A failed write ends only this helper, not the test that called it.
    void store (const juce::String& json) { ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json)); }
    std::unique_ptr<CorvaneBrowseEditor> openOnDesktop()
    {
        // The caller owns the window and takes it off the desktop at the end of the test, while
        // the processor still exists.
        auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->addToDesktop (0);
        editor->setSize (880, 620);
        editor->setVisible (true);
        return editor;
    }
    // One event serves as press and release: the position equals the mouse-down position, the
    // click count is 1 and it is marked as not dragged, so the strip can't take it for a drag. The
    // position is relative to the given component.
    static juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, p.toFloat(), now, 1, false);
    }
    // Both handlers run inside this call, so the effect can be checked on the next line without
    // delivering messages.
    static void click (juce::Component& c, juce::Point<int> p)
    {
        c.mouseDown (pressAt (c, p));
        c.mouseUp (pressAt (c, p));
    }

    // Declared first, so the temporary home is in place before the settings and the processor are
    // created and is removed after them.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    corvane::test::QuietWindowSeams quiet;   // last: its seams go before the processor
};
} // namespace

TEST_F (DrawerStripWindow, TheStripHeadsTheDrawerAndAClickedCardIsSavedAsTheActiveTab)
{
    auto editor = openOnDesktop();
    auto& strip = editor->drawer().getDrawerTabs();
    const auto drawer = editor->getDrawerArea();
    // The strip takes the top 186 pixels of the drawer's area over its full width.
    EXPECT_EQ (strip.getBounds(), drawer.withHeight (186));
    ASSERT_EQ (DrawerTabStrip::layoutFor (strip.isCollapsed(), strip.getHeight()), DrawerTabStrip::Layout::grid);

    // Positions and tool ids are different numbers: clicks go by position, while the active tab is
    // stored as an id. Here both happen to be 1.
    ASSERT_EQ (strip.toolIdAt (1), 1);   // "Variations" in the default order
    click (strip, strip.positionBounds (1).getCentre());
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 1);
    // The test's own settings object reads this, so the click must have been saved and not only
    // applied.
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 1);

    // The collapsed tool header makes the strip a row of icon tabs.
    editor->drawer().setToolHeaderCollapsed (true);
    EXPECT_EQ (strip.getHeight(), 30);
    click (strip, strip.positionBounds (2).getCentre());
    // Position 2 holds tool 9 in the default order, so this would fail if the position were saved
    // instead of the id.
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 9);
    editor->removeFromDesktop();
}

TEST_F (DrawerStripWindow, ASavedOrderWithADuplicateShowsTheDefaultOrder)
{
    // Ten entries, but 6 appears twice and 5 is missing. The list is dropped as a whole and not
    // repaired: every position has to match the default order.
    store (R"({"drawerTabOrder": "0,1,9,2,8,7,3,4,6,6"})");
    auto editor = openOnDesktop();
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ (editor->drawer().getDrawerTabs().toolIdAt (p), BrowseSettings::defaultDrawerTabOrder[(size_t) p]) << p;
    editor->removeFromDesktop();
}

TEST_F (DrawerStripWindow, ARailClickOpensTheToolAndTheDrawerStaysExpanded)
{
    store (R"({"drawerCollapsed": true})");
    auto editor = openOnDesktop();
    auto& strip = editor->drawer().getDrawerTabs();
    ASSERT_TRUE (strip.isCollapsed());
    // While collapsed, the strip is a rail over the whole height of the drawer.
    EXPECT_EQ (strip.getHeight(), editor->getDrawerArea().getHeight());

    click (strip, strip.positionBounds (3).getCentre());   // Split in the default order
    // Position 3 holds tool 2. The same click opens the tool, expands the drawer and saves the
    // expanded state, so the strip is back at its height of 186.
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 2);
    EXPECT_FALSE (editor->drawer().isDrawerCollapsed());
    EXPECT_FALSE (BrowseSettings::getDrawerCollapsed (settings));
    EXPECT_FALSE (strip.isCollapsed());
    EXPECT_EQ (strip.getHeight(), 186);

    // The drawer's collapse toggle goes through the same state.
    strip.onToggleCollapsed();
    EXPECT_TRUE (editor->drawer().isDrawerCollapsed());
    EXPECT_TRUE (strip.isCollapsed());
    editor->removeFromDesktop();
}

TEST_F (DrawerStripWindow, TransformCardsReadTheProcessorsLiveSettings)
{
    auto editor = openOnDesktop();
    auto& strip = editor->drawer().getDrawerTabs();
    auto& transforms = processor->transforms();
    // With nothing stored in the new home, the transform tools with ids 3 to 6 start switched off.
    for (int id = 3; id <= 6; ++id)
        EXPECT_EQ (strip.toolStatusText (id), "Off") << id;

    // The settings are read as a copy, changed and stored back, so the strip sees nothing until
    // the store call. No refresh is called after it: the strip's text has to come from the
    // processor's current values.
    auto keyShift = transforms.getKeyShiftSettings();
    keyShift.enabled = true;
    keyShift.targetRoot = 2;
    keyShift.scaleType = "minor";
    transforms.storeKeyShiftSettings (keyShift);
    EXPECT_TRUE (strip.isToolOn (3));
    // Root 2 counted in semitones from C is D. Only the beginning is compared, as the text may go
    // on after the note.
    EXPECT_TRUE (strip.toolStatusText (3).startsWith ("-> D")) << strip.toolStatusText (3);

    auto chordFit = transforms.getChordFitSettings();
    chordFit.enabled = true;
    // The name has a dot of its own, so the expected "My.Song" shows that only the last extension
    // is cut off.
    chordFit.referenceFile = "/music/refs/My.Song.mid";
    transforms.setChordFitSettings (chordFit);
    // The Chord Fit panel's mapping mode, then the reference without folder or extension.
    EXPECT_EQ (strip.toolStatusText (4), "Near - My.Song");

    auto groove = transforms.getGrooveSettingsCopy();
    groove.enabled = true;
    groove.swing = 60;
    transforms.setGrooveSettings (groove);
    EXPECT_EQ (strip.toolStatusText (6), "Swing 60%");
    editor->removeFromDesktop();
}
