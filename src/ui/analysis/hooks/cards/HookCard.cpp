/*
 * Shows one card's data and turns mouse input into callbacks that carry the card's index. setData
 * fills the card and passes the picture a pointer to the card's own pattern; setPlaying and
 * setPlayhead then change only the playback display. The gutter markers are rebuilt from the
 * current callbacks and playing state, so updateGutterMarkers has to run again after a callback is
 * assigned. Painting covers the frame and the two text lines, while the picture is a child placed
 * below them by resized.
 */
#include "ui/analysis/hooks/cards/HookCard.h"

#include "audition/AuditionLength.h"
#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

HookCard::HookCard()
{
    addAndMakeVisible (thumbnail);
    thumbnail.setShowKeyboard (false);
    thumbnail.enableBarGrid();
    // Moving from the card onto its picture must keep it hovered.
    thumbnail.addMouseListener (this, true);
    updateGutterMarkers();
}

// The picture is a member and is still alive here, so the listener is removed before either object
// goes away.
HookCard::~HookCard()
{
    thumbnail.removeMouseListener (this);
}

// A pattern of 6 beats with 4 beats per bar gives 8, so the picture ends on a bar line.
double HookCard::getAxisBeats() const
{
    return roundUpToMultiple (data.pattern.lengthBeats, data.pattern.beatsPerBar);
}

void HookCard::setData (HookCardData newData)
{
    data.index = newData.index;
    data.title.swapWith (newData.title);
    data.subtitle.swapWith (newData.subtitle);
    data.accentColour = newData.accentColour;
    data.pattern = newData.pattern;
    data.noteMarks = newData.noteMarks;
    data.playing = newData.playing;
    data.score = newData.score;
    data.dragFile.swapWith (newData.dragFile);
    data.displayName.swapWith (newData.displayName);

    // The picture gets the address of the member, not of the argument, which is gone when this
    // call returns. The pattern must therefore stay in data for as long as the picture shows it.
    thumbnail.setPattern (hasNotes() ? &data.pattern : nullptr);
    thumbnail.setNoteMarks (data.noteMarks, true);
    const double axis = getAxisBeats();
    thumbnail.lengthOverrideBeats = axis > 0.0 ? axis : 0.0;
    // The file name is shown only for a file that exists at this moment; the path itself is passed
    // on either way.
    const bool fileExists = data.dragFile.isNotEmpty() && juce::File::isAbsolutePath (data.dragFile)
                            && juce::File (data.dragFile).existsAsFile();
    thumbnail.setTexts (data.dragFile, fileExists ? juce::File (data.dragFile).getFileName() : juce::String());

    updateGutterMarkers();
    resized();
    repaint();
}

// An unchanged state returns at once, so repeated calls cost no marker rebuild or repaint.
// Stopping puts the playhead at -1, outside the 0..1 of a clip.
void HookCard::setPlaying (bool shouldPlay)
{
    if (shouldPlay == data.playing)
        return;
    data.playing = shouldPlay;
    thumbnail.getGutter().setPlaying (shouldPlay);
    if (! shouldPlay)
        thumbnail.setPlayhead (-1.0f, 0.0);
    updateGutterMarkers();
    repaint();
}

void HookCard::setPlayhead (float fraction, double lengthBeats)
{
    thumbnail.setPlayhead (fraction, lengthBeats);
}

// Whether a marker is enabled is fixed when it is built, but the callback and data.index are read
// at the click, so a marker reports the index the card has by then.
void HookCard::updateGutterMarkers()
{
    std::vector<ThumbnailGutter::Marker> markers (3);
    auto& play = markers[0];
    play.id = data.playing ? "stop" : "play";
    play.description = data.playing ? juce::translate ("Stop") : juce::translate ("Play");
    play.tooltip = data.playing ? juce::translate ("Stop playback") : juce::translate ("Play this motif in a loop");
    play.enabled = onPlay != nullptr;
    play.onClick = [this] { if (onPlay) onPlay (data.index); };

    auto& expand = markers[1];
    expand.id = "expand";
    expand.description = juce::translate ("Open detailed piano roll");
    expand.tooltip = juce::translate ("View detailed piano roll");
    expand.enabled = onExpand != nullptr;
    expand.onClick = [this] { if (onExpand) onExpand (data.index); };

    auto& drag = markers[2];
    drag.id = "drag";
    drag.description = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.tooltip = juce::translate ("Drag into your DAW");
    drag.enabled = onDrag != nullptr;
    drag.onDrag = [this] { if (onDrag) onDrag (data.index); };

    thumbnail.setGutterMarkers (std::move (markers));
}

