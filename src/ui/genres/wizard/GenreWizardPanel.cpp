/*
 * Shows the wizard's cards in a scrolling viewport, with a coverage bar and two buttons below it.
 * setScanResults fills entries and picks the threshold, from which visibleDiscovered is derived;
 * the content component then paints, hit-tests and explains the cards straight from the panel's
 * entries. Positions are not stored: painting, clicks and tooltips each ask computeLayout for the
 * same width, which keeps them in step. Whenever entries or the threshold change,
 * visibleDiscovered has to be rebuilt before the content is resized, since its height depends on
 * the number of visible cards.
 */
#include "ui/genres/wizard/GenreWizardPanel.h"

#include "foundation/CorvaneLog.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>
#include <cmath>

namespace
{
int wizardButtonWidth (const juce::String& text)
{
    // Measures the text in bold and in regular and takes the wider, so the label fits in either
    // weight. Text 60 pixels wide gives 88, while 40 gives the minimum of 80.
    const auto widest = std::max (textWidthCeil (juce::Font (13.0f, juce::Font::bold), text),
                                  textWidthCeil (juce::Font (13.0f), text));
    return std::max (widest + 28, 80);
}
} // namespace

GenreWizardPanel::GenreWizardPanel (std::vector<GenreManager::Genre>& workingGenres,
                                    const std::map<juce::String, int>& fileCounts)
    : genres (workingGenres),
      genreFileCounts (fileCounts),
      addButton (TRANS ("Add selected Genres"), StyledButton::primary),
      backButton (TRANS ("Back to Editor"), StyledButton::subtle)
{
    // A provisional range and value; setScanResults replaces both once the library size is known.
    thresholdSlider.setRange (genreWizardMinimumFiles, 500, 10);
    thresholdSlider.setValue (50, juce::dontSendNotification);
    thresholdSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8c00));
    thresholdSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff444444));
    thresholdSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff333333));
    // While the slider is dragged only the label follows. The cards are filtered on release, so
    // the grid does not jump about under the mouse.
    thresholdSlider.onValueChange = [this] { updateThresholdLabel(); };
    thresholdSlider.onDragEnd = [this] { applySliderThreshold(); };

    thresholdLabel.setFont (juce::Font (10.0f));
    thresholdLabel.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    thresholdLabel.setTooltip (TRANS ("Only show folder names that contain at least this many MIDI files. "
                                      "Matches are aggregated across all folders with similar names."));

    // Added hidden, because they belong on screen only when there are discovered genres; resized()
    // decides that from the layout. As children of content they scroll with the cards.
    content.addChildComponent (thresholdLabel);
    content.addChildComponent (thresholdSlider);

    viewport.setScrollBarsShown (true, false);
    // false leaves ownership of content with the panel, as it is a member and the viewport must
    // not delete it.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    addButton.onClick = [this] { addSelectedGenres(); };
    backButton.onClick = [this] {
        if (onBack)
            onBack();
    };
    addAndMakeVisible (addButton);
    addAndMakeVisible (backButton);
}

GenreWizardPanel::~GenreWizardPanel()
{
    // Detaches content before the members are destroyed, so the viewport does not hold it during
    // teardown, in whatever order they are declared.
    viewport.setViewedComponent (nullptr, false);
}

// While the flag is set the content paints a notice instead of cards and ignores the mouse, and
// the bar shows "calculating...". Both components need the repaint, since each draws its own part.
void GenreWizardPanel::setScanning (bool isScanning)
{
    scanning = isScanning;
    content.repaint();
    repaint();
}

void GenreWizardPanel::setScanResults (const FolderNameCounts& counts, int total)
{
    JUCE_ASSERT_MESSAGE_THREAD
    totalFiles = total;
    entries = buildGenreWizardEntries (counts, genres);
    // The old indices point into the list that was just replaced.
    visibleDiscovered.clear();

    const auto largest = largestDiscoveredCount (entries);
    minFilesThreshold = genreWizardThreshold (total, largest);
    thresholdSlider.setRange (genreWizardMinimumFiles, genreWizardSliderMaximum (total, largest), 10);
    // Sends the change at once, so updateThresholdLabel runs inside this call and counts entries;
    // they must already be the new ones. Filtering uses minFilesThreshold and not the slider
    // value, so a genre of 35 files shows even though the slider stands at 40.
    thresholdSlider.setValue (minFilesThreshold, juce::sendNotificationSync);
    // The slider snaps to its steps (35 shows as 40); the label names the
    // threshold actually in force.
    showThresholdLabel (minFilesThreshold);

    rebuildVisibleDiscovered();
    resizeContent();
    content.repaint();
    // The label and slider are placed only in resized(), and a new list of entries can move, show
    // or hide them even though the panel's own size is unchanged.
    resized();
    repaint();
}

