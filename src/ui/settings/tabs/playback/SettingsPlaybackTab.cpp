/*
 * Builds the page's rows in the constructor and gives each control a callback that writes either
 * to the settings file or to the processor's audition; looping goes to both. State comes back
 * through refreshFromSettings, which loads the controls with suppressCallbacks set, so loading is
 * not taken for a user's change. A reset writes its values first and then runs that same refresh.
 * Height, layout and painting must agree on one row order: contentHeightFor counts the rows,
 * resized places them and stores the caption rectangle that paint uses.
 */
#include "ui/settings/tabs/playback/SettingsPlaybackTab.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/keys/SettingsKeys.h"

namespace
{
// The order is a contract: a chip's position is the index that the constructor's getChip (2) and
// onChange and the selection in refreshFromSettings work with. Reordering the labels alone would
// make a chip set a different mode from the one it names.
juce::StringArray playbackQuantizationLabels()
{
    return { juce::translate ("Bar"), juce::translate ("Beat"), juce::translate ("Song") };
}
} // namespace

SettingsPlaybackTab::SettingsPlaybackTab (CorvaneMasterProcessor& processorToUse, bool standaloneProgram)
    : processor (processorToUse), standalone (standaloneProgram), quantizationChips (playbackQuantizationLabels())
{
    addSettingRow (loopRow, juce::translate ("Loop playback"),
                   juce::translate ("Repeat the current MIDI file continuously while playing."), &loopToggle);
    loopToggle.onToggle = [this] (bool on)
    {
        if (suppressCallbacks)
            return;
        // Looping needs both writes: the first stores the choice in the settings, the second
        // changes the running audition. The refresh reads looping from the audition, so with the
        // first write alone the switch would fall back on the next refresh.
        SettingsKeys::setLoopPlaybackEnabled (CorvaneSettings(), on);
        processor.audition().setAuditionLooping (on);
    };

    addSettingRow (autoPlayRow, juce::translate ("Auto-play on selection"),
                   juce::translate ("Start playback immediately when you click a file in the browser."),
                   &autoPlayToggle);
    autoPlayToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            BrowseSettings::setAutoPlayEnabled (CorvaneSettings(), on);
    };

    quantizationChips.setSize (210, 26);
    if (auto* song = quantizationChips.getChip (2))
        song->setTooltip (juce::translate ("Song position"));
    addSettingRow (quantizationRow, juce::translate ("Launch quantization"),
                   juce::translate ("Choose whether launches wait for the next bar or beat, or start at the DAW song position."),
                   &quantizationChips);
    quantizationChips.onChange = [this] (int index)
    {
        if (suppressCallbacks)
            return;
        // Index 0 gives bar and 1 gives beat; every other value, not only 2, ends up as song.
        processor.audition().setPlaybackQuantization (index == 0 ? MasterAudition::quantizeBar
                                                      : index == 1 ? MasterAudition::quantizeBeat
                                                                   : MasterAudition::quantizeSong);
    };

    // These two pairs exist only in the standalone program. Elsewhere the pointers stay null, and
    // refreshFromSettings and getRows test them for null instead of asking for the program type.
    if (standalone)
    {
        fileTempoRow = std::make_unique<SettingRow>();
        fileTempoToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::switchStyle);
        addSettingRow (*fileTempoRow, juce::translate ("Take tempo from the file"),
                       juce::translate ("Auditions play each file at its own tempo; a tempo you type still wins. "
                                       "The MidiStack plays at the tempo of the first file put into an empty stack."),
                       fileTempoToggle.get());
        fileTempoToggle->onToggle = [this] (bool on)
        {
            if (! suppressCallbacks)
                processor.audition().setAuditionUsesFileTempo (on);
        };

        focusLostRow = std::make_unique<SettingRow>();
        focusLostToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::switchStyle);
        addSettingRow (*focusLostRow, juce::translate ("Stop playback when Corvane loses focus"),
                       juce::translate ("Useful when switching to your DAW so Corvane doesn't keep playing in the background."),
                       focusLostToggle.get());
        focusLostToggle->onToggle = [this] (bool on)
        {
            if (! suppressCallbacks)
                SettingsKeys::setStopPlaybackOnFocusLost (CorvaneSettings(), on);
        };
    }

    addSettingRow (stopOnDragRow, juce::translate ("Stop playback when dragging a file"),
                   juce::translate ("Avoids audio glitches while you drag MIDI into another app."), &stopOnDragToggle);
    stopOnDragToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            SettingsKeys::setStopPlaybackOnDrag (CorvaneSettings(), on);
    };

    addSettingRow (dawSyncRow, juce::translate ("Sync to DAW transport"),
                   juce::translate ("When on, manual launches wait for the next bar or beat, on Inspector/Browser or on MidiStack grid."),
                   &dawSyncToggle);
    dawSyncToggle.onToggle = [this] (bool on)
    {
        if (suppressCallbacks)
            return;
        processor.audition().follow().setDawSyncEnabled (on);
        // The dependent row follows at once. Its own switch is not written here, so turning sync
        // off leaves the follow setting as it was.
        updateDawControlsRowEnabled();
    };

    addSettingRow (dawControlsRow, juce::translate ("DAW controls Corvane play / stop"),
                   juce::translate ("When on, DAW play and stop also start and stop Corvane automatically."),
                   &dawControlsToggle);
    dawControlsToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            processor.audition().follow().setAutoFollowDawTransport (on);
    };
    dawControlsRow.setIndented();

    if (standalone)
    {
        dawSyncRow.setVisible (false);
        dawControlsRow.setVisible (false);
    }

    // Runs last because it touches every control, including the optional ones created above.
    // Called from a constructor, it resolves to this class's own version even though it is
    // virtual.
    refreshFromSettings();
}

