/*
 * Lays out, paints and handles a row of tabs that it does not own: count, titles, badges and the
 * active index are asked from callbacks whenever they are needed. getTabBounds turns them into
 * rectangles and caches these under a LayoutKey, and painting, hovering, clicking and dragging all
 * use the same rectangles. A press on a tab is only remembered in pressedIndex, a drag sets
 * dropIndex, and mouseUp decides between a click and a move. The strip reports what was asked for
 * and leaves changing the tabs to its owner.
 */
#include "ui/inspector/strips/BrowseTabStrip.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
constexpr int addButtonWidth = 26;
constexpr int minTabWidth = 64;

juce::Font tabFont (bool bold) { return makeUiFont (11.0f, bold ? juce::Font::bold : juce::Font::plain); }
} // namespace

bool BrowseTabStrip::LayoutKey::operator== (const LayoutKey& other) const
{
    // Whatever affects a tab's rectangle has to be compared here, or getTabBounds would return an
    // outdated layout.
    return usableWidth == other.usableWidth && height == other.height && active == other.active && titles == other.titles
        && badges == other.badges;
}

BrowseTabStrip::BrowseTabStrip() { setOpaque (true); }

// A missing callback or a negative count means no tabs.
int BrowseTabStrip::numTabs() const { return getNumTabs ? juce::jmax (0, getNumTabs()) : 0; }

int BrowseTabStrip::activeTab() const
{
    const int count = numTabs();
    const int active = getActiveTab ? getActiveTab() : 0;
    // An index past the end becomes the last tab. With no tabs the result is 0, which is then not
    // a valid index.
    return count == 0 ? 0 : juce::jlimit (0, count - 1, active);
}

// Returns a reference to the cache, which a later call may rebuild. Code that holds on to the
// rectangles across other calls should copy them, as paint and mouseDown do.
const std::vector<juce::Rectangle<int>>& BrowseTabStrip::getTabBounds()
{
    const int count = numTabs();
    LayoutKey key;
    // Keeps room for the add button and 4 px of margin: a width of 400 leaves 370. A strip
    // narrower than that gives 0, not a negative width.
    key.usableWidth = juce::jmax (getWidth() - juce::jmin (getWidth(), addButtonWidth) - 4, 0);
    key.height = juce::jmax (getHeight(), 0);
    key.active = activeTab();
    for (int i = 0; i < count; ++i)
    {
        // Titles and badges are fetched on each call, even when the cache then proves valid.
        key.titles.add (getTabTitle ? getTabTitle (i) : juce::String());
        key.badges.add (getTabBadge ? getTabBadge (i) : juce::String());
    }
    if (key == cachedKey && (int) cachedTabs.size() == count)
        return cachedTabs;

    const int usable = key.usableWidth;
    std::vector<int> widths;
    int total = 0;
    for (int i = 0; i < count; ++i)
    {
        // The extra width mirrors the text limits in paint: 10 px on each side for a lone tab, or
        // 10 px on the left and 27 px on the right where a close cross fits. Measuring in bold
        // keeps the text's share the same when a tab becomes active.
        int width = (count == 1 ? 20 : 37) + textWidthCeil (tabFont (true), key.titles[i]);
        // The 20 px are the pill's 14 px of padding and the 6 px gap before it.
        if (key.badges[i].isNotEmpty())
            width += (int) tabFont (true).getStringWidthFloat (key.badges[i]) + 20;
        width = juce::jlimit (minTabWidth, i == key.active ? 230 : 170, width);
        widths.push_back (width);
        total += width;
    }
    // If the tabs and their 2 px gaps do not fit, all get the same width. Five tabs of 90 px in
    // 370 need 458, so each becomes 370 / 5 = 74.
    if (count > 0 && usable < total + 2 * (count - 1))
        std::fill (widths.begin(), widths.end(), juce::jmax (minTabWidth, usable / count));

    cachedTabs.clear();
    int x = 2;
    for (int i = 0; i < count; ++i)
    {
        // The gaps are not part of that division, so the last tab is cut at the edge: in the same
        // example it starts at 306 and ends at 372.
        const int right = juce::jmin (x + widths[(size_t) i], usable + 2);
        if (right > x)
            cachedTabs.emplace_back (x, 3, right - x, key.height - 3);
        else
            cachedTabs.emplace_back();
        // A tab without room keeps an empty rectangle, so positions in the list still match tab
        // indices. With 370 usable and eight tabs of 64 px, the seventh would start at 398 and
        // stays empty.
        x += widths[(size_t) i] + 2;
    }
    cachedKey = std::move (key);
    return cachedTabs;
}

