// The General page against a real processor on a temporary home: its rows
// and chips after resized (wide, narrow, with and without the plug-in
// overview row), the language chips, what each switch writes and records,
// the reload that writes nothing, the reset, the remote switch acting on the
// processor and its status with and without a listener, the AI-client chips
// following the MCP program, and the overview button closing (and deleting)
// the settings before it hands over, or doing nothing without an overview.

#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/remote/MasterRemote.h"
#include "ui/settings/mcp/McpPromptOverlay.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace settings_general_tab_test
{
using corvane::test::deliverPendingMessages;
using widget_test::pumpUntil;

// Listens from construction to destruction and keeps the settings events as short strings in order
// of arrival, so a test can compare the whole list at once.
struct EventLog : CorvaneActivity::Sink
{
    EventLog() { CorvaneActivity::addSink (this); }
    ~EventLog() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        // Events of other categories are dropped. Just the first value is kept:
        // settings.language.set.de with the value de becomes "settings.language.set.de=de", and an
        // event without values is its bare name.
        if (event.category == CorvaneActivity::Category::Settings)
            names.add (event.name + (event.values.isEmpty() ? juce::String() : "=" + event.values[0]));
    }
    juce::StringArray names;
};

// Owns what one test needs: a temporary home, a processor, a desktop window and the tab inside it.
// The seams and callbacks capture this object, so it must outlive the tab.
struct GeneralTabWindow
{
    GeneralTabWindow()
    {
        // Built in the constructor body, when the members exist: the home is in place and the
        // event log is already listening, so settings events from start-up or from opening the tab
        // would show up in it.
        processor = std::make_unique<CorvaneMasterProcessor>();
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/v.json"));
        window = std::make_unique<juce::Component>();
        window->setBounds (0, 0, 1000, 1000);
        window->addToDesktop (0);
        window->setVisible (true);
        // Makes just the folder. The program file is missing until a test writes it.
        EXPECT_TRUE (program.getParentDirectory().createDirectory());
    }

    ~GeneralTabWindow()
    {
        // The tab holds a reference to the processor and so goes first. Queued messages are then
        // delivered while the processor is still alive, and once more after it has gone.
        tab.reset();
        window.reset();
        deliverPendingMessages();
        // Some tests leave the remote on, so it is switched off before the processor is destroyed.
        processor->remote().setRemoteControlEnabled (false);
        processor.reset();
        deliverPendingMessages();
    }

    // Builds the tab with recording seams. The returned reference dangles once the close callback
    // has run, so a test that may close the tab has to look at the tab member afterwards.
    SettingsGeneralTab& open (bool legacyInstalled = true, int width = 900)
    {
        SettingsGeneralTab::Seams seams;
        // The text records whether the tab was already deleted at the hand-over, so a wrong order
        // shows up in the list. Without an overview the seam stays an empty function.
        if (withOverview)
            seams.showPluginOverview = [this] { handovers.add (tab == nullptr ? "overview" : "overview over the tab"); };
        seams.openManual = [this] { handovers.add ("manual"); };
        seams.legacyConnectorInstalled = [legacyInstalled] { return legacyInstalled; };
        seams.mcpProgramFile = [this] { return program; };
        // Closing deletes the tab, as the overlay's closing does.
        const auto close = [this]
        {
            // Noted before the reset, because deleting the tab may take this callback with it;
            // nothing may follow the reset.
            handovers.add ("close");
            tab.reset();
        };
        tab = std::make_unique<SettingsGeneralTab> (*processor, close, seams);
        window->addAndMakeVisible (*tab);
        if (width > 0) // 0: left unsized, as the overlay first finds it
            tab->setBounds (0, 0, width, 1000);
        return *tab;
    }

    // Loads the settings again on each call, so a test sees what was saved and not what the tab
    // shows.
    juce::var stored (const char* key) const { return CorvaneSettings().load()[juce::Identifier (key)]; }
    juce::String settingsText() const { return CorvaneSettings().getSettingsFile().loadFileAsString(); }