SettingsPlaybackTab::~SettingsPlaybackTab() = default;

void SettingsPlaybackTab::refreshFromSettings()
{
    // Restores the previous value on every way out of the function, so the callbacks work again
    // afterwards.
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);
    const CorvaneSettings settings;
    // The rows the processor runs show its state, not the file's: another
    // instance may have written the file since, or it may not be readable.
    // Only getters are read here, so showing the tab changes nothing.
    auto& audition = processor.audition();

    loopToggle.setOn (audition.getAuditionLooping(), false);
    autoPlayToggle.setOn (BrowseSettings::getAutoPlayEnabled (settings), false);
    if (focusLostToggle != nullptr)
        focusLostToggle->setOn (SettingsKeys::getStopPlaybackOnFocusLost (settings), false);
    stopOnDragToggle.setOn (BrowseSettings::getStopPlaybackOnDrag (settings), false);
    if (fileTempoToggle != nullptr)
        fileTempoToggle->setOn (audition.getAuditionUsesFileTempo(), false);
    dawSyncToggle.setOn (audition.follow().getDawSyncEnabled(), false);
    dawControlsToggle.setOn (audition.follow().getAutoFollowDawTransport(), false);

    // The processor's number is used directly as a chip index, which relies on bar, beat and song
    // being numbered in chip order. The limit keeps an unexpected value on an existing chip: 5
    // selects chip 2, and -1 selects chip 0.
    quantizationChips.setSelectedIndex (juce::jlimit (0, 2, audition.getPlaybackQuantization()), false);
    // Needed here because the sync switch's callback returns early while callbacks are suppressed
    // and so would not update the dependent row.
    updateDawControlsRowEnabled();
}

juce::String SettingsPlaybackTab::getResetDescription() const
{
    return juce::translate ("Resets Loop playback, Auto-play, Launch quantization, Take tempo from the file, Stop on focus lost, Stop on drag, Sync to DAW transport, and DAW controls play/stop to factory defaults.");
}

