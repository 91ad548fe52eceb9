#include "ui/inspector/output/OutputPreviewPicker.h"

#include "foundation/music/GeneralMidiPrograms.h"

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

    for (int i = 0; i < (int) items.size(); ++i)
        if (items[(size_t) i].kind == output_choice::kindThisTrack)
        {
            menu.addItem (idThisTrack, itemText (items[(size_t) i]), true, i == selected);
            break;
        }

    // Receivers carry their place in the list, so an id names one item.
    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& t = items[(size_t) i];
        if (t.kind == output_choice::kindReceiver && t.online)
            menu.addItem (idFirstReceiver + i, itemText (t), true, i == selected);
    }

    // A chosen Receiver that has gone stays ticked but cannot be chosen;
    // "Remove" lets the user give it up.
    if (current != nullptr && current->kind == output_choice::kindReceiver && ! current->online)
    {
        menu.addItem (idFirstReceiver + selected, itemText (*current), false, true);
        menu.addItem (idRemove, TRANS ("Remove"));
    }

    juce::PopupMenu instruments;
    instruments.addItem (idAutoProgram, TRANS ("Auto (File)"), true, ! drums && program < 0);
    instruments.addItem (idDrums, TRANS ("Drums"), true, drums);
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu programs;
        for (int p = family * 8; p < family * 8 + 8; ++p)
            programs.addItem (idFirstProgram + p, programName != nullptr ? programName (p) : generalMidiProgramLabel (p), true,
                              ! drums && program == p);
        instruments.addSubMenu (generalMidiFamilyName (family), programs, true, nullptr,
                                ! drums && program >= 0 && program / 8 == family);
    }

    // The synthesiser's own entry opens its instruments and, clicked, chooses it.
    const Target* synth = nullptr;
    for (const auto& t : items)
        if (t.kind == output_choice::kindSynth)
        {
            synth = &t;
            break;
        }
    const auto synthText = synth != nullptr ? itemText (*synth) : TRANS ("Internal Synth (GM)");
    menu.addSubMenu (synthText, instruments, true, nullptr, current != nullptr && current->kind == output_choice::kindSynth, idSynth);
    return menu;
}

void OutputPreviewPicker::handleMenuResult (int menuId) { handleMenuResult (menuId, items); }

void OutputPreviewPicker::handleMenuResult (int menuId, const std::vector<Target>& shown)
{
    if (menuId == idSynth || menuId == idThisTrack)
    {
        const int kind = menuId == idSynth ? output_choice::kindSynth : output_choice::kindThisTrack;
        for (const auto& t : shown)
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
    const int index = menuId - idFirstReceiver;
    if (index >= 0 && index < (int) shown.size())
    {
        const auto& t = shown[(size_t) index];
        // A Receiver that has gone is shown but cannot be chosen.
        if (t.kind == output_choice::kindReceiver && t.online && onTargetChosen != nullptr)
            onTargetChosen (t);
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
    // The answer is read against the items the menu showed: a refresh while
    // it is open must not turn an id into another output.
    juce::Component::SafePointer<OutputPreviewPicker> safe (this);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe, shown = items] (int result) {
        if (safe != nullptr && result > 0)
            safe->handleMenuResult (result, shown);
    });
}

void OutputPreviewPicker::timerCallback()
{
    phase = std::fmod (phase + animationMs / 1000.0f, 1.0f);
    repaint();
}
