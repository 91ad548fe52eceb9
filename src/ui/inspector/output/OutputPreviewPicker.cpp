#include "ui/inspector/output/OutputPreviewPicker.h"

namespace
{
constexpr int animationMs = 33;

juce::String itemText (const OutputPreviewPicker::Target& t)
{
    if (t.kind == output_choice::kindThisTrack)
        return TRANS ("This track (Corvane Radude)");
    if (t.kind == output_choice::kindSynth)
        return t.deviceOpen ? t.label : TRANS ("Internal Synth (GM)");
    return t.label;
}
} // namespace

OutputPreviewPicker::OutputPreviewPicker()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OutputPreviewPicker::~OutputPreviewPicker() { stopTimer(); }

void OutputPreviewPicker::setItems (std::vector<Target> newItems, int selectedIndex)
{
    items = std::move (newItems);
    selected = items.empty() ? 0 : juce::jlimit (0, (int) items.size() - 1, selectedIndex);
    repaint();
}

void OutputPreviewPicker::setProgram (int newProgram, bool newDrums)
{
    program = newProgram;
    drums = newDrums;
}

void OutputPreviewPicker::setChipLabel (const juce::String& label)
{
    if (label == chipLabel)
        return;
    chipLabel = label;
    repaint();
}

void OutputPreviewPicker::setPlaying (bool isPlaying)
{
    if (isPlaying == playing)
        return;
    playing = isPlaying;
    if (playing)
        startTimer (animationMs);
    else
    {
        stopTimer();
        phase = 0.0f;
        repaint();
    }
}

juce::String OutputPreviewPicker::getDescription() const
{
    if (items.empty())
        return {};
    const auto& t = items[(size_t) selected];
    if (t.kind == output_choice::kindSynth)
        return itemText (t) + " - " + chipLabel;
    return itemText (t);
}

juce::PopupMenu OutputPreviewPicker::buildMenu() const
{
    juce::PopupMenu menu;
    const auto* current = items.empty() ? nullptr : &items[(size_t) selected];
    int receiverIndex = 0;
    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& t = items[(size_t) i];
        const bool ticked = i == selected;
        if (t.kind == output_choice::kindSynth)
            menu.addItem (idSynth, itemText (t), true, ticked);
        else if (t.kind == output_choice::kindThisTrack)
            menu.addItem (idThisTrack, itemText (t), true, ticked);
        else
            menu.addItem (idFirstReceiver + receiverIndex++, itemText (t), t.online, ticked);
    }

    juce::PopupMenu instruments;
    instruments.addItem (idAutoProgram, TRANS ("Auto (File)"), true, ! drums && program < 0);
    instruments.addItem (idDrums, TRANS ("Drums"), true, drums);
    instruments.addSeparator();
    for (int p = 0; p < 128; ++p)
        instruments.addItem (idFirstProgram + p, programName != nullptr ? programName (p) : juce::String (p + 1), true,
                             ! drums && program == p);
    menu.addSeparator();
    menu.addSubMenu (TRANS ("Instrument"), instruments);

    if (current != nullptr && current->kind == output_choice::kindReceiver)
    {
        menu.addSeparator();
        menu.addItem (idRemove, TRANS ("Remove"));
    }
    return menu;
}

void OutputPreviewPicker::handleMenuResult (int menuId)
{
    if (menuId == idSynth || menuId == idThisTrack)
    {
        const int kind = menuId == idSynth ? output_choice::kindSynth : output_choice::kindThisTrack;
        for (const auto& t : items)
            if (t.kind == kind)
            {
                if (onTargetChosen != nullptr)
                    onTargetChosen (t);
                return;
            }
        return;
    }
    if (menuId == idAutoProgram || menuId == idDrums || (menuId >= idFirstProgram && menuId < idFirstProgram + 128))
    {
        if (onProgramChosen == nullptr)
            return;
        if (menuId == idAutoProgram)
            onProgramChosen (-1, false);
        else if (menuId == idDrums)
            onProgramChosen (-1, true);
        else
            onProgramChosen (menuId - idFirstProgram, false);
        return;
    }
    if (menuId == idRemove)
    {
        if (onRemoveChosen != nullptr)
            onRemoveChosen();
        return;
    }
    if (menuId >= idFirstReceiver && menuId < idRemove)
    {
        int k = menuId - idFirstReceiver;
        for (const auto& t : items)
            if (t.kind == output_choice::kindReceiver && k-- == 0)
            {
                // A Receiver that has gone is shown but cannot be chosen.
                if (t.online && onTargetChosen != nullptr)
                    onTargetChosen (t);
                return;
            }
    }
}

void OutputPreviewPicker::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    auto content = getLocalBounds().reduced (6, 0);
    if (playing)
    {
        // A dot that breathes while a preview plays.
        const auto dot = content.removeFromLeft (10).toFloat().withSizeKeepingCentre (6.0f, 6.0f);
        const auto level = 0.5f + 0.5f * std::sin (phase * juce::MathConstants<float>::twoPi);
        g.setColour (juce::Colour (0xff4cd964).withAlpha (0.4f + 0.6f * level));
        g.fillEllipse (dot);
        content.removeFromLeft (4);
    }
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (12.0f));
    const auto head = items.empty() ? juce::String() : itemText (items[(size_t) selected]);
    g.drawFittedText (head.isNotEmpty() ? head + " - " + chipLabel : chipLabel, content, juce::Justification::centredLeft, 1);
}

void OutputPreviewPicker::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasClicked() || ! isEnabled())
        return;
    juce::Component::SafePointer<OutputPreviewPicker> safe (this);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result) {
        if (safe != nullptr)
            safe->handleMenuResult (result);
    });
}

void OutputPreviewPicker::timerCallback()
{
    phase = std::fmod (phase + animationMs / 1000.0f, 1.0f);
    repaint();
}