// Writes every setting whatever the program type, so the plug-in also resets the file-tempo and
// focus choices it has no rows for.
void SettingsPlaybackTab::resetToDefaults()
{
    auto& audition = processor.audition();
    SettingsKeys::setLoopPlaybackEnabled (CorvaneSettings(), true);
    BrowseSettings::setAutoPlayEnabled (CorvaneSettings(), false);
    audition.setPlaybackQuantization (MasterAudition::quantizeBeat);
    audition.setAuditionUsesFileTempo (true);
    SettingsKeys::setStopPlaybackOnFocusLost (CorvaneSettings(), false);
    SettingsKeys::setStopPlaybackOnDrag (CorvaneSettings(), true);
    audition.follow().setDawSyncEnabled (false);
    audition.follow().setAutoFollowDawTransport (false);
    audition.setAuditionLooping (true);
    // Comes after all the writes, since it reads the values back from the processor and from a
    // newly constructed settings object.
    refreshFromSettings();
}

// With sync off the row is disabled whatever its own switch says; with sync on it is enabled as
// long as the sync row itself is.
void SettingsPlaybackTab::updateDawControlsRowEnabled()
{
    // A hidden row counts as usable: the standalone program keeps the pair
    // consistent even though it does not show it.
    dawControlsRow.setRowEnabled (dawSyncRow.isRowEnabled() && dawSyncToggle.getToggleState());
}

// Replays the layout steps of resized without placing anything, so a row added there must be
// counted here too. Both programs come to six rows, 6 or 4 + 2; the plug-in's page is taller by
// its section caption, which accounts for 540 against 492.
int SettingsPlaybackTab::contentHeightFor (bool standaloneProgram)
{
    // The rows of the general section, then (plug-in) the DAW section.
    auto layout = SettingsPageLayout::unbounded (0);
    for (int i = 0; i < (standaloneProgram ? 6 : 4); ++i)
        layout.takeRow();
    if (! standaloneProgram)
    {
        layout.takeSection();
        layout.takeRow();
        layout.takeRow();
    }
    return layout.getNextY() + SettingsPageLayout::margin;
}

int SettingsPlaybackTab::getContentHeight() const
{
    return contentHeightFor (standalone);
}

// The pointers refer to rows this page owns, so they must not be deleted or kept beyond its life.
juce::Array<SettingRow*> SettingsPlaybackTab::getRows()
{
    juce::Array<SettingRow*> rows { &loopRow, &autoPlayRow, &quantizationRow };
    if (fileTempoRow != nullptr)
        rows.add (fileTempoRow.get());
    if (focusLostRow != nullptr)
        rows.add (focusLostRow.get());
    rows.addArray (juce::Array<SettingRow*> { &stopOnDragRow, &dawSyncRow, &dawControlsRow });
    return rows;
}

void SettingsPlaybackTab::paint (juce::Graphics& g)
{
    std::vector<SettingsSectionCaption> later;
    // The rectangle is the one the last resized stored; in the standalone program the list stays
    // empty and no second caption is passed on.
    if (! standalone)
        later.push_back ({ juce::translate ("DAW Sync (Plugin Mode)"), dawSectionCaption });
    paintSettingsPage (g, juce::translate ("Playback"), juce::translate ("How Corvane starts, stops, and follows other tools."),
                       juce::translate ("General Playback"), later);
}

void SettingsPlaybackTab::resized()
{
    SettingsPageLayout layout (getWidth(), getHeight());
    // The DAW rows are in the list in both programs but are skipped before takeRow is called, so
    // they use up no space here. In the plug-in they have to wait until the section caption has
    // taken its place below the general rows.
    for (auto* row : getRows())
        if (row != &dawSyncRow && row != &dawControlsRow)
            row->setBounds (layout.takeRow());

    if (standalone)
        return;
    dawSectionCaption = layout.takeSection();
    dawSyncRow.setBounds (layout.takeRow());
    dawControlsRow.setBounds (layout.takeRow());
}
