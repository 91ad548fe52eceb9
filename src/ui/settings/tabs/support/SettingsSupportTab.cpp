/*
 * Builds a column of rows for support tasks, gives them their buttons, link and switch, and
 * carries out what a click asks for. The constructor takes texts and buttons from three lookup
 * functions keyed by the Row value, fills each empty function seam with a working default and
 * registers with the diagnostic job. Clicks then reach files, the desktop and the clipboard
 * through those seams. resized() works out the card, badge and caption rectangles and paint()
 * draws from the stored results, so a layout must come before anything but the background and
 * header appears.
 */
#include "ui/settings/tabs/support/SettingsSupportTab.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/StaticConstants.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "platform/DesktopOpen.h"
#include "services/UsageMetrics.h"
#include "ui/services/FeedbackDialog.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int supportButtonHeight = 28;
constexpr int supportLinkWidth = 160;
constexpr int supportLinkGap = 8;
constexpr juce::uint32 supportAccent = 0xffff8c00;

// The constructor asks for each text once and hands it to its row, while paint() translates the
// header and captions on every call. A Row value without a case gets an empty description.
juce::String translatedDescription (int row)
{
    switch (row)
    {
        case SettingsSupportTab::diagnosticRow:
            return juce::translate ("Best for bug reports: bundles settings, logs, system and crash info in one zip. Review before sharing.");
        case SettingsSupportTab::logRow:
            return juce::translate ("Open the raw log. For bug reports, use the diagnostic report above instead.");
        case SettingsSupportTab::configurationRow:
            return juce::translate ("Open settings.json in your default editor.");
        case SettingsSupportTab::dataFolderRow:
            return juce::translate ("Opens the folder with logs, database, and settings.");
        case SettingsSupportTab::consentRow:
            // What is sent: counts of actions and a few facts about the
            // system, with a random install id, never anything of the user's.
            return juce::translate ("Counts of the features you use, a few system facts and a random install ID. Never personal data, files or MIDI content.");
        case SettingsSupportTab::previewRow:
            return juce::translate ("Writes the exact JSON that would be sent and opens it.");
        case SettingsSupportTab::emailRow:
            return juce::translate ("Email me directly; opens your mail app.");
        case SettingsSupportTab::websiteRow:
            // The domain is joined on after translation, so the translation key stays the same
            // whatever the domain is.
            return juce::translate ("Open the contact page on ") + websiteDomain + ".";
        case SettingsSupportTab::messageRow:
            return juce::translate ("Write a short message from inside Corvane - no mail app needed.");
        default:
            return {};
    }
}

juce::String translatedTitle (int row)
{
    switch (row)
    {
        case SettingsSupportTab::diagnosticRow: return juce::translate ("Generate diagnostic report");
        case SettingsSupportTab::logRow: return juce::translate ("Log file");
        case SettingsSupportTab::configurationRow: return juce::translate ("Configuration file");
        case SettingsSupportTab::dataFolderRow: return juce::translate ("Corvane data folder");
        case SettingsSupportTab::consentRow: return juce::translate ("Send anonymous usage data");
        case SettingsSupportTab::previewRow: return juce::translate ("View data being sent");
        case SettingsSupportTab::emailRow: return juce::translate ("Contact email");
        case SettingsSupportTab::websiteRow: return juce::translate ("Website contact");
        case SettingsSupportTab::messageRow: return juce::translate ("Message to the developer");
        default: return {};
    }
}

