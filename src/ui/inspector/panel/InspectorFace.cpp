/*
 * Paints the inspector's two forms, the full band and the one-line strip, from the file in the
 * shared context and the rectangles of a finished layout. Static helpers turn the file record into
 * text, and the paint methods only fit that text into their areas. The note range comes from the
 * picture part, the chips and tempo box are painted by their own parts, and the stars by a window
 * callback. Nothing is stored between paints, but the context's parts must be set before a file is
 * painted, because their accessors dereference the pointers.
 */
#include "ui/inspector/panel/InspectorFace.h"

#include "ui/inspector/panel/InspectorAuditionControls.h"
#include "ui/inspector/panel/InspectorPicture.h"
#include "ui/inspector/panel/InspectorStyle.h"
#include "ui/inspector/panel/InspectorTransformChips.h"
#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <cmath>

// A path ending in "Groove 01.mid" gives "Groove 01". If the path yields no name, as an empty one
// does, the record's fileName is shown as it stands.
juce::String InspectorFace::displayName (const CorvaneDatabase::FileRecord& f)
{
    const auto stem = juce::File (f.filePath).getFileNameWithoutExtension();
    return stem.isNotEmpty() ? stem : f.fileName;
}

// The order matters: the pairs keep the order in which they are set, and paintFactsRow counts on
// Range being at index 3. The translated labels must also differ, since setting an existing key
// replaces its value. Facts that the record lacks show a dash.
juce::StringPairArray InspectorFace::buildFacts (const CorvaneDatabase::FileRecord& file, const juce::String& rangeText)
{
    juce::StringPairArray facts;
    juce::String bars = "-";
    if (file.duration > 0.0)
    {
        // The cast drops the fraction: 8.5 with a signature of "4/4" reads "8 (4/4)", and 0.5
        // reads as 0.
        bars = juce::String ((juce::int64) file.duration);
        if (file.timeSignature.isNotEmpty())
            bars << " (" << file.timeSignature << ")";
    }
    facts.set (TRANS ("Bars"), bars);
    facts.set (TRANS ("Key"), file.key.isNotEmpty() ? file.key : juce::String ("-"));
    facts.set (TRANS ("Tempo"), file.tempo > 0 ? juce::String (file.tempo) : juce::String ("-"));
    facts.set (TRANS ("Range"), rangeText);
    return facts;
}

// Leaves missing facts out instead of showing a dash, to keep the line short. Key "Am", duration
// 8.5, tempo 0 and range "-" give "Am   8 bar".
juce::String InspectorFace::buildFactsLine (const CorvaneDatabase::FileRecord& file, const juce::String& rangeText)
{
    juce::StringArray parts;
    if (file.key.isNotEmpty())
        parts.add (file.key);
    if (file.duration > 0.0)
        parts.add (juce::String ((juce::int64) file.duration) + " bar");
    if (file.tempo > 0)
        parts.add (juce::String (file.tempo) + " bpm");
    if (rangeText.isNotEmpty() && rangeText != "-")
        parts.add (rangeText);
    return parts.joinIntoString ("   ");
}

void InspectorFace::paintNoFile (juce::Graphics& g, float fontHeight, juce::Rectangle<int> area, juce::Justification j) const
{
    using namespace InspectorStyle;
    g.setColour (dimText);
    g.setFont (plain (fontHeight));
    g.drawText (TRANS ("No file selected"), area, j, true);
}

