/*
 * Draws one part of a split as a card, with a note picture, labels, play, mute and solo controls,
 * and select, send and drag controls. Clicks are passed on through callbacks that the owner may
 * leave unset, and the owner sends state back through the setters, which update the child
 * components. The card itself only keeps what it needs for painting and layout, plus a preview
 * loop marked on the picture. Two arrangements share the same children: columns in list mode and a
 * stacked tile otherwise.
 */
#include "ui/variations/split/SplitChannelCard.h"

#include "ui/widgets/painters/PanelPainters.h"

namespace
{
// The octave is left out of the JUCE name and added by hand, so the octave argument 4 has no
// effect. Integer division gives 60 / 12 - 2 = 3, pitch 0 becomes C-2 and pitch 127 becomes G8.
juce::String noteName (int pitch)
{
    // Pitch 60 is C3.
    return juce::MidiMessage::getMidiNoteName (pitch, true, false, 4) + juce::String (pitch / 12 - 2);
}

juce::String noteRangeText (int lowest, int highest)
{
    // A highest note below the lowest stands for a part without a range and shows a single dash.
    return highest < lowest ? juce::String ("-") : noteName (lowest) + "-" + noteName (highest);
}
} // namespace

MuteSoloTile::MuteSoloTile (const juce::String& caption) : juce::Button (caption)
{
    setButtonText (caption);
}

// The look depends on the toggle state and on hovering; the pressed state is ignored.
void MuteSoloTile::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto on = getToggleState();
    const auto r = getLocalBounds().toFloat();
    auto top = juce::Colour (on ? 0xffffa530 : 0xff343434);
    auto bottom = juce::Colour (on ? 0xffe07d0a : 0xff262626);
    if (highlighted)
    {
        top = top.brighter (0.08f);
        bottom = bottom.brighter (0.08f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, r.getHeight(), false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.12f : 0.05f));
    // A faint light line along the top edge, 1 px in from each side. The jmax keeps its width from
    // going negative on a very narrow tile.
    g.fillRect (1.0f, 1.0f, juce::jmax (0.0f, r.getWidth() - 2.0f), 1.0f);
    g.setColour (juce::Colour (on ? 0xff9c5a06 : 0xff1c1c1c));
    // Moving in by half a pixel puts the 1 px stroke wholly inside the bounds, where it is not cut
    // off.
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (on ? 0xff241300 : 0xc7e8e8e8));
    g.setFont (makeUiFont (10.0f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

SplitChannelCard::SplitChannelCard (const SplitPartRecord& p, SplitMode mode)
    : part (p), colour (getSplitPartColour (p.channel))
{
    // Holds until setPattern replaces the whole pattern, including this value.
    pattern.beatsPerBar = 4.0;
    addAndMakeVisible (thumbnail);
    const juce::File file (part.path);
    thumbnail.setTexts (part.path, juce::File::createLegalFileName (file.getFileName()));
    thumbnail.setTrackColours ({ colour });

    // By channels, channel 10 named Drums reads "Ch 10: Drums" before translation. The other modes
    // show the bare name.
    const auto name = mode == SplitMode::byChannels ? TRANS ("Ch ") + juce::String (part.channel) + ": " + part.name
                                                     : part.name;
    addStyledLabel (*this, nameLabel, name, juce::Colour (0xffe8e8e8), 11.0f, juce::Font::bold);
    // By voice, the second label names the channel; the other modes show the note range there.
    const auto range = mode == SplitMode::byVoice ? TRANS ("Ch ") + juce::String (part.channel)
                                                   : noteRangeText (part.lowestNote, part.highestNote);
    addStyledLabel (*this, rangeLabel, range, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);

    muteTile.setTooltip (TRANS ("Mute this part"));
    soloTile.setTooltip (TRANS ("Solo this part"));
    // Like the other callbacks, this tests its target at click time, so the owner can assign it
    // after construction and an unset one does nothing.
    muteTile.onClick = [this] { if (onMute) onMute(); };
    soloTile.onClick = [this] { if (onSolo) onSolo(); };
    addAndMakeVisible (muteTile);
    addAndMakeVisible (soloTile);

    showInstrument = mode == SplitMode::byChannels;
    playButton.setTooltip (TRANS ("Play"));
    playButton.onClick = [this] { if (onPlay) onPlay(); };
    addAndMakeVisible (playButton);
    for (auto* button : { &instrumentButton, &channelButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c1c1c));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff8a8a8a));
        addChildComponent (button);
        // Both buttons always exist as children and are merely hidden outside the channel mode, so
        // layout code may set their bounds in either case.
        button->setVisible (showInstrument);
    }
    // Must follow the loop, which gives both buttons the grey text; this makes the instrument's
    // text brighter.
    instrumentButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    instrumentButton.setTooltip (TRANS ("Instrument for this channel"));
    channelButton.setTooltip (TRANS ("Output channel of this part"));
    instrumentButton.onClick = [this] { if (onInstrument) onInstrument(); };
    channelButton.onClick = [this] { if (onChannel) onChannel(); };
    // A region marked on the picture is the part's own preview loop.
    thumbnail.onRangeSelected = [this] (double start, double end)
    {
        // The loop is kept as fractions of the part. Marking from right to left works too: 0.8 to
        // 0.3 is stored as 0.3 to 0.8. Clearing the mark restores 0 to 1, the whole part.
        loopStart = juce::jlimit (0.0, 1.0, juce::jmin (start, end));
        loopEnd = juce::jlimit (0.0, 1.0, juce::jmax (start, end));
    };
    thumbnail.onSelectionCleared = [this] { loopStart = 0.0; loopEnd = 1.0; };
    selectToggle.setTooltip (TRANS ("Select this part for drag"));
    selectToggle.onToggle = [this] (bool)
    {
        // The panel owns the selection: put the toggle back until it answers.
        selectToggle.setOn (selected, false);
        // Called after the toggle is put back, so if the owner calls setSelected from here, its
        // new state and animation come last.
        if (onSelectToggle)
            onSelectToggle();
    };
    addAndMakeVisible (selectToggle);

    sendButton.onClick = [this] { if (onSendToStack) onSendToStack(); };
    addAndMakeVisible (sendButton);
    ThumbnailGutter::Marker drag;
    drag.id = "drag";
    drag.description = drag.tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    drag.onDrag = [this] { if (onDragOut) onDragOut(); };
    dragMarker.setEntries ({ drag });
    addAndMakeVisible (dragMarker);
}