void GenreWizardPanel::updateThresholdLabel()
{
    showThresholdLabel (juce::roundToInt (thresholdSlider.getValue()));
}

// Counts against the value passed in, not the threshold in force, so during a drag the label tells
// how many genres would show on release. COUNT and NUM are filled in after translation, so a
// translated text has to keep both words.
void GenreWizardPanel::showThresholdLabel (int value)
{
    thresholdLabel.setText (TRANS ("Min. files: COUNT  (showing NUM genres)")
                                .replace ("COUNT", formatWithThousandsSeparators (value))
                                .replace ("NUM", juce::String (countDiscoveredAtLeast (entries, value))),
                            juce::dontSendNotification);
}

// Runs on release. There is no need to place the slider again: its position depends on the
// standard grid alone and is the same whether or not a discovered genre is visible.
void GenreWizardPanel::applySliderThreshold()
{
    minFilesThreshold = juce::roundToInt (thresholdSlider.getValue());
    // A release that did not move the slider sends no value change, yet the
    // snapped value may differ from the threshold the label named.
    showThresholdLabel (minFilesThreshold);
    rebuildVisibleDiscovered();
    resizeContent();
    content.repaint();
    repaint();
}

void GenreWizardPanel::rebuildVisibleDiscovered()
{
    visibleDiscovered = visibleDiscoveredEntries (entries, minFilesThreshold);
}

// Worked out afresh on each call from the current entries and visibleDiscovered, so a caller must
// not use the result after either has changed.
GenreWizardLayout GenreWizardPanel::computeLayout (int width) const
{
    return computeGenreWizardLayout (width, entries, visibleDiscovered);
}

// Computed at each paint, which is why toggling a card needs no more than a repaint of the panel
// to move the bar.
double GenreWizardPanel::getCoverage() const
{
    return genreWizardCoverage (totalFiles, genreFileCounts, entries);
}

void GenreWizardPanel::addSelectedGenres()
{
    // onBeforeApply runs while the working list is still unchanged and onApplied once it holds the
    // result. Both run even when nothing is ticked; only the dialog depends on the outcome.
    JUCE_ASSERT_MESSAGE_THREAD
    if (onBeforeApply)
        onBeforeApply();

    const auto outcome = applyGenreWizardEntries (entries, genres);

    if (onApplied)
        onApplied();

    if (outcome.message.isNotEmpty())
    {
        // The dialog goes over the parent when there is one, otherwise over the panel itself.
        auto* parent = getParentComponent() != nullptr ? getParentComponent() : this;
        showMessageDialog (parent, TRANS ("Genre Wizard"), outcome.message);
    }
}

// The bar is the top 20 pixels of a 60-pixel footer, with the buttons in the 36-pixel row at the
// bottom. At a height of 400 the bar spans 340 to 360 and the buttons 368 to 396. A panel lower
// than 60 gives it what is there, and one narrower than 25 gets a bar of width 0.
juce::Rectangle<int> GenreWizardPanel::coverageBar() const
{
    const auto w = getWidth(), h = getHeight();
    const auto footer = std::min (h, 60);
    return { 12, h - footer, w < 25 ? 0 : w - 24, std::min (footer, 20) };
}

void GenreWizardPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff232323));

    const auto bar = coverageBar();
    const auto coverage = getCoverage();
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (bar.toFloat(), 4.0f);
    g.setColour (juce::Colour (0x4cff8c00));
    g.fillRoundedRectangle (bar.withWidth ((int) (std::min (coverage, 1.0) * bar.getWidth())).toFloat(), 4.0f);

    // The percentage is cut, not rounded: a coverage of 0.659 reads 65, and 100 appears only when
    // the counts reach the whole library.
    const auto text = scanning ? TRANS ("calculating...")
                               : TRANS ("~PCT% of your files covered by genres").replace ("PCT", juce::String ((int) (coverage * 100.0)));
    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colours::black);
    // A black copy one pixel down and right acts as a shadow, which keeps the text readable over
    // both the filled and the empty part of the bar.
    g.drawText (text, bar.translated (1, 1), juce::Justification::centred, false);
    g.setColour (scanning ? juce::Colour (0xff666666) : juce::Colours::white);
    g.drawText (text, bar, juce::Justification::centred, false);
}

juce::String GenreWizardPanel::getTooltip()
{
    const auto mouse = getMouseXYRelative();
    const auto bar = coverageBar();
    // These limits match coverageBar(): pixels 12 to width - 13 across.
    if (mouse.x > 11 && mouse.x < getWidth() - 12 && mouse.y >= bar.getY() && mouse.y < bar.getBottom())
        return TRANS ("Shows how many of your files are assigned to at least one genre. "
                      "Includes existing genres and selected new ones from this wizard.");
    return {};
}

void GenreWizardPanel::resizeContent()
{
    // Keeps 12 pixels free at the right for the vertical scroll bar. The width comes first because
    // it sets the number of columns and with it the height.
    const auto width = std::max (viewport.getWidth() - 12, 0);
    content.setSize (width, computeLayout (width).contentHeight);
}

void GenreWizardPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto row = std::min (h, 36);
    const auto buttonY = h - row + 4;
    const auto buttonHeight = std::max (row - 8, 0);

    const auto addWidth = std::max (0, std::min (wizardButtonWidth (addButton.getButtonText()), w - 16));
    addButton.setBounds (8, buttonY, addWidth, buttonHeight);
    // The first button takes its width and this one gets what remains, so they can touch but not
    // overlap. With w = 200 and an add button of 150, 34 is left and this one starts at 158, right
    // where the other ends.
    const auto backWidth = std::max (0, std::min (wizardButtonWidth (backButton.getButtonText()), w - 16 - addWidth));
    backButton.setBounds (w - 8 - backWidth, buttonY, backWidth, buttonHeight);

    // Ends at h - 68, 8 pixels above the coverage bar.
    viewport.setBounds (4, 4, std::max (w - 8, 0), std::max (h - 72, 0));
    resizeContent();

    // Needs the width that resizeContent() has just set. The positions are in content coordinates,
    // which suits the label and slider as children of content.
    const auto layout = computeLayout (content.getWidth());
    const auto rowWidth = std::max (content.getWidth() - 16, 0);
    // sliderY stays -1 when there are no discovered entries at all.
    const auto showSlider = layout.sliderY >= 0;
    if (showSlider)
    {
        thresholdLabel.setBounds (8, layout.sliderY, rowWidth, 14);
        thresholdSlider.setBounds (8, layout.sliderY + 13, rowWidth, 16);
    }
    thresholdLabel.setVisible (showSlider);
    thresholdSlider.setVisible (showSlider);
}

//==============================================================================
GenreWizardContent::GenreWizardContent (GenreWizardPanel& owner)
    : wizard (owner)
{
}

// The two zones are 20 pixels wide each and a little larger than the 16-pixel buttons painted
// inside them. At a width of 388, x 348 to 367 selects all and 368 to 387 deselects all, for y
// from 5 to 24.
GenreWizardContent::Zone GenreWizardContent::headerZoneAt (juce::Point<int> p) const
{
    const auto w = getWidth();
    // The header position is a fixed default of the struct, so a fresh instance is enough and no
    // grid has to be computed.
    const auto headerY = GenreWizardLayout().standardHeaderY;
    if (p.y < headerY - 3 || p.y >= headerY + 17)
        return Zone::none;
    if (p.x >= w - 40 && p.x < w - 20)
        return Zone::selectAll;
    if (p.x >= w - 20 && p.x < w)
        return Zone::deselectAll;
    return Zone::none;
}