/** The button of each row (empty for the switch and the contact row) and its look. */
std::pair<juce::String, int> translatedButton (int row)
{
    // An empty label is the sign for "no button": the constructor then leaves that slot of buttons
    // null. This is the case for consentRow and emailRow, which get the switch and the contact
    // container instead.
    switch (row)
    {
        case SettingsSupportTab::diagnosticRow: return { juce::translate ("Generate"), StyledButton::primary };
        case SettingsSupportTab::logRow:
        case SettingsSupportTab::configurationRow:
        case SettingsSupportTab::previewRow:
        case SettingsSupportTab::websiteRow: return { juce::translate ("Open"), StyledButton::secondary };
        case SettingsSupportTab::dataFolderRow: return { juce::translate ("Reveal"), StyledButton::secondary };
        case SettingsSupportTab::messageRow: return { juce::translate ("Write"), StyledButton::secondary };
        default: return { {}, 0 };
    }
}

juce::String supportHostName (const juce::AudioProcessor& processor)
{
    // PluginHostType judges the host by the running process, which in a standalone run is the
    // program itself. The empty name keeps the program from being reported as its own host.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
        || processor.wrapperType == juce::AudioProcessor::wrapperType_Undefined)
        return {};
    return juce::PluginHostType().getHostDescription();
}
} // namespace

