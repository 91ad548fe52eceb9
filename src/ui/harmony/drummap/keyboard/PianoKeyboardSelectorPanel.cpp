/*
 * Draws a scrolling 128-key piano with a minimap above it and turns a click into a note for one
 * row of the caller's drum map. A press goes from mouseDown through noteAtPoint and keyAtPoint to
 * chooseNote, which reports through callbacks and then rereads the rows for the key labels. The
 * rows are held by pointer and not written here, so isGone() is asked before they are read.
 * scrollX is shared by painting, hit testing and the minimap, which all take their positions from
 * whiteKeysBefore, directly or through keyBounds.
 */
#include "ui/harmony/drummap/keyboard/PianoKeyboardSelectorPanel.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
constexpr int keyboardNoteCount = 128;
constexpr float keyboardArrowStep = 224.0f; // seven white keys
// Pixels for a wheel delta of 1.0, so a delta of 0.5 moves the keys by 48.
constexpr float keyboardWheelStep = 96.0f;

// Guards the indexing of keyLabels: rows without a note and the results for "no key" must not get
// through as an index.
bool isKeyboardNote (int note) noexcept { return note >= 0 && note < keyboardNoteCount; }

/** The key's outline: square top corners, bottom corners rounded by up to `radius`. */
juce::Path pianoKeyShape (juce::Rectangle<float> r, float radius)
{
    // A corner larger than half the shorter side would not fit. A strip 4 pixels high asked for
    // radius 3 gets 2.
    const auto corner = std::min ({ radius, r.getWidth() / 2.0f, r.getHeight() / 2.0f });
    juce::Path p;
    // The four flags are top left, top right, bottom left and bottom right.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, false, false, true, true);
    return p;
}
} // namespace

PianoKeyboardSelectorPanel::PianoKeyboardSelectorPanel (int note, int row, std::vector<DrumMapRow>* mappingRows,
                                                        bool sourceSide)
    : currentNote (note), rowIndex (row), rows (mappingRows), isSource (sourceSide)
{
    // Labels need rows and isSource, which the initialiser list has already set.
    rebuildKeyLabels();

    // Both buttons are made even without rows, because updateRowButtons dereferences them in that
    // case too, to disable them.
    prevRowButton = std::make_unique<juce::TextButton>();
    nextRowButton = std::make_unique<juce::TextButton>();
    for (auto* button : { prevRowButton.get(), nextRowButton.get() })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        addAndMakeVisible (*button);
    }
    prevRowButton->onClick = [this] { moveRow (-1); };
    nextRowButton->onClick = [this] { moveRow (1); };
    updateRowButtons();

    // A row without a note has no key to centre on, so the view opens around note 36, shown as C1.
    scrollToNote (currentNote < 0 ? 36 : currentNote);
}

// Ends the note still sounding when the keyboard closes, since mouseUp sends no note-off. The
// callback is tested first because calling an empty std::function throws.
PianoKeyboardSelectorPanel::~PianoKeyboardSelectorPanel()
{
    if (soundingNote >= 0 && onNoteOff)
        onNoteOff (soundingNote);
}

juce::Rectangle<int> PianoKeyboardSelectorPanel::getPreferredBounds() const
{
    // The 33 extra pixels hold the bottom strip with the row buttons and hover text, which starts
    // at getHeight() - 33: 320 - 33 = 287.
    return { 0, 0, 938, rows != nullptr ? 320 : 287 };
}

//==============================================================================
// Labels and rows

int PianoKeyboardSelectorPanel::rowNote (int index) const
{
    // Checks neither the pointer nor the index. Callers must have tested both, as updateRowButtons
    // and moveRow do.
    const auto& row = (*rows)[(size_t) index];
    return isSource ? row.sourceNote : row.targetNote;
}

// Gives a key the first non-empty sound name found among the rows on its note. If rows 3 and 7 are
// both on note 38, row 3's name shows; row 7's shows if row 3 has none. Must run again after a
// row's note or name changes, since painting reads this cache and not the rows.
void PianoKeyboardSelectorPanel::rebuildKeyLabels()
{
    // Cleared before the early return, so without usable rows the keys end up unlabelled rather
    // than keeping old names.
    keyLabels.fill (KeyLabel {});
    if (rows == nullptr || isGone())
        return;
    for (const auto& row : *rows)
    {
        const auto note = isSource ? row.sourceNote : row.targetNote;
        const auto name = drumMapRowSoundName (row, isSource);
        if (! isKeyboardNote (note) || keyLabels[(size_t) note].name.isNotEmpty() || name.isEmpty())
            continue;
        keyLabels[(size_t) note] = { name, (int) drumKitClass (name) };
    }
}