    // Looks through the window's direct children, where the tab's dialogs are added, and gives
    // null while there is none. Tests poll it to wait for a dialog to open or close.
    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : window->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }

    McpPromptOverlay* promptOverlay() const
    {
        for (auto* child : window->getChildren())
            if (auto* o = dynamic_cast<McpPromptOverlay*> (child))
                return o;
        return nullptr;
    }

    // Declared first because the program path below is derived from it, and so destroyed last.
    corvane::test::ScopedTestHome home;
    juce::File program = home.home().getChildFile ("bin").getChildFile ("CorvaneMCP");
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<SettingsGeneralTab> tab;
    juce::StringArray handovers;
    // Read by open, so a test has to change it before that call.
    bool withOverview = true;
    EventLog events;
};

TEST (SettingsGeneralTab, ChipsWrapInANarrowTabAndTheRowsBelowFollow)
{
    struct Case
    {
        int width;
        bool legacy;
        juce::Point<int> seventhChip;
        int aboutRowY, remoteCaptionY;
    };
    // Chips are 46 wide and 52 apart, so the seventh sits at 36 + 6 * 52 = 348. At width 400 it no
    // longer fits and starts a second line at 36, 32 lower, which moves the rows below from 482 to
    // 514 and from 616 to 648. Without the overview row the remote caption rises by that row's 60,
    // from 616 to 556, while the About row above it stays.
    const Case cases[] {
        { 900, true, { 348, 180 }, 482, 616 },
        { 900, false, { 348, 180 }, 482, 556 },
        { 400, true, { 36, 212 }, 514, 648 },
    };
    for (const auto& c : cases)
    {
        GeneralTabWindow w;
        auto& tab = w.open (c.legacy, c.width);
        EXPECT_EQ (tab.getLanguageChip (6).getBounds(), juce::Rectangle<int> (c.seventhChip.x, c.seventhChip.y, 46, 26)) << c.width;
        // Chip 10 is on the last line of chips, so the hint follows it whether they wrap or not.
        EXPECT_EQ (tab.getLanguageHint().getY(), tab.getLanguageChip (10).getBottom() + 6) << c.width;
        EXPECT_EQ (tab.getAboutRow().getBounds(), juce::Rectangle<int> (32, c.aboutRowY, c.width - 64, 60)) << c.width;
        EXPECT_EQ (tab.getRemoteCaptionBounds(), juce::Rectangle<int> (32, c.remoteCaptionY, c.width - 64, 28)) << c.width;
        EXPECT_EQ (tab.getPluginOverviewButton() != nullptr, c.legacy);

        // The AI-client chips start under their row, and the page ends 50 px under the rule.
        EXPECT_EQ (tab.getAiClientChip (0).getPosition(), juce::Point<int> (36, tab.getAiClientRow().getBottom()));
        EXPECT_EQ (tab.getBottomRuleBounds().getHeight(), 1);
        EXPECT_EQ (tab.getBottomRuleBounds().getBottom() + 50, tab.getContentHeight()) << c.width;
    }
    GeneralTabWindow wide, narrow;
    const int wideHeight = wide.open (true, 900).getContentHeight();
    // 32 is what one extra line of chips adds, as in the 400 px case above.
    EXPECT_GT (narrow.open (true, 200).getContentHeight(), wideHeight + 32) << "both chip blocks wrap when narrow";
}

TEST (SettingsGeneralTab, TheHeightIsRightBeforeTheFirstLayout)
{
    // The overlay asks for the height before it lays the tab out: an unsized tab in its holder must ask for what
    // the layout at the holder's width then fills (the narrow holder wraps both chip blocks).
    for (const int width : { 400, 900 })
    {
        GeneralTabWindow w;
        auto& tab = w.open (true, 0);
        juce::Component holder;
        holder.setSize (width, 100);
        // This moves the tab out of the window and into the holder. The fixture still owns it; the
        // holder is declared later, goes first and merely detaches it.
        holder.addAndMakeVisible (tab);
        const int asked = tab.getContentHeight();
        tab.setBounds (0, 0, width, asked);
        EXPECT_EQ (tab.getBottomRuleBounds().getBottom() + 50, asked) << width;
        EXPECT_EQ (tab.getAiClientChip (0).getY(), tab.getAiClientRow().getBottom()) << width;
    }
}

