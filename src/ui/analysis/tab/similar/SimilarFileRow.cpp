/*
 * Shows one database record as a list row and turns its buttons and drags into calls on the panel.
 * setRecord is the entry point: it stores the record, asks the panel's pattern source for the note
 * picture, then lays out and repaints. refreshThumbnail settles the picture from what the source
 * reports and can be called again once loading has moved on. resized leaves behind the match and
 * key/tempo rectangles that paint draws, so layout has to run before painting shows a new record
 * correctly.
 */
#include "ui/analysis/tab/similar/SimilarFileRow.h"

#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/analysis/tab/similar/SimilarListLayout.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

SimilarFileRow::SimilarFileRow (CorvaneAnalysisPanel& owner) : panel (owner)
{
    playButton.setTooltip (juce::translate ("Play"));
    // The callbacks capture this, which holds because the buttons are members and go with the row.
    // The panel is kept by reference and must outlive it.
    playButton.onClick = [this] { panel.toggleRowAudition (*this); };
    addAndMakeVisible (playButton);

    // The mouse passes through the picture to the row, so a drag begun on it reaches mouseDrag. It
    // is added hidden because resized decides whether there is room.
    thumbnail.setInterceptsMouseClicks (false, false);
    thumbnail.setGutterWidth (24);
    addChildComponent (thumbnail);

    addStyledLabel (*this, nameLabel, {}, juce::Colour (0xffe8e8e8), 11.0f, juce::Font::plain);
    addStyledLabel (*this, infoLabel, {}, juce::Colour (0xff8a8a8a), 10.0f, juce::Font::plain);
    nameLabel.setInterceptsMouseClicks (false, false);
    infoLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setBorderSize ({});
    infoLabel.setBorderSize ({});

    showButton.onClick = [this] { panel.showRowInBrowser (*this); };
    addAndMakeVisible (showButton);
    explorerButton.onClick = [this] { panel.revealRow (*this); };
    addChildComponent (explorerButton);
}

SimilarFileRow::~SimilarFileRow() = default;

void SimilarFileRow::setRecord (const CorvaneDatabase::SimilarFileRecord& r, bool isDuplicate)
{
    record = r;
    duplicate = isDuplicate;
    explorerButton.setVisible (duplicate);

    thumbnail.setTexts (record.filePath, {});
    // A row can be given another record, so the old picture and missing mark are cleared before
    // the new pattern is looked up.
    thumbnail.fileMissing = false;
    thumbnail.setPattern (nullptr);
    thumbnail.repaint();
    if (auto* patterns = panel.getPatternSource())
    {
        // The request comes first because refreshThumbnail takes a pattern that is neither ready
        // nor loading for a missing file.
        patterns->request (record.id, record.filePath, record.lastModified);
        refreshThumbnail (*patterns);
    }

    nameLabel.setText (record.fileName, juce::dontSendNotification);
    infoLabel.setText (duplicate ? record.filePath : SimilarListLayout::scoreBreakdownText (record),
                       juce::dontSendNotification);
    setPlaying (record.id == panel.getPlayingId());
    // The duplicate flag changes the cells even when the row's size stays the same, so the layout
    // is run by hand.
    resized();
    repaint();
}

void SimilarFileRow::refreshThumbnail (NotePatternSource& patterns)
{
    if (const auto ready = patterns.getReady (record.id))
    {
        thumbnail.setPattern (ready.get());
        thumbnail.fileMissing = false;
        repaint();
        thumbnail.repaint();
        return;
    }
    // Still loading: keep the picture as it is. Already marked missing: no further repaint is
    // needed.
    if (patterns.isLoading (record.id) || thumbnail.fileMissing)
        return;
    thumbnail.fileMissing = true;
    thumbnail.repaint();
}

void SimilarFileRow::setPlaying (bool on)
{
    playButton.setPlaying (on);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (on ? 0xffff8c00 : 0xffe8e8e8));
    if (! on)
        thumbnail.setPlayhead (-1.0f, 0.0);
}

void SimilarFileRow::setNotice (const juce::String& text)
{
    infoLabel.setText (text, juce::dontSendNotification);
}

void SimilarFileRow::resized()
{
    const auto cells = SimilarListLayout::computeRowLayout (getLocalBounds(), duplicate);
    const int playW = std::min (cells.play.getWidth(), 26);
    playButton.setBounds (cells.play.withSizeKeepingCentre (playW, 26));

    thumbnail.setVisible (! cells.preview.isEmpty());
    if (! cells.preview.isEmpty())
        thumbnail.setBounds (cells.preview.withSizeKeepingCentre (cells.preview.getWidth(),
                                                                  std::min (cells.preview.getHeight(), 40)));
    showButton.setBounds (cells.showInBrowser.withSizeKeepingCentre (cells.showInBrowser.getWidth(), 24));
    explorerButton.setBounds (cells.explorer.withSizeKeepingCentre (cells.explorer.getWidth(), 24));

    const auto& name = cells.name;
    const int nameY = name.getY() + (std::max (0, name.getHeight()) - 30) / 2;
    nameLabel.setBounds (name.getX() + 2, nameY, std::max (0, name.getWidth() - 4), 16);
    infoLabel.setBounds (name.getX() + 2, nameY + 16, std::max (0, name.getWidth() - 4), 14);

    matchBounds = duplicate ? juce::Rectangle<int>() : cells.match;
    keyTempoBounds = cells.keyTempo;
}

void SimilarFileRow::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colour (0xff343434));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }
    if (! duplicate && ! matchBounds.isEmpty())
    {
        const auto r = matchBounds.toFloat();
        g.setColour (juce::Colour (0x663a3a3a));
        g.fillRoundedRectangle (r, 3.0f);
        // The similarity is clamped so the fill stays inside its track: 0.65 of an 80 px bar fills
        // 52 px.
        const int filled = juce::roundToInt (matchBounds.getWidth() * juce::jlimit (0.0f, 1.0f, record.similarity));
        if (filled > 0)
        {
            g.setColour (juce::Colour (0xbfff8c00));
            g.fillRoundedRectangle (r.withWidth ((float) filled), 3.0f);
        }
    }
    if (! keyTempoBounds.isEmpty())
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (record.key + "  " + juce::String (record.tempo), keyTempoBounds, juce::Justification::centredRight,
                    true);
    }
}

void SimilarFileRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SimilarFileRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SimilarFileRow::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void SimilarFileRow::mouseDrag (const juce::MouseEvent& e)
{
    // Movement under 4 px still counts as a click, not a drag.
    if (dragStarted || e.getDistanceFromDragStart() < 4)
        return;
    // Set before the call, so further drag events of this gesture cannot start a second one.
    dragStarted = true;
    panel.dragRowOut (*this);
}