void GenreWizardContent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    if (wizard.isScanning())
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (juce::Font (12.0f));
        g.drawText (TRANS ("Scanning your library..."), juce::Rectangle<int> (0, 40, w, std::max (h - 40, 0)),
                    juce::Justification::centredTop, false);
        g.setColour (juce::Colour (0xff606060));
        g.setFont (juce::Font (11.0f));
        g.drawText (TRANS ("Large libraries (>1M files) may take a few seconds."),
                    juce::Rectangle<int> (0, 60, w, std::max (h - 60, 0)), juce::Justification::centredTop, false);
        return;
    }

    const auto layout = wizard.computeLayout (w);

    g.setColour (juce::Colour (0xffb8b8b8));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (TRANS ("STANDARD GENRES"), juce::Rectangle<int> (8, layout.standardHeaderY, std::max (w - 50, 0), 16),
                juce::Justification::centredLeft, true);
    // hover is 1 over the select-all button, 2 over deselect-all and 0 elsewhere; mouseMove sets
    // the same codes.
    paintHeaderButton (g, { w - 38, layout.standardHeaderY - 1, 16, 16 }, "+", hover == 1);
    paintHeaderButton (g, { w - 18, layout.standardHeaderY - 1, 16, 16 }, "-", hover == 2);

    // Cell i belongs to entry i because the built-in entries lead the list. mouseDown and
    // getTooltipAt count on the same order.
    for (size_t i = 0; i < layout.standardCells.size() && i < wizard.entries.size(); ++i)
        paintEntryCell (g, wizard.entries[i], layout.standardCells[i]);

    if (layout.uncategorizedHeaderY < 0)
        return;

    g.setColour (juce::Colour (0xffb8b8b8));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (TRANS ("UNCATEGORIZED (suggestions from your folders)"),
                juce::Rectangle<int> (8, layout.uncategorizedHeaderY, w, 16), juce::Justification::centredLeft, true);

    if (wizard.visibleDiscovered.empty())
    {
        // The slider ends 29 pixels below sliderY, so the notice starts just under it.
        const auto y = layout.sliderY >= 0 ? layout.sliderY + 30 : layout.uncategorizedHeaderY + 18;
        g.setColour (juce::Colour (0xff606060));
        g.setFont (juce::Font (11.0f));
        g.drawText (TRANS ("No genres match this threshold. Try lowering the slider."),
                    juce::Rectangle<int> (8, y, std::max (w - 16, 0), 20), juce::Justification::centred, true);
        return;
    }

    for (size_t i = 0; i < layout.discoveredCells.size() && i < wizard.visibleDiscovered.size(); ++i)
    {
        // Discovered cells need one more step than standard ones: cell i leads to
        // visibleDiscovered[i], which is the position in entries.
        const auto index = wizard.visibleDiscovered[i];
        if (index >= 0 && index < (int) wizard.entries.size())
            paintEntryCell (g, wizard.entries[(size_t) index], layout.discoveredCells[i]);
    }
}

void GenreWizardContent::paintHeaderButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                            bool hovered) const
{
    if (hovered)
    {
        g.setColour (juce::Colour (0x30ffffff));
        g.fillRoundedRectangle (area.expanded (2).toFloat(), 3.0f);
    }
    g.setColour (hovered ? juce::Colours::white : juce::Colour (0x88ffffff));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (text, area, juce::Justification::centred, false);
}