juce::Rectangle<int> BrowseTabStrip::getAddButtonBounds()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    const auto& tabs = getTabBounds();
    int lastRight = -1;
    for (const auto& tab : tabs)
        if (! tab.isEmpty())
            lastRight = juce::jmax (lastRight, tab.getRight());
    // Follows the last visible tab by 2 px but stays inside the strip. With no visible tab it sits
    // at 2.
    const int x = lastRight < 0 ? 2 : juce::jlimit (0, juce::jmax (0, getWidth() - addButtonWidth), lastRight + 2);
    return { x, 0, addButtonWidth, getHeight() };
}

juce::Rectangle<int> BrowseTabStrip::getCloseArea (int index)
{
    const auto& tabs = getTabBounds();
    // A lone tab has no close area and so cannot be closed from here.
    if (tabs.size() < 2 || index < 0 || index >= (int) tabs.size())
        return {};
    const auto& tab = tabs[(size_t) index];
    // The intersection matters for a tab cut at the edge, which can be narrower than the 24 px
    // counted back from its right side.
    return juce::Rectangle<int> (tab.getRight() - 24, tab.getY(), 14, tab.getHeight()).getIntersection (tab);
}

//==============================================================================
juce::Path BrowseTabStrip::roundedTopShape (juce::Rectangle<float> tab) const
{
    juce::Path shape;
    // The radius shrinks with a tab narrower than 8 px so the corners do not overlap.
    const float radiusX = juce::jmin (tab.getWidth() / 2.0f, 4.0f);
    const float radiusY = juce::jmin (tab.getHeight() / 2.0f, 4.0f);
    shape.addRoundedRectangle (tab.getX(), tab.getY(), tab.getWidth(), tab.getHeight(), radiusX, radiusY, true, true, false, false);
    return shape;
}

void BrowseTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    // A copy, because getCloseArea and getAddButtonBounds below call getTabBounds again.
    const auto tabs = getTabBounds();
    const int count = (int) tabs.size();
    const int active = activeTab();

    for (int i = 0; i < count; ++i)
    {
        const auto tab = tabs[(size_t) i];
        if (tab.isEmpty())
            continue;
        const auto shape = roundedTopShape (tab.toFloat());
        if (i == active)
        {
            // The tab reaches the strip's last row, so this fill also covers the base line beneath
            // it.
            g.setColour (juce::Colour (0xff1a1a1a));
            g.fillPath (shape);
            {
                // The outline's bottom edge stays open: the tab joins the list.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (tab);
                g.setColour (juce::Colour (0xff3a3a3a));
                // Moved by half a pixel, the bottom line falls just below the tab, where the clip
                // cuts it off.
                g.strokePath (roundedTopShape (tab.toFloat().translated (0.5f, 0.5f)), juce::PathStrokeType (1.0f));
            }
            juce::Graphics::ScopedSaveState state (g);
            // Clipping to the shape rounds the ends of the accent bar with the tab's corners.
            g.reduceClipRegion (shape);
            g.setColour (juce::Colour (0xffff8c00));
            g.fillRect (tab.getX(), tab.getY(), tab.getWidth(), 2);
        }
        else if (i == hoverIndex)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
            g.fillPath (shape);
        }
        else if (i > 0 && i - 1 != active && i - 1 != hoverIndex)
        {
            // A divider stands only between two plain tabs. Next to the active or hovered one its
            // own shape marks the edge.
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillRect (tab.getX() - 1, tab.getY() + 6, 1, juce::jmax (0, tab.getHeight() - 14));
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const auto tab = tabs[(size_t) i];
        if (tab.isEmpty())
            continue;
        const bool isActive = i == active;
        const auto closeArea = getCloseArea (i);
        const int textStart = tab.getX() + 10;
        const int textEnd = closeArea.isEmpty() ? textStart + tab.getWidth() - 20 : closeArea.getX() - 3;
        const auto title = getTabTitle ? getTabTitle (i) : juce::String();
        const auto badge = getTabBadge ? getTabBadge (i) : juce::String();
        const auto font = tabFont (isActive);

        int titleEnd = textEnd;
        if (badge.isNotEmpty())
        {
            const int pillWidth = textWidthCeil (tabFont (true), badge) + 14;
            // The pill follows the title by 6 px and moves left when the title is long. With the
            // text from 12 to 120, a title of 100 and a pill of 30, it starts at min(118, 90) = 90
            // and the title ends at 84.
            const int pillX = juce::jmax (textStart, juce::jmin (textStart + textWidthCeil (font, title) + 6, textEnd - pillWidth));
            const juce::Rectangle<int> pill (pillX, tab.getCentreY() - 7, pillWidth, 14);
            titleEnd = juce::jmin (textEnd, pill.getX() - 6);
            g.setColour (juce::Colour (0x29ff8c00));
            g.fillRoundedRectangle (pill.toFloat(), 4.0f);
            g.setColour (juce::Colour (0xa6ff8c00));
            g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 4.0f, 1.0f);
            g.setFont (tabFont (true));
            g.setColour (juce::Colour (0xffff8c00));
            g.drawText (badge, pill, juce::Justification::centred, false);
        }

        g.setFont (font);
        g.setColour (juce::Colour (isActive ? 0xffe8e8e8 : 0xff8a8a8a));
        g.drawText (title, juce::Rectangle<int> (textStart, tab.getY(), juce::jmax (0, titleEnd - textStart), tab.getHeight()),
                    juce::Justification::centredLeft, true);

        if (! closeArea.isEmpty() && (isActive || i == hoverIndex))
        {
            const auto c = closeArea.toFloat().getCentre();
            g.setColour (juce::Colour (isActive ? 0xffe8e8e8 : 0xff8a8a8a));
            g.drawLine (c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f, 1.2f);
            g.drawLine (c.x - 3.0f, c.y + 3.0f, c.x + 3.0f, c.y - 3.0f, 1.2f);
        }
    }

    // The count is tested again because the tabs may have become fewer since the press.
    if (pressedIndex >= 0 && pressedIndex < count && dropIndex >= 0)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        g.fillRect (tabs[(size_t) pressedIndex]);
        const int usable = juce::jmax (getWidth() - juce::jmin (getWidth(), addButtonWidth) - 4, 0);
        // A dropIndex equal to the count means behind the last tab, so the line goes to that tab's
        // right edge.
        int lineX = dropIndex < count ? tabs[(size_t) dropIndex].getX() : (count > 0 ? tabs.back().getRight() : 2);
        lineX = juce::jlimit (2, juce::jmax (2, usable + 2), lineX);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (lineX - 1, 0, 2, getHeight());
    }

    const auto add = getAddButtonBounds().toFloat().getCentre();
    g.setColour (juce::Colour (addHover ? 0xffe8e8e8 : 0xff8a8a8a));
    g.drawLine (add.x - 4.0f, add.y, add.x + 4.0f, add.y, 1.4f);
    g.drawLine (add.x, add.y - 4.0f, add.x, add.y + 4.0f, 1.4f);
}

