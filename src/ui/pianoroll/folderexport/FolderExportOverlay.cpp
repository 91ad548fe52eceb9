/*
 * Draws a modal card over a dimmed background and leads the user through a folder export: choosing
 * a target, watching progress, reading the result. It exports nothing itself: button clicks go out
 * through callbacks, and the owner answers with setTargetFolder or showTargetError, then
 * startExport, setProgress and finishExport. The `state` field decides which buttons
 * layoutControls places and which paint method runs. Both work from the same card rectangle, so a
 * change to the state or the error text needs a new layout as well as a repaint.
 */
#include "ui/pianoroll/folderexport/FolderExportOverlay.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour lightText (0xffe8e8e8);
const juce::Colour dimText (0xff8a8a8a);
const juce::Colour errorRed (0xffe04040);

// A count at or above this gets the longer Export text and a warning line.
constexpr int manyFiles = 1000;

/** Inserts the numbers into a translated format, one "%d" after the other. */
juce::String withNumbers (const juce::String& format, std::initializer_list<int> numbers)
{
    // Each pass replaces the first "%d" still left, so 3 and 12 turn "%d of %d files" into "3 of
    // 12 files". A translation must keep the order of the numbers.
    auto text = format;
    for (const int n : numbers)
        text = text.replaceFirstOccurrenceOf ("%d", juce::String (n));
    return text;
}

// Takes its strip off the top of `content`, which the caller passes by reference, so successive
// calls stack downwards.
void drawRow (juce::Graphics& g, juce::Rectangle<int>& content, int height, const juce::String& text, float fontHeight,
              juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (makeUiFont (fontHeight, juce::Font::plain));
    g.drawText (text, content.removeFromTop (height), juce::Justification::centredLeft, true);
}
} // namespace

FolderExportOverlay::FolderExportOverlay (int count, const juce::String& summary)
    : fileCount (count), changesSummary (summary)
{
    // Without this the overlay could not take the focus and keyPressed would not see Escape.
    setWantsKeyboardFocus (true);

    chooseButton.setButtonText (TRANS ("Choose..."));
    cancelButton.setButtonText (TRANS ("Cancel"));
    startButton.setButtonText (fileCount >= manyFiles ? withNumbers (TRANS ("Export %d files"), { fileCount })
                                                      : TRANS ("Export"));
    showButton.setButtonText (TRANS ("Show in file manager"));
    closeButton.setButtonText (TRANS ("Close"));
    // Stays disabled until setTargetFolder delivers a folder that is not empty.
    startButton.setEnabled (false);

    chooseButton.onClick = [this] {
        if (onChooseFolder)
            onChooseFolder();
    };
    // Only asks for the export. The card stays in its idle state until the owner calls
    // startExport.
    startButton.onClick = [this] {
        if (onStartExport && targetFolder.isNotEmpty())
            onStartExport (targetFolder);
    };
    // One button with two meanings: before the export it closes the card, during the export it
    // asks the job to stop and leaves the card open.
    cancelButton.onClick = [this] {
        if (state != State::running)
        {
            close();
            return;
        }
        // The job stops at its next step and reports through finishExport.
        cancelButton.setEnabled (false);
        if (onCancelExport)
            onCancelExport();
    };
    showButton.onClick = [this] {
        if (onShowTarget && targetFolder.isNotEmpty())
            onShowTarget (targetFolder);
    };
    closeButton.onClick = [this] { close(); };

    // Added as hidden children; layoutControls shows those that belong to the current state.
    for (auto* b : { &chooseButton, &cancelButton, &startButton, &showButton, &closeButton })
        addChildComponent (b);
    layoutControls();
}

FolderExportOverlay::~FolderExportOverlay() = default;

void FolderExportOverlay::setTargetFolder (const juce::String& folder)
{
    // A new folder also withdraws an earlier error, since the two exclude each other. An empty
    // string disables Export again.
    targetFolder = folder;
    errorText.clear();
    startButton.setEnabled (targetFolder.isNotEmpty());
    // Clearing an error shrinks the card, so the buttons move with it.
    layoutControls();
    repaint();
}

void FolderExportOverlay::showTargetError (const juce::String& message)
{
    // The refused folder is forgotten, so Export cannot run with it. The card grows by 18 pixels
    // to make room for the message.
    targetFolder.clear();
    errorText = message;
    startButton.setEnabled (false);
    layoutControls();
    repaint();
}

void FolderExportOverlay::startExport (int newTotal)
{
    state = State::running;
    total = newTotal;
    done = 0;
    // An earlier cancel request leaves this button disabled, so each run enables it again.
    cancelButton.setEnabled (true);
    layoutControls();
    repaint();
}

void FolderExportOverlay::setProgress (int newDone, int newTotal)
{
    // No layout is needed here, because progress changes neither the card height nor the buttons.
    done = newDone;
    total = newTotal;
    repaint();
}