// Shows the neighbouring rows' notes on the buttons. Neighbours are those in the rows vector,
// which may differ from the order on display. With 16 rows, row 0 has no previous and row 15 no
// next.
void PianoKeyboardSelectorPanel::updateRowButtons()
{
    if (rows == nullptr || isGone())
    {
        prevRowButton->setEnabled (false);
        nextRowButton->setEnabled (false);
        return;
    }
    const auto count = (int) rows->size();
    // Also tests the upper bound, so a rowIndex past the end of a shorter vector cannot read
    // outside it.
    const bool hasPrevious = rowIndex >= 1 && rowIndex - 1 < count;
    prevRowButton->setEnabled (hasPrevious);
    if (hasPrevious)
        prevRowButton->setButtonText ("<- " + noteName (rowNote (rowIndex - 1)));
    const bool hasNext = rowIndex >= 0 && rowIndex < count - 1;
    nextRowButton->setEnabled (hasNext);
    if (hasNext)
        nextRowButton->setButtonText (noteName (rowNote (rowIndex + 1)) + " ->");
}

// Steps to the neighbouring row without sounding a note or changing the mapping: no callback runs
// here. Later clicks go to the new row, because chooseNote passes on rowIndex.
void PianoKeyboardSelectorPanel::moveRow (int delta)
{
    if (isGone() || rows == nullptr)
        return;
    const auto next = rowIndex + delta;
    if (next < 0 || next >= (int) rows->size())
        return;
    rowIndex = next;
    currentNote = rowNote (rowIndex);
    rebuildKeyLabels();
    updateRowButtons();
    // The view stays put when the new row has no note, or when its key is already wholly in the
    // window.
    if (currentNote >= 0)
    {
        const auto key = keyBounds (currentNote);
        if ((float) key.getX() < scrollX || (float) key.getRight() > scrollX + (float) windowWidth)
            scrollToNote (currentNote);
    }
    repaint();
}

//==============================================================================
// Geometry

int PianoKeyboardSelectorPanel::whiteKeysBefore (int note)
{
    int count = 0;
    for (int n = 0; n < note; ++n)
        count += isBlackKey (n) ? 0 : 1;
    return count;
}

