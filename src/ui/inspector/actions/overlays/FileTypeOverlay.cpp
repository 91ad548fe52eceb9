/*
 * Reads each file's stored classification into a set of known types, counts those into one check
 * state per row, and on OK turns the states back into classification strings. Clicks change the
 * row states alone; buildResult reads the stored strings again, because a mixed row needs each
 * file's own answer. The "None (-)" row sits last in rows, and clickRow and buildResult find it by
 * that position.
 */
#include "ui/inspector/actions/overlays/FileTypeOverlay.h"

#include "library/database/rules/FileTypeTable.h"
#include "ui/inspector/actions/overlays/OverlayCard.h"
#include "ui/inspector/actions/overlays/OverlayKeys.h"

#include <set>

namespace
{
// panelOrigin in the header holds half of this width and height as 130 and 185, and paint and
// resized carry offsets of their own, so a new size must reach those too. Nine rows end at 32 + 9
// * 30 = 302, above the line at 330; a tenth would end at 332.
constexpr int panelWidth = 260, panelHeight = 370, titleHeight = 32, rowHeight = 30;

struct ReadTypes
{
    std::set<juce::String> known;   // type ids of the table
    juce::StringArray unknown;      // other names, trimmed, in stored order
    bool blank = true;              // no name at all
};

// Empty pieces are skipped, so ";;" or " ; " still counts as blank. A known name is stored under
// the table's own id, so a type written twice or in another case counts once; unknown names keep
// their spelling and lose only exact repeats.
ReadTypes readTypes (const juce::String& classification)
{
    ReadTypes read;
    for (const auto& token : juce::StringArray::fromTokens (classification, ";", {}))
    {
        const auto name = token.trim();
        if (name.isEmpty())
            continue;
        read.blank = false;
        if (const auto* type = findFileType (name.toLowerCase()))
            read.known.insert (type->id);
        else
            read.unknown.addIfNotAlreadyThere (name);
    }
    return read;
}
} // namespace

// numFiles reads the member, not the moved-from parameter, which works because files is declared
// before it in the class. Both must be set before buildRows.
FileTypeOverlay::FileTypeOverlay (FileTypes filesToEdit)
    : files (std::move (filesToEdit)), numFiles ((int) files.size()), clearButton (TRANS ("Clear")),
      cancelButton (TRANS ("Cancel")), okButton (TRANS ("OK"))
{
    buildRows();
    clearButton.onClick = [this] { clearAll(); };
    cancelButton.onClick = [this] { exitModalState (0); };
    okButton.onClick = [this] { applyAndClose(); };
    addAndMakeVisible (clearButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);
    setWantsKeyboardFocus (true);
}

void FileTypeOverlay::buildRows()
{
    std::vector<ReadTypes> read;
    for (const auto& file : files)
        read.push_back (readTypes (file.second));

    // With three files a count of 0 gives unchecked, 3 checked, 1 or 2 mixed. Zero is tested
    // first, so an empty file list leaves the rows unchecked.
    auto stateOf = [this] (int count) {
        return count == 0 ? CheckState::unchecked : (count == numFiles ? CheckState::checked : CheckState::mixed);
    };
    for (const auto& type : getFileTypeTable())
    {
        Row row { type.id, type.displayName, type.accent };
        for (const auto& r : read)
            row.fileCount += r.known.count (type.id) > 0 ? 1 : 0;
        row.state = stateOf (row.fileCount);
        rows.push_back (row);
    }
    // A file that holds nothing but unknown names is not blank and does not count here.
    Row none { {}, TRANS ("None (-)"), 0xff555555 };
    for (const auto& r : read)
        none.fileCount += r.blank ? 1 : 0;
    none.state = stateOf (none.fileCount);
    rows.push_back (none);
}

FileTypeOverlay::FileTypes FileTypeOverlay::buildResult() const
{
    const bool noneChecked = rows.back().state == CheckState::checked;
    FileTypes result;
    for (const auto& file : files)
    {
        const auto read = readTypes (file.second);
        std::set<juce::String> known;
        juce::StringArray names;
        if (! noneChecked)
        {
            for (size_t i = 0; i + 1 < rows.size(); ++i)
            {
                const auto& row = rows[i];
                // A checked row gives the type to every file, a mixed one leaves each file as it
                // was: if A has the type and B does not, A keeps it and B does not gain it.
                if (row.state == CheckState::checked || (row.state == CheckState::mixed && read.known.count (row.typeId) > 0))
                {
                    known.insert (row.typeId);
                    names.add (row.typeId);
                }
            }
            // Unknown names go into the text but not into known, so they cannot make a file look
            // changed. A rewritten classification lists the ids in table order, then these names.
            names.addArray (read.unknown);
        }
        // Only a changed set is written: rewriting an unchanged file would
        // still mark its classification as set by hand.
        const bool changed = noneChecked ? ! read.blank : known != read.known;
        if (changed)
            result.emplace_back (file.first, names.joinIntoString (";"));
    }
    return result;
}

int FileTypeOverlay::rowAt (int x, int y) const
{
    const auto origin = panelOrigin();
    if (x < origin.x || x >= origin.x + panelWidth || y < origin.y || y >= origin.y + panelHeight)
        return -1;
    const int d = y - (origin.y + titleHeight);
    // Tested before the division, since -5 / 30 is 0 in C++ and would make the title bar hit the
    // first row.
    if (d < 0)
        return -1;
    const int index = d / rowHeight;
    return index < (int) rows.size() ? index : -1;
}