//==============================================================================
void InspectorFace::paintFull (juce::Graphics& g, const InspectorLayout& l, const InspectorHover& hover) const
{
    using namespace InspectorStyle;
    const auto& shown = ctx.shown;
    // With no file on show the record is not read at all; the message takes the whole panel and
    // the bar stays unpainted.
    if (! shown.shown)
    {
        paintNoFile (g, 13.0f, ctx.panel.getLocalBounds().reduced (8), juce::Justification::centred);
        return;
    }
    // The bar's fill and the one-pixel line along its top go first, so that whatever is painted
    // later lies over them.
    g.setColour (fieldBackground);
    g.fillRect (l.bar);
    g.setColour (lineColour);
    g.fillRect (l.bar.withHeight (1));

    g.setColour (dimText);
    g.setFont (plain (11.0f));
    g.drawText (TRANS ("INSPECTOR"), l.header, juce::Justification::centredLeft);
    g.setColour (accent);
    g.setFont (bold (16.0f));
    g.drawText (displayName (shown.record), l.title, juce::Justification::centredLeft, true);
    paintFolderPath (g, l.folderRow, hover.folder);
    // Both forms show the same facts from buildFacts; only the arrangement differs.
    if (l.wide)
        paintFactsColumn (g, l.facts);
    else
        paintFactsRow (g, l.facts);
    if (ctx.callbacks.paintStars && ! l.stars.isEmpty())
        ctx.callbacks.paintStars (g, l.stars, shown.rating, 0.42f, hover.star);
    g.setColour (dimText);
    g.setFont (plain (8.0f));
    g.drawText (TRANS ("Comments").toUpperCase(), l.commentsCaption, juce::Justification::centredLeft);

    // These captions are drawn in the small font set just above for the comments caption, so a
    // font change in between would alter them too.
    if (l.showCaptions)
    {
        g.setColour (captionText);
        g.drawText (TRANS ("TRANSFORM"), l.transformCaption, juce::Justification::centredLeft);
        g.drawText (TRANS ("Play").toUpperCase(), l.playCaption, juce::Justification::centredLeft);
    }
    ctx.chips().paintFull (g, l, hover.chip);
    // Gets the whole tempo area, while placeFull narrows only the label, so the caption has room
    // inside the box.
    ctx.controls().paintTempoBox (g, l.tempo);
}

void InspectorFace::paintCollapsed (juce::Graphics& g, const CollapsedLayout& l, const InspectorHover& hover,
                                    InspectorPlayState play) const
{
    using namespace InspectorStyle;
    const auto& shown = ctx.shown;
    if (! shown.shown)
    {
        // Keeps 30 free on the left and 6 on the right: in a panel 300 wide the text runs from 30
        // to 294.
        const auto& panel = ctx.panel;
        paintNoFile (g, 11.0f, juce::Rectangle<int> (30, 4, panel.getWidth() - 36, panel.getHeight() - 8),
                     juce::Justification::centredLeft);
        return;
    }
    // The same disc as the thumbnail's gutter; it pulses while armed.
    const auto phase = (float) std::fmod ((double) juce::Time::getMillisecondCounter() / 1100.0, 1.0);
    // The phase runs from 0 to 1 every 1100 ms: a counter of 2750 gives 0.5. It is read from the
    // clock at each paint, so the pulse moves only as often as the strip is repainted. The
    // remainder is taken in double because a large counter would lose its milliseconds in a float.
    ThumbnailGutter::paintPlayDisc (g, l.playButton.toFloat(), play.playing, true, hover.play, hover.pressedPlay,
                                    play.playing, play.armed, phase);

    g.setColour (accent);
    g.setFont (bold (11.0f));
    g.drawText (displayName (shown.record), l.name, juce::Justification::centredLeft, true);
    g.setColour (brightText);
    g.setFont (plain (11.0f));
    g.drawText (buildFactsLine (shown.record, ctx.picture().getRangeText()), l.facts, juce::Justification::centredLeft, false);
    ctx.chips().paintCollapsed (g, l, hover.chip);
    if (ctx.callbacks.paintStars && ! l.stars.isEmpty())
        ctx.callbacks.paintStars (g, l.stars, shown.rating, 0.3f, hover.star);
}

// Takes rows off the top of its own copy of the area until the facts or the height run out. A
// height of 40 gives three rows of 13 and a last one of 1.
void InspectorFace::paintFactsColumn (juce::Graphics& g, juce::Rectangle<int> area) const
{
    using namespace InspectorStyle;
    const auto facts = buildFacts (ctx.shown.record, ctx.picture().getRangeText());
    const int labelW = std::min (area.getWidth(), 42);
    g.setFont (plain (11.0f));
    for (int i = 0; i < facts.size() && ! area.isEmpty(); ++i)
    {
        auto row = area.removeFromTop (std::min (13, area.getHeight()));
        g.setColour (dimText);
        g.drawText (facts.getAllKeys()[i], row.removeFromLeft (labelW), juce::Justification::centredLeft);
        g.setColour (brightText);
        g.drawText (facts.getAllValues()[i], row, juce::Justification::centredLeft, true);
    }
}