bool PianoKeyboardSelectorPanel::isBlackKey (int note)
{
    // The double remainder brings negative notes into 0 to 11 as well: -1 becomes 11, a white key.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

// Returns the key in keyboard coordinates, before scrolling. A black key is centred on the line
// between two white ones: note 61 has 36 white keys before it, so it straddles the left edge of
// the 37th. The top 16 pixels are left for the note numbers.
juce::Rectangle<int> PianoKeyboardSelectorPanel::keyBounds (int note)
{
    const auto left = whiteKeyWidth * whiteKeysBefore (note);
    if (isBlackKey (note))
        return { left - blackKeyWidth / 2, 16, blackKeyWidth, blackKeyHeight };
    return { left, 16, whiteKeyWidth, whiteKeyHeight };
}

juce::String PianoKeyboardSelectorPanel::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (note < 0)
        return "-";
    // Octaves start at -2: note 0 is C-2, note 60 is C3 and note 127 is G8. Negative notes have
    // returned above, as they would give a negative index into names.
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::Colour PianoKeyboardSelectorPanel::drumClassColour (int drumClass)
{
    // The order must match drumClassLegend, which the legend pairs with it by index. Classes above
    // 5 take the last colour, the grey of "Other".
    static const juce::uint32 colours[] = { 0xffc0504d, 0xff3d85c6, 0xffe0c040, 0xff4caf50, 0xff9a6bc9, 0xff8a8a8a };
    return juce::Colour (colours[juce::jlimit (0, 5, drumClass)]);
}

juce::String PianoKeyboardSelectorPanel::drumClassLegend (int drumClass)
{
    switch (drumClass)
    {
        case 0: return juce::translate ("Kick");
        case 1: return juce::translate ("Snare");
        case 2: return juce::translate ("Hi-Hat");
        case 3: return juce::translate ("Tom");
        case 4: return juce::translate ("Cymbal");
        default: return juce::translate ("Other");
    }
}

// Tells the fixed "-" strip at the left from the scrolled keys. The strip is tested first and does
// not move with scrollX; its limits match the rectangle filled in paint.
int PianoKeyboardSelectorPanel::noteAtPoint (float x, float y) const
{
    if (x >= 5.0f && x <= 36.0f && y >= 70.0f && y <= 254.0f)
        return unmappedKey;
    if (x < 37.0f || y < 70.0f || x > 932.0f || y > 254.0f)
        return noKey;
    return keyAtPoint (x, y);
}

int PianoKeyboardSelectorPanel::keyAtPoint (float x, float y) const
{
    // The reverse of the translation in paint; the two must change together or clicks would land
    // on other keys than those drawn. Floor gives the whole pixel column that the integer key
    // bounds are compared with.
    const auto k = (int) std::floor (scrollX + x - (float) keyboardX);
    const auto j = y - (float) keyboardY;
    if (j <= 15.0f)
        return noKey;
    // Black keys are tested first because they lie over the white ones. Between two black keys, or
    // below them, the search goes on to the white keys.
    if (j < 116.0f)
        for (int n = 0; n < keyboardNoteCount; ++n)
            if (isBlackKey (n))
            {
                const auto left = keyBounds (n).getX();
                if (k >= left && k < left + blackKeyWidth)
                    return n;
            }
    if (j <= 200.0f)
        for (int n = 0; n < keyboardNoteCount; ++n)
            if (! isBlackKey (n))
            {
                const auto left = keyBounds (n).getX();
                if (k >= left && k < left + whiteKeyWidth)
                    return n;
            }
    return noKey;
}

//==============================================================================
// Scrolling

void PianoKeyboardSelectorPanel::setScroll (float x)
{
    // The scroll paths here all end in this clamp, so callers may pass positions beyond either
    // end.
    scrollX = juce::jlimit (0.0f, maxScroll, x);
}

void PianoKeyboardSelectorPanel::scrollToNote (int note)
{
    // Centres the key in the window as far as the ends allow. The note is clamped first, so a
    // negative one leads to the lowest key.
    const auto key = keyBounds (juce::jlimit (0, keyboardNoteCount - 1, note));
    setScroll ((float) (key.getX() + key.getWidth() / 2 - windowWidth / 2));
}

void PianoKeyboardSelectorPanel::scrollFromMinimap (float x)
{
    // Pixels along the minimap become white keys, then keyboard pixels; half a window is taken off
    // so the pointed place lands in the middle. Dragging past the minimap's end holds at that end.
    const auto along = juce::jlimit (0.0f, (float) minimapWidth, x - (float) minimapLeft());
    setScroll (along / minimapWhiteKey * (float) whiteKeyWidth - (float) (windowWidth / 2));
}

void PianoKeyboardSelectorPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The stronger axis wins, so both a vertical wheel and a sideways swipe scroll the keys.
    const auto d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    setScroll (scrollX + keyboardWheelStep * d);
    repaint();
}

//==============================================================================
// Mouse

void PianoKeyboardSelectorPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto note = noteAtPoint (e.position.x, e.position.y);
    // Repaints when the pointer crosses to another key, not at each movement within one.
    if (note != hoverNote)
    {
        hoverNote = note;
        repaint();
    }
}

void PianoKeyboardSelectorPanel::mouseExit (const juce::MouseEvent&)
{
    hoverNote = noKey;
    repaint();
}

void PianoKeyboardSelectorPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto x = e.position.x;
    const auto y = e.position.y;
    const auto left = (float) minimapLeft();
    // The minimap and both arrows share this band. A press in the band but beside them falls
    // through to noteAtPoint, which finds no key above y = 70.
    const bool inTopRow = y >= 5.0f && y <= 34.0f;

    if (inTopRow && x >= left && x < left + (float) minimapWidth)
    {
        // Marks that the press began on the minimap; mouseDrag scrolls on this mark and mouseUp
        // clears it. A drag that began on a key therefore neither scrolls nor picks further notes.
        minimapDragging = 1;
        scrollFromMinimap (x);
        repaint();
        return;
    }
    // The arrow areas, 22 pixels wide at left - 30 and left + 868, must match those drawn at the
    // end of paintMinimap.
    if (inTopRow && x >= left - 30.0f && x < left - 8.0f)
    {
        setScroll (scrollX - keyboardArrowStep);
        repaint();
        return;
    }
    if (inTopRow && x >= left + 868.0f && x < left + 890.0f)
    {
        setScroll (scrollX + keyboardArrowStep);
        repaint();
        return;
    }
    chooseNote (noteAtPoint (x, y));
}

