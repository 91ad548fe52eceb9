/*
 * Turns stored ids, action numbers and file rows into display text, and draws the rating stars.
 * The functions keep no changing state and can be called in any order. Two of them look a value up
 * in a table and fall back to the value itself, so an unknown id or type stays visible. The star
 * painter settles the hover state first and then draws five equal-height cells from left to right.
 */
#include "ui/browser/formatting/SharedPanelTexts.h"

#include "analysis/roles/SongTypeList.h"
#include "library/database/rules/FileTypeTable.h"

#include <algorithm>

juce::String algorithmShortName (const juce::String& algorithmId)
{
    static const std::pair<const char*, const char*> names[] = {
        { "melodyvariationy", "MelodyVariationY" },
        { "melodyvariationmarkov", "MelodyVariationMarkov" },
        { "bassfromchord", "BassFromChord" },
        { "drum_mutation", "DrumMut" },
        { "chordmelodyshuffle", "ChordMelodyShuffle" },
        { "shrinkexpand", "ShrinkExpand" },
        { "motifextractor", "MotifExtract" },
        { "melody_ai_attention", "AIAttentionMelody" },
        { "melody_ai_chords", "AIChordsMelody" },
        { "drums_ai", "AIDrums" },
        { "trio_ai", "AITrio" },
    };
    for (const auto& [id, shortName] : names)
        if (algorithmId == id)
            return shortName;
    return algorithmId;
}

juce::String describeMappingAction (int action, int row, int column)
{
    // The numbers are the stored action values, so renumbering a case changes what existing
    // mappings show. Actions from 5 up ignore row and column.
    switch (action)
    {
        case 0: return "Stack cell [" + juce::String (row) + "," + juce::String (column) + "]";
        case 1: return "Stack column " + juce::String (column);
        case 2: return "Stack row " + juce::String (row) + " mute";
        case 3: return "Stack row " + juce::String (row) + " solo";
        case 4: return "Stack column " + juce::String (column) + " fill";
        case 5: return "Stack stop";
        case 6: return "Prev File";
        case 7: return "Next File";
        case 8: return "Random File";
        case 9: return "Play / Stop";
        case 10: return juce::translate ("Octave Down");
        case 11: return juce::translate ("Octave Up");
        case 12: return juce::translate ("Semitone Down");
        case 13: return juce::translate ("Semitone Up");
        default: return {};
    }
}

juce::String formatFileTypesForDisplay (const CorvaneDatabase::BrowseRow& row)
{
    const auto types = addSongTagIfSong (row.classification, row.trackCount, row.isDrum, row.duration, row.tempo);

    juce::StringArray names;
    for (const auto& token : juce::StringArray::fromTokens (types, ";", {}))
    {
        const auto name = token.trim();
        // A doubled or trailing ";" yields empty tokens; skipping them keeps stray commas out and
        // lets a row of nothing but separators end as "-".
        if (name.isEmpty())
            continue;

        // Ignoring case, so a type written "Chord" still shows by its display name.
        const auto& table = getFileTypeTable();
        const auto known = std::find_if (table.begin(), table.end(),
                                         [&name] (const FileTypeInfo& type) { return type.id.equalsIgnoreCase (name); });
        names.add (known != table.end() ? known->displayName : name);
    }
    return names.isEmpty() ? juce::String ("-") : names.joinIntoString (", ");
}

void paintRatingStars (juce::Graphics& g, juce::Rectangle<int> area, int rating, juce::Colour outlineColour, float scale,
                       int hoverIndex)
{
    rating = juce::jlimit (0, 5, rating);
    const int innerX = area.getX() + 2;
    const int innerY = area.getY() + 2;
    const int innerW = area.getWidth() < 5 ? 0 : area.getWidth() - 4;
    const int innerH = area.getHeight() < 5 ? 0 : area.getHeight() - 4;
    // An area up to 8 pixels wide or under 5 high draws nothing.
    if (innerW <= 4 || area.getHeight() < 5)
        return;

    const int hh = std::max (0, innerH - 4);
    const float cy = (float) innerY + 2.0f + (float) hh / 2.0f;

    int filled = rating;
    int goldOutlineIndex = -1;
    // Hovering the star that equals the rating fills none and outlines that star in gold: rating 3
    // with hoverIndex 2. Otherwise the fill follows the pointer: rating 2 with hoverIndex 3 fills
    // four stars, two solid and two translucent, while rating 4 with hoverIndex 1 fills only two.
    if (hoverIndex >= 0)
    {
        if (rating == hoverIndex + 1)
        {
            filled = 0;
            goldOutlineIndex = hoverIndex;
        }
        else
        {
            filled = hoverIndex + 1;
        }
    }

    const juce::Colour gold (0xffffd700u);
    // Keeps about 71% of each channel's distance to white, so 0 becomes 72 and 255 stays 255.
    auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0 - (255.0 - c) * 0.714286); };
    const auto hoverOutline = juce::Colour (lighten (outlineColour.getRed()), lighten (outlineColour.getGreen()),
                                            lighten (outlineColour.getBlue()), outlineColour.getAlpha());

    for (int i = 0; i < 5; ++i)
    {
        const int left = innerX + (i * innerW) / 5;
        // Subtracting the rounded edges spreads the remainder without gaps: an inner width of 52
        // gives cells of 10, 10, 11, 10 and 11 pixels.
        const int cellW = ((i + 1) * innerW) / 5 - (i * innerW) / 5;
        const int o = std::max (0, cellW - 4);
        const float cx = (float) left + 2.0f + (float) o / 2.0f;
        // scale multiplies the full smaller side, not half of it, so 0.5 makes the star's outer
        // circle just fit the cell's inner box and larger values reach past it.
        const float r = (float) std::min (hh, o) * scale;

        juce::Path star;
        for (int j = 0; j < 10; ++j)
        {
            // Ten points 36 degrees apart alternate between tip and notch. The quarter turn
            // subtracted puts the first tip at the top, since y grows downwards.
            const float angle = (float) j * juce::MathConstants<float>::pi / 5.0f - juce::MathConstants<float>::halfPi;
            const float radius = (j % 2 == 0) ? r : 0.4f * r;
            const juce::Point<float> p (cx + radius * std::cos (angle), cy + radius * std::sin (angle));
            if (j == 0)
                star.startNewSubPath (p);
            else
                star.lineTo (p);
        }
        star.closeSubPath();

        if (i < filled)
        {
            // Filled stars past the rating exist only while hovering, so the translucent gold
            // marks what the hovered star would add.
            g.setColour (i < rating ? gold : juce::Colour (0x73ffd700u));
            g.fillPath (star);
        }
        else
        {
            g.setColour (i == goldOutlineIndex ? gold : (hoverIndex >= 0 ? hoverOutline : outlineColour));
            g.strokePath (star, juce::PathStrokeType (1.0f));
        }
    }
}

juce::Font sectionTitleFont()
{
    // The kerning factor is relative to the font height, so 0.08 at 12 px adds roughly one pixel
    // between letters.
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::bold).withExtraKerningFactor (0.08f);
}