// Ignores the -1 that rowAt gives for a miss. fileCount is left alone, so the counts go on showing
// what the files held on opening.
void FileTypeOverlay::clickRow (int index)
{
    if (index < 0 || index >= (int) rows.size())
        return;
    auto& row = rows[(size_t) index];
    if (row.state == CheckState::checked)
    {
        row.state = CheckState::unchecked;
    }
    else
    {
        row.state = CheckState::checked;
        const bool isNone = index == (int) rows.size() - 1;
        // Checking the last row unchecks the others; checking another unchecks just the last. With
        // five rows, a click on row 4 clears 0 to 3, a click on row 1 clears only 4.
        for (int i = 0; i < (int) rows.size(); ++i)
            if (i != index && (isNone || i == (int) rows.size() - 1))
                rows[(size_t) i].state = CheckState::unchecked;
    }
    repaint();
}

// Takes away the known types but, unlike a checked "None (-)", lets buildResult keep the unknown
// names.
void FileTypeOverlay::clearAll()
{
    for (auto& row : rows)
        row.state = CheckState::unchecked;
    repaint();
}

juce::String FileTypeOverlay::titleText() const
{
    return numFiles < 2 ? juce::String ("Set Type") : "Set Type for " + juce::String (numFiles) + " Files";
}

void FileTypeOverlay::applyAndClose()
{
    // Called before the modal state ends, as the owner deletes the overlay after that; the list is
    // empty when no file changed.
    if (onApply != nullptr)
        onApply (buildResult());
    exitModalState (1);
}

void FileTypeOverlay::paint (juce::Graphics& g)
{
    const auto o = panelOrigin();
    const juce::Rectangle<float> panel ((float) o.x, (float) o.y, (float) panelWidth, (float) panelHeight);
    OverlayCard::paintBackdropAndCard (g, panel, juce::Colour (0xff2b2b2b));

    g.setColour (juce::Colour (0xff323232));
    g.fillRect (o.x, o.y, panelWidth, titleHeight);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawHorizontalLine (o.y + 31, (float) o.x, (float) (o.x + panelWidth));
    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (titleText(), o.x + 14, o.y, 232, titleHeight, juce::Justification::centredLeft, true);

    const auto blue = juce::Colour (0xff4a90d9);
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        const int t = o.y + titleHeight + rowHeight * i;
        if (i == hoveredRow)
        {
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillRect (o.x, t, panelWidth, rowHeight);
        }
        const juce::Rectangle<float> box ((float) (o.x + 14), (float) (t + 7), 16.0f, 16.0f);
        g.setColour (juce::Colour (0xff1e1e1e));
        g.fillRoundedRectangle (box, 3.0f);
        if (row.state == CheckState::checked)
        {
            g.setColour (blue);
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (12.0f, juce::Font::bold));
            g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), box, juce::Justification::centred, false);
        }
        else if (row.state == CheckState::mixed)
        {
            g.setColour (blue);
            g.drawRoundedRectangle (box, 3.0f, 1.5f);
            g.setFont (juce::Font (14.0f, juce::Font::bold));
            g.drawText (juce::String::fromUTF8 ("\xe2\x80\x93"), box, juce::Justification::centred, false);
        }
        else
        {
            g.setColour (juce::Colour (0xff666666));
            g.drawRoundedRectangle (box, 3.0f, 1.5f);
        }

        const juce::Rectangle<float> tag ((float) (o.x + 40), (float) (t + 6), 48.0f, 18.0f);
        g.setColour (juce::Colour (row.colour));
        g.fillRoundedRectangle (tag, 3.0f);
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        if (row.typeId.isNotEmpty())
        {
            const auto* type = findFileType (row.typeId);
            g.setColour (juce::Colours::white);
            g.drawText (type != nullptr ? type->label : row.typeId, tag, juce::Justification::centred, true);
        }
        else
        {
            g.setColour (juce::Colour (0xffaaaaaa));
            g.drawText ("-", tag, juce::Justification::centred, true);
        }

        g.setColour (juce::Colour (0xffcccccc));
        g.setFont (juce::Font (13.0f));
        g.drawText (row.displayName, o.x + 96, t, 80, rowHeight, juce::Justification::centredLeft, true);
        if (numFiles > 1)
        {
            g.setColour (juce::Colour (0xff888888));
            g.setFont (juce::Font (11.0f));
            g.drawText (juce::String (row.fileCount) + "/" + juce::String (numFiles), o.x + 210, t, 36, rowHeight,
                        juce::Justification::centredRight, false);
        }
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (o.x, o.y + 330, panelWidth, 1);
}

// Measured from the centre like panelOrigin: Clear starts 130 - 116 = 14 px inside the left edge,
// OK ends 14 px inside the right, and the buttons' top is 185 + 153 = 338 px down, 8 below the
// line.
void FileTypeOverlay::resized()
{
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    clearButton.setBounds (cx - 116, cy + 153, 50, 24);
    cancelButton.setBounds (cx - 2, cy + 153, 60, 24);
    okButton.setBounds (cx + 66, cy + 153, 50, 24);
}

bool FileTypeOverlay::keyPressed (const juce::KeyPress& key)
{
    if (OverlayKeys::isPlain (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    if (OverlayKeys::isPlain (key, juce::KeyPress::returnKey))
    {
        applyAndClose();
        return true;
    }
    return false;
}

void FileTypeOverlay::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.x, e.y);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void FileTypeOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

// The point of release picks the row. A click beside the panel gives -1 and so does not close the
// overlay.
void FileTypeOverlay::mouseUp (const juce::MouseEvent& e)
{
    clickRow (rowAt (e.x, e.y));
}
