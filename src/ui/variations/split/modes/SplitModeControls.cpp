/*
 * Holds the chosen mode, source part, voice count, voice order and drum map, and builds, shows and
 * places the controls that edit them. A user's change goes through a setter or an onChange
 * handler, which stores it, saves the voice and drum map choices when settings exist, and marks
 * the split out of date; currentOptions then gathers the state for the split. Code that refills or
 * reselects a box uses dontSendNotification, so it is not mistaken for a user's choice.
 * updateModeControls has to follow a change of mode or part list, since visibility and enabling
 * are derived there.
 */
#include "ui/variations/split/modes/SplitModeControls.h"

#include "foundation/AppDataFolders.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/variations/split/SplitExtraction.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/variations/split/preview/SplitChannelInstruments.h"
#include "ui/widgets/painters/PanelPainters.h"

juce::Font SplitModeControls::ComboLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeUiFont (11.0f, juce::Font::plain);
}

SplitModeTab::SplitModeTab (const juce::String& t) : text (t)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SplitModeTab::setSelected (bool shouldBeSelected)
{
    // updateModeControls calls this on every tab, so the early return limits repainting to the
    // tabs whose state changes.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void SplitModeTab::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SplitModeTab::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SplitModeTab::mouseUp (const juce::MouseEvent& e)
{
    // The click counts only when the button is released inside the tab, so a press can be called
    // off by dragging away first.
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void SplitModeTab::paint (juce::Graphics& g)
{
    // The hover look is held back on the selected tab, which keeps its selected look under the
    // mouse.
    drawUnderlineTab (g, getLocalBounds(), text, selected, hovered && ! selected);
}

//==============================================================================
SplitModeControls::SplitModeControls (SplitPanelContext& context) : ctx (context)
{
    // Settings are optional, and without them the members keep their initial values. A stored
    // count outside 2 to 5 is pulled to the nearest end, so it always matches one of the buttons
    // built below.
    if (const auto* settings = ctx.settings)
    {
        voiceCount = juce::jlimit (2, 5, BrowseSettings::getBrowseSplitVoiceCount (*settings));
        voiceOrder = SplitModeRules::voiceOrderFromText (BrowseSettings::getBrowseSplitVoiceDirection (*settings));
    }
    auto& panel = ctx.panel;
    const auto dim = juce::Colour (0xff8a8a8a);
    addStyledLabel (panel, splitModeLabel, TRANS ("Split mode"), dim, 11.0f, juce::Font::bold);
    addStyledLabel (panel, modeControlsLabel, TRANS ("Mode controls"), dim, 11.0f, juce::Font::plain);
    splitModeLabel.setVisible (false);
    modeControlsLabel.setVisible (false);
    addStyledLabel (panel, sourcePartCaption, TRANS ("Source part"), dim, 11.0f, juce::Font::bold);
    addStyledLabel (panel, voicesCaption, TRANS ("Voices"), dim, 11.0f, juce::Font::bold);
    addStyledLabel (panel, orderCaption, TRANS ("Order"), dim, 11.0f, juce::Font::bold);
    // addChildComponent adds a control without showing it. The info button, the boxes and the
    // voice and order buttons appear once updateModeControls finds that the mode uses them.
    panel.addChildComponent (modeInfoButton);

    const char* orderNames[] { "Bottom Up", "Top Down", "Pitch Range" };
    // n is the voice order itself, counted from 1, while the name array and the button list count
    // from 0.
    for (int n = 1; n <= 3; ++n)
    {
        auto* button = voiceOrderButtons.add (new StyledButton (TRANS (orderNames[n - 1]), 1));
        button->setTooltip (TRANS ("Order in which voices are assigned: bottom-up, top-down, or by pitch range"));
        button->onClick = [this, n] { setVoiceOrder (n); };
        panel.addChildComponent (button);
    }

    const char* tabNames[] { "By Channels", "By Drums", "By Voice" };
    for (int i = 0; i < 3; ++i)
    {
        auto* tab = modeTabs.add (new SplitModeTab (TRANS (tabNames[i])));
        // The tab's position is cast straight to a SplitMode, so the order of the tab names has to
        // follow the enum's values. updateModeControls relies on the same match in the other
        // direction.
        tab->onClick = [this, i] { setMode (static_cast<SplitMode> (i)); };
        panel.addAndMakeVisible (tab);
    }
    modeTabs[0]->setTooltip (TRANS ("By Channels - every MIDI channel becomes its own part. Set output channels on each part."));

    for (auto* box : { &sourcePartBox, &drumMapBox })
    {
        box->setLookAndFeel (&comboLookAndFeel);
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
        box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    }
    sourcePartBox.setTooltip (TRANS ("Choose which part of the source file to split"));
    // Box ids are the part's index plus one, because JUCE keeps id 0 for "nothing selected". An
    // empty selection arrives as -1, which setSourcePart turns into 0.
    sourcePartBox.onChange = [this] { setSourcePart (sourcePartBox.getSelectedId() - 1); };
    panel.addChildComponent (sourcePartBox);

    for (int n = 2; n <= 5; ++n)
    {
        auto* button = voiceCountButtons.add (new juce::TextButton (juce::String (n)));
        button->setTooltip (TRANS ("Number of voices to split into"));
        button->onClick = [this, n] { setVoiceCount (n); };
        panel.addChildComponent (button);
    }

    addStyledLabel (panel, drumMapCaption, TRANS ("Drum-Map Preset"), dim, 11.0f, juce::Font::bold);
    drumMapBox.setTooltip (TRANS ("Drum map that names the drum lanes"));
    drumMapBox.onChange = [this]
    {
        // The file name is saved, not the id, because ids move when files are added or removed.
        // The standard map is saved as an empty name, which idOfStoredName turns back into its id.
        if (ctx.settings != nullptr)
            BrowseSettings::setBrowseSplitDrumMap (*ctx.settings, getSelectedDrumMapFile());
        ctx.extraction().markOutOfDate();
    };
    panel.addChildComponent (drumMapBox);
    reloadDrumMapPresets();
}

SplitModeControls::~SplitModeControls()
{
    // JUCE requires that no component still uses a LookAndFeel when it is destroyed, so the boxes
    // let go of comboLookAndFeel before the members are torn down.
    sourcePartBox.setLookAndFeel (nullptr);
    drumMapBox.setLookAndFeel (nullptr);
}

//==============================================================================
void SplitModeControls::setMode (SplitMode newMode)
{
    if (newMode == mode)
        return;
    // The new mode is stored first because the steps below read it: the visible controls, the
    // layout and the default source part all depend on it.
    mode = newMode;
    // Entering By Drums reads the folder again, so drum maps added or removed since the last read
    // are taken into account.
    if (mode == SplitMode::byDrums)
        reloadDrumMapPresets();
    updateModeControls();
    ctx.shell().layoutPanel();
    // Each mode has its own natural source part: the drum channel for By
    // Drums, the busiest part for By Voice.
    selectDefaultSourcePart();
    ctx.extraction().markOutOfDate();
    ctx.panel.repaint();
}

void SplitModeControls::setVoiceCount (int count)
{
    // The clamped value is what gets saved and shown. There is no early return for an unchanged
    // count, so clicking the active button marks the split out of date as well.
    voiceCount = juce::jlimit (2, 5, count);
    if (ctx.settings != nullptr)
        BrowseSettings::setBrowseSplitVoiceCount (*ctx.settings, voiceCount);
    updateVoiceButtons();
    ctx.extraction().markOutOfDate();
}

void SplitModeControls::setVoiceOrder (int order)
{
    voiceOrder = juce::jlimit (1, 3, order);
    if (ctx.settings != nullptr)
        BrowseSettings::setBrowseSplitVoiceDirection (*ctx.settings, SplitModeRules::voiceOrderText (voiceOrder));
    updateVoiceButtons();
    ctx.extraction().markOutOfDate();
}

void SplitModeControls::setSourcePart (int index)
{
    index = juce::jmax (0, index);
    // Choosing the current part again is ignored, so it does not make the split out of date.
    if (index == sourcePart)
        return;
    sourcePart = index;
    // Brings the box into line when the call did not come from it. Without dontSendNotification
    // its onChange would call back into this method.
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    ctx.instruments().refreshInstrumentLabels();
    ctx.extraction().markOutOfDate();
}

int SplitModeControls::getSourcePartChannel() const
{
    // The channel follows the selection shown in the box. With no parts loaded the placeholder
    // item has id 1, giving index 0 in an empty list, so the result is 0, as it is when nothing is
    // selected.
    const auto index = sourcePartBox.getSelectedId() - 1;
    if (index < 0 || (size_t) index >= sourceParts.size())
        return 0;
    return sourceParts[(size_t) index].channel;
}

SplitOptions SplitModeControls::currentOptions() const
{
    // Every field is filled whatever the mode. The order changes from 1..3 to the 0..2 of
    // direction, so "Top Down", order 2, becomes 1. An empty drumMap stands for the standard map.
    SplitOptions o;
    o.mode = mode;
    o.sourcePart = juce::jmax (0, sourcePart);
    o.voiceCount = juce::jmax (2, voiceCount);
    o.direction = juce::jlimit (0, 2, voiceOrder - 1);
    o.drumMap = getSelectedDrumMapFile();
    return o;
}

//==============================================================================
void SplitModeControls::updateModeControls()
{
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setSelected (i == (int) mode);

    const auto shown = SplitModeRules::controlsFor (mode);
    modeInfoButton.setVisible (shown.info);
    modeInfoButton.setTooltip (SplitModeRules::modeInfoText (mode));
    sourcePartCaption.setVisible (shown.sourcePart);
    sourcePartBox.setVisible (shown.sourcePart);
    // With no parts loaded the box can be visible but stays disabled, because its only possible
    // item is then a placeholder.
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
    ctx.instruments().showFooter (shown.footer);
    ctx.cards().setListWithInstrument (mode == SplitMode::byChannels);

    ctx.instruments().refreshInstrumentLabels();
    updateVoiceButtons();
}

void SplitModeControls::updateVoiceButtons()
{
    // setToggleState repaints only when the state changes.
    for (int i = 0; i < voiceCountButtons.size(); ++i)
        voiceCountButtons[i]->setToggleState (i + 2 == voiceCount, juce::dontSendNotification);
    for (int i = 0; i < voiceOrderButtons.size(); ++i)
        voiceOrderButtons[i]->setToggleState (i + 1 == voiceOrder, juce::dontSendNotification);
}

void SplitModeControls::forgetSourceParts()
{
    // The list is emptied before updateModeControls runs, because that call disables the box on
    // finding no parts. The cleared box has no selection, so getSourcePartChannel gives 0 until
    // parts arrive.
    sourcePart = 0;
    sourceParts.clear();
    sourcePartBox.clear (juce::dontSendNotification);
    updateModeControls();
}

void SplitModeControls::takeSuggestedMode (SplitMode suggested)
{
    // Only the mode and the controls change here. Unlike setMode, this reloads no drum maps, picks
    // no default part, lays out nothing and leaves the split's out-of-date state alone.
    mode = suggested;
    updateModeControls();
}

void SplitModeControls::takeSourceParts (const std::vector<SplitSourcePart>& parts, int chosen)
{
    // chosen is a zero-based index and is stored as given, so it has to fit the list. Refilling
    // the box clears its selection, which is why the id is set after reloadSourceParts, and the
    // controls are updated last, when list and selection agree.
    sourcePart = chosen;
    sourceParts = parts;
    reloadSourceParts();
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    updateModeControls();
}

void SplitModeControls::reloadDrumMapPresets()
{
    drumMapBox.clear (juce::dontSendNotification);
    drumMapBox.addItem (TRANS ("(GM Standard)"), DrumMapPresetList::standardMapId);
    // The list and the box items are replaced together, since an id can be turned into a file name
    // only by the list that issued it.
    drumMapPresets = DrumMapPresetList::read (getDrumMappingsFolder (getAppDataRoot()));
    for (const auto& item : drumMapPresets.items)
        drumMapBox.addItem (item.text, item.id);
    const auto stored = ctx.settings != nullptr ? BrowseSettings::getBrowseSplitDrumMap (*ctx.settings) : juce::String();
    // If the stored file is gone, the box shows the standard map. No notification is sent, so the
    // saved name is kept and is selected again should the file return. Without settings each
    // reload goes back to the standard map.
    drumMapBox.setSelectedId (drumMapPresets.idOfStoredName (stored), juce::dontSendNotification);
}

juce::String SplitModeControls::getSelectedDrumMapFile() const
{
    return drumMapPresets.fileNameOfId (drumMapBox.getSelectedId());
}

void SplitModeControls::reloadSourceParts()
{
    sourcePartBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < sourceParts.size(); ++i)
        sourcePartBox.addItem (SplitModeRules::sourcePartItemText (sourceParts[i]), (int) i + 1);
    // The placeholder gives the box something to show when id 1 is selected with no parts loaded.
    if (sourceParts.empty())
        sourcePartBox.addItem (TRANS ("Source part"), 1);
}

void SplitModeControls::selectDefaultSourcePart()
{
    sourcePart = SplitModeRules::defaultSourcePart (sourceParts, mode);
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    ctx.instruments().refreshInstrumentLabels();  // the footer names the part's channel
}

juce::StringArray SplitModeControls::getSourcePartItemTexts() const
{
    juce::StringArray texts;
    for (int i = 0; i < sourcePartBox.getNumItems(); ++i)
        texts.add (sourcePartBox.getItemText (i));
    return texts;
}

juce::Component* SplitModeControls::getModeControl (const juce::String& name)
{
    auto& instruments = ctx.instruments();
    const std::pair<const char*, juce::Component*> controls[] = {
        { "info", &modeInfoButton },
        { "sourcePartCaption", &sourcePartCaption },
        { "sourcePart", &sourcePartBox },
        { "drumMapCaption", &drumMapCaption },
        { "drumMap", &drumMapBox },
        { "voicesCaption", &voicesCaption },
        { "orderCaption", &orderCaption },
        { "footerLabel", &instruments.getFooterLabel() },
        { "footerButton", &instruments.getFooterButton() },
    };
    // Exact names are tried before the prefixes below, so "voicesCaption" finds its label and is
    // not read as a voice button.
    for (const auto& [key, component] : controls)
        if (name == key)
            return component;
    // The number is the voice count, so "voice3" gives the button at index 1. "voice1" fails the
    // test and ends as nullptr, and an index past the end, as for "voice9", gives nullptr from the
    // JUCE array.
    if (name.startsWith ("voice") && name.getTrailingIntValue() >= 2)
        return voiceCountButtons[name.getTrailingIntValue() - 2];
    if (name.startsWith ("order") && name.getTrailingIntValue() >= 1)
        return voiceOrderButtons[name.getTrailingIntValue() - 1];
    return nullptr;
}

//==============================================================================
void SplitModeControls::layoutOptions (juce::Rectangle<int> box, bool compact)
{
    // By Channels has no options, so its box is emptied and no control is moved; those left at old
    // bounds are hidden by updateModeControls.
    optionsBox = mode == SplitMode::byChannels ? juce::Rectangle<int>() : box;
    const auto gap = compact ? 4 : 6;
    auto options = optionsBox.reduced (compact ? 6 : 9, compact ? 5 : 8);
    const auto captionHeight = compact ? 10 : 12;
    const auto infoSize = compact ? 16 : 18;
    if (mode == SplitMode::byDrums)
    {
        // The caption strip is cut in step with the row below, so each caption stands over its
        // box. At a width of 400, not compact, 382 remain inside the margins and 358 after the
        // info button and gap; the drum map takes 179 and the source part the last 173.
        auto captions = options.removeFromTop (captionHeight);
        auto row = options.removeFromTop (compact ? 22 : 26);
        modeInfoButton.setBounds (row.removeFromRight (infoSize).withSizeKeepingCentre (infoSize, infoSize));
        row.removeFromRight (gap);
        captions.removeFromRight (infoSize + gap);
        const auto drumMapWidth = juce::jmin (row.getWidth() / 2, compact ? 150 : 230);
        drumMapBox.setBounds (row.removeFromRight (drumMapWidth));
        drumMapCaption.setBounds (captions.removeFromRight (drumMapWidth));
        row.removeFromRight (gap);
        captions.removeFromRight (gap);
        sourcePartBox.setBounds (row);
        sourcePartCaption.setBounds (captions);
    }
    else if (mode == SplitMode::byVoice)
    {
        // The gap is taken off before the split at 48 percent. At a width of 400, not compact,
        // (382 - 14) * 0.48 rounds to 177 for the left column, leaving 191 for the order buttons.
        auto left = options.removeFromLeft (juce::roundToInt ((options.getWidth() - (compact ? 8 : 14)) * 0.48));
        options.removeFromLeft (compact ? 8 : 14);
        sourcePartCaption.setBounds (left.removeFromTop (captionHeight));
        sourcePartBox.setBounds (left.removeFromTop (compact ? 22 : 26));
        left.removeFromTop (2);
        voicesCaption.setBounds (left.removeFromTop (captionHeight));
        auto voiceRow = left.removeFromTop (compact ? 24 : 30);
        for (auto* b : voiceCountButtons)
        {
            // Four buttons and the gaps between them need 151 pixels. In a narrower row the widths
            // are capped by what is left, so the last buttons shrink, down to nothing, and do not
            // run into the order column.
            b->setBounds (voiceRow.removeFromLeft (juce::jmin (34, voiceRow.getWidth())));
            voiceRow.removeFromLeft (juce::jmin (5, voiceRow.getWidth()));
        }
        // The strip is as high as the taller of the caption and the info button. With three order
        // buttons and the gaps between them, the full layout needs 18 + 78 + 8 = 104 pixels inside
        // the margins, so a box height of 120.
        auto captionRow = options.removeFromTop (juce::jmax (captionHeight, infoSize));
        modeInfoButton.setBounds (captionRow.removeFromRight (infoSize));
        orderCaption.setBounds (captionRow);
        for (auto* b : voiceOrderButtons)
        {
            b->setBounds (options.removeFromTop (compact ? 22 : 26));
            options.removeFromTop (4);
        }
    }
}
