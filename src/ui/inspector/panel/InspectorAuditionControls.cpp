/*
 * Builds the audition controls, adds them to the panel as its children and turns each user action
 * into one of the panel's callbacks. The window's setters store state here; a change that affects
 * what the bar holds goes through changed(), which asks the panel for a layout pass and a repaint.
 * Placement then comes back through placeFull or placeCollapsed, so flags such as tempoFieldShown
 * take effect on screen only there. The tempo field is split in two: the label holds the number,
 * while its box and caption are painted on the panel by paintTempoBox.
 */
#include "ui/inspector/panel/InspectorAuditionControls.h"

#include "ui/inspector/panel/InspectorStyle.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <cmath>

InspectorAuditionControls::MidiLearnIconButton::MidiLearnIconButton() : juce::Button ("midiLearnIcon")
{
    setComponentID ("midiLearnIcon");
    setTooltip (TRANS ("Open the MIDI controller / Learn panel"));
}

// Draws a ring with six dots inside it, in colours that brighten while the mouse is over or
// pressing the button.
void InspectorAuditionControls::MidiLearnIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool lit = highlighted || down;
    auto r = getLocalBounds().toFloat();
    g.setColour (InspectorStyle::panelBackground);
    g.fillRoundedRectangle (r.reduced (1.0f), 3.0f);
    g.setColour (juce::Colour (lit ? 0xff616161 : 0xff3a3a3a));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);

    const auto glyph = juce::Rectangle<float> (15.0f, 15.0f).withCentre (r.getCentre());
    g.setColour (juce::Colour (lit ? 0xffff9b21 : 0xffff8c00));
    g.drawEllipse (glyph.reduced (0.7f), 1.4f);
    const auto c = glyph.getCentre();
    const float radius = glyph.getWidth() * 0.28f;
    for (int i = 0; i < 5; ++i)
    {
        // Y grows downwards, so the angles run from the left (i = 0, pi) over the top (i = 2, 1.5
        // pi) to the right (i = 4, 2 pi). The sixth dot, drawn after the loop, sits straight below
        // the centre.
        const float angle = juce::MathConstants<float>::pi * (1.0f + 0.25f * (float) i);
        g.fillEllipse (juce::Rectangle<float> (1.95f, 1.95f).withCentre ({ c.x + radius * std::cos (angle), c.y + radius * std::sin (angle) }));
    }
    g.fillEllipse (juce::Rectangle<float> (1.8f, 1.8f).withCentre ({ c.x, c.y + radius }));
}

//==============================================================================
InspectorAuditionControls::InspectorAuditionControls (InspectorContext& context)
    : ctx (context), autoplayToggle ("Autoplay", PillToggle::labelledSwitch), speedChip ("speed", StyledButton::secondary)
{
    using namespace InspectorStyle;
    autoplayToggle.setLabel (TRANS ("Autoplay"));
    autoplayToggle.setTooltip (TRANS ("Automatically plays new selected file by mouse or arrow keys up/down"));
    autoplayToggle.onToggle = [this] (bool on) {
        if (ctx.callbacks.onAutoplayChanged)
            ctx.callbacks.onAutoplayChanged (on);
    };
    ctx.panel.addAndMakeVisible (autoplayToggle);

    speedChip.setAccent (true);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setTooltip (TRANS ("Click to cycle audition speed. Right-click to choose a speed."));
    speedChip.onClick = [this] { setSpeedIndex (InspectorRules::nextSpeedIndex (speedIndex)); };
    speedChip.onRightClick = [this] { showSpeedMenu(); };
    ctx.panel.addAndMakeVisible (speedChip);

    tempoLabel.setJustificationType (juce::Justification::centred);
    tempoLabel.setFont (plain (11.0f));
    // One click or a double click opens the editor, and losing focus keeps the typed text instead
    // of discarding it.
    tempoLabel.setEditable (true, true, false);
    tempoLabel.setColour (juce::Label::textColourId, brightText);
    tempoLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    tempoLabel.setColour (juce::Label::backgroundWhenEditingColourId, fieldBackground);
    tempoLabel.setColour (juce::Label::textWhenEditingColourId, brightText);
    tempoLabel.setColour (juce::Label::outlineWhenEditingColourId, accent);
    // The label makes a new editor each time it is opened, so the limit of four digits has to be
    // set again here. The repaint takes the caption away while the user types.
    tempoLabel.onEditorShow = [this] {
        if (auto* ed = tempoLabel.getCurrentTextEditor())
            ed->setInputRestrictions (4, "0123456789");
        ctx.panel.repaint();
    };
    tempoLabel.onEditorHide = [this] { ctx.panel.repaint(); };
    // An emptied field reads as 0, so the callback gets 0.0 when the user clears it. The typed
    // value is not stored in shownTempo; that changes only through setTempo.
    tempoLabel.onTextChange = [this] {
        if (ctx.callbacks.onTempoEdited)
            ctx.callbacks.onTempoEdited ((double) tempoLabel.getText().trim().getIntValue());
    };
    // Added hidden, as is the MIDI button below: placeFull decides when they appear.
    ctx.panel.addChildComponent (tempoLabel);

    midiLearnButton.onClick = [this] {
        if (ctx.callbacks.onMidiLearnClicked)
            ctx.callbacks.onMidiLearnClicked (midiLearnButton.getScreenBounds());
    };
    ctx.panel.addChildComponent (midiLearnButton);
    updateTempoTooltip();
}

