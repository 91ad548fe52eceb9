// The Support tab on a temporary home: its rows after resized, the consent
// switch read from and written to "settings.json", what each button opens
// or says, the "Copied" label's return, and the feedback form and report
// confirmation opening over the window.

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/StaticConstants.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/services/FeedbackDialog.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/tabs/support/SettingsSupportTab.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace settings_support_tab_test
{
using corvane::test::deliverPendingMessages;

// One title and message pair handed to the tab's `tell` seam, stored in call order so a test can
// check both texts.
struct Said
{
    juce::String title, message;
};

/** The tab with every outward call recorded; opening succeeds unless told otherwise. */
struct SupportTab
{
    // Declared first, so it is in place before the constructor body uses getAppDataRoot() and goes
    // after all other members.
    corvane::test::ScopedTestHome home;
    juce::AudioProcessorGraph processor;
    std::vector<juce::String> opened, copied;
    std::vector<Said> said;
    // Each delayed call with its pause in milliseconds. Nothing here runs by itself: a test plays
    // the timer by calling `second`, so no test has to wait for real time.
    std::vector<std::pair<int, std::function<void()>>> pending;
    // The seams read both flags at each call, so a test can change them after the tab is built.
    bool openSucceeds = true;
    bool previewSucceeds = true;
    // Held by pointer so a test can destroy the tab early while the recorders above live on.
    std::unique_ptr<SettingsSupportTab> tab;

    // Order matters: the settings text is on disk before the tab exists and reads it, and setSize
    // comes last to lay out the finished tab. The default height of 832 is the tab's own content
    // height, so by default no row is squeezed. The lambdas capture `this`, so the tab must not
    // outlive this object.
    explicit SupportTab (const juce::String& settingsJson = "{}", int width = 900, int height = 832,
                         DiagnosticReportJob* report = nullptr)
    {
        // The folder has to exist before a file can be written into it. createDirectory() also
        // succeeds when the folder is already there.
        EXPECT_TRUE (getAppDataRoot().createDirectory());
        EXPECT_TRUE (settingsFile().replaceWithText (settingsJson));
        SettingsSupportTab::Seams seams;
        // The target is recorded before the result is returned, so a refused opening shows up in
        // `opened` as well.
        seams.open = [this] (const juce::String& target)
        {
            opened.push_back (target);
            return openSucceeds;
        };
        seams.copyToClipboard = [this] (const juce::String& text) { copied.push_back (text); };
        seams.delayedCall = [this] (int ms, std::function<void()> call) { pending.emplace_back (ms, std::move (call)); };
        // With previewSucceeds false the && stops before the write, so a failed preview leaves the
        // target file as it was.
        seams.writeUsagePreview = [this] (const juce::File& target)
        { return previewSucceeds && target.replaceWithText ("{\"batch\": 1}"); };
        seams.tell = [this] (const juce::String& title, const juce::String& message) { said.push_back ({ title, message }); };
        seams.diagnosticReport = report;
        tab = std::make_unique<SettingsSupportTab> (processor, std::move (seams));
        tab->refreshFromSettings();
        tab->setSize (width, height);
    }

    // The tab goes first, while the lists its seams write into still exist. The messages still
    // queued are then delivered with the temporary home in place, so none are left over for the
    // next test.
    ~SupportTab()
    {
        tab.reset();
        deliverPendingMessages();
    }

    // Worked out anew on each call, so it follows whichever test home is active at that moment.
    static juce::File settingsFile() { return getAppDataRoot().getChildFile ("settings.json"); }
    // Builds a new CorvaneSettings for each question, so the answer does not come from an object
    // that the tab or the test is holding.
    static juce::String consent() { return BrowseSettings::getUsageConsent (CorvaneSettings()); }
};

TEST (SettingsSupportTab, RowsCardAndBadgeSitWhereTheLayoutPutsThem)
{
    SupportTab t;
    auto& tab = *t.tab;
    EXPECT_EQ (tab.getContentHeight(), 832);
    // The page keeps 32 px free on both sides: 900 - 64 = 836.
    const int w = 900 - 64;
    EXPECT_EQ (tab.getCardBounds(), juce::Rectangle<int> (32, 80, w, 110));
    // The card's contents are inset by 14 px at each side: x is 32 + 14 = 46 and the width 836 -
    // 28 = 808. The strip ends at 92 + 18 = 110, the row starts 8 lower at 118 and ends at 178, 12
    // above the card's bottom at 190.
    EXPECT_EQ (tab.getBadgeStrip(), juce::Rectangle<int> (46, 92, w - 28, 18));
    EXPECT_EQ (tab.getRow (SettingsSupportTab::diagnosticRow).getBounds(), juce::Rectangle<int> (46, 118, w - 28, 60));

    // Rows are 60 high and touch within a group, while 48 px separate the groups: the card ends at
    // 190 and the log row starts at 238, the data folder row ends at 418 and the consent row
    // starts at 466. The message row ends at 754 + 60 = 814, which leaves the bottom margin of 18.
    const std::vector<std::pair<int, int>> rowTops { { SettingsSupportTab::logRow, 238 },     { SettingsSupportTab::configurationRow, 298 },
                                                     { SettingsSupportTab::dataFolderRow, 358 }, { SettingsSupportTab::consentRow, 466 },
                                                     { SettingsSupportTab::previewRow, 526 },  { SettingsSupportTab::emailRow, 634 },
                                                     { SettingsSupportTab::websiteRow, 694 },  { SettingsSupportTab::messageRow, 754 } };
    for (const auto& [row, top] : rowTops)
        EXPECT_EQ (tab.getRow (row).getBounds(), juce::Rectangle<int> (32, top, w, 60)) << "row " << row;
    EXPECT_EQ (tab.getRow (SettingsSupportTab::messageRow).getBottom(), 832 - 18);

    // Each button is as wide as its label asks in the font it draws it with
    // (bold on the filled "Generate"), 28 high, at the row's right edge, and
    // its label fits between the button's side pads of 10 without an ellipsis.
    struct Label
    {
        int row;
        const char* text;
        // Bold text is wider, so measuring "Generate" in the plain font would ask for too little
        // room.
        bool bold;
    };
    const Label labels[] { { SettingsSupportTab::diagnosticRow, "Generate", true },
                           { SettingsSupportTab::dataFolderRow, "Reveal", false },
                           { SettingsSupportTab::previewRow, "Open", false },
                           { SettingsSupportTab::messageRow, "Write", false } };
    for (const auto& [row, label, bold] : labels)
    {
        auto& button = tab.getButton (row);
        EXPECT_EQ (button.getButtonText(), label);
        EXPECT_EQ (button.getWidth(), measureSettingsButtonWidth (label, bold)) << label;
        const auto font = makeUiFont (13.0f, bold ? juce::Font::bold : juce::Font::plain);
        EXPECT_EQ (fitTextWithEllipsis (label, font, button.getWidth() - 20), juce::String (label)) << label;
        EXPECT_EQ (button.getHeight(), 28);
        // Button bounds are relative to the row, not to the tab: 28 px centred in a row of 60
        // start at y 16, so the centre is at 30.
        EXPECT_EQ (button.getBounds().getCentreY(), 30);
        EXPECT_EQ (button.getRight(), tab.getRow (row).getWidth() - 4);
    }

    // The button is sized for the wider of its two labels, so switching to "Copied" and back moves
    // nothing. The container adds the link's 160 px and a gap of 8.
    const int copyWidth = std::max (measureSettingsButtonWidth ("Copy"), measureSettingsButtonWidth ("Copied"));
    EXPECT_EQ (tab.getContactContainer().getWidth(), 168 + copyWidth);
    EXPECT_EQ (tab.getEmailLink().getBounds(), juce::Rectangle<int> (0, 0, 160, 28));
    EXPECT_EQ (tab.getCopyButton().getBounds(), juce::Rectangle<int> (168, 0, copyWidth, 28));
    EXPECT_EQ (tab.getConsentToggle().getBounds().getWidth(), 42);
}

TEST (SettingsSupportTab, AShortTabSqueezesItsLastRowsInsteadOfRunningPastItsEdge)
{
    // At 300 px the rows must end by 282. The log row would normally run from 238 to 298, so
    // squeezing starts there and nothing is left for the last row, whose height is 0. The card
    // ends at 190 and keeps its full size.
    SupportTab t ("{}", 900, 300);
    for (int row = 0; row < SettingsSupportTab::rowCount; ++row)
        EXPECT_LE (t.tab->getRow (row).getBottom(), 300 - 18) << "row " << row;
    EXPECT_EQ (t.tab->getRow (SettingsSupportTab::messageRow).getHeight(), 0);
    EXPECT_EQ (t.tab->getCardBounds(), juce::Rectangle<int> (32, 80, 900 - 64, 110));
}

TEST (SettingsSupportTab, TheSwitchShowsOnlyAGrantAndReadingItWritesNothing)
{
    // The comparison is exact: a missing key, "denied" and the capitalised "Granted" all leave the
    // switch off.
    const std::vector<std::pair<const char*, bool>> cases { { "{}", false },
                                                            { R"({"usageConsent": "granted"})", true },
                                                            { R"({"usageConsent": "denied"})", false },
                                                            { R"({"usageConsent": "Granted"})", false } };
    for (const auto& [json, on] : cases)
    {
        SupportTab t (json);
        // The constructor has already refreshed once; this second time shows that repeating it is
        // harmless too. The file is compared as text, so even rewriting the same values in another
        // format would fail.
        t.tab->refreshFromSettings();
        EXPECT_EQ (t.tab->getConsentToggle().getToggleState(), on) << json;
        EXPECT_EQ (SupportTab::settingsFile().loadFileAsString(), json) << "refreshing wrote back";
    }
}

TEST (SettingsSupportTab, FlippingTheSwitchGrantsAndThenDenies)
{
    SupportTab t;
    auto& toggle = t.tab->getConsentToggle();
    // triggerClick() only posts a message, so the click takes effect when the queue is pumped.
    // Checking the switch before that would still see the old state.
    toggle.triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (SupportTab::consent(), "granted");
    toggle.triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (toggle.getToggleState());
    // Switching off stores an explicit "denied"; it does not go back to the missing key the test
    // started with.
    EXPECT_EQ (SupportTab::consent(), "denied");
}

TEST (SettingsSupportTab, OpeningAFileSaysWhenItIsMissingOrWhereItIs)
{
    SupportTab t;
    const auto existing = getAppDataRoot().getChildFile ("present.txt");
    ASSERT_TRUE (existing.replaceWithText ("x"));
    const auto notFound = juce::String (" not found. It will be created when you use the plugin.");
    struct Case
    {
        juce::File file;
        bool openSucceeds;
        juce::String message;   // empty: nothing is said
        // Whether the open seam is called at all, not whether opening succeeds: the last case is
        // called, is refused, and then tells the location.
        bool opens;
    };
    // The second case passes a folder that does exist. It still gets the "not found" message,
    // because this method accepts files and not folders.
    const std::vector<Case> cases { { getAppDataRoot().getChildFile ("absent.txt"), true, "Label" + notFound, false },
                                    { getAppDataRoot(), true, "Label" + notFound, false },
                                    { existing, true, {}, true },
                                    { existing, false, "Label location: " + existing.getFullPathName(), true } };
    for (const auto& c : cases)
    {
        // All cases share one tab, so the recorders are emptied to keep an earlier case's calls
        // out of the counts.
        t.opened.clear();
        t.said.clear();
        t.openSucceeds = c.openSucceeds;
        t.tab->openFileOrShowLocation (c.file, "Label");
        EXPECT_EQ (t.opened.size(), c.opens ? 1u : 0u) << c.file.getFullPathName();
        // EXPECT_EQ lets the test run on after a failure, so the list is checked again before its
        // first element is read.
        if (c.opens && ! t.opened.empty())
        {
            EXPECT_EQ (t.opened[0], c.file.getFullPathName());
        }
        ASSERT_EQ (t.said.size(), c.message.isEmpty() ? 0u : 1u) << c.file.getFullPathName();
        if (! t.said.empty())
        {
            EXPECT_EQ (t.said[0].title, "Label");
            EXPECT_EQ (t.said[0].message, c.message);
        }
    }
    // Asking for a missing file must not create it, although the message says that it will be
    // created later.
    EXPECT_FALSE (getAppDataRoot().getChildFile ("absent.txt").exists());
}

TEST (SettingsSupportTab, EachButtonOpensItsOwnTarget)
{
    SupportTab t;
    // Just a path, so it stays usable after the folder is deleted in the next line.
    const auto settings = SupportTab::settingsFile();
    ASSERT_TRUE (getAppDataRoot().deleteRecursively());   // "Reveal" creates the folder again

    t.tab->getButton (SettingsSupportTab::dataFolderRow).triggerClick();
    t.tab->getButton (SettingsSupportTab::websiteRow).triggerClick();
    t.tab->getEmailLink().triggerClick();
    // The three clicks are queued and handled in the order they were made, which is the order
    // `opened` is compared in below.
    deliverPendingMessages();
    EXPECT_TRUE (getAppDataRoot().isDirectory());
    // The addresses are settings of the build.
    EXPECT_EQ (t.opened, (std::vector<juce::String> { getAppDataRoot().getFullPathName(), juce::String (websiteUrl) + "#contact",
                                                       "mailto:" + juce::String (contactEmailAddress) }));
    EXPECT_EQ (t.tab->getEmailLink().getButtonText(), contactEmailAddress);
    // The domain is a separate constant, so this catches one of the two being changed without the
    // other.
    EXPECT_EQ (juce::URL (websiteUrl).getDomain(), websiteDomain);

    // On a first start neither the log nor the settings file exists yet.
    t.tab->getButton (SettingsSupportTab::logRow).triggerClick();
    // The settings file went with the folder, and "Reveal" brought back only the folder, so this
    // row finds nothing to open.
    t.tab->getButton (SettingsSupportTab::configurationRow).triggerClick();
    deliverPendingMessages();
    ASSERT_EQ (t.said.size(), 2u);
    EXPECT_EQ (t.said[0].title, "Log file");
    EXPECT_EQ (t.said[0].message, "Log file not found. It will be created when you use the plugin.");
    EXPECT_EQ (t.said[1].title, "Configuration file");

    // This write relies on the folder that "Reveal" made again above.
    ASSERT_TRUE (settings.replaceWithText ("{}"));
    t.tab->getButton (SettingsSupportTab::configurationRow).triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (t.opened.back(), settings.getFullPathName());
}

TEST (SettingsSupportTab, ThePreviewIsWrittenAndOpenedOrItsFailureSaid)
{
    SupportTab t;
    t.tab->getButton (SettingsSupportTab::previewRow).triggerClick();
    deliverPendingMessages();
    const auto preview = getAppDataRoot().getChildFile ("usage_send_preview.json");
    EXPECT_TRUE (preview.existsAsFile());
    EXPECT_EQ (t.opened, std::vector<juce::String> { preview.getFullPathName() });
    EXPECT_TRUE (t.said.empty());

    // The file from the first run is still on disk. After a failed write it must not be opened as
    // if it were new, so the count of opened targets stays at 1.
    t.previewSucceeds = false;
    // Called directly and not through a click, so there is no message to deliver before checking.
    t.tab->showUsagePreview();
    ASSERT_EQ (t.said.size(), 1u);
    EXPECT_EQ (t.said[0].title, "Error");
    EXPECT_EQ (t.said[0].message, "Could not write usage data preview.");
    EXPECT_EQ (t.opened.size(), 1u);
}

TEST (SettingsSupportTab, CopiedReturnsToCopyAfterEachPauseAndAGoneTabIsLeftAlone)
{
    SupportTab t;
    auto& copy = t.tab->getCopyButton();
    copy.triggerClick();
    deliverPendingMessages();
    // A click while the label still reads "Copied" copies again and starts a pause of its own,
    // hence two entries in `pending`.
    copy.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (t.copied, (std::vector<juce::String> { contactEmailAddress, contactEmailAddress }));
    EXPECT_EQ (copy.getButtonText(), "Copied");
    ASSERT_EQ (t.pending.size(), 2u);
    EXPECT_EQ (t.pending[0].first, 1500);

    // The first pause to end brings "Copy" back, even with the second still waiting. The second
    // then finds the label already restored and leaves it so.
    t.pending[0].second();
    EXPECT_EQ (copy.getButtonText(), "Copy");
    t.pending[1].second();
    EXPECT_EQ (copy.getButtonText(), "Copy");

    copy.triggerClick();
    deliverPendingMessages();
    // The callback is copied out so that it can run after the tab is gone. The reference `copy`
    // dangles from the reset onwards and must not be used again.
    auto late = t.pending.back().second;
    t.tab.reset();
    late();   // must find no button
}

TEST (SettingsSupportTab, PaintsTheCardTintedAndItsBadgeInTheAccent)
{
    SupportTab t;
    juce::Image image (juce::Image::ARGB, t.tab->getWidth(), t.tab->getHeight(), true);
    {
        // The Graphics object ends with this block, so the drawing is finished before any pixel is
        // read.
        juce::Graphics g (image);
        t.tab->paintEntireComponent (g, false);
    }
    const auto page = juce::Colour (0xff2a2a2a);
    EXPECT_EQ (image.getPixelAt (20, 150), page);                   // left of the card
    // The card starts at x 32 and its row at 46, so 38 lies in the 14 px inset, where only the
    // card's own fill shows.
    const auto tint = image.getPixelAt (38, 150);                   // inside the card, beside the row
    EXPECT_NE (tint, page);
    // Red and blue are equal in the page's grey, so more red than blue means a warm tint and not
    // just a lighter grey.
    EXPECT_GT (tint.getRed(), tint.getBlue());
    EXPECT_EQ (image.getPixelAt (48, 94), juce::Colour (0xffff8c00));   // the badge's corner, clear of its text
    // x is 840 here, still inside the badge strip, which runs to 46 + 808 = 854. Finding the tint
    // there shows that the badge is narrower than its strip.
    EXPECT_EQ (image.getPixelAt (t.tab->getWidth() - 60, 100), tint);   // the badge ends before the card's right
}

/** The tab in a desktop window, as the overlay shows it. */
struct WindowedTab : SupportTab
{
    // Larger than the tab, 1000 x 900 against 900 x 832, so a dialog that covers the window can be
    // told from one that covers just the tab.
    juce::Component window;

    WindowedTab()
    {
        window.setBounds (0, 0, 1000, 900);
        window.addToDesktop (0);
        window.setVisible (true);
        // Adding the tab as a child does not pass ownership: the base's unique_ptr still deletes
        // it.
        window.addAndMakeVisible (*tab);
    }

    // Open dialogs are ended first, then their queued callbacks are delivered while the tab still
    // exists, and the tab is deleted before its parent window. The base destructor then resets a
    // pointer that is already empty.
    ~WindowedTab()
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        deliverPendingMessages();
        tab.reset();
    }

    // Finds the first direct child of type T, or nullptr. Deeper levels are not searched, so a hit
    // also proves that the dialog sits on the window and not inside the tab.
    template <typename T>
    T* child() const
    {
        for (auto* c : window.getChildren())
            if (auto* found = dynamic_cast<T*> (c))
                return found;
        return nullptr;
    }
};

