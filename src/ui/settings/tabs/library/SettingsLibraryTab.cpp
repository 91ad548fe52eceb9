/*
 * Connects a page of toggles, a combo box and a report button to the stored settings and to the
 * report runner. A change made by the user goes from the control's callback straight to the
 * settings, while refreshFromSettings carries stored values back to the controls with
 * suppressCallbacks set, so that loading is not taken for an edit. A report goes from
 * confirmLibraryReport through generateLibraryReport to the static onLibraryReportFinished, which
 * must work with or without a living tab. Captions are computed in resized and only drawn in
 * paint, so a layout has to come before the first useful paint.
 */
#include "ui/settings/tabs/library/SettingsLibraryTab.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "platform/DesktopOpen.h"
#include "tools/analysis/report/LibraryReport.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/keys/SettingsKeys.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

// An empty databaseFileToUse is replaced here, once, so databaseFile can be used later without
// another check. An empty opener is likewise replaced by one that turns the file into a URL for
// the desktop, so openReport is callable from here on.
SettingsLibraryTab::SettingsLibraryTab (LibraryReport& runner, const juce::File& settingsFolderToUse,
                                        const juce::File& databaseFileToUse, ReportOpener opener)
    : reportRunner (runner),
      settingsFolder (settingsFolderToUse),
      databaseFile (databaseFileToUse != juce::File() ? databaseFileToUse : getLibraryDatabaseFile (getAppDataRoot())),
      openReport (opener ? std::move (opener) : ReportOpener ([] (const juce::File& page)
                                                              { corvane::platform::openWithDesktop (juce::URL (page).toString (false)); }))
{
    // Item ids are the stored strictness plus one, because a ComboBox reserves id 0 for "nothing
    // selected". Stored 0, 1 and 2 are therefore ids 1, 2 and 3; a new or moved entry must keep
    // that mapping in the onChange callback and in refreshFromSettings.
    strictnessBox.addItem (juce::translate ("Strict"), 1);
    strictnessBox.addItem (juce::translate ("Medium (size within 2%)"), 2);
    strictnessBox.addItem (juce::translate ("Strict + same key"), 3);
    strictnessBox.setSize (190, 26);
    strictnessBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    strictnessBox.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a1a1a));
    strictnessBox.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe0e0e0));
    strictnessBox.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3a3a3a));
    strictnessBox.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe0e0e0));

    // The button keeps one width whichever of its two texts it shows.
    reportButton.setButtonText (juce::translate ("Run"));
    // generateLibraryReport swaps the text without resizing the button, so the wider of the two
    // translated texts sets the width here.
    reportButton.setSize (std::max (measureSettingsButtonWidth (juce::translate ("Generating...")),
                                    measureSettingsButtonWidth (juce::translate ("Run"))),
                          28);

    addSettingRow (backgroundScanRow, juce::translate ("Scan added folders in the background"),
                   juce::translate ("Indexes new files once a day while idle. Off = manual scan only."),
                   &backgroundScanToggle);
    addSettingRow (strictnessRow, juce::translate ("Duplicate detection"),
                   juce::translate ("How strictly the Analysis tab flags duplicates."),
                   &strictnessBox);
    addSettingRow (fileCountsRow, juce::translate ("Show file counts (folders & collections)"),
                   juce::translate ("Show how many MIDI files folders and collections contain. Off for huge libraries."),
                   &fileCountsToggle);
    addSettingRow (emptyFoldersRow, juce::translate ("Show empty folders"),
                   juce::translate ("Show subfolders with no MIDI files. Folders you added always stay visible."),
                   &emptyFoldersToggle);
    addSettingRow (reportRow, juce::translate ("Generate Library Report"),
                   juce::translate ("HTML report of your library - counts, key/tempo, genres."),
                   &reportButton);

    // The callbacks open CorvaneSettings on settingsFolder for each change and keep no settings
    // object in the tab. Each checks suppressCallbacks first, so a value being loaded is not
    // written back.
    backgroundScanToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            SettingsKeys::setBackgroundScanEnabled (CorvaneSettings (settingsFolder), on);
    };
    strictnessBox.onChange = [this]
    {
        // Id 0 means no selection and would be stored as -1, so it is left out. Picking "Strict +
        // same key" gives id 3 and stores 2.
        if (! suppressCallbacks && strictnessBox.getSelectedId() > 0)
            SettingsKeys::setAnalysisDuplicateStrictness (CorvaneSettings (settingsFolder), strictnessBox.getSelectedId() - 1);
    };
    fileCountsToggle.onToggle = [this] (bool on)
    {
        if (suppressCallbacks)
            return;
        // One toggle stands for two stored keys, so both are written with the same value. Writing
        // just one would make the next refreshFromSettings see a disagreement and switch both off.
        const CorvaneSettings settings (settingsFolder);
        BrowseSettings::setShowSubfolderCounts (settings, on);
        BrowseSettings::setBrowseShowCollectionCounts (settings, on);
    };
    emptyFoldersToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            SettingsKeys::setShowEmptyFolders (CorvaneSettings (settingsFolder), on);
    };
    reportButton.onClick = [this] { confirmLibraryReport(); };

    // Comes last, when the combo box has its items and the callbacks are in place; selecting an id
    // before its item exists would show nothing.
    refreshFromSettings();
}

