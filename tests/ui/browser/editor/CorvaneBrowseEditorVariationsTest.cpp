// The Variations tool in the browser window on a real processor: the
// drawer's Variations tab shows the panel below the tab strip, and no other.
#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "support/MidiTestFiles.h"
#include "master/MasterUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/VariationTools.h"

#include <gtest/gtest.h>

namespace
{
// The home is declared before the processor because the processor is built by its member
// initialiser and must find the temporary home in place. Each test makes its own editor and resets
// it before the fixture's members go.
class VariationsWindow : public ::testing::Test
{
protected:
    VariationsWindow()
    {
        CorvaneLog::ensureLogger();
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    corvane::test::QuietWindowSeams quiet;   // last: its seams go before the processor
};
} // namespace

TEST_F (VariationsWindow, TheVariationsTabShowsThePanelBelowTheStripAndOtherTabsHideIt)
{
    auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    // Being on the desktop gives the editor a native window, so it counts as showing and not
    // merely as visible.
    editor->addToDesktop (0);
    editor->setSize (1200, 800);
    editor->setVisible (true);
    auto* panel = editor->variationTools().getVariationsPanel();
    ASSERT_NE (panel, nullptr);

    editor->drawer().selectDrawerTab (1);
    EXPECT_TRUE (panel->isVisible());
    const auto strip = editor->drawer().getDrawerTabs().getBounds();
    EXPECT_EQ (panel->getY(), strip.getBottom());
    EXPECT_EQ (panel->getX(), strip.getX());
    EXPECT_GT (panel->getHeight(), 150);
    EXPECT_EQ (panel->getSourceHeader().getTitle(), "No file selected");

    editor->drawer().selectDrawerTab (2);
    EXPECT_FALSE (panel->isVisible());

    editor->drawer().selectDrawerTab (1);
    // Tab 1 stays the selected one here, so this checks that collapsing the drawer hides the panel
    // without a change of tab.
    editor->drawer().setDrawerCollapsed (true);
    EXPECT_FALSE (panel->isVisible());
    editor.reset();
}

TEST_F (VariationsWindow, ThePlaybackFanOutEndsTheSourcePreviewWhenItsClipStops)
{
    auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    processor->prepareToPlay (48000.0, 512);
    auto* panel = editor->variationTools().getVariationsPanel();
    ASSERT_NE (panel, nullptr);
    const auto file = home.home().getChildFile ("source.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (file, 8));
    // The record is filled in by hand and no library row is written for it; the MIDI file it
    // points to does exist on disk.
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 5;
    record.filePath = file.getFullPathName();
    record.fileName = file.getFileName();
    panel->setSourceFile (record, {});

    // The header's callback is called directly in place of a mouse click. A block is then
    // processed before the playback state is read, and the same is done after the stop below.
    panel->getSourceHeader().onPlayClicked();
    corvane::test::master::runBlock (*processor);
    // Without this check the last expectation could hold for a clip that had never played.
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);
    editor->audition().updatePanelsPlaybackState();
    EXPECT_TRUE (panel->isSourcePreviewing());

    // The stop goes to the audition and not through the panel, so the panel has to learn of it
    // from the next fan-out.
    processor->audition().stopPlayback();
    corvane::test::master::runBlock (*processor);
    editor->audition().updatePanelsPlaybackState();
    EXPECT_FALSE (panel->isSourcePreviewing());
    // The editor works on the processor, so it is gone before the processor releases its
    // resources.
    editor.reset();
    processor->releaseResources();
}