TEST (SettingsSupportTab, WriteOpensTheFeedbackFormOverTheWholeWindow)
{
    WindowedTab t;
    t.tab->getButton (SettingsSupportTab::messageRow).triggerClick();
    deliverPendingMessages();
    auto* form = t.child<FeedbackDialog>();
    ASSERT_NE (form, nullptr);
    EXPECT_EQ (form->getBounds(), t.window.getLocalBounds());
    EXPECT_TRUE (form->isCurrentlyModal());
}

TEST (SettingsSupportTab, GenerateAsksBeforeMakingTheReport)
{
    WindowedTab t;
    t.tab->getButton (SettingsSupportTab::diagnosticRow).triggerClick();
    deliverPendingMessages();
    auto* dialog = t.child<CorvaneMessageDialog>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->getMessageLabel().getText().endsWith ("Saved to your Downloads folder. Continue?"));
    // Fatal checks, because the button is dereferenced next and clicking one with another label
    // could start the report.
    ASSERT_NE (dialog->getSecondButton(), nullptr);
    ASSERT_EQ (dialog->getSecondButton()->getButtonText(), "Cancel");
    dialog->getSecondButton()->triggerClick();
    deliverPendingMessages();
    // Cancel must leave the job idle: the question comes before the work, not during it.
    EXPECT_FALSE (t.tab->getDiagnosticReport().isRunning());
}
/** The window's own dialogs, recorded. */
struct WindowDialogs final : DiagnosticReportDialogs
{
    // The answer callback, kept until the test calls it. While it is empty, no question has been
    // asked.
    std::function<void (bool)> pendingConfirm;
    std::vector<juce::String> told;