SettingsLibraryTab::~SettingsLibraryTab() = default;

// Rows are numbered from top to bottom as resized places them. An index out of range is clamped,
// not refused: -1 gives the background scan row and 9 gives the report row.
SettingRow& SettingsLibraryTab::getRow (int index) noexcept
{
    SettingRow* rows[] { &backgroundScanRow, &strictnessRow, &fileCountsRow, &emptyFoldersRow, &reportRow };
    return *rows[juce::jlimit (0, 4, index)];
}

void SettingsLibraryTab::refreshFromSettings()
{
    // Restores the previous value when the function returns, so the early or late end of this
    // scope decides when user edits count again.
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);
    const CorvaneSettings settings (settingsFolder);

    backgroundScanToggle.setOn (settings.getBackgroundScanEnabled(), false);

    // The browser shows the two counts together; a file where they disagree
    // is brought back to one state (off wins) so every reader agrees.
    const bool folderCounts = BrowseSettings::getShowSubfolderCounts (settings);
    // The toggle shows on only if both keys are on. With folder counts on and collection counts
    // off, counts is false and both keys are written as false; if they already agree, nothing is
    // written.
    const bool collectionCounts = BrowseSettings::getBrowseShowCollectionCounts (settings);
    const bool counts = folderCounts && collectionCounts;
    if (folderCounts != collectionCounts)
    {
        BrowseSettings::setShowSubfolderCounts (settings, counts);
        BrowseSettings::setBrowseShowCollectionCounts (settings, counts);
    }
    fileCountsToggle.setOn (counts, false);

    emptyFoldersToggle.setOn (BrowseSettings::getShowEmptyFolders (settings), false);
    // Adds the one that onChange takes off: a stored 0 selects id 1, "Strict".
    strictnessBox.setSelectedId (SettingsKeys::getAnalysisDuplicateStrictness (settings) + 1, juce::dontSendNotification);
}

juce::String SettingsLibraryTab::getResetDescription() const
{
    return juce::translate ("Resets Background scan, Duplicate detection, Show file counts, and Show empty folders to factory defaults.");
}

// Writes the defaults first and then reloads the page from the settings, so the controls show what
// was stored. The two count keys are reset together, as the toggle requires. The report button has
// no stored state and is not touched.
void SettingsLibraryTab::resetToDefaults()
{
    const CorvaneSettings settings (settingsFolder);
    SettingsKeys::setBackgroundScanEnabled (settings, true);
    SettingsKeys::setAnalysisDuplicateStrictness (settings, 0);
    BrowseSettings::setShowSubfolderCounts (settings, true);
    BrowseSettings::setBrowseShowCollectionCounts (settings, true);
    SettingsKeys::setShowEmptyFolders (settings, true);
    refreshFromSettings();
}