// Measures all facts first, then draws from the left as many as fit whole.
void InspectorFace::paintFactsRow (juce::Graphics& g, juce::Rectangle<int> area) const
{
    using namespace InspectorStyle;
    const auto facts = buildFacts (ctx.shown.record, ctx.picture().getRangeText());
    const auto font = plain (11.0f);
    auto labels = facts.getAllKeys();
    const auto values = facts.getAllValues();
    int needed = 0;
    // The 11 is the gap of 6 between label and value plus the 5 after the value, and must match
    // the step of x below.
    for (int i = 0; i < facts.size(); ++i)
        needed += textWidth (font, labels[i]) + textWidth (font, values[i]) + 11;
    // Only the range label is shortened, "Range" to "Ran."; index 3 is its place in buildFacts.
    if (needed > area.getWidth())
        labels.set (3, labels[3].substring (0, 3) + ".");

    const int h = std::min (18, area.getHeight());
    int x = area.getX();
    // Centres the line: an area 30 high gets a line of 18 that starts 6 down.
    const int y = area.getY() + (area.getHeight() - h) / 2;
    g.setFont (font);
    for (int i = 0; i < facts.size(); ++i)
    {
        const int lw = textWidth (font, labels[i]), vw = textWidth (font, values[i]);
        // The first fact that does not fit ends the row, so no value is cut in half. The gap after
        // the value is not counted, as nothing need follow it.
        if (x + lw + 6 + vw > area.getRight())
            break;
        g.setColour (dimText);
        g.drawText (labels[i], x, y, lw, h, juce::Justification::centredLeft);
        g.setColour (brightText);
        g.drawText (values[i], x + lw + 6, y, vw, h, juce::Justification::centredLeft);
        x += lw + vw + 6 + 5;
    }
}

// Shows up to three folders nearest the file, outermost first, behind a small folder glyph. A file
// directly in a root has no names to show and gets the glyph alone.
void InspectorFace::paintFolderPath (juce::Graphics& g, juce::Rectangle<int> area, bool hovered) const
{
    using namespace InspectorStyle;
    const auto& path = ctx.shown.record.filePath;
    if (path.isEmpty() || area.isEmpty())
        return;
    juce::StringArray names;
    // Walks upwards from the file's folder and inserts each name at the front, so /a/b/c/d/x.mid
    // gives b, c, d. A root directory is its own parent, which ends the walk before three names
    // are found.
    for (auto dir = juce::File (path).getParentDirectory(); names.size() < 3; dir = dir.getParentDirectory())
    {
        if (dir.getFileName().isEmpty() || dir == dir.getParentDirectory())
            break;
        names.insert (0, dir.getFileName());
    }
    const auto colour = hovered ? accent : dimText;
    g.setColour (colour);
    auto glyphSlot = area.removeFromLeft (12);
    const auto glyph = juce::Rectangle<float> (11.0f, 10.0f).withCentre (glyphSlot.toFloat().getCentre());
    juce::Path folder;
    // The outline starts at the bottom left; the step down by 2 near the top forms the folder's
    // tab.
    folder.startNewSubPath (glyph.getX(), glyph.getBottom());
    folder.lineTo (glyph.getX(), glyph.getY());
    folder.lineTo (glyph.getX() + 4.0f, glyph.getY());
    folder.lineTo (glyph.getX() + 5.0f, glyph.getY() + 2.0f);
    folder.lineTo (glyph.getRight(), glyph.getY() + 2.0f);
    folder.lineTo (glyph.getRight(), glyph.getBottom());
    folder.closeSubPath();
    g.strokePath (folder, juce::PathStrokeType (1.0f));
    area.removeFromLeft (4);

    const auto font = plain (11.0f);
    const juce::String sep (" / ");
    // Measures the names as they are at the time of the call, so each removal below is taken into
    // account. There is one separator fewer than names.
    auto total = [&] {
        int w = 0;
        for (auto& n : names)
            w += textWidth (font, n);
        return w + textWidth (font, sep) * (names.size() - 1);
    };
    // Drops the outermost folder first and always keeps the last one. With names 40, 50 and 30
    // wide, separators of 10 and an area of 100, the total of 140 falls to 90 after one removal.
    while (names.size() > 1 && total() > area.getWidth())
        names.remove (0);
    g.setFont (font);
    for (int i = 0; i < names.size(); ++i)
    {
        // The file's own folder gets all the width that is left, is shortened with an ellipsis if
        // that is too little, and stands out in a lighter colour unless the path is hovered.
        if (i == names.size() - 1)
        {
            g.setColour (hovered ? accent : juce::Colour (0xffb5b5b5));
            g.drawText (names[i], area, juce::Justification::centredLeft, true);
            break;
        }
        g.setColour (colour);
        const int w = textWidth (font, names[i]);
        g.drawText (names[i], area.removeFromLeft (w), juce::Justification::centredLeft, true);
        g.drawText (sep, area.removeFromLeft (textWidth (font, sep)), juce::Justification::centredLeft);
    }
}
