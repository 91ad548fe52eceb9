/*
 * Turns a card of labels, two preset choosers and three buttons into one integer result for
 * whoever opened the dialog. The card fills both choosers from one list of names, and its buttons
 * pass their number through endWith to the layer around it, which leaves its modal state with that
 * number. A press on the backdrop or a plain Escape ends the layer directly with 0. The two
 * preview grids change only through showPreset, which the opener has to connect to the choosers'
 * change handlers. No mapping is made or written here.
 */
#include "ui/harmony/drummap/overlay/CreateMappingOverlay.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
constexpr int presetGridFirstNote = 81;  // the grid runs down from here
// 81 - 46 = 35, so a change to either constant moves the lowest note shown.
constexpr int presetGridCellCount = 47;  // to note 35

void styleCreateDialogLabel (juce::Component& parent, juce::Label& label, const juce::String& text, float height, int style)
{
    addStyledLabel (parent, label, text, juce::Colour (0xffd3d3d3), height, style);
}
} // namespace

//==============================================================================
CreateMappingPreviewPanel::CreateMappingPreviewPanel (bool sourceSide)
    : isSource (sourceSide), presetName (juce::translate ("(empty)"))
{
}

CreateMappingPreviewPanel::~CreateMappingPreviewPanel() = default;

// Reads the preset file at each call, so the grid shows what is on disk when the choice is made.
void CreateMappingPreviewPanel::showPreset (const juce::StringArray& presetPaths, int index)
{
    // Emptied on both paths, so going back to "(empty)" leaves no cell lit.
    notes.clear();
    // Item 0 is "(empty)" and has no path, so item 1 is presetPaths[0]. With three paths 1..3 are
    // accepted; 0 and the -1 a chooser gives without a selection end in the else branch.
    if (index >= 1 && index <= presetPaths.size())
    {
        const juce::File file (presetPaths[index - 1]);
        presetName = file.getFileNameWithoutExtension();
        // A preset lists its instrument's sounds in its source columns, on
        // the target side too.
        for (const auto& row : DrumMapProcessor::readMappingFile (file))
            notes.insert (row.sourceNote);
    }
    else
    {
        presetName = juce::translate ("(empty)");
    }
    repaint();
}

void CreateMappingPreviewPanel::paint (juce::Graphics& g)
{
    const auto titleHeight = std::min (getHeight(), 25);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.drawText ((isSource ? juce::translate ("Source: ") : juce::translate ("Target: ")) + presetName, 0, 0, getWidth(),
                titleHeight, juce::Justification::centredLeft, true);

    // The title and then the gap give way when the panel is low: 100 px gives y0 = 30, 27 px gives
    // a 25 px title, a gap of 2 and y0 = 27.
    const auto y0 = titleHeight + std::min (getHeight() - titleHeight, 5);
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    for (int i = 0; i < presetGridCellCount; ++i)
    {
        // Eight cells to a row, notes falling: i = 0 is note 81, i = 8 is note 73 at the start of
        // the second row, i = 46 is note 35 in the seventh cell of the sixth row. The full grid is
        // 7 * 40 + 38 = 318 px wide and ends 238 px below y0.
        const auto note = presetGridFirstNote - i;
        const juce::Rectangle<int> cell (40 * (i % 8), y0 + 40 * (i / 8), 38, 38);
        // A preset note outside 35..81 stays in the set but has no cell to light.
        g.setColour (juce::Colour (notes.count (note) != 0 ? 0xffcc6600 : 0xff444444));
        g.fillRect (cell);
        g.setColour (juce::Colour (0xff000000));
        g.drawRect (cell, 1);
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (drumMapNoteName (note), cell, juce::Justification::centred, true);
    }
}

//==============================================================================
CreateMappingContainer::CreateMappingContainer (bool midiFileUsable, const juce::String& midiButtonText,
                                                const juce::StringArray& presetNames)
    : midiFileButton (midiButtonText, StyledButton::secondary),
      createFromPresetsButton (juce::translate ("Create from Presets"), StyledButton::primary),
      cancelButton (juce::translate ("Cancel"), StyledButton::secondary)
{
    addStyledLabel (*this, titleLabel, juce::translate ("Create Drum Mapping"), juce::Colour (0xffffffff), 18.0f,
                    juce::Font::bold);
    titleLabel.setJustificationType (juce::Justification::centred);
    styleCreateDialogLabel (*this, midiSectionLabel, juce::translate ("Create from loaded MIDI file:"), 13.0f, juce::Font::bold);
    addAndMakeVisible (midiFileButton);
    styleCreateDialogLabel (*this, presetSectionLabel, juce::translate ("Create from drum plugin presets:"), 13.0f, juce::Font::bold);
    styleCreateDialogLabel (*this, sourcePresetLabel, juce::translate ("Source Preset:"), 12.0f, juce::Font::plain);
    addAndMakeVisible (sourcePresetChooser);
    styleCreateDialogLabel (*this, targetPresetLabel, juce::translate ("Target Preset:"), 12.0f, juce::Font::plain);
    addAndMakeVisible (targetPresetChooser);
    styleCreateDialogLabel (*this, previewLabel, juce::translate ("Note assignment preview:"), 13.0f, juce::Font::bold);
    addAndMakeVisible (sourcePreview);
    addAndMakeVisible (targetPreview);
    addAndMakeVisible (createFromPresetsButton);
    addAndMakeVisible (cancelButton);

    // Disabled, not hidden, so the card keeps the same layout with and without a file.
    midiFileButton.setEnabled (midiFileUsable);

    for (auto* chooser : { &sourcePresetChooser, &targetPresetChooser })
    {
        chooser->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
        chooser->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff444444));
        // Ids start at 1 because a ComboBox uses id 0 for "nothing selected". The rest of the
        // dialog works with item indices, which start at 0.
        for (int i = 0; i < presetNames.size(); ++i)
            chooser->addItem (presetNames[i], i + 1);
        // Asynchronous, so a change handler that the opener sets after this constructor still
        // hears of the first selection.
        chooser->setSelectedItemIndex (0, juce::sendNotificationAsync);
    }

    midiFileButton.onClick = [this] { endWith (2); };
    createFromPresetsButton.onClick = [this] { endWith (1); };
    cancelButton.onClick = [this] { endWith (0); };
}

