// The Split panel's mode controls: what each mode shows, the voice buttons,
// the drum-map presets and the source-part box. Message thread.

#include "ui/variations/split/SplitPanel.h"

#include "foundation/AppDataFolders.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/widgets/painters/PanelPainters.h"

// Sets up the drum-map row hidden, since updateModeControls decides when it shows. The change
// handler is in place before the first fill, but reloadDrumMapPresets selects without
// notification, so filling the box neither writes the setting nor marks the split out of date.
void SplitPanel::buildModeControls()
{
    addStyledLabel (*this, drumMapCaption, TRANS ("Drum-Map Preset"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::bold);
    drumMapBox.setLookAndFeel (&comboLookAndFeel);
    drumMapBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    drumMapBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    drumMapBox.setTooltip (TRANS ("Drum map that names the drum lanes"));
    drumMapBox.onChange = [this]
    {
        // Without settings the choice lives only in the box.
        if (settings != nullptr)
            BrowseSettings::setBrowseSplitDrumMap (*settings, getSelectedDrumMapFile());
        markSplitOutOfDate();
    };
    addChildComponent (drumMapBox);
    reloadDrumMapPresets();
}

void SplitPanel::updateModeControls()
{
    // A tab's index is compared with the mode's numeric value, so the tabs must be added in the
    // order of the SplitMode values.
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setSelected (i == (int) mode);

    const auto shown = SplitModeRules::controlsFor (mode);
    modeInfoButton.setVisible (shown.info);
    modeInfoButton.setTooltip (SplitModeRules::modeInfoText (mode));
    sourcePartCaption.setVisible (shown.sourcePart);
    sourcePartBox.setVisible (shown.sourcePart);
    // Needs parts as well as the right mode: with no parts the box holds only its placeholder,
    // which is nothing to choose from.
    sourcePartBox.setEnabled (shown.sourcePart && ! sourceParts.empty());
    drumMapCaption.setVisible (shown.drumMap);
    drumMapBox.setVisible (shown.drumMap);
    drumMapBox.setEnabled (shown.drumMap);
    voicesCaption.setVisible (shown.voices);
    for (auto* b : voiceCountButtons)
    {
        b->setVisible (shown.voices);
        b->setEnabled (shown.voices);
    }
    orderCaption.setVisible (shown.order);
    for (auto* b : voiceOrderButtons)
    {
        b->setVisible (shown.order);
        b->setEnabled (shown.order);
    }
    footerInstrumentLabel.setVisible (shown.footer);
    footerInstrumentButton.setVisible (shown.footer);
    // Set only By Channels, the mode in which controlsFor hides the footer instrument.
    resultsContent.withInstrument = mode == SplitMode::byChannels;

    refreshInstrumentLabels();
    updateVoiceButtons();
}

// The buttons start at two voices and at order 1, hence the offsets: voiceCount 3 lights index 1
// and voiceOrder 3 lights index 2. No notification is sent, so showing the state does not act as a
// click.
void SplitPanel::updateVoiceButtons()
{
    // setToggleState repaints only when the state changes.
    for (int i = 0; i < voiceCountButtons.size(); ++i)
        voiceCountButtons[i]->setToggleState (i + 2 == voiceCount, juce::dontSendNotification);
    for (int i = 0; i < voiceOrderButtons.size(); ++i)
        voiceOrderButtons[i]->setToggleState (i + 1 == voiceOrder, juce::dontSendNotification);
}

// Refills the list and the box together, because getSelectedDrumMapFile looks the box's id up in
// drumMapPresets; ids left from an earlier read could stand for another file.
void SplitPanel::reloadDrumMapPresets()
{
    drumMapBox.clear (juce::dontSendNotification);
    drumMapBox.addItem (TRANS ("(GM Standard)"), DrumMapPresetList::standardMapId);
    drumMapPresets = DrumMapPresetList::read (getDrumMappingsFolder (getAppDataRoot()));
    for (const auto& item : drumMapPresets.items)
        drumMapBox.addItem (item.text, item.id);
    const auto stored = settings != nullptr ? BrowseSettings::getBrowseSplitDrumMap (*settings) : juce::String();
    drumMapBox.setSelectedId (drumMapPresets.idOfStoredName (stored), juce::dontSendNotification);
}

juce::String SplitPanel::getSelectedDrumMapFile() const
{
    return drumMapPresets.fileNameOfId (drumMapBox.getSelectedId());
}

// Ids are the part's index plus one, as a ComboBox keeps 0 for no selection: part 0 has id 1.
// Clearing drops the selection too, so a part has to be selected again afterwards.
void SplitPanel::reloadSourceParts()
{
    sourcePartBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < sourceParts.size(); ++i)
        sourcePartBox.addItem (SplitModeRules::sourcePartItemText (sourceParts[i]), (int) i + 1);
    if (sourceParts.empty())
        sourcePartBox.addItem (TRANS ("Source part"), 1);
}

void SplitPanel::selectDefaultSourcePart()
{
    // With no parts this gives 0, so id 1 below selects the placeholder that reloadSourceParts
    // added.
    sourcePart = SplitModeRules::defaultSourcePart (sourceParts, mode);
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    refreshInstrumentLabels();  // the footer names the part's channel
}

juce::StringArray SplitPanel::getSourcePartItemTexts() const
{
    juce::StringArray texts;
    for (int i = 0; i < sourcePartBox.getNumItems(); ++i)
        texts.add (sourcePartBox.getItemText (i));
    return texts;
}

juce::Component* SplitPanel::getModeControl (const juce::String& name)
{
    // Exact names are tried before the numbered ones, since "voicesCaption" also starts with
    // "voice".
    const std::pair<const char*, juce::Component*> controls[] = {
        { "info", &modeInfoButton },
        { "sourcePartCaption", &sourcePartCaption },
        { "sourcePart", &sourcePartBox },
        { "drumMapCaption", &drumMapCaption },
        { "drumMap", &drumMapBox },
        { "voicesCaption", &voicesCaption },
        { "orderCaption", &orderCaption },
        { "footerLabel", &footerInstrumentLabel },
        { "footerButton", &footerInstrumentButton },
    };
    for (const auto& [key, component] : controls)
        if (name == key)
            return component;
    // The number is the voice count itself: "voice2" is index 0. One past the last button gives
    // null, as OwnedArray checks the index.
    if (name.startsWith ("voice") && name.getTrailingIntValue() >= 2)
        return voiceCountButtons[name.getTrailingIntValue() - 2];
    if (name.startsWith ("order") && name.getTrailingIntValue() >= 1)
        return voiceOrderButtons[name.getTrailingIntValue() - 1];
    return nullptr;
}
