// The Chord Fit panel's list of recent references: up to five rows of file
// names (the full path as tooltip) on a dark rounded card.

#include "ui/harmony/chordfit/ChordFitPanel.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

ChordFitPanel::RecentDropdown::RecentRow::RecentRow() : juce::Button ({})
{
    // Set once here because a row lives as long as the list; setItems changes just its text,
    // tooltip, handler and visibility.
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The face is 2 px smaller than the button both ways, so the 1 px drop of a pressed row stays
// inside it: a 36 px row paints 1 to 35 at rest and 2 to 36 while held down.
void ChordFitPanel::RecentDropdown::RecentRow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    // Keyboard focus lights a row like the mouse does, so a row reached by keyboard can be told
    // apart. A disabled row stays unlit.
    const bool lit = enabled && (highlighted || down || hasKeyboardFocus (true));
    const float offset = down && enabled ? 2.0f : 1.0f;
    const juce::Rectangle<float> face (1.0f, offset, std::max (0.0f, (float) getWidth() - 2.0f),
                                       std::max (0.0f, (float) getHeight() - 2.0f));
    g.setColour (juce::Colour (lit ? 0xff292929 : 0xff141414));
    g.fillRoundedRectangle (face, 8.0f);

    const auto edge = face.translated (0.5f, 0.5f).withSizeKeepingCentre (std::max (0.0f, face.getWidth() - 1.0f),
                                                                          std::max (0.0f, face.getHeight() - 1.0f));
    if (lit)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (edge, 8.0f, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a3a3a).withMultipliedAlpha (enabled ? 0.85f : 0.45f));
        g.drawRoundedRectangle (edge, 8.0f, 1.0f);
    }

    g.setColour (juce::Colour (enabled ? 0xffe8e8e8 : 0xff8a8a8a));
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    // The 12 px margins do not follow the pressed face, so the name stands still; a name too long
    // for the row ends in an ellipsis.
    g.drawText (getButtonText(), juce::Rectangle<int> (12, 0, std::max (0, getWidth() - 24), getHeight()),
                juce::Justification::centredLeft, true);
}

//==============================================================================
ChordFitPanel::RecentDropdown::RecentDropdown()
{
    // The rows are children from the start, and setItems shows or hides them, so none is created
    // or deleted while a click is being handled.
    for (auto& row : rows)
        addAndMakeVisible (row);
}

ChordFitPanel::RecentDropdown::~RecentDropdown() = default;

// With two paths, rows 0 and 1 are filled and the others hidden. Paths beyond the last row stay in
// items but get no row.
void ChordFitPanel::RecentDropdown::setItems (const juce::StringArray& paths)
{
    items = paths;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto& row = rows[(size_t) i];
        row.setVisible (i < items.size());
        if (i >= items.size())
        {
            // Drops the path captured by the earlier handler along with it, so a hidden row cannot
            // pick an entry that has left the list.
            row.onClick = nullptr;
            continue;
        }
        const auto path = items[i];
        // "/a/b/song.mid" shows as "song.mid"; a path without a slash is shown whole.
        row.setButtonText (path.fromLastOccurrenceOf ("/", false, false));
        row.setTooltip (path);
        row.onClick = [this, path] {
            // The pick can hand the rows new items, which replaces this very
            // function: only locals are used after it.
            auto* dropdown = this;
            const auto picked = path;
            if (dropdown->onPick)
                dropdown->onPick (picked);
            // The list closes after a pick even when no onPick is set.
            dropdown->setVisible (false);
        };
    }
    resized();
    repaint();
}

void ChordFitPanel::RecentDropdown::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);
}

void ChordFitPanel::RecentDropdown::resized()
{
    // Rows of 36 with 6 between; they shrink when the height runs out.
    auto area = getLocalBounds().withTrimmedLeft (6).withTrimmedRight (6).withTrimmedTop (6);
    for (auto& row : rows)
    {
        // removeFromTop gives at most what is left. At a height of 100 the area holds 94: two rows
        // and their gaps take 84, the third row gets 10 and the rest are empty.
        row.setBounds (area.removeFromTop (36));
        area.removeFromTop (6);
    }
}