// Splits the cell from left to right into tick box, colour dot, name and a right-hand column for
// badge and count. Each part takes its fixed width from what is left, and the name gets the
// remainder. In a cell 193 wide these are 22, 15, 94 and 56 after a margin of 6; in one 40 wide
// the name and the right column shrink to 0 instead of turning negative.
void GenreWizardContent::paintEntryCell (juce::Graphics& g, const GenreWizardEntry& entry, juce::Rectangle<int> cell) const
{
    const auto x = cell.getX(), y = cell.getY(), cw = cell.getWidth(), ch = cell.getHeight();
    const juce::Colour orange (0xffff8c00);

    g.setColour (juce::Colour (entry.selected ? 0xff1e1e1e : 0xff161616));
    g.fillRoundedRectangle (cell.toFloat(), 6.0f);
    if (entry.selected)
    {
        g.setColour (orange);
        g.fillRoundedRectangle (juce::Rectangle<int> (x, y + 2, 3, std::max (ch - 4, 0)).toFloat(), 2.0f);
    }

    // Tick box.
    const auto c = std::max (std::min (22, cw - 6), 0);
    g.setColour (entry.selected ? orange : juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (juce::Rectangle<int> (x + 9, y + 14, std::max (c - 6, 0), std::max (ch - 28, 0)).toFloat(), 2.0f, 1.2f);
    if (entry.selected)
    {
        g.setColour (orange);
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.drawText ("v", juce::Rectangle<int> (x + 6, y, c, ch), juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (entry.genre.color));
    g.fillEllipse ((float) (x + 7 + c), (float) (y + ch / 2 - 5), 10.0f, 10.0f);

    const auto rest = std::max (cw - 6 - c, 0);
    const auto dot = std::min (15, rest);
    const auto nameX = x + 6 + c + dot;
    const auto rest2 = rest - dot;
    const auto right = std::min (56, rest2);
    const auto rightX = nameX + rest2 - right;
    const auto nameWidth = rest2 - right;

    g.setFont (juce::Font (9.0f));
    // A new built-in genre has no badge, so its count is centred over the full height. Discovered
    // or existing ones show the badge on top and the count from 24 pixels down. A count of 0 is
    // not drawn in either case.
    if (! entry.discovered && ! entry.exists)
    {
        if (entry.fileCount >= 1)
        {
            g.setColour (juce::Colour (0xff707070));
            g.drawText (formatCountInParentheses (entry.fileCount), juce::Rectangle<int> (rightX, y, right, ch),
                        juce::Justification::centred, false);
        }
    }
    else
    {
        const auto isNew = ! entry.exists;
        const auto badge = isNew ? juce::Rectangle<int> (rightX + 6, y + 4, std::max (right - 12, 0), 16)
                                 : juce::Rectangle<int> (rightX + 2, y + 4, std::max (right - 4, 0), 16);
        g.setColour (juce::Colour (isNew ? 0xff1e2e1e : 0xff2e2e1e));
        g.fillRoundedRectangle (badge.toFloat(), 6.0f);
        g.setColour (juce::Colour (isNew ? 0xff66bb6a : 0xffffca28));
        g.setFont (juce::Font (9.0f, juce::Font::bold));
        g.drawText (isNew ? TRANS ("new") : TRANS ("exists"), badge, juce::Justification::centred, false);

        if (entry.fileCount >= 1)
        {
            g.setColour (juce::Colour (0xff707070));
            g.setFont (juce::Font (9.0f));
            g.drawText (formatCountInParentheses (entry.fileCount),
                        juce::Rectangle<int> (rightX, y + 24, right, std::max (ch - 24, 0)), juce::Justification::centredTop,
                        false);
        }
    }

    g.setColour (entry.selected ? juce::Colours::white : juce::Colour (0xffb0b0b0));
    g.setFont (juce::Font (12.0f, entry.selected ? juce::Font::bold : juce::Font::plain));
    g.drawText (entry.genre.name, juce::Rectangle<int> (nameX + 1, y, std::max (nameWidth - 2, 0), ch),
                juce::Justification::centredLeft, true);
}

void GenreWizardContent::mouseMove (const juce::MouseEvent& e)
{
    if (wizard.isScanning())
        return;
    const auto zone = headerZoneAt (e.getPosition());
    const auto newHover = zone == Zone::selectAll ? 1 : zone == Zone::deselectAll ? 2 : 0;
    // Repaints only when the hovered button changes, not on each mouse movement.
    if (newHover != hover)
    {
        hover = newHover;
        repaint();
    }
}

void GenreWizardContent::mouseExit (const juce::MouseEvent&)
{
    if (hover != 0)
    {
        hover = 0;
        repaint();
    }
}

// The panel is repainted as well because the coverage bar, which depends on the ticks, is drawn
// there and not in the content.
void GenreWizardContent::changed()
{
    repaint();
    wizard.repaint();
}

void GenreWizardContent::mouseDown (const juce::MouseEvent& e)
{
    if (wizard.isScanning())
        return;

    const auto position = e.getPosition();
    const auto zone = headerZoneAt (position);
    if (zone != Zone::none)
    {
        // The header buttons act on the built-in entries alone; discovered ones keep their ticks.
        for (auto& entry : wizard.entries)
            if (! entry.discovered)
                entry.selected = zone == Zone::selectAll;
        changed();
        return;
    }

    // Uses the same width as paint(), so the cells tested here are the ones on screen.
    const auto layout = wizard.computeLayout (getWidth());
    for (size_t i = 0; i < layout.standardCells.size() && i < wizard.entries.size(); ++i)
    {
        if (layout.standardCells[i].contains (position))
        {
            wizard.entries[i].selected = ! wizard.entries[i].selected;
            changed();
            return;
        }
    }

    for (size_t i = 0; i < layout.discoveredCells.size() && i < wizard.visibleDiscovered.size(); ++i)
    {
        if (! layout.discoveredCells[i].contains (position))
            continue;

        const auto index = wizard.visibleDiscovered[i];
        // Only discovered cards open the menu; a popup click on a standard card toggles it like
        // any other click.
        if (e.mods.isPopupMenu())
        {
            showKeywordMenu (index);
            return;
        }
        auto& entry = wizard.entries[(size_t) index];
        entry.selected = ! entry.selected;
        changed();
        return;
    }
}

void GenreWizardContent::showKeywordMenu (int entryIndex)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Add keyword to...");
    for (int i = 0; i < (int) wizard.genres.size(); ++i)
        menu.addItem (i + 1, wizard.genres[(size_t) i].name);

    // The menu returns at once and answers later, when this component may be gone; the safe
    // pointer then reads null and the choice is dropped.
    juce::Component::SafePointer<GenreWizardContent> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safeThis, entryIndex] (int menuId) {
        if (safeThis != nullptr)
            safeThis->addKeywordToGenre (entryIndex, menuId);
    });
}