// Takes a clicked key or the "-" strip. The order matters: the old note is released before the new
// one starts, and the row is changed before the labels are rebuilt.
void PianoKeyboardSelectorPanel::chooseNote (int note)
{
    if (note == noKey)
        return;
    // Choosing "-" also releases the sounding note, as it differs from any key.
    if (soundingNote >= 0 && note != soundingNote && onNoteOff)
        onNoteOff (soundingNote);
    // The "-" choice makes no sound but still goes on to the row below.
    if (note >= 0)
    {
        if (onNoteOn)
            onNoteOn (note);
        soundingNote = note;
    }
    currentNote = note;
    chosenNote = note;
    // The receiver may change the row's note and name in this call, so rebuildKeyLabels has to
    // follow it to show the result.
    if (onNoteChosen)
        onNoteChosen (note, rowIndex);
    rebuildKeyLabels();
    repaint();
}

void PianoKeyboardSelectorPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (minimapDragging == 1)
    {
        scrollFromMinimap (e.position.x);
        repaint();
    }
}

void PianoKeyboardSelectorPanel::mouseUp (const juce::MouseEvent&)
{
    minimapDragging = 0;
    repaint();
}

void PianoKeyboardSelectorPanel::resized()
{
    if (rows == nullptr)
        return;
    // The same 33-pixel offset as in paintHoverRow keeps the buttons level with the text between
    // them.
    prevRowButton->setBounds (5, getHeight() - 33, 70, 28);
    nextRowButton->setBounds (getWidth() - 75, getHeight() - 33, 70, 28);
}

//==============================================================================
// Painting

void PianoKeyboardSelectorPanel::paint (juce::Graphics& g)
{
    paintMinimap (g);

    const juce::Rectangle<float> dash (5.0f, 70.0f, 32.0f, 185.0f);
    const bool unmapped = currentNote < 0;
    g.setColour (juce::Colour (unmapped ? 0xffff8c00 : 0xff444444));
    g.fillRect (dash);
    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (dash, unmapped ? 2.0f : 1.0f);
    g.setFont (makeUiFont (14.0f, juce::Font::plain));
    g.drawText ("-", dash, juce::Justification::centred, false);

    {
        // The saved state ends the clip and the scroll translation with this block; otherwise the
        // legend and hover row would be shifted and cut off.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (keyboardX, keyboardY, windowWidth, windowHeight);
        g.addTransform (juce::AffineTransform::translation ((float) keyboardX - scrollX, (float) keyboardY));
        paintKeys (g);
    }

    if (rows == nullptr)
        return;
    paintLegend (g);
    if (prevRowButton->isVisible() || nextRowButton->isVisible())
        paintHoverRow (g);
}

void PianoKeyboardSelectorPanel::paintLegend (juce::Graphics& g)
{
    const auto font = makeUiFont (10.0f, juce::Font::plain);
    g.setFont (font);
    int widths[6] {};
    // An entry takes its text width plus 15 for the swatch and gap, and five of the six are
    // followed by 18 more, hence 15 + 5 * 33. With texts of 180 pixels in all, the total is 360
    // and a 938-pixel panel starts the legend at x = 289.
    int total = 15 + 5 * 33;
    for (int c = 0; c < 6; ++c)
    {
        widths[c] = (int) std::ceil (font.getStringWidthFloat (drumClassLegend (c)));
        total += widths[c];
    }
    auto x = (getWidth() - total) / 2;
    for (int c = 0; c < 6; ++c)
    {
        g.setColour (drumClassColour (c));
        g.fillRoundedRectangle ((float) x, 267.0f, 10.0f, 10.0f, 2.0f);
        g.setColour (juce::Colour (0xffd3d3d3));
        g.drawText (drumClassLegend (c), x + 15, 262, widths[c] + 2, 20, juce::Justification::centredLeft, false);
        x += widths[c] + 33;
    }
}