    void confirm (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                  std::function<void (bool)> onResult) override
    {
        pendingConfirm = std::move (onResult);
    }
    // Title and text are joined with "|" so that one string comparison covers both.
    void tell (const juce::String& title, const juce::String& message) override { told.push_back (title + "|" + message); }
};

TEST (SettingsSupportTab, AConfirmedReportOutlivesTheTabAndGenerateWaitsWhileItRuns)
{
    corvane::test::ScopedTestHome home;
    // Downloads is a file and its fallback lies below it: the report fails
    // quickly, without reading the real system.
    const auto blocker = home.home().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // Declared before the job that reports to it, so it is destroyed after the job.
    WindowDialogs dialogs;
    DiagnosticReportJob job (dialogs, [blocker]
    {
        DiagnosticReportRequest r;
        r.sources.downloads = blocker;
        // A path below a plain file can't be made into a folder, so the fallback fails as well as
        // the first choice.
        r.sources.fallbackDownloads = blocker.getChildFile ("Downloads");
        return r;
    });

    // Held by pointer so that this tab can be closed in the middle of the run. `generate` refers
    // into it and is not used after the reset.
    auto first = std::make_unique<SupportTab> ("{}", 900, 832, &job);
    auto& generate = first->tab->getButton (SettingsSupportTab::diagnosticRow);
    EXPECT_TRUE (generate.isEnabled());
    generate.triggerClick();
    deliverPendingMessages();
    ASSERT_TRUE (dialogs.pendingConfirm);
    // Answering yes starts the job within this call: isRunning() and the disabled button are
    // checked without pumping messages in between.
    dialogs.pendingConfirm (true);
    ASSERT_TRUE (job.isRunning());
    EXPECT_FALSE (generate.isEnabled());

    // A tab opened while the report runs shows it too, and the old one closes.
    SupportTab second ("{}", 900, 832, &job);
    auto& secondGenerate = second.tab->getButton (SettingsSupportTab::diagnosticRow);
    EXPECT_FALSE (secondGenerate.isEnabled());
    first.reset();

    // The outcome arrives through the message queue, so the test pumps until something is told. It
    // must arrive although the tab that asked for the report is gone.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! dialogs.told.empty(); }));
    EXPECT_EQ (dialogs.told, (std::vector<juce::String> { "Error|Failed to create diagnostic report." }));
    EXPECT_FALSE (job.isRunning());
    // The second tab did not start the job, yet its button comes back without a refresh by the
    // test.
    EXPECT_TRUE (secondGenerate.isEnabled());
    EXPECT_TRUE (second.said.empty()) << "the result is the window's to tell, not the tab's";
}
} // namespace settings_support_tab_test