// The only place here that changes `selected`. The toggle and a click on the card merely ask for
// it, and the repaint is needed because the card's background and border depend on it.
void SplitChannelCard::setSelected (bool shouldBeSelected, bool animate)
{
    selected = shouldBeSelected;
    selectToggle.setOn (selected, animate);
    repaint();
}

void SplitChannelCard::setListMode (bool shouldBeList)
{
    if (listMode == shouldBeList)
        return;
    // JUCE calls resized only when the size changes, so a switch of arrangement at the same size
    // has to run the layout itself.
    listMode = shouldBeList;
    resized();
    repaint();
}

void SplitChannelCard::mouseDown (const juce::MouseEvent& e)
{
    // Stored in the card's own coordinates, the same ones in which mouseUp measures the distance.
    mouseDownPosition = e.getPosition();
}

void SplitChannelCard::mouseUp (const juce::MouseEvent& e)
{
    // A click, not a drag: the release lies within 5 px of the press.
    if ((int) e.position.getDistanceFrom (mouseDownPosition.toFloat()) < 5 && onSelectToggle)
        onSelectToggle();
}

void SplitChannelCard::setPattern (NotePattern newPattern)
{
    pattern = std::move (newPattern);
    // Passes the address of the member and not of the parameter, which is gone when this call
    // returns. The new notes must be moved in first.
    thumbnail.setPattern (&pattern);
}

void SplitChannelCard::setPlaying (bool shouldBePlaying)
{
    playing = shouldBePlaying;
    playButton.setPlaying (playing);
    // Without dontSendNotification the state change would count as a click and call onPlay again
    // from the owner's own update. The mute and solo tiles are set the same way for the same
    // reason.
    playButton.setToggleState (playing, juce::dontSendNotification);
    playButton.setTooltip (playing ? TRANS ("Stop") : TRANS ("Play"));
    if (! playing)
        thumbnail.setPlayhead (-1.0f, 0.0);
}

void SplitChannelCard::setPlayhead (float fraction, double loopBeats)
{
    thumbnail.setPlayhead (fraction, loopBeats);
}

void SplitChannelCard::setAudible (bool audible)
{
    // The alpha of a JUCE component also applies to its children, so the picture and the controls
    // fade along with the card.
    setAlpha (audible ? 1.0f : 0.4f);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (audible ? 0xffe8e8e8 : 0xff8a8a8a));
}

void SplitChannelCard::setInstrumentText (const juce::String& text)
{
    instrumentButton.setButtonText (text);
}

void SplitChannelCard::setChannelText (const juce::String& text, juce::Colour textColour)
{
    channelButton.setButtonText (text);
    channelButton.setColour (juce::TextButton::textColourOffId, textColour);
}

void SplitChannelCard::setMuteSolo (bool muted, bool soloed)
{
    muteTile.setToggleState (muted, juce::dontSendNotification);
    soloTile.setToggleState (soloed, juce::dontSendNotification);
}