void SettingsLibraryTab::confirmLibraryReport()
{
    const auto message = juce::translate ("Creates a library statistics dashboard (HTML) and opens it in your default browser.")
                         + "\n\n"
                         + juce::translate ("Includes genre distribution, set types, keys, tempo, duration, instruments, a per-folder breakdown and library health.")
                         + "\n\n"
                         + juce::translate ("The report is saved to your Downloads folder (or Desktop if Downloads does not exist).");
    // The answer may come after the tab is gone, so the callback holds a SafePointer, which turns
    // null when the component is deleted, and not a bare this.
    juce::Component::SafePointer<SettingsLibraryTab> self (this);
    showConfirmDialog (this, juce::translate ("Generate Library Report"), message, juce::translate ("Generate"),
                       juce::translate ("Cancel"), [self] (bool confirmed)
                       {
                           if (confirmed && self != nullptr)
                               self->generateLibraryReport();
                       });
}

void SettingsLibraryTab::generateLibraryReport()
{
    // Disabled until onLibraryReportFinished enables it again, which keeps a second click from
    // starting another report meanwhile. Each way a run can end must therefore reach that
    // function.
    reportButton.setEnabled (false);
    reportButton.setButtonText (juce::translate ("Generating..."));
    CorvaneActivity::record (CorvaneActivity::Category::System, "report.generate", "Requested library report");

    juce::Component::SafePointer<SettingsLibraryTab> self (this);
    // The opener is copied into the callback, because openReport is a member and would be gone
    // with the tab. The completion needs nothing else from the tab than the weak reference.
    reportRunner.startGeneration (databaseFile.getFullPathName(), [self, open = openReport] (bool ok, juce::File page)
                                  { onLibraryReportFinished (self, open, ok, page); });
}

// Static, so that it can run without a tab. The parts that touch the page are inside the null
// check; opening the page or reporting the failure comes after it and happens either way.
void SettingsLibraryTab::onLibraryReportFinished (juce::Component::SafePointer<SettingsLibraryTab> tab,
                                                  const ReportOpener& open, bool ok, const juce::File& page)
{
    if (tab != nullptr)
    {
        tab->reportButton.setEnabled (true);
        tab->reportButton.setButtonText (juce::translate ("Run"));
        // The row says where the page went: the browser may not open it, and
        // the folder may be a fallback the user would not guess.
        if (page != juce::File())
        {
            // A failure can also carry a path, the one that could not be written, so the prefix
            // depends on ok and the path is shown in both cases. With an empty page the
            // description stays as it was.
            const auto outcome = ok ? juce::translate ("Saved to:") + " " : juce::translate ("Save failed") + ": ";
            tab->reportRow.setDescription (outcome + page.getFullPathName());
        }
    }
    if (ok)
    {
        open (page);
        return;
    }
    // With the tab gone, getComponent() returns null and the message is shown without a parent
    // component.
    showMessageDialog (tab.getComponent(), juce::translate ("Report Generation Failed"),
                       juce::translate ("Could not generate the library report. Check the log for details."));
}

void SettingsLibraryTab::paint (juce::Graphics& g)
{
    // The first caption is passed as text alone; the later ones come from laterSections with the
    // bounds that resized gave them.
    paintSettingsPage (g, juce::translate ("Library"), juce::translate ("Folder scanning and browser display."),
                       juce::translate ("Scanning"), laterSections);
}

void SettingsLibraryTab::resized()
{
    // The layout hands out space from the top down, so the order of the take calls is the order on
    // the page. Moving a row means moving its call, and getRow's table should follow.
    SettingsPageLayout layout (getWidth(), getHeight());
    backgroundScanRow.setBounds (layout.takeRow());
    strictnessRow.setBounds (layout.takeRow());
    // Emptied on each pass, since resized runs again at every size change and the captions would
    // otherwise pile up at old positions.
    laterSections.clear();
    laterSections.push_back ({ juce::translate ("Folder Browser"), layout.takeSection() });
    fileCountsRow.setBounds (layout.takeRow());
    emptyFoldersRow.setBounds (layout.takeRow());
    laterSections.push_back ({ juce::translate ("Reports"), layout.takeSection() });
    reportRow.setBounds (layout.takeRow());
}
