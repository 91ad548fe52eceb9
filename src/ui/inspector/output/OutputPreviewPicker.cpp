#include "ui/inspector/output/OutputPreviewPicker.h"

#include "foundation/music/GeneralMidiPrograms.h"
#include "library/database/rules/FileTypeTable.h"
#include "ui/widgets/painters/PulseColours.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
constexpr int animationMs = 33;

/** A Receiver's own name, or the word when it has none. */
juce::String pickerReceiverBase (const OutputPreviewPicker::Target& t)
{
    return t.label.isNotEmpty() ? t.label : TRANS ("Receiver");
}

juce::String itemText (const OutputPreviewPicker::Target& t)
{
    if (t.kind == output_choice::kindThisTrack)
        return TRANS ("This track (Corvane Radude)");
    if (t.kind == output_choice::kindSynth)
        return t.deviceOpen ? t.label : TRANS ("Internal Synth (GM)");
    // A live Receiver says what it is; a gone one carries its own note.
    return t.online ? TRANS ("Receiver") + ": " + pickerReceiverBase (t) : pickerReceiverBase (t);
}

/** The first item of a kind, or nullptr. */
const OutputPreviewPicker::Target* pickerFirstOfKind (const std::vector<OutputPreviewPicker::Target>& items, int kind)
{
    for (const auto& t : items)
        if (t.kind == kind)
            return &t;
    return nullptr;
}

/** Each channel * num / den, alpha kept. */
juce::Colour pickerScaled (juce::Colour c, int num, int den)
{
    const auto channel = [num, den] (juce::uint8 v) { return (juce::uint8) ((int) v * num / den); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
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
        return TRANS ("Internal Synth (GM)");
    const auto& t = items[(size_t) selected];
    if (t.kind == output_choice::kindReceiver)
        return TRANS ("Receiver") + " " + juce::String::fromUTF8 ("\xe2\x80\x9c") + pickerReceiverBase (t)
               + juce::String::fromUTF8 ("\xe2\x80\x9d");
    return itemText (t);
}

juce::String OutputPreviewPicker::getCurrentLabel() const
{
    if (items.empty())
        return TRANS ("Internal Synth (GM)");
    const auto& t = items[(size_t) selected];
    if (t.kind == output_choice::kindSynth && ! t.deviceOpen)
        return itemText (t) + " - " + chipLabel;
    return itemText (t);
}

int OutputPreviewPicker::getPreferredWidth (int available) const
{
    // Room for the label, the bar on the left and the chevron on the right,
    // never narrower than a short label needs and never wider than the space.
    const auto labelWidth = textWidthCeil (juce::Font (11.0f), getCurrentLabel());
    return juce::jmin (juce::jmax (available, 0), juce::jmax (labelWidth + 50, 116));
}

juce::PopupMenu OutputPreviewPicker::buildMenu() const
{
    juce::PopupMenu menu;
    const auto* current = items.empty() ? nullptr : &items[(size_t) selected];

    if (const auto* thisTrack = pickerFirstOfKind (items, output_choice::kindThisTrack))
        menu.addItem (idThisTrack, itemText (*thisTrack), true, thisTrack == current);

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
    const auto* synth = pickerFirstOfKind (items, output_choice::kindSynth);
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
        if (const auto* t = pickerFirstOfKind (shown, kind); t != nullptr && onTargetChosen != nullptr)
            onTargetChosen (*t);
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
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const bool live = items.empty() || items[(size_t) selected].online;
    const float alpha = live ? 1.0f : 0.5f;

    // Green for the outputs, the drums' own colour while the kit plays, the
    // failure red while the built-in synthesiser has no way out.
    const bool unavailable = ! items.empty() && items[(size_t) selected].unavailable;
    auto base = juce::Colour (unavailable ? unavailableRed : 0xff4caf50);
    if (drums && ! unavailable)
        if (const auto* type = findFileType ("drums"))
            base = juce::Colour (type->accent);
    const bool tinted = drums || unavailable;

    const auto whole = getLocalBounds().toFloat();
    g.setColour (base.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (whole, 4.0f);
    g.setColour (towardsWhite (base, 20, 23).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (whole.reduced (0.5f), 4.0f, 1.0f);

    const juce::Rectangle<float> bar (3.0f, 4.0f, 3.0f, (float) h - 8.0f);
    g.setColour ((tinted ? pickerScaled (base, 20, 27) : juce::Colour (0xff225c25)).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (bar, 1.5f);
    if (playing && live)
    {
        // The bar breathes while a preview plays on an output that is there.
        const float level = breathingLevel (phase);
        g.setColour ((tinted ? towardsWhite (base, 20, 31) : juce::Colour (0xffb9f6ca)).withAlpha (level * alpha));
        g.fillRoundedRectangle (bar, 1.5f);
    }

    g.setColour (juce::Colour (0xff1a1a1a).withMultipliedAlpha (alpha));
    g.setFont (juce::Font (11.0f));
    g.drawText (getCurrentLabel(), 22, 0, juce::jmax (0, w - 50), h, juce::Justification::centredLeft, true);

    const float cx = (float) w - 19.0f, cy = (float) (h / 2);
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 2.5f);
    chevron.lineTo (cx, cy + 2.5f);
    chevron.lineTo (cx + 3.5f, cy - 2.5f);
    g.setColour (juce::Colour (0xff1a1a1a).withAlpha (0.65f * alpha));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void OutputPreviewPicker::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasClicked() || ! isEnabled())
        return;
    // The answer is read against the items the menu showed: a refresh while
    // it is open must not turn an id into another output.
    juce::Component::SafePointer<OutputPreviewPicker> safe (this);
    // The menu does not take the target's look-and-feel by itself.
    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe, shown = items] (int result) {
        if (safe != nullptr && result > 0)
            safe->handleMenuResult (result, shown);
    });
}

void OutputPreviewPicker::timerCallback()
{
    // One breath every 50 ticks.
    phase += 0.02f;
    repaint();
}