void PianoKeyboardSelectorPanel::paintHoverRow (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto top = getHeight() - 33;
    // Covers the "-" strip as well as no key, and keeps the keyLabels lookup below in range.
    if (! isKeyboardNote (hoverNote))
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (makeUiFont (14.0f, juce::Font::plain));
        g.drawText (juce::translate ("move to next note/row"), 0, top, w, 28, juce::Justification::centred, true);
        return;
    }
    g.setColour (juce::Colour (0xffff8c00));
    g.setFont (makeUiFont (16.0f, juce::Font::bold));
    // Note and name meet around the middle with 16 pixels between them. At width 938 the note ends
    // at 461, the name starts at 477 and stops at 851, short of the next button at 863.
    g.drawText (noteName (hoverNote) + juce::String::fromUTF8 (" \xc2\xb7 ") + juce::String (hoverNote), w / 2 - 148, top, 140,
                28, juce::Justification::centredRight, true);
    const auto& label = keyLabels[(size_t) hoverNote];
    g.setColour (juce::Colour (label.name.isNotEmpty() ? 0xffffffff : 0xff808080));
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawText (label.name.isNotEmpty() ? label.name : juce::translate ("not used"), w / 2 + 8, top, w - w / 2 - 95, 28,
                juce::Justification::centredLeft, true);
}

void PianoKeyboardSelectorPanel::paintKeys (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (makeUiFont (8.0f, juce::Font::plain));
    for (int n = 0; n < keyboardNoteCount; ++n)
        if (! isBlackKey (n))
            g.drawText (juce::String (n), whiteKeyWidth * whiteKeysBefore (n), 1, whiteKeyWidth, 12,
                        juce::Justification::centred, false);

    // White keys go first so that the black ones are painted over their edges.
    for (int n = 0; n < keyboardNoteCount; ++n)
        if (! isBlackKey (n))
            paintKey (g, n);
    for (int n = 0; n < keyboardNoteCount; ++n)
        if (isBlackKey (n))
            paintKey (g, n);
}

void PianoKeyboardSelectorPanel::paintKey (juce::Graphics& g, int note)
{
    const auto r = keyBounds (note);
    const auto rf = r.toFloat();
    const bool black = isBlackKey (note);
    // currentNote is the row's note and chosenNote the last one clicked; both are filled orange,
    // and the clicked one also gets the thick white outline.
    const bool active = note == currentNote || note == chosenNote;
    const bool hovered = note == hoverNote && ! active;
    const auto& label = keyLabels[(size_t) note];
    const bool labelled = label.name.isNotEmpty();
    const auto shape = pianoKeyShape (rf, 3.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (black ? 0xff34363a : 0xfff4f2ee), rf.getX(), rf.getY(),
                                             juce::Colour (black ? 0xff17181a : 0xffe2dfd8), rf.getX(), rf.getBottom(), false));
    g.fillPath (shape);

    const int h = r.getHeight();
    // The lighter lip of a black key is a ninth of its height, but at least 8: a height of 100
    // gives 11, a height of 60 gives 8.
    const int t = h / 9 < 9 ? 8 : h / 9;
    if (black)
    {
        g.setColour (juce::Colour (0xff45474c));
        g.fillPath (pianoKeyShape (juce::Rectangle<int> (r.getX() + 2, r.getY() + h - t - 1, r.getWidth() - 4, t).toFloat(), 2.0f));
    }

    if (active)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.fillPath (shape);
    }
    else
    {
        // Keys without a named row are darkened, so the used ones stand out. The hover tint comes
        // after this and lightens either kind.
        if (! labelled)
        {
            g.setColour (juce::Colour (0x47000000));
            g.fillPath (shape);
        }
        if (hovered)
        {
            g.setColour (juce::Colour (0x33ffffff));
            g.fillPath (shape);
        }
    }

    if (note == chosenNote)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    }
    else
    {
        g.setColour (juce::Colour (black ? 0xff000000 : 0xffb8b4ac));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }

    const auto pitch = drumMapNoteName (note);
    if (black)
    {
        g.setColour (juce::Colour (active ? 0xffffffff : 0xffd3d3d3));
        g.setFont (makeUiFont (10.0f, juce::Font::plain));
        g.drawText (pitch, r.getX(), r.getY() + 2, r.getWidth(), 12, juce::Justification::centred, false);
        if (labelled)
            drawVerticalText (g, label.name,
                              juce::Rectangle<int> (r.getX() + 1, r.getY() + 16, r.getWidth() - 2, h - t - 22).toFloat());
    }
    else
    {
        if (labelled)
        {
            g.setColour (juce::Colour (active ? 0xffffffff : 0xff333333));
            // The name starts 106 pixels down, below the reach of the black keys, and ends near
            // the pitch name at the foot.
            drawVerticalText (g, label.name,
                              juce::Rectangle<int> (r.getX() + 1, r.getY() + 106, r.getWidth() - 2, h - 130).toFloat());
        }
        g.setColour (juce::Colour (active ? 0xffffffff : 0xff555555));
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (pitch, r.getX(), r.getY() + h - 29, r.getWidth(), 29, juce::Justification::centred, false);
    }

    if (labelled)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the key's outline keeps the square colour bar inside the rounded bottom
        // corners.
        g.reduceClipRegion (shape);
        g.setColour (drumClassColour (label.drumClass));
        const int bar = black ? 4 : 5;
        g.fillRect (r.getX(), r.getY() + h - bar, r.getWidth(), bar);
    }
}