void SplitChannelCard::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour (juce::Colour (selected ? 0xff3a4a5a : 0xff141414));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (selected ? 0xff5a8abf : 0xff3a3a3a));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (colour);
    // Painted last so that the part's colour covers the left border. The picture uses the same
    // colour.
    g.fillRoundedRectangle (r.withWidth (4.0f), 4.0f);
}

void SplitChannelCard::resized()
{
    if (listMode)
    {
        // The columns depend on `showInstrument`, so a list heading that is to line up with the
        // cards needs the same flag.
        const auto c = computeSplitListColumns (getLocalBounds(), showInstrument);
        playButton.setBounds (c.play.withSizeKeepingCentre (juce::jmin (24, c.play.getWidth()), 24));
        instrumentButton.setBounds (c.instrument.withSizeKeepingCentre (c.instrument.getWidth(), 22));
        channelButton.setBounds (c.remap.withSizeKeepingCentre (c.remap.getWidth(), 22));
        thumbnail.setBounds (c.preview.reduced (0, 4));
        auto name = c.name.reduced (2, 0);
        // Splits the column into two lines with 2 px between them: a height of 40 gives 19 for the
        // name and 19 for the range.
        const auto half = juce::jmax (0, (name.getHeight() - 2) / 2);
        nameLabel.setBounds (name.removeFromTop (half));
        name.removeFromTop (2);
        rangeLabel.setBounds (name);
        const auto tileW = juce::jmin (24, c.muteSolo.getWidth());
        muteTile.setBounds (c.muteSolo.withWidth (tileW).withSizeKeepingCentre (tileW, 20));
        // Mute keeps to the left edge of the shared column and solo to the right: in a 52 px
        // column they cover 0 to 24 and 28 to 52.
        soloTile.setBounds (c.muteSolo.withTrimmedLeft (c.muteSolo.getWidth() - tileW).withSizeKeepingCentre (tileW, 20));
        selectToggle.setBounds (c.select.withSizeKeepingCentre (42, 24));
        sendButton.setBounds (c.stack.reduced (0, 4));
        dragMarker.setBounds (c.drag.withSizeKeepingCentre (c.drag.getWidth(), c.drag.getWidth() + 4));
        return;
    }

    auto inner = getLocalBounds().reduced (6);
    const auto h = juce::jmax (0, inner.getHeight());
    // The 46 px are the rows below: 4 gap, 18 name row and 24 bottom row. A card 160 px high has
    // 148 inside and gives the picture 102; at 200 px the limit of 132 applies. Below 118 px
    // inside, the picture holds 72 and the bottom row loses height first.
    thumbnail.setBounds (inner.removeFromTop (juce::jmin (juce::jmin (132, h), juce::jmax (72, h - 46))));
    inner.removeFromTop (4);
    auto nameRow = inner.removeFromTop (18);
    playButton.setBounds (nameRow.removeFromLeft (24));
    nameRow.removeFromLeft (4);
    // Taken from the right, solo before mute, so the row reads mute, solo from left to right. The
    // name gets the width between them and the play button.
    soloTile.setBounds (nameRow.removeFromRight (24));
    nameRow.removeFromRight (3);
    muteTile.setBounds (nameRow.removeFromRight (24));
    nameRow.removeFromRight (4);
    nameLabel.setBounds (nameRow);
    auto bottom = inner.removeFromTop (24);
    // The bottom row is also cut from the right, and each cut shortens `bottom`. The order sets
    // the priority in a narrow card: the select toggle is served first and the range label last.
    selectToggle.setBounds (bottom.removeFromRight (juce::jmin (42, bottom.getWidth())).withSizeKeepingCentre (42, 24));
    bottom.removeFromRight (juce::jmin (6, bottom.getWidth()));
    sendButton.setBounds (bottom.removeFromRight (juce::jmin (30, bottom.getWidth())));
    bottom.removeFromRight (juce::jmin (4, bottom.getWidth()));
    dragMarker.setBounds (bottom.removeFromRight (juce::jmin (26, bottom.getWidth())));
    bottom.removeFromRight (juce::jmin (4, bottom.getWidth()));
    if (showInstrument)
    {
        channelButton.setBounds (bottom.removeFromRight (juce::jmin (46, bottom.getWidth())).withSizeKeepingCentre (juce::jmin (46, bottom.getWidth()), 22));
        bottom.removeFromRight (juce::jmin (4, bottom.getWidth()));
        // At most half of what is left, so the range label keeps some room. With 300 px inside,
        // 138 remain here, the instrument gets 69 and the range 65 after the 4 px gap.
        const auto instrumentWidth = juce::jmin (110, bottom.getWidth() / 2);
        instrumentButton.setBounds (bottom.removeFromRight (instrumentWidth).withSizeKeepingCentre (instrumentWidth, 22));
        bottom.removeFromRight (juce::jmin (4, bottom.getWidth()));
    }
    rangeLabel.setBounds (bottom);
}