// Layout comes first so that the repaint draws the tempo box and caption around controls already
// in their new places.
void InspectorAuditionControls::changed()
{
    ctx.shell().layoutChildren();
    ctx.panel.repaint();
}

void InspectorAuditionControls::setAutoplay (bool on) { autoplayToggle.setOn (on, false); }

// The chip's click, its menu and outside callers all end here. Unlike setTempo, it reports through
// the callback on each call, even when the index stays the same. An index out of range is clamped,
// so -1 selects speed 0.
void InspectorAuditionControls::setSpeedIndex (int index)
{
    speedIndex = juce::jlimit (0, InspectorRules::numSpeeds - 1, index);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setAccent (true);
    if (ctx.callbacks.onSpeedChanged)
        ctx.callbacks.onSpeedChanged (InspectorRules::speedFactor (speedIndex));
    changed();
}

void InspectorAuditionControls::showSpeedMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&ctx.panel.getLookAndFeel());
    const auto& labels = getAuditionSpeedLabels();
    // Item ids start at 1 because a menu that is dismissed answers 0. The third speed has index 2
    // and id 3, and the answer 3 is turned back into 2.
    for (int i = 0; i < InspectorRules::numSpeeds; ++i)
        menu.addItem (i + 1, labels[i], true, i == speedIndex);
    // The menu answers later: the panel may be gone by then.
    juce::Component::SafePointer<juce::Component> panel (&ctx.panel);
    // The lambda holds a plain this and tests only the panel, so it relies on these controls
    // lasting as long as the panel does.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&speedChip).withTargetScreenArea (speedChip.getScreenBounds()),
                        [this, panel] (int r) {
                            if (panel != nullptr && r > 0)
                                setSpeedIndex (r - 1);
                        });
}

void InspectorAuditionControls::setTempo (double bpm)
{
    // Written as a negated test so that NaN falls back to 120 too, along with zero and negative
    // values.
    if (! (bpm > 0.0))
        bpm = 120.0;
    // The comparison is with the last accepted tempo, so small steps add up: from 120.0, a call
    // with 120.4 is ignored, and a following 120.8 is taken and shown as 121.
    if (std::abs (bpm - shownTempo) < 0.5)
        return;
    shownTempo = bpm;
    // Text being typed is never overwritten, and a hidden label is skipped because placeFull
    // writes the text when it shows the field. Without dontSendNotification the new text would
    // come back as a user's edit.
    if (tempoLabel.isVisible() && ! tempoLabel.isBeingEdited())
        tempoLabel.setText (juce::String (juce::roundToInt (shownTempo)), juce::dontSendNotification);
    ctx.panel.repaint();
}

void InspectorAuditionControls::setTempoFieldShown (bool shown)
{
    if (shown == tempoFieldShown)
        return;
    tempoFieldShown = shown;
    updateTempoTooltip();
    changed();
}

void InspectorAuditionControls::setTempoHighlight (bool custom)
{
    // tempoCustomSet lets the first call through even when custom is false, the starting value;
    // otherwise the label would keep the bright colour from the constructor.
    if (tempoCustomSet && custom == tempoCustom)
        return;
    tempoCustomSet = true;
    tempoCustom = custom;
    // A custom tempo and the speed chip exclude each other: the chip is disabled while the tempo
    // is custom.
    speedChip.setEnabled (! custom);
    tempoLabel.setColour (juce::Label::textColourId, custom ? InspectorStyle::accent : InspectorStyle::dimText);
    updateTempoTooltip();
    changed();
}