// Writes text from bottom to top, cut short with an ellipsis if it is too long. An area without
// width or height draws nothing.
void PianoKeyboardSelectorPanel::drawVerticalText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state (g);
    const auto centre = area.getCentre();
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    // Width and height are swapped about the same centre, so the quarter turn lays this box
    // exactly over the area: 30 by 70 becomes 70 by 30. Left-aligned text then starts at the
    // bottom.
    const juce::Rectangle<float> rotated (centre.x - area.getHeight() / 2.0f, centre.y - area.getWidth() / 2.0f,
                                          area.getHeight(), area.getWidth());
    g.drawText (text, rotated, juce::Justification::centredLeft, true);
}

void PianoKeyboardSelectorPanel::paintMinimap (juce::Graphics& g)
{
    const auto left = (float) minimapLeft();
    const juce::Rectangle<float> map (left, 5.0f, (float) minimapWidth, 30.0f);
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle (map, 3.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (map, 3.0f, 1.0f);

    for (int n = 0; n < keyboardNoteCount; ++n)
    {
        const auto& label = keyLabels[(size_t) n];
        g.setColour (label.name.isNotEmpty() ? drumClassColour (label.drumClass) : juce::Colour (0xff2c2c2c));
        const auto x = left + minimapWhiteKey * (float) whiteKeysBefore (n);
        // A black key is centred on the line between white keys, as in keyBounds: 3.44 is half of
        // 6.88.
        if (isBlackKey (n))
            g.fillRect (x - 3.44f, 8.0f, 6.88f, 11.0f);
        else
            g.fillRect (x, 21.0f, 10.466666f, 12.0f);
    }

    if (isKeyboardNote (currentNote))
    {
        g.setColour (juce::Colour (0xffffffff));
        g.fillRect (left + minimapWhiteKey * (float) whiteKeysBefore (currentNote) + 5.733333f - 1.0f, 5.0f, 2.0f, 30.0f);
    }

    // Marks the visible part of the keyboard: scrollX becomes white keys, then minimap pixels. The
    // reverse conversion is in scrollFromMinimap.
    const juce::Rectangle<float> window (left + scrollX / (float) whiteKeyWidth * minimapWhiteKey, 5.0f, 321.06665f, 30.0f);
    const bool dragging = minimapDragging == 1;
    g.setColour (juce::Colour (dragging ? 0x59ff8c00 : 0x1fff8c00));
    g.fillRect (window);
    g.setColour (juce::Colour (dragging ? 0xffffc266 : 0xffff8c00));
    g.drawRoundedRectangle (window, 3.0f, dragging ? 3.0f : 2.0f);

    g.setColour (juce::Colour (0xff808080));
    g.setFont (makeUiFont (9.0f, juce::Font::plain));
    // Labels the Cs from C-2 at note 0 to C8 at note 120, using the same octave numbers as
    // noteName.
    for (int c = 0; c < keyboardNoteCount; c += 12)
    {
        const auto cx = left + minimapWhiteKey * (float) whiteKeysBefore (c) + 5.733333f;
        g.drawText ("C" + juce::String (c / 12 - 2), juce::Rectangle<float> (cx - 12.0f, 36.0f, 24.0f, 13.0f),
                    juce::Justification::centred, false);
    }

    g.setFont (makeUiFont (14.0f, juce::Font::plain));
    for (const auto& [x, text] : { std::pair<float, const char*> { left - 30.0f, "<" }, { left + 868.0f, ">" } })
    {
        const juce::Rectangle<float> arrow (x, 5.0f, 22.0f, 30.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRoundedRectangle (arrow, 4.0f);
        g.setColour (juce::Colour (0xff555555));
        g.drawRoundedRectangle (arrow, 4.0f, 1.0f);
        g.setColour (juce::Colour (0xffd3d3d3));
        g.drawText (text, arrow, juce::Justification::centred, false);
    }
}