// The initialisers read seams, not the moved-from seamsToUse, and this works because seams is
// declared before the members that depend on it. usesSharedReport must likewise stay declared
// ahead of diagnosticReport, whose initialiser tests it. The reference is bound once, so the tab
// keeps the same job for its whole life.
SettingsSupportTab::SettingsSupportTab (const juce::AudioProcessor& processor, Seams seamsToUse)
    : seams (std::move (seamsToUse)),
      dawWrapper (juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType)),
      hostName (supportHostName (processor)),
      usesSharedReport (seams.diagnosticReport == nullptr),
      diagnosticReport (usesSharedReport ? getSharedDiagnosticReportJob() : *seams.diagnosticReport)
{
    if (! seams.open)
        seams.open = [] (const juce::String& target) { return corvane::platform::openWithDesktop (target); };
    if (! seams.copyToClipboard)
        seams.copyToClipboard = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    // This default may capture this because the pending calls belong to ownDelayedCalls, a member
    // of the same tab.
    if (! seams.delayedCall)
        seams.delayedCall = [this] (int delayMs, std::function<void()> call) { ownDelayedCalls.callAfter (delayMs, std::move (call)); };
    if (! seams.writeUsagePreview)
        seams.writeUsagePreview = [] (const juce::File& target) { return UsageMetrics::buildPayloadPreviewStatic (target); };
    if (! seams.tell)
    {
        // A SafePointer instead of this: once the tab is deleted, getComponent() gives null and
        // not a dangling pointer.
        const juce::Component::SafePointer<juce::Component> self (this);
        seams.tell = [self] (const juce::String& title, const juce::String& message)
        { showMessageDialog (self.getComponent(), title, message); };
    }

    // The loop index serves as the Row value, so rows, buttons and the three lookup functions all
    // share one numbering.
    for (int i = 0; i < rowCount; ++i)
    {
        auto& row = rows[(size_t) i];
        row.setTitle (translatedTitle (i));
        row.setDescription (translatedDescription (i));

        const auto [label, style] = translatedButton (i);
        if (label.isNotEmpty())
        {
            auto button = std::make_unique<StyledButton> (label, style);
            button->setButtonText (label);
            // The width is measured from the translated label and in the button's own style, since
            // a primary button is measured differently from a secondary one.
            button->setSize (measureSettingsButtonWidth (label, style == StyledButton::primary), supportButtonHeight);
            // The row gets a plain pointer and buttons keeps the ownership. Moving the unique_ptr
            // on the next line leaves the button at the same address, so the row's pointer stays
            // valid.
            row.setControl (button.get());
            buttons[(size_t) i] = std::move (button);
        }
        addAndMakeVisible (row);
    }
    // This row stands alone inside the highlighted card, with no row below it to be separated
    // from.
    rows[diagnosticRow].setShowsSeparator (false);

    consentToggle.setLabel ({});
    consentToggle.setSize (42, 24);
    consentToggle.onToggle = [this] (bool on)
    {
        // refreshFromSettings() raises suppressCallbacks while it moves the switch, so showing the
        // stored value is not taken for a decision by the user.
        if (! suppressCallbacks)
            UsageMetrics::setConsentStatic (on ? "granted" : "denied");
    };
    rows[consentRow].setControl (&consentToggle);

    // The button is as wide as the longer of its two labels, so it neither cuts the text nor
    // changes size when copyContactAddress() swaps "Copy" for "Copied".
    const auto copyWidth = std::max (measureSettingsButtonWidth (juce::translate ("Copied")),
                                     measureSettingsButtonWidth (juce::translate ("Copy")));
    // The container is exactly as wide as its parts: with a 60 px copy button it is 160 + 8 + 60 =
    // 228 px, and the button starts at 168.
    contactContainer.setSize (supportLinkWidth + supportLinkGap + copyWidth, supportButtonHeight);
    emailLink.setButtonText (contactEmailAddress);
    emailLink.setFont (makeUiFont (13.0f, juce::Font::plain), false, juce::Justification::centredLeft);
    emailLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b4d8));
    emailLink.setBounds (0, 0, supportLinkWidth, supportButtonHeight);
    // No URL on the link itself: JUCE's launcher would hand the address to a
    // shell; it opens through the desktop seam like every other address here.
    emailLink.onClick = [this] { seams.open ("mailto:" + juce::String (contactEmailAddress)); };
    copyButton.setButtonText (juce::translate ("Copy"));
    copyButton.setBounds (supportLinkWidth + supportLinkGap, 0, copyWidth, supportButtonHeight);
    copyButton.onClick = [this] { copyContactAddress(); };
    contactContainer.addAndMakeVisible (emailLink);
    contactContainer.addAndMakeVisible (copyButton);
    rows[emailRow].setControl (&contactContainer);

    // These assignments dereference the button without a check, so each row named here must have a
    // label in translatedButton(). Taking a label away there means taking the handler away here.
    buttons[diagnosticRow]->onClick = [this] { confirmDiagnosticReport(); };
    diagnosticReport.addListener (this);
    // The job may already be running when the tab is built, for instance after the settings were
    // closed and opened again. The listener would hear only later changes, so the present state is
    // applied by hand. This needs the buttons to exist, hence its place after the loop.
    diagnosticReportRunningChanged (diagnosticReport.isRunning());
    // The path is looked up at the click and not when the tab is built.
    buttons[logRow]->onClick = [this] { openFileOrShowLocation (getPluginLogFile(), juce::translate ("Log file")); };
    buttons[configurationRow]->onClick = [this]
    { openFileOrShowLocation (getAppDataRoot().getChildFile ("settings.json"), juce::translate ("Configuration file")); };
    buttons[dataFolderRow]->onClick = [this] { revealDataFolder(); };
    buttons[previewRow]->onClick = [this] { showUsagePreview(); };
    buttons[websiteRow]->onClick = [this] { seams.open (juce::String (websiteUrl) + "#contact"); };
    buttons[messageRow]->onClick = [this] { openFeedbackDialog(); };
}

SettingsSupportTab::SettingsSupportTab (const juce::AudioProcessor& processor)
    : SettingsSupportTab (processor, Seams {})
{
}

SettingsSupportTab::~SettingsSupportTab()
{
    // The report itself goes on: its owner outlives the tab.
    diagnosticReport.removeListener (this);
    // Members are destroyed in reverse order of declaration, so the buttons, the switch and the
    // contact container go before rows. Clearing the controls first leaves no row pointing at a
    // component that is already gone.
    for (auto& row : rows)
        row.setControl (nullptr);
}

// The shared job is given its window and request maker at each click, because only a tab that is
// already on screen has the real top-level window above it. The lambda takes copies of the two
// names and not this, since the job can outlast the tab. A job passed in through the seams is used
// as its owner set it up.
void SettingsSupportTab::confirmDiagnosticReport()
{
    if (usesSharedReport)
        useSharedDiagnosticReportJob (getTopLevelComponent(), [wrapper = dawWrapper, host = hostName]
                                      { return makeSystemDiagnosticRequest (wrapper, host); });
    diagnosticReport.confirmDiagnosticReport();
}