CreateMappingContainer::~CreateMappingContainer() = default;

// The modal component is the layer that holds this card, not the card itself, so the result goes
// to the parent. Without a parent the call does nothing.
void CreateMappingContainer::endWith (int result)
{
    if (auto* overlay = getParentComponent())
        overlay->exitModalState (result);
}

void CreateMappingContainer::resized()
{
    // The margin is 12 px on each side: a 700 px card gives b = 676, and one under 24 px gives 0
    // and no negative width.
    const int b = std::max (0, getWidth() - 24);
    const int left = 12;
    titleLabel.setBounds (left, 12, b, 32);
    midiSectionLabel.setBounds (left, 48, b, 24);
    midiFileButton.setBounds (left, 74, b, 24);
    separatorY = 108;
    presetSectionLabel.setBounds (left, 120, b, 24);
    sourcePresetLabel.setBounds (left, 144, std::min (b, 100), 28);
    sourcePresetChooser.setBounds (112, 146, std::max (0, b - 100), 24);
    targetPresetLabel.setBounds (left, 176, std::min (b, 100), 28);
    targetPresetChooser.setBounds (112, 178, std::max (0, b - 100), 24);
    previewLabel.setBounds (left, 212, b, 20);

    // The content box ends 12 px above the bottom; the buttons' 32 px row
    // sits at its end, the preview area takes what is left above it.
    const int contentBottom = std::max (236, getHeight() - 12);
    // At a height of 580 the content ends at 568, the area is 568 - 236 - 32 = 300 and the buttons
    // start at 538. From a height of 280 down the area is 0 and the buttons stay at 238.
    const int areaHeight = std::max (0, contentBottom - 236 - 32);
    const int half = b / 2;
    // Each preview is inset 5 px in its half: at b = 676 a half is 338 and the preview 328 wide,
    // enough for the 318 px grid. With an odd b the target side gets the spare pixel.
    sourcePreview.setBounds (17, 241, std::max (0, half - 10), std::max (0, areaHeight - 10));
    targetPreview.setBounds (half + 17, 241, std::max (0, b - half - 10), std::max (0, areaHeight - 10));

    const int buttonsY = 236 + areaHeight + 2;
    const int createWidth = std::max (150, getTextButtonWidth (createFromPresetsButton.getButtonText(), juce::Font::bold));
    const int cancelWidth = std::max (150, getTextButtonWidth (cancelButton.getButtonText(), juce::Font::plain));
    createFromPresetsButton.setBounds (left + b - createWidth, buttonsY, createWidth, 28);
    // Placed from the left edge of the create button, so that button's bounds must be set first.
    // Both widths are measured from the translated text and can exceed 150.
    cancelButton.setBounds (createFromPresetsButton.getX() - 10 - cancelWidth, buttonsY, cancelWidth, 28);
}

void CreateMappingContainer::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, 0.0f, juce::Colour (0xff1a1a1a), 0.0f,
                                             bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // The half-pixel inset centres the 1 px stroke on whole pixels and keeps it inside the
    // component.
    g.drawRoundedRectangle (0.5f, 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f, 8.0f, 1.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    // separatorY comes from resized(), between the MIDI button's end at 98 and the preset
    // section's start at 120.
    g.fillRect (10.0f, (float) separatorY, bounds.getWidth() - 20.0f, 1.0f);
}

//==============================================================================
CreateMappingOverlay::CreateMappingOverlay (bool midiFileUsable, const juce::String& midiButtonText,
                                            const juce::StringArray& presetNames)
    : container (midiFileUsable, midiButtonText, presetNames)
{
    // Without keyboard focus keyPressed would not see Escape.
    setWantsKeyboardFocus (true);
    addAndMakeVisible (container);
}

CreateMappingOverlay::~CreateMappingOverlay() = default;

void CreateMappingOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A press reported for another component, such as the card, must not close the dialog.
    if (e.eventComponent == this)
        exitModalState (0);
}

void CreateMappingOverlay::paint (juce::Graphics& g)
{
    // Partly transparent black: the layer must not be set opaque, or the window below would no
    // longer be painted under it.
    g.fillAll (juce::Colour (0x94000000));
}

bool CreateMappingOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        exitModalState (0);
        return true;
    }
    // Other keys, and Escape with Shift, Ctrl or Alt, are left unconsumed for the components
    // further up.
    return false;
}

void CreateMappingOverlay::resized()
{
    const auto w = std::min (std::max (0, getWidth() - 24), 700);
    const auto h = std::min (std::max (0, getHeight() - 24), 580);
    // Centred, with at least 12 px free on each side: in a 1000 x 500 window the card is 700 x 476
    // at (150, 12).
    container.setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}
