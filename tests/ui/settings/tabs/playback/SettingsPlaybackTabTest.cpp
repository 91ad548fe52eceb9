// The Playback tab on a real processor in a temporary home: its rows in each
// build after resized, what each control writes and tells the processor,
// that it shows what the processor runs and showing it changes nothing, the
// DAW-controls row following the sync switch, and "Reset to Defaults".

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/tabs/playback/SettingsPlaybackTab.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace settings_playback_tab_test
{
using corvane::test::deliverPendingMessages;

class PlaybackTab : public ::testing::Test
{
protected:
    // The page refers to the processor and so goes first. The pending messages are delivered while
    // the temporary home still exists, since members are destroyed only after this body.
    ~PlaybackTab() override
    {
        tab.reset();
        processor.reset();
        deliverPendingMessages();
    }

    // Replaces the page of an earlier call, so references taken from that one, such as its chips
    // or toggles, must not be used afterwards. The processor stays the same, and its state carries
    // over from page to page.
    SettingsPlaybackTab& open (bool standalone)
    {
        tab = std::make_unique<SettingsPlaybackTab> (*processor, standalone);
        tab->setSize (760, tab->getContentHeight());
        return *tab;
    }

    juce::var stored (const char* key) const { return CorvaneSettings().load()[juce::Identifier (key)]; }
    // Loads the whole object, changes one key and saves it again, so the other keys are kept. The
    // processor is not told, which lets a test make the file and the running state differ. It
    // needs load() to return an object.
    void store (const char* key, const juce::var& value) const
    {
        auto object = CorvaneSettings().load();
        object.getDynamicObject()->setProperty (juce::Identifier (key), value);
        CorvaneSettings().save (object);
    }

    // triggerClick() posts the click, and delivering the messages here lets a caller check the
    // result on the next line.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
    }

    // Declared before the processor, so the temporary home is in place when the processor is built
    // and is removed after it.
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<SettingsPlaybackTab> tab;
};