// Works from where the mice are now, not from the event that arrived. Going from the card to its
// picture sends an exit and an enter, but both find the mouse inside, so the state stays and
// onHoverChanged is not called. A touch counts only while it is down, as it leaves its last
// position behind when lifted.
void HookCard::updateHoverState()
{
    bool now = false;
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (auto* under = source.getComponentUnderMouse())
            if ((under == this || isParentOf (under)) && (source.isDragging() || ! source.isTouch()))
                now = true;
    if (now == hovered)
        return;
    hovered = now;
    if (onHoverChanged)
        onHoverChanged (data.index, hovered);
    repaint();
}

void HookCard::mouseEnter (const juce::MouseEvent&)
{
    updateHoverState();
}

void HookCard::mouseExit (const juce::MouseEvent&)
{
    updateHoverState();
}

void HookCard::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto accent = juce::Colour (data.accentColour);

    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0), 3.0f, 1.0f);
    if (hovered)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x14));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) std::max (w - 2, 0), (float) std::max (h - 2, 0), 3.0f);
    }

    // Header row: dot, title, badge.
    const int rowH = std::min (std::max (h - 10, 0), 16);
    // f is the width still free in the header row. At a card width of 200 it starts at 184; the
    // dot's box takes 12 and the gap 4, leaving 168 from x0 = 24.
    int f = std::max (w - 16, 0);
    const int box = std::min (f, 12);
    f -= box;
    g.setColour (accent);
    g.fillEllipse ((float) ((box - 8) / 2 + 8), (float) ((rowH - 8) / 2 + 5), 8.0f, 8.0f);
    const int gap = std::min (f, 4);
    f -= gap;
    const int x0 = box + 8 + gap;

    // Cleared on each paint, so a card that lost its score does not keep an old badge area.
    badgeBounds = {};
    if (data.score >= 0)
    {
        const bool strong = data.score >= 80;
        const auto text = hookScoreBadgeText (data.score);
        const auto font = makeUiFont (10.0f, strong ? juce::Font::bold : juce::Font::plain);
        // The badge takes at most half of the free width, so the title keeps room. With 168 free
        // and a text 60 wide, b is 72, the badge spans 120 to 192, and the title gets 90 after the
        // gap of 6.
        const int b = std::min (std::min (textWidthCeil (font, text) + 12, f / 2), f);
        badgeBounds = { x0 + f - b, 5, b, rowH };
        f -= b;
        const auto outline = juce::Rectangle<float> ((float) badgeBounds.getX() + 0.5f, 5.5f, (float) std::max (b - 1, 0),
                                                     (float) std::max (rowH - 1, 0));
        if (strong)
        {
            g.setColour (juce::Colour (0x26ff8c00));
            g.fillRoundedRectangle (badgeBounds.toFloat(), 3.0f);
            g.setColour (juce::Colour (0xe6ff8c00));
        }
        else
            g.setColour (juce::Colour (0xff8a8a8a).withAlpha (0.5f));
        g.drawRoundedRectangle (outline, 3.0f, 1.0f);
        g.setColour (juce::Colour (strong ? 0xffff8c00 : 0xff8a8a8a));
        g.setFont (font);
        g.drawText (text, badgeBounds, juce::Justification::centred, false);
        f -= std::min (f, 6);
    }

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (data.title, x0, 5, f, rowH, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (data.subtitle, 8, 23, std::max (w - 16, 0), std::min (std::max (h - 28, 0), 14),
                juce::Justification::centredLeft, true);
}

// The 34 pixels reserved at the top hold the header row and the subtitle, which ends at y = 37;
// the picture starts at 39. A card 139 high leaves it 95, and one of 44 or less leaves it no
// height.
void HookCard::resized()
{
    const int inner = std::max (getHeight() - 10, 0);
    const int header = std::min (inner, 34);
    thumbnail.setBounds (5, 5 + header, std::max (getWidth() - 10, 0), inner - header);
}