TEST (SettingsGeneralTab, ALanguageChipStoresItsCodeMarksItselfAndAsksForARestart)
{
    GeneralTabWindow w;
    auto& tab = w.open();
    for (int i = 0; i < SettingsGeneralTab::languageCodes().size(); ++i)
        EXPECT_FALSE (tab.getLanguageChip (i).isAccent()) << "no chip is marked while the language is auto";

    const int de = SettingsGeneralTab::languageCodes().indexOf ("de");
    tab.getLanguageChip (de).triggerClick();
    // triggerClick posts its click as a message, so nothing has happened when it returns. The pump
    // has to run before any result is checked.
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() != nullptr; }));
    EXPECT_EQ (w.stored ("uiLanguage"), juce::var ("de"));
    for (int i = 0; i < SettingsGeneralTab::languageCodes().size(); ++i)
        EXPECT_EQ (tab.getLanguageChip (i).isAccent(), i == de) << i;
    EXPECT_EQ (w.events.names, juce::StringArray ("settings.language.set.de=de"));
    EXPECT_TRUE (w.dialog()->getMessageLabel().getText().contains ("Restart Corvane to apply the new language."));
    w.dialog()->getFirstButton().triggerClick();
    // Lets the dialog finish closing before the window is torn down.
    pumpUntil ([&] { return w.dialog() == nullptr; });
}

TEST (SettingsGeneralTab, SwitchesWriteTheirKeysAndTheReloadWritesNothing)
{
    GeneralTabWindow w;
    auto& tab = w.open();
    // Taken after opening, so the text comparison covers the refresh alone. The empty event list
    // covers the opening as well.
    const auto before = w.settingsText();
    tab.refreshFromSettings();
    EXPECT_EQ (w.settingsText(), before);
    EXPECT_TRUE (w.events.names.isEmpty());
    EXPECT_FALSE (tab.getSearchToggle().getToggleState());
    EXPECT_TRUE (tab.getTooltipsToggle().getToggleState());
    EXPECT_TRUE (tab.getToolTabToggle().getToggleState());

    tab.getSearchToggle().triggerClick();
    tab.getTooltipsToggle().triggerClick();
    tab.getToolTabToggle().triggerClick();
    deliverPendingMessages();
    // Each click flips a default: search goes from off to on, the other two from on to off.
    EXPECT_EQ (w.stored ("searchLiveTyping"), juce::var (true));
    EXPECT_EQ (w.stored ("tooltipsEnabled"), juce::var (false));
    EXPECT_EQ (w.stored ("autoRevealToolTab"), juce::var (false));
    // Three clicks but two events: the search switch writes its key without recording one.
    EXPECT_EQ (w.events.names, juce::StringArray ({ "settings.tooltips.set=0", "settings.autorevealtooltab.set=0" }));

    tab.getManualButton().triggerClick();
    tab.getAboutButton().triggerClick();
    deliverPendingMessages();
    // The About click adds nothing here; it uses none of the recorded hand-overs.
    EXPECT_EQ (w.handovers, juce::StringArray ("manual"));
}

TEST (SettingsGeneralTab, TheStatusSaysWhetherTheListenerCameUp)
{
    // A plain file where the server's runtime folder belongs keeps the listener from starting.
    for (const bool blocked : { false, true })
    {
        GeneralTabWindow w;
        auto& tab = w.open();
        if (blocked)
        {
            const auto runtime = getRuntimeFolder (getAppDataRoot());
            // Must happen before the click, since switching on is what starts the listener. The
            // folder is removed first so that a file can take its name.
            ASSERT_TRUE (runtime.deleteRecursively());
            ASSERT_TRUE (runtime.replaceWithText ("not a folder"));
        }
        tab.getRemoteToggle().triggerClick();
        deliverPendingMessages();
        auto& remote = w.processor->remote();
        // The switch counts as enabled even when the listener failed to start; the status text is
        // what tells the two apart.
        ASSERT_TRUE (remote.isRemoteControlEnabled());
        ASSERT_EQ (remote.isLoopbackListening(), ! blocked);
        EXPECT_EQ (tab.getRemoteStatus().getText(),
                   blocked ? juce::String ("Enabled, listener unavailable")
                           : "Listening on port " + juce::String (remote.getLoopbackPort()));
        // The expected text above takes its port from the same getter and would match a port of 0
        // too, so that is ruled out separately.
        EXPECT_NE (tab.getRemoteStatus().getText(), "Listening on port 0");
    }
}