void InspectorAuditionControls::setTempoSource (bool standalone, bool usesFileTempo)
{
    // Without standalone the mode is 0 whatever usesFileTempo says; standalone gives 1 with the
    // file's tempo and 2 without. As tempoMode already starts at 1, tempoModeSet is what lets a
    // first call with mode 1 through.
    const int mode = ! standalone ? 0 : (usesFileTempo ? 1 : 2);
    if (tempoModeSet && mode == tempoMode)
        return;
    tempoModeSet = true;
    tempoMode = mode;
    updateTempoTooltip();
    changed();
}

// The first matching case wins, so a host's tempo takes precedence over a custom one. The text
// depends on the shown file, so this must run again when that file changes. With mode 1, the field
// shown and no custom tempo, a file tempo of 96 gives the file's wording and 0 gives the general
// one.
void InspectorAuditionControls::updateTempoTooltip()
{
    const int fileTempo = ctx.shown.record.tempo;
    juce::String tip;
    if (tempoModeSet && tempoMode == 0)
        tip = TRANS ("Playback tempo in BPM. Clear the field to follow the host tempo.");
    else if (tempoCustom && tempoMode == 1)
        tip = TRANS ("Playback tempo in BPM. Clear the field to use the tempo of the file.");
    else if (tempoCustom && tempoMode == 2)
        tip = TRANS ("Playback tempo in BPM. Clear the field to play at 120 BPM.");
    else if (! tempoCustom && tempoModeSet && tempoMode == 1 && tempoFieldShown && fileTempo > 0)
        tip = TRANS ("Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead.");
    else
        tip = TRANS ("Playback tempo in BPM. Type a value to use a fixed tempo.");
    tempoLabel.setTooltip (tip);
}

// Holds the same conditions as the tooltip's file case; change both together. Layout and painting
// both ask here, so the room kept for the caption and the caption itself agree.
bool InspectorAuditionControls::fileTempoCaptionShown() const
{
    return tempoModeSet && tempoMode == 1 && tempoFieldShown && ! tempoCustom && ctx.shown.record.tempo > 0;
}

//==============================================================================
void InspectorAuditionControls::hideBarControls()
{
    // The casts give the list one element type, which the loop needs to deduce it.
    for (juce::Component* c : { (juce::Component*) &speedChip, (juce::Component*) &midiLearnButton, (juce::Component*) &tempoLabel })
    {
        c->setVisible (false);
        c->setBounds ({});
    }
}

void InspectorAuditionControls::placeCollapsed (const CollapsedLayout& l)
{
    autoplayToggle.setLabelHidden (l.compactAutoplay);
    autoplayToggle.setBounds (l.autoplay);
    autoplayToggle.setVisible (! l.autoplay.isEmpty());
}

void InspectorAuditionControls::placeFull (const InspectorLayout& l)
{
    using namespace InspectorStyle;
    // An empty rectangle from the layout means the control is not shown, even when it is wanted.
    auto place = [] (juce::Component& c, juce::Rectangle<int> r, bool wanted) {
        c.setBounds (r);
        c.setVisible (wanted && ! r.isEmpty());
    };
    autoplayToggle.setLabelHidden (l.compactAutoplay);
    place (autoplayToggle, l.autoplay, true);
    place (midiLearnButton, l.midiLearn, true);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setAccent (true);
    place (speedChip, l.speed, true);
    // Works on a copy, since paintTempoBox still fills the whole of l.tempo. The caption's width
    // plus 8 is cut from the right; the caption is drawn 5 in from the edge, which leaves 3
    // between it and the number. Text and font must match those in paintTempoBox.
    auto tempoArea = l.tempo;
    if (fileTempoCaptionShown())
        tempoArea.removeFromRight (textWidth (plain (8.0f), TRANS ("File").toUpperCase()) + 8);
    place (tempoLabel, tempoArea, tempoFieldShown);
    if (! tempoLabel.isBeingEdited())
        tempoLabel.setText (juce::String (juce::roundToInt (shownTempo)), juce::dontSendNotification);
}

// Draws beneath the label, whose own background is transparent unless it is being edited.
void InspectorAuditionControls::paintTempoBox (juce::Graphics& g, juce::Rectangle<int> area) const
{
    using namespace InspectorStyle;
    if (! tempoFieldShown || area.isEmpty())
        return;
    g.setColour (fieldBackground);
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    g.setColour (lineColour);
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 3.0f, 1.0f);
    if (fileTempoCaptionShown() && ! tempoLabel.isBeingEdited())
    {
        g.setColour (captionText);
        g.setFont (plain (8.0f));
        g.drawText (TRANS ("File").toUpperCase(), area.reduced (5, 0), juce::Justification::centredRight);
    }
}