void GenreWizardContent::addKeywordToGenre (int entryIndex, int menuId)
{
    // Both numbers were fixed when the menu opened and the lists may have changed since, so each
    // is checked against its current size. This also filters out the 0 of a dismissed menu.
    if (entryIndex >= 0 && entryIndex < (int) wizard.entries.size() && menuId > 0 && menuId <= (int) wizard.genres.size())
    {
        const auto& entry = wizard.entries[(size_t) entryIndex];
        if (addGenreWizardKeyword (entry, menuId, wizard.genres))
        {
            // Called only when the keyword was really added, not when the genre already had it.
            if (wizard.onKeywordAdded)
                wizard.onKeywordAdded();
            CorvaneLog::log ("Genre Wizard: added keyword '" + entry.genre.name.toLowerCase() + "' to genre '"
                             + wizard.genres[(size_t) (menuId - 1)].name + "'");
        }
    }

    wizard.rebuildVisibleDiscovered();
    changed();
}

juce::String GenreWizardContent::getTooltip()
{
    return getTooltipAt (getMouseXYRelative());
}

juce::String GenreWizardContent::getTooltipAt (juce::Point<int> position) const
{
    if (wizard.isScanning())
        return {};

    // The buttons lie within the header row, so they have to be tested first; the row's own text
    // would otherwise cover them across the full width.
    const auto zone = headerZoneAt (position);
    if (zone == Zone::selectAll)
        return "Select all standard genres";
    if (zone == Zone::deselectAll)
        return "Deselect all standard genres";

    const auto layout = wizard.computeLayout (getWidth());
    if (position.y >= layout.standardHeaderY && position.y < layout.standardHeaderY + 18)
        return "Pre-defined genre categories. Select the ones you want to add to your library.";

    for (size_t i = 0; i < layout.standardCells.size() && i < wizard.entries.size(); ++i)
        if (layout.standardCells[i].contains (position))
            return genreWizardCardTooltip (wizard.entries[i], wizard.genres);

    // An absent section has a header position of -1. Without the first test, the range from there
    // would match the top 17 pixels of the content.
    if (layout.uncategorizedHeaderY >= 0 && position.y >= layout.uncategorizedHeaderY
        && position.y < layout.uncategorizedHeaderY + 18)
        return "Genres detected from your folder names. Select to add them as new genre categories.";

    for (size_t i = 0; i < layout.discoveredCells.size() && i < wizard.visibleDiscovered.size(); ++i)
        if (layout.discoveredCells[i].contains (position))
            return genreWizardCardTooltip (wizard.entries[(size_t) wizard.visibleDiscovered[i]], wizard.genres);

    return {};
}