//==============================================================================
void BrowseTabStrip::updateHover (juce::Point<int> position)
{
    int hover = -1;
    const auto& tabs = getTabBounds();
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (tabs[(size_t) i].contains (position))
        {
            hover = i;
            break;
        }
    const bool overAdd = getAddButtonBounds().contains (position);
    // Repaints only on a change, as this runs for every mouse move.
    if (hover != hoverIndex || overAdd != addHover)
    {
        hoverIndex = hover;
        addHover = overAdd;
        repaint();
    }
}

void BrowseTabStrip::mouseMove (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void BrowseTabStrip::mouseEnter (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void BrowseTabStrip::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1 || addHover)
    {
        hoverIndex = -1;
        addHover = false;
        repaint();
    }
}

void BrowseTabStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (getAddButtonBounds().contains (p))
    {
        if (onAddTab)
            onAddTab();
        return;
    }
    const auto tabs = getTabBounds();
    // The close areas are tested before the tabs because each lies inside its tab. Otherwise a
    // click on the cross would count as a press.
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (getCloseArea (i).contains (p))
        {
            if (onTabClosed)
                onTabClosed (i);
            // Leaves at once, since the callback may have changed the tabs the loop is counting.
            return;
        }
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (tabs[(size_t) i].contains (p))
        {
            pressedIndex = i;
            return;
        }
}

void BrowseTabStrip::mouseDrag (const juce::MouseEvent& e)
{
    // Below 5 px dropIndex stays -1, so a slightly shaky click is still a click.
    if (pressedIndex < 0 || e.getDistanceFromDragStart() < 5)
        return;
    const auto& tabs = getTabBounds();
    int insertion = (int) tabs.size();
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (tabs[(size_t) i].getX() + tabs[(size_t) i].getWidth() / 2 > e.x)
        {
            insertion = i;
            break;
        }
    dropIndex = insertion;
    repaint();
}

void BrowseTabStrip::mouseUp (const juce::MouseEvent&)
{
    if (pressedIndex < 0)
        return;
    const int from = pressedIndex, insertion = dropIndex;
    pressedIndex = -1;
    dropIndex = -1;
    repaint();
    // The callbacks may change the tabs: the gesture is over before they run.
    if (insertion >= 0 && insertion - (insertion > from ? 1 : 0) != from)
    {
        if (onTabMoved)
            onTabMoved (from, insertion);
    }
    else if (onTabClicked)
    {
        onTabClicked (from);
    }
}