void FolderExportOverlay::finishExport (int exportedCount, int skippedCount, bool wasCancelled,
                                        const juce::String& folder)
{
    state = State::finished;
    exported = exportedCount;
    skipped = skippedCount;
    cancelled = wasCancelled;
    // From here on this is the folder shown in the result and passed on by the "Show in file
    // manager" button.
    targetFolder = folder;
    layoutControls();
    repaint();
    // The Cancel button has just been hidden. Taking the focus lets Escape reach keyPressed and
    // close the card.
    grabKeyboardFocus();
}

void FolderExportOverlay::close()
{
    exitModalState (0);
}

bool FolderExportOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    // During an export Escape does nothing, but it is still reported as handled so that it does
    // not travel on to a parent component.
    if (state != State::running)
        close();
    return true;
}

void FolderExportOverlay::resized()
{
    layoutControls();
}

// Text width plus 30 pixels of padding, at least 88, but never more than the free space: a
// 40-pixel text gives 88, a 100-pixel text 130. If only 50 pixels are free, both get 50.
int FolderExportOverlay::preferredButtonWidth (const StyledButton& button, bool bold, int freeWidth) const
{
    const auto font = makeUiFont (13.0f, bold ? juce::Font::bold : juce::Font::plain);
    const int width = std::max ((int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + 30, 88);
    return std::max (std::min (width, freeWidth), 0);
}

// The card inset by 22 pixels on each side. The clamps matter because the constructor lays out
// before the overlay has a size, when the card width comes out as -32.
juce::Rectangle<int> FolderExportOverlay::contentArea() const
{
    return { card.getX() + 22, card.getY() + 22, std::max (card.getWidth() - 44, 0), std::max (card.getHeight() - 44, 0) };
}

// Follows the rows of paintIdle: 22 margin + 28 title + 6 + 54 text + 6 + 18 summary + 13 gap =
// 147. The warning line adds 18, giving 165. A changed row height there must be matched here.
int FolderExportOverlay::chooseRowTop() const
{
    return card.getY() + (fileCount >= manyFiles ? 165 : 147);
}

void FolderExportOverlay::layoutControls()
{
    // Everything is hidden first, so buttons of the previous state do not linger.
    for (auto* b : { &chooseButton, &cancelButton, &startButton, &showButton, &closeButton })
        b->setVisible (false);

    int cardHeight = 170;
    // 280 has room for both the warning and the error line, and each absent one takes off 18. A
    // small folder without an error gives 280 - 36 = 244.
    if (state == State::idle)
        cardHeight = 280 - 18 * ((fileCount < manyFiles ? 1 : 0) + (errorText.isEmpty() ? 1 : 0));
    // At most 430 wide with 16 pixels free on either side: an 800-pixel overlay gets 430, a
    // 300-pixel one 268.
    const int cardWidth = std::min (getWidth() - 32, 430);
    card = { getWidth() / 2 - cardWidth / 2, getHeight() / 2 - cardHeight / 2, cardWidth, cardHeight };

    const auto content = contentArea();
    auto row = juce::Rectangle<int> (content.getX(), card.getY() + cardHeight - 54, content.getWidth(), 32);
    // Fills the row from the right, so the button placed first ends up outermost. Each call
    // shortens the row by the button and an 8-pixel gap, and the next button is limited to what is
    // left.
    const auto placeRight = [&row] (StyledButton& button, int width) {
        button.setBounds (row.removeFromRight (width));
        row.removeFromRight (8);
        button.setVisible (true);
    };
    const auto place = [&] (StyledButton& button, bool bold) {
        placeRight (button, preferredButtonWidth (button, bold, row.getWidth()));
    };

    switch (state)
    {
        case State::idle:
        {
            place (startButton, true);
            place (cancelButton, false);
            // This button sits beside the folder field instead of in the bottom row, so it is
            // measured against the full content width.
            const int width = preferredButtonWidth (chooseButton, false, content.getWidth());
            chooseButton.setBounds (content.getRight() - width, chooseRowTop(), width, 28);
            chooseButton.setVisible (true);
            break;
        }
        case State::running:
            place (cancelButton, false);
            break;
        case State::finished:
            place (closeButton, true);
            place (showButton, false);
            break;
    }
}

void FolderExportOverlay::drawSectionTitle (juce::Graphics& g, juce::Rectangle<int>& content, const juce::String& title,
                                            juce::Colour colour) const
{
    g.setColour (colour);
    g.setFont (makeUiFont (16.0f, juce::Font::bold));
    g.drawText (title, content.removeFromTop (28), juce::Justification::centredLeft, true);
}

void FolderExportOverlay::paint (juce::Graphics& g)
{
    // Alpha 0x9e is 158 of 255, so the window behind stays visible at about 38 percent.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    const auto cardArea = card.toFloat();
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (cardArea, 8.0f);
    g.setColour (juce::Colour (0xff6a6a6a));
    g.drawRoundedRectangle (cardArea, 8.0f, 1.0f);

    switch (state)
    {
        case State::idle: paintIdle (g, contentArea()); break;
        case State::running: paintRunning (g, contentArea()); break;
        case State::finished: paintFinished (g, contentArea()); break;
    }
}

void FolderExportOverlay::paintIdle (juce::Graphics& g, juce::Rectangle<int> content) const
{
    const auto full = content;
    drawSectionTitle (g, content, TRANS ("Export Folder with Transformations"), lightText);
    content.removeFromTop (6);
    g.setColour (lightText);
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawFittedText (TRANS ("Saves copies of all MIDI files in this folder, with your current changes applied. "
                             "The originals stay untouched."),
                      content.removeFromTop (54), juce::Justification::topLeft, 3);
    content.removeFromTop (6);

    const auto files = fileCount == 1 ? TRANS ("1 MIDI file") : withNumbers (TRANS ("%d MIDI files"), { fileCount });
    const auto changes = changesSummary.isNotEmpty() ? changesSummary : TRANS ("No changes active");
    drawRow (g, content, 18, files + "  |  " + changes, 11.0f, dimText);
    // This extra row uses the same threshold as chooseRowTop and the card height, which keeps it
    // clear of the folder field.
    if (fileCount >= manyFiles)
        drawRow (g, content, 18, TRANS ("This can take a while."), 11.0f, juce::Colour (0xffffd800));

    const bool hasError = errorText.isNotEmpty();
    // Placed by chooseRowTop instead of the remaining content, so it lines up with the button. Its
    // width depends on the button's bounds, so layoutControls must have run: 386 - 88 - 8 = 290.
    const auto box = juce::Rectangle<int> (full.getX(), chooseRowTop(),
                                           std::max (full.getWidth() - chooseButton.getWidth() - 8, 0), 28);
    g.setColour (juce::Colour (0xff343434));
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (hasError ? errorRed : juce::Colour (0xff6a6a6a));
    g.drawRoundedRectangle (box.toFloat(), 4.0f, 1.0f);

    if (! hasError)
    {
        g.setColour (targetFolder.isNotEmpty() ? lightText : dimText);
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (targetFolder.isNotEmpty() ? targetFolder : TRANS ("Choose a target folder..."), box.reduced (10, 0),
                    juce::Justification::centredLeft, true);
        return;
    }
    g.setColour (errorRed);
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    // Starts 2 pixels below the 28-pixel field, within the height that layoutControls adds for an
    // error.
    g.drawText (errorText, juce::Rectangle<int> (full.getX(), box.getY() + 30, full.getWidth(), 16),
                juce::Justification::centredLeft, true);
}

void FolderExportOverlay::paintRunning (juce::Graphics& g, juce::Rectangle<int> content) const
{
    drawSectionTitle (g, content, TRANS ("Exporting..."), lightText);
    content.removeFromTop (10);
    const auto bar = content.removeFromTop (12).toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bar, 3.0f, 1.0f);
    // A total of 0 would divide by zero; the bar is then drawn empty.
    if (total > 0)
    {
        // Clamped so that a count above the total cannot paint past the frame. 3 of 12 gives 0.25,
        // which fills 96 of the 384 inner pixels on a full-width card.
        const float fraction = juce::jlimit (0.0f, 1.0f, (float) done / (float) total);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRoundedRectangle (bar.getX() + 1.0f, bar.getY() + 1.0f, (bar.getWidth() - 2.0f) * fraction, 10.0f, 2.0f);
    }
    content.removeFromTop (8);
    drawRow (g, content, 20, withNumbers (TRANS ("%d of %d files"), { done, total }), 13.0f, lightText);
}

void FolderExportOverlay::paintFinished (juce::Graphics& g, juce::Rectangle<int> content) const
{
    drawSectionTitle (g, content, cancelled ? TRANS ("Cancelled") : TRANS ("Done"),
                      cancelled ? lightText : juce::Colour (0xff4caf50));
    content.removeFromTop (8);
    // Only exactly one file takes the singular text; zero uses the plural. The skipped count is
    // added only when there is something to report.
    auto result = withNumbers (exported == 1 ? TRANS ("Exported %d MIDI file") : TRANS ("Exported %d MIDI files"), { exported });
    if (skipped > 0)
        result += " " + withNumbers (TRANS ("(%d skipped)"), { skipped });
    drawRow (g, content, 20, result, 13.0f, lightText);
    content.removeFromTop (4);
    drawRow (g, content, 18, targetFolder, 11.0f, dimText);
}