TEST (SettingsGeneralTab, TheRemoteSwitchDrivesTheProcessorAndTheResetTurnsItOff)
{
    GeneralTabWindow w;
    auto& tab = w.open();
    EXPECT_EQ (tab.getRemoteStatus().getText(), "Off");

    tab.getRemoteToggle().triggerClick();
    deliverPendingMessages();
    auto& remote = w.processor->remote();
    ASSERT_TRUE (remote.isRemoteControlEnabled());
    EXPECT_EQ (w.stored ("remoteControlEnabled"), juce::var (true));
    EXPECT_EQ (w.events.names, juce::StringArray ("settings.remoteControl.set=1"));

    // The reset turns it off again with the other defaults and only the language event.
    CorvaneSettings().update ([] (juce::DynamicObject& o)
                              {
                                  // Values other than the defaults, written behind the tab's back,
                                  // so the reset has something to change.
                                  o.setProperty ("uiLanguage", "fr");
                                  o.setProperty ("tooltipsEnabled", false);
                              });
    // Drops the event of switching the remote on, so the list below holds what the reset records.
    w.events.names.clear();
    tab.resetToDefaults();
    deliverPendingMessages();
    EXPECT_FALSE (remote.isRemoteControlEnabled());
    EXPECT_FALSE (tab.getRemoteToggle().getToggleState());
    EXPECT_EQ (tab.getRemoteStatus().getText(), "Off");
    EXPECT_EQ (w.stored ("uiLanguage"), juce::var ("auto"));
    EXPECT_EQ (w.stored ("tooltipsEnabled"), juce::var (true));
    EXPECT_TRUE (tab.getTooltipsToggle().getToggleState());
    EXPECT_EQ (w.events.names, juce::StringArray ("settings.language.set.auto=auto"));
    // Unlike a click on a language chip, the reset does not ask for a restart.
    EXPECT_EQ (w.dialog(), nullptr);
}

TEST (SettingsGeneralTab, ClientChipsNeedTheMcpProgramButPromptIdeasNever)
{
    for (const bool present : { false, true })
    {
        GeneralTabWindow w;
        if (present)
        {
            ASSERT_TRUE (w.program.replaceWithText ("#!/bin/sh\n"));
        }
        auto& tab = w.open();
        // Index 7 is the prompt ideas chip. Without the program it is the one enabled chip; with
        // it all eight are.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (tab.getAiClientChip (i).isEnabled(), present || i == 7) << i << (present ? " present" : " missing");
    }
}

TEST (SettingsGeneralTab, AClientChipShowsItsPromptNamingTheProgramAndPromptIdeasShowTheList)
{
    GeneralTabWindow w;
    ASSERT_TRUE (w.program.replaceWithText ("#!/bin/sh\n"));
    auto& tab = w.open();
    tab.getAiClientChip (1).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.promptOverlay() != nullptr; }));
    EXPECT_FALSE (w.promptOverlay()->isListMode());
    EXPECT_TRUE (w.promptOverlay()->getCurrentPromptText().contains (w.program.getFullPathName()));
    w.promptOverlay()->exitModalState (0);
    // The first overlay has to be gone before the next click, or promptOverlay would find it again
    // and the list mode would be read from the wrong one.
    ASSERT_TRUE (pumpUntil ([&] { return w.promptOverlay() == nullptr; }));

    tab.getAiClientChip (7).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.promptOverlay() != nullptr; }));
    EXPECT_TRUE (w.promptOverlay()->isListMode());
    w.promptOverlay()->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return w.promptOverlay() == nullptr; }));
}

TEST (SettingsGeneralTab, ThePluginOverviewClosesTheSettingsFirstAndNothingWithoutAnOverview)
{
    for (const bool withOverview : { true, false })
    {
        GeneralTabWindow w;
        w.withOverview = withOverview;
        auto& tab = w.open (true);
        // The button depends on the legacy connector, not on the overview seam, so it is there in
        // both rounds.
        ASSERT_NE (tab.getPluginOverviewButton(), nullptr);
        tab.getPluginOverviewButton()->triggerClick();
        deliverPendingMessages();
        EXPECT_EQ (w.handovers, withOverview ? juce::StringArray ({ "close", "overview" }) : juce::StringArray())
            << withOverview;
        // Asks the fixture's pointer because the local reference is dangling once the tab has
        // closed.
        EXPECT_EQ (w.tab == nullptr, withOverview);
    }
}
} // namespace settings_general_tab_test