TEST_F (PlaybackTab, RowsOfEachBuildAfterResized)
{
    struct Case
    {
        bool standalone;
        int height;
        std::vector<int> visibleRowTops;
    };
    // Rows are 60 high and follow each other without gaps in the standalone build, where the last
    // ends at 474 and 18 more make 492. In the plug-in the fourth row ends at 354 and the next
    // starts at 402, so 48 lie between them, and the page ends at 522 + 18 = 540.
    const Case cases[] { { true, 492, { 114, 174, 234, 294, 354, 414 } },
                         { false, 540, { 114, 174, 234, 294, 402, 462 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.standalone ? "standalone" : "plug-in");
        auto& page = open (c.standalone);
        EXPECT_EQ (page.getContentHeight(), c.height);
        // These two getters return null in the plug-in, so code that handles both builds has to
        // check before using them.
        EXPECT_EQ (page.getFileTempoToggle() != nullptr, c.standalone);
        EXPECT_EQ (page.getFocusLostToggle() != nullptr, c.standalone);

        std::vector<int> tops;
        for (auto* row : page.getRows())
            if (row->isVisible())
            {
                tops.push_back (row->getY());
                // The tops are collected for the comparison below, so y is set to 0 here and only
                // the left edge, the width of 696 and the height are compared.
                EXPECT_EQ (row->getBounds().withY (0), juce::Rectangle<int> (32, 0, 760 - 64, 60));
            }
        EXPECT_EQ (tops, c.visibleRowTops);
        EXPECT_EQ (page.getQuantizationChips().getBounds().getWidth(), 210);
    }
}

TEST_F (PlaybackTab, EachToggleWritesItsKeyAndTellsTheProcessorWhereItRuns)
{
    auto& page = open (true);
    auto& audition = processor->audition();
    struct Case
    {
        const char* key;
        juce::Button* toggle;
        std::function<bool()> processorValue;   // empty: the key only
    };
    // The standalone page is used because the file tempo and focus toggles exist only there. The
    // table holds pointers into the page, so it must stay open for the whole loop.
    const Case cases[] {
        { "loopPlaybackEnabled", &page.getLoopToggle(), [&] { return audition.getAuditionLooping(); } },
        { "autoPlayEnabled", &page.getAutoPlayToggle(), {} },
        { "auditionUsesFileTempo", page.getFileTempoToggle(), [&] { return audition.getAuditionUsesFileTempo(); } },
        { "stopPlaybackOnFocusLost", page.getFocusLostToggle(), {} },
        { "stopPlaybackOnDrag", &page.getStopOnDragToggle(), {} },
        { "dawSyncEnabled", &page.getDawSyncToggle(), [&] { return audition.follow().getDawSyncEnabled(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // The starting state is read, not assumed, so the test does not depend on the defaults.
        // Two clicks cover both directions: a toggle that starts on must store false and then
        // true.
        const bool before = c.toggle->getToggleState();
        click (*c.toggle);
        EXPECT_EQ (stored (c.key), juce::var (! before));
        // An empty std::function counts as false, which skips the toggles that only write their
        // key.
        if (c.processorValue)
        {
            EXPECT_EQ (c.processorValue(), ! before);
        }
        click (*c.toggle);
        EXPECT_EQ (stored (c.key), juce::var (before));
    }
}

TEST_F (PlaybackTab, DawControlsRowIsUsableOnlyWhileSyncIsOn)
{
    auto& page = open (false);
    EXPECT_FALSE (page.getDawControlsRow().isRowEnabled());
    EXPECT_FALSE (page.getDawControlsToggle().isEnabled());

    // Sync has to be on before the second click, because the DAW-controls toggle is disabled until
    // then.
    click (page.getDawSyncToggle());
    EXPECT_TRUE (page.getDawControlsRow().isRowEnabled());
    click (page.getDawControlsToggle());
    EXPECT_EQ (stored ("autoFollowDAWTransport"), juce::var (true));
    EXPECT_TRUE (processor->audition().follow().getAutoFollowDawTransport());

    click (page.getDawSyncToggle());
    EXPECT_FALSE (page.getDawControlsToggle().isEnabled());
}

TEST_F (PlaybackTab, StoredQuantizationSelectsItsChipAndAChipSetsTheProcessor)
{
    // The match is exact, so "Bar" is as unknown as "later", and both fall back to beat, chip 1.
    // "song" comes just before them, so a chip left over from the last round would show as 2 and
    // fail.
    const std::pair<const char*, int> shown[] { { "bar", 0 }, { "beat", 1 }, { "song", 2 }, { "Bar", 1 }, { "later", 1 } };
    for (const auto& [text, chip] : shown)
    {
        store ("playbackQuantization", text);
        // store() changes only the file. The page shows what the processor runs, so the processor
        // has to read the file before the page is opened.
        processor->audition().loadPlaybackQuantization();
        EXPECT_EQ (open (false).getQuantizationChips().getSelectedIndex(), chip) << text;
    }

    auto& chips = open (false).getQuantizationChips();
    // The processor is at beat after the loop above, so the order 0, 2, 1 makes each click a real
    // change, the last one included.
    const std::pair<int, const char*> chosen[] { { 0, "bar" }, { 2, "song" }, { 1, "beat" } };
    for (const auto& [chip, text] : chosen)
    {
        click (*chips.getChip (chip));
        EXPECT_EQ (stored ("playbackQuantization"), juce::var (text));
        EXPECT_EQ (processor->audition().getPlaybackQuantization(), chip);
    }
}

TEST_F (PlaybackTab, ShowingTheTabShowsWhatTheProcessorRunsAndChangesNothing)
{
    // The processor runs one state; another instance then stored the
    // opposite. The tab shows what runs, and writes and sets nothing: a
    // setter applied on opening, with either value, would change the file or
    // the processor's state.
    auto& audition = processor->audition();
    // The setters come before the stores, so that anything they write to the file is replaced by
    // the opposite values.
    audition.setAuditionLooping (false);
    audition.setAuditionUsesFileTempo (false);
    audition.setPlaybackQuantization (MasterAudition::quantizeBar);
    audition.follow().setDawSyncEnabled (true);
    audition.follow().setAutoFollowDawTransport (true);
    store ("loopPlaybackEnabled", true);
    store ("auditionUsesFileTempo", true);
    store ("playbackQuantization", "song");
    store ("dawSyncEnabled", false);
    store ("autoFollowDAWTransport", false);
    // The raw text is kept instead of the parsed values, so that an added key or a changed layout
    // would also be noticed.
    const auto file = CorvaneSettings().getSettingsFile().loadFileAsString();

    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        auto& page = open (standalone);
        page.refreshFromSettings();

        EXPECT_FALSE (page.getLoopToggle().getToggleState());
        // Bar is chip 0, while the file says "song", which would be chip 2, so this tells the two
        // sources apart.
        EXPECT_EQ (page.getQuantizationChips().getSelectedIndex(), 0);
        EXPECT_TRUE (page.getDawSyncToggle().getToggleState());
        EXPECT_TRUE (page.getDawControlsToggle().getToggleState());
        EXPECT_TRUE (page.getDawControlsRow().isRowEnabled());
        if (standalone)
        {
            EXPECT_FALSE (page.getFileTempoToggle()->getToggleState());
        }
    }

    EXPECT_EQ (CorvaneSettings().getSettingsFile().loadFileAsString(), file);
    EXPECT_FALSE (audition.getAuditionLooping());
    EXPECT_FALSE (audition.getAuditionUsesFileTempo());
    EXPECT_EQ (audition.getPlaybackQuantization(), MasterAudition::quantizeBar);
    EXPECT_TRUE (audition.follow().getDawSyncEnabled());
    EXPECT_TRUE (audition.follow().getAutoFollowDawTransport());
}

TEST_F (PlaybackTab, ResetWritesEveryDefaultInBothBuilds)
{
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        auto& audition = processor->audition();
        // Each key gets the opposite of its default, so a key the reset leaves out is found. This
        // is done anew in each round, because the first reset leaves the shared processor and the
        // file at their defaults.
        for (const char* key : { "loopPlaybackEnabled", "auditionUsesFileTempo", "stopPlaybackOnDrag" })
            store (key, false);
        for (const char* key : { "autoPlayEnabled", "stopPlaybackOnFocusLost", "dawSyncEnabled", "autoFollowDAWTransport" })
            store (key, true);
        store ("playbackQuantization", "song");
        audition.setAuditionLooping (false);
        audition.setAuditionUsesFileTempo (false);
        audition.follow().setDawSyncEnabled (true);
        audition.follow().setAutoFollowDawTransport (true);

        auto& page = open (standalone);
        page.resetToDefaults();

        // The same keys are checked in both builds, so the plug-in's reset must also write
        // "auditionUsesFileTempo" and "stopPlaybackOnFocusLost", for which its page has no toggle.
        for (const char* key : { "loopPlaybackEnabled", "auditionUsesFileTempo", "stopPlaybackOnDrag" })
            EXPECT_EQ (stored (key), juce::var (true)) << key;
        for (const char* key : { "autoPlayEnabled", "stopPlaybackOnFocusLost", "dawSyncEnabled", "autoFollowDAWTransport" })
            EXPECT_EQ (stored (key), juce::var (false)) << key;
        EXPECT_EQ (stored ("playbackQuantization"), juce::var ("beat"));
        EXPECT_TRUE (audition.getAuditionLooping());
        EXPECT_TRUE (audition.getAuditionUsesFileTempo());
        EXPECT_FALSE (audition.follow().getDawSyncEnabled());
        EXPECT_FALSE (audition.follow().getAutoFollowDawTransport());
        EXPECT_EQ (audition.getPlaybackQuantization(), MasterAudition::quantizeBeat);

        // refreshFromSettings() is not called by the test, so the reset itself has to bring the
        // controls up to date. The DAW-controls row is disabled as a result of sync going off.
        EXPECT_TRUE (page.getLoopToggle().getToggleState());
        EXPECT_FALSE (page.getAutoPlayToggle().getToggleState());
        EXPECT_EQ (page.getQuantizationChips().getSelectedIndex(), 1);
        EXPECT_FALSE (page.getDawControlsRow().isRowEnabled());
    }
}
} // namespace settings_playback_tab_test