void SettingsSupportTab::diagnosticReportRunningChanged (bool running)
{
    // A second click while a report runs would do nothing, so the button says so.
    buttons[diagnosticRow]->setEnabled (! running);
}

void SettingsSupportTab::refreshFromSettings()
{
    // The setter puts the old value back on leaving the function, also on an early exit.
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);
    // Only the exact value "granted" shows as on; "denied" and any other stored value show as off.
    consentToggle.setOn (BrowseSettings::getUsageConsent (CorvaneSettings()) == "granted", false);
}

// Places everything from top to bottom with one running y. At the full contentHeight of 832 the
// bottom limit is 814: the card ends at 190, and the sections add 228, 168 and 228, which comes to
// exactly 814. Another row therefore needs contentHeight raised by 60 as well.
void SettingsSupportTab::resized()
{
    const int w = std::max (0, getWidth() - 64);
    int y = 18;
    const int bottom = 18 + std::max (0, getHeight() - 36);
    auto take = [&] (int height)
    {
        // Grants no more than what is left above bottom, so y never passes it. In a tab that is
        // too low, the later strips get a smaller height and finally 0 instead of running over the
        // margin.
        const int taken = std::min (height, std::max (0, bottom - y));
        const int top = y;
        y += taken;
        return std::pair<int, int> { top, taken };
    };
    auto strip = [&] (int x, int width, int height)
    {
        const auto [top, taken] = take (height);
        return juce::Rectangle<int> (x, top, width, taken);
    };

    // Keeps 62 px free for the header, which paint() draws from the same top margin of 18.
    take (32 + 24 + 6);

    const auto cardTop = y;
    // The card's content is inset by 14 px on both sides: it starts at 46 = 32 + 14 and is 28 px
    // narrower than the card.
    const int innerWidth = std::max (0, w - 28);
    take (12);
    badgeStrip = strip (46, innerWidth, 18);
    take (8);
    rows[diagnosticRow].setBounds (strip (46, innerWidth, 60));
    // Fills the card up to 110 px. Its content uses 12 + 18 + 8 + 60 = 98, so 12 px are added
    // here; if the content grew beyond 110, nothing would be added and the card would grow with
    // it.
    take (std::max (0, 110 - (y - cardTop)));
    card = juce::Rectangle<int> (32, cardTop, w, y - cardTop);

    // Each pair is the first and last row of a section, both included. This relies on the rows of
    // a section being neighbours in the Row enum, and the order of the pairs must match the
    // captions in paint().
    const std::array<std::pair<int, int>, 3> sections { { { logRow, dataFolderRow },
                                                           { consentRow, previewRow },
                                                           { emailRow, messageRow } } };
    for (size_t s = 0; s < sections.size(); ++s)
    {
        take (14);
        sectionCaptions[s] = strip (32, w, 28);
        take (6);
        for (int row = sections[s].first; row <= sections[s].second; ++row)
            rows[(size_t) row].setBounds (strip (32, w, 60));
    }
}

void SettingsSupportTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    // Repeats the margins of resized(), 32 px at the sides and 18 px above and below, so the
    // header lines up with the rows.
    auto area = juce::Rectangle<int> (32, 18, std::max (0, getWidth() - 64), std::max (0, getHeight() - 36));
    drawSettingsTabHeader (g, area, juce::translate ("Support"),
                           juce::translate ("Logs, configuration, and diagnostics - useful when reporting an issue."));

    if (! card.isEmpty())
    {
        const auto accent = juce::Colour (supportAccent);
        g.setColour (accent.withAlpha ((juce::uint8) 0x12));
        g.fillRoundedRectangle (card.toFloat(), 8.0f);
        g.setColour (accent);
        // Half a pixel of offset and one pixel less in size put the 1 px line on pixel centres. A
        // card from 32 to 568 gets a path from 32.5 to 567.5, and the stroke then covers exactly
        // 32 to 568.
        const auto outline = card.toFloat().translated (0.5f, 0.5f);
        g.drawRoundedRectangle (outline.withSize (std::max (0.0f, outline.getWidth() - 1.0f),
                                                  std::max (0.0f, outline.getHeight() - 1.0f)),
                                8.0f, 1.0f);

        const auto badgeText = juce::translate ("Recommended for bug reports");
        const auto font = makeUiFont (9.5f, juce::Font::bold);
        const int textWidth = (int) std::ceil (font.getStringWidthFloat (badgeText));
        // The badge is as wide as its text plus 6 px on each side, but never wider than the strip
        // that resized() reserved for it.
        const auto badge = badgeStrip.withWidth (std::min (badgeStrip.getWidth(), textWidth + 12));
        if (! badge.isEmpty())
        {
            g.setColour (accent);
            g.fillRoundedRectangle (badge.toFloat(), 3.0f);
            g.setColour (juce::Colour (0xff1a1a1a));
            g.setFont (font);
            g.drawText (badgeText, badge, juce::Justification::centred, false);
        }
    }

    // Caption s belongs to section s of the table in resized().
    const std::array<juce::String, 3> captions { juce::translate ("Open File / Folder"), juce::translate ("Privacy"),
                                                 juce::translate ("Contact") };
    for (size_t s = 0; s < captions.size(); ++s)
        if (! sectionCaptions[s].isEmpty())
            drawSettingsSectionHeader (g, sectionCaptions[s], captions[s]);
}

void SettingsSupportTab::openFileOrShowLocation (const juce::File& file, const juce::String& label)
{
    // A folder standing where the file should be counts as missing, because opening it would not
    // show what the label promises.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.exists())
    {
        seams.tell (label, label + juce::translate (" not found. It will be created when you use the plugin."));
        return;
    }
    // When the desktop cannot open the file, the notice gives its full path so that the user can
    // still find it.
    if (! seams.open (file.getFullPathName()))
        seams.tell (label, label + juce::translate (" location: ") + file.getFullPathName());
}

void SettingsSupportTab::revealDataFolder()
{
    const auto root = getAppDataRoot();
    // Creates the folder when it is not there yet, so the button also works before anything has
    // been stored. If that fails, the call ends without a notice.
    if (! root.isDirectory() && ! root.createDirectory())
        return;
    if (root.isDirectory())
        seams.open (root.getFullPathName());
}

void SettingsSupportTab::showUsagePreview()
{
    const auto target = getAppDataRoot().getChildFile ("usage_send_preview.json");
    // The file must be written before it is opened, and a failed write opens nothing, so an older
    // preview is not shown as the current one.
    if (seams.writeUsagePreview (target))
        openFileOrShowLocation (target, juce::translate ("View data being sent"));
    else
        seams.tell (juce::translate ("Error"), juce::translate ("Could not write usage data preview."));
}

void SettingsSupportTab::copyContactAddress()
{
    seams.copyToClipboard (contactEmailAddress);
    copyButton.setButtonText (juce::translate ("Copied"));
    // A supplied delayedCall seam need not drop its calls with the tab, so the callback holds a
    // SafePointer and does nothing once the button is gone.
    const juce::Component::SafePointer<StyledButton> button (&copyButton);
    seams.delayedCall (copiedLabelMs, [button]
    {
        if (button != nullptr)
            button->setButtonText (juce::translate ("Copy"));
    });
}

void SettingsSupportTab::openFeedbackDialog()
{
    FeedbackDialog::launch (this, programVersion, juce::SystemStats::getOperatingSystemName(), dawWrapper);
}
