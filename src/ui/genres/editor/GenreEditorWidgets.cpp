/*
 * Draws the small parts of the genre editor and turns clicks on them into callbacks. The swatch
 * and the two kinds of chip hold only what they show; a click calls onClick or onRemove if one is
 * set, and the owner does the actual change. The chips test the click's x against their right end,
 * so the drawn cross and that test have to be kept in step. The preview only paints its rows, or
 * its empty text when there are none, and relies on its owner for a height that fits them.
 */
#include "ui/genres/editor/GenreEditorWidgets.h"

#include "ui/widgets/painters/EditorFormatting.h"

// Paths of up to 45 characters are returned unchanged; longer ones keep only the last two folders,
// so a long path ending in /Jazz/Bebop becomes ".../Jazz/Bebop/".
juce::String shortPinnedFolderLabel (const juce::String& folderPath)
{
    if (folderPath.length() <= 45)
        return folderPath;
    // Only '/' separates folders: a backslash belongs to the folder's name.
    auto path = folderPath;
    // With a trailing slash left on, the name after the last slash would be empty.
    while (path.length() > 1 && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);
    const auto cut = path.lastIndexOfChar ('/');
    const auto name = path.substring (cut + 1);
    // A folder directly under the root has its slash at 0 and one without a slash gives -1; both
    // leave the parent empty and yield ".../Name/".
    const auto parentPath = cut > 0 ? path.substring (0, cut) : juce::String();
    const auto parent = parentPath.substring (parentPath.lastIndexOfChar ('/') + 1);
    return parent.isEmpty() ? ".../" + name + "/" : ".../" + parent + "/" + name + "/";
}

//==============================================================================
void GenreColorSwatch::paint (juce::Graphics& g)
{
    // The inset of 1 px leaves room for the selection outline, whose 2 px stroke is centred on the
    // edge of this area and would otherwise be cut.
    const auto area = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                              (float) juce::jmax (0, getHeight() - 2));
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (area, 3.0f);
    if (selected)
    {
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (area, 3.0f, 2.0f);
    }
}

void GenreColorSwatch::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick (colour);
}

//==============================================================================
void GenreKeywordChip::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (bounds, 10.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds, 10.0f, 1.0f);

    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (0xffd3d3d3));
    // The text may run up to the cross.
    const auto c = juce::jmin (w, 18);
    // A chip 64 px wide gives the text 64 - 8 - 18 = 38 px and puts the cross in the 10 px from
    // 50. A chip narrower than 18 px has no room for text.
    g.drawText (keyword, 8, 2, juce::jmax (0, w - 8 - c), juce::jmax (0, h - 4), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff5a5a5a));
    g.drawText ("x", w - c + 4, 4, juce::jmax (0, c - 8), juce::jmax (0, h - 8), juce::Justification::centred, false);
}

void GenreKeywordChip::mouseDown (const juce::MouseEvent& e)
{
    // The same 18 px as in paint() count as the cross, over the full height; clicks on the text do
    // nothing.
    if (e.x > getWidth() - 18 && onRemove)
        onRemove();
}

//==============================================================================
void GenrePinnedFolderChip::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xff1e2a1e));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (juce::Colour (0xff2a3a2a));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1), 4.0f, 1.0f);

    // A folder glyph: the body, and over its left part a tab rounded on top.
    const auto top = (float) h / 2.0f - 5.0f;
    juce::Path glyph;
    // The glyph is 10 px tall in all, and top places it so that it is centred on the chip's
    // height.
    glyph.addRoundedRectangle (6.0f, top + 2.5f, 12.0f, 7.5f, 1.5f);
    glyph.addRoundedRectangle (6.0f, top, 6.0f, 4.0f, 1.5f, 1.5f, true, true, false, false);
    g.setColour (juce::Colour (0xffff8c00));
    g.fillPath (glyph);

    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (0xffe0e0e0));
    // The 44 px are the 24 before the text and the 20 that the cross takes at the right.
    g.drawText (shortPinnedFolderLabel (folderPath), 24, 0, juce::jmax (0, w - 44), h, juce::Justification::centredLeft,
                true);

    g.setFont (juce::Font (14.0f));
    g.setColour (juce::Colour (0xff808080));
    g.drawText ("x", w - 20, 0, 16, h, juce::Justification::centred, false);
}

void GenrePinnedFolderChip::mouseDown (const juce::MouseEvent& e)
{
    // The clickable strip is 4 px wider than the cross's 20 px, so a near miss still removes the
    // folder.
    if (e.x > getWidth() - 24 && onRemove)
        onRemove();
}

//==============================================================================
void GenreMatchingFoldersPreview::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    if (rows.empty())
    {
        if (emptyText.isNotEmpty())
        {
            // One line per line of the text, each cut with an ellipsis when too long.
            const juce::Font font (12.0f);
            // Rounded up so that whole-pixel lines do not cut the font's descenders.
            const auto lineH = (int) std::ceil (font.getHeight());
            g.setFont (font);
            g.setColour (juce::Colour (0xffb0b0b0));
            auto y = 6;
            for (const auto& line : juce::StringArray::fromLines (emptyText))
            {
                // The last line may be lower than the rest, and the loop ends once nothing is left
                // above the 6 px bottom margin.
                const auto lineBox = juce::jmin (lineH, h - 6 - y);
                if (lineBox <= 0)
                    break;
                g.drawText (line, 8, y, juce::jmax (0, w - 16), lineBox, juce::Justification::topLeft, true);
                y += lineH;
            }
        }
        return;
    }

    int y = 6;
    // The height still free between the 6 px margins. With h = 60 it is 48, so the rows get 18, 18
    // and 12 px and any further ones 0.
    int left = juce::jmax (0, h - 12);
    for (const auto& row : rows)
    {
        const auto rowH = juce::jmin (left, 18);
        left -= rowH;
        if (rowH > 0)
        {
            // A row cut by the bottom edge shows only the part that fits.
            juce::Graphics::ScopedSaveState clip (g);
            // The saved state ends with this block, so the clip applies to one row and does not
            // narrow the next.
            g.reduceClipRegion (0, y, w, rowH);
            g.setFont (juce::Font (12.0f));
            g.setColour (juce::Colour (0xffb0b0b0));
            g.drawText (row.text, 8, y, juce::jmax (0, w - 86), rowH, juce::Justification::centredLeft, true);
            g.setFont (juce::Font (12.0f, juce::Font::bold));
            g.setColour (juce::Colours::white);
            // The count's box is at most 70 px wide and starts at w - 78, where the text's box
            // ends, so the two do not overlap.
            g.drawText (countedText (row.fileCount, TRANS ("NUM file"), TRANS ("NUM files"), "NUM"),
                        w - 78, y,
                        juce::jmax (0, juce::jmin (w - 16, 70)), rowH, juce::Justification::centredRight, false);
        }
        y += rowH;
    }
}
