/*
 * Shows text to be copied on a centred card over a dimmed background. Whether the prompt is empty
 * fixes the mode at construction: with a prompt the editor shows it, without one a list of ideas
 * drives the editor through selectedRowsChanged. The copy button asks getCurrentPromptText in both
 * modes, so it follows the selection. The static show functions build the overlay and pass it to
 * launch, which puts it on screen before taking the keyboard focus.
 */
#include "ui/settings/mcp/McpPromptOverlay.h"

#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/mcp/McpSetupPrompts.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
// Rows index promptIdeaList directly, so this must not exceed the number of ideas in that list.
constexpr int promptIdeaCount = 9;

bool isPromptIdeaRow (int row)
{
    return row >= 0 && row < promptIdeaCount;
}
} // namespace

McpPromptOverlay::McpPromptOverlay (const juce::String& titleText, const juce::String& hintText,
                                    const juce::String& promptText, const juce::String& copyText)
    : title (titleText), hint (hintText), prompt (promptText), copyLabel (copyText), listMode (promptText.isEmpty()),
      copyButton (copyText, StyledButton::primary), closeButton (juce::translate ("Close"), StyledButton::secondary),
      clipboard ([] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); }),
      delayedCall ([this] (int delayMs, std::function<void()> call) { ownDelayedCalls.callAfter (delayMs, std::move (call)); })
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    addAndMakeVisible (titleLabel);

    hintLabel.setText (hint, juce::dontSendNotification);
    hintLabel.setFont (juce::Font (11.5f));
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    // No squeezing of the text and no border: the label then wraps the hint at the same width that
    // getHintHeight measures with. With a border the text could need a line more than the height
    // reserved for it.
    hintLabel.setMinimumHorizontalScale (1.0f);
    hintLabel.setBorderSize ({});
    addAndMakeVisible (hintLabel);

    promptEditor.setMultiLine (true, true);
    promptEditor.setReadOnly (true);
    promptEditor.setCaretVisible (false);
    promptEditor.setScrollbarsShown (true);
    promptEditor.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.5f, juce::Font::plain));
    promptEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141414));
    promptEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
    promptEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff3a3a3a));
    promptEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffd6d6d6));
    addAndMakeVisible (promptEditor);

    if (listMode)
    {
        // The overlay is itself the list's model. updateContent makes the list read getNumRows, so
        // row 0 exists when it is selected; listMode is already set by then.
        ideasList.reset (new juce::ListBox ("ideas", static_cast<juce::ListBoxModel*> (this)));
        ideasList->setRowHeight (34);
        ideasList->setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff141414));
        ideasList->setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
        ideasList->setOutlineThickness (1);
        addAndMakeVisible (*ideasList);
        ideasList->updateContent();
        ideasList->selectRow (0);
        promptEditor.setText (McpSetupPrompts::promptIdeaList()[0].prompt, false);
    }
    else
    {
        promptEditor.setText (prompt, false);
    }
    // Starts a long prompt at its first line.
    promptEditor.setCaretPosition (0);

    copyButton.onClick = [this] { copySelectedPromptIdea(); };
    addAndMakeVisible (copyButton);
    closeButton.onClick = [this] { exitModalState (0); };
    addAndMakeVisible (closeButton);

    // Lets the overlay itself take the focus in launch, so that Escape reaches keyPressed.
    setWantsKeyboardFocus (true);
}

McpPromptOverlay::~McpPromptOverlay()
{
    copyButton.onClick = nullptr;
    closeButton.onClick = nullptr;
    // The list holds a plain pointer to this overlay as its model. It is cleared while the
    // overlay's members still exist, so the list cannot call back during their destruction.
    if (ideasList != nullptr)
        ideasList->setModel (nullptr);
}

McpPromptOverlay* McpPromptOverlay::showSetupPrompt (juce::Component* parent, const juce::String& titleText,
                                                     const juce::String& promptText)
{
    // An empty promptText would open the overlay in list mode, with these texts around the ideas.
    return launch (new McpPromptOverlay (titleText, juce::translate ("Copy this, then paste it into a new conversation."),
                                         promptText, juce::translate ("Copy to clipboard")),
                   parent);
}

McpPromptOverlay* McpPromptOverlay::showPromptIdeas (juce::Component* parent)
{
    return launch (new McpPromptOverlay (juce::translate ("Prompt ideas"),
                                         juce::translate ("Pick an idea to preview and copy. Search and export work on their own; playing or generating needs a running Radude with MCP on."),
                                         {}, juce::translate ("Copy selected")),
                   parent);
}

// The focus can only be taken by a component that is on screen, so launchOver comes first. The
// returned pointer is good only until the overlay closes and deletes itself.
McpPromptOverlay* McpPromptOverlay::launch (McpPromptOverlay* overlay, juce::Component* parent)
{
    launchOver (overlay, parent, 600, 440);
    overlay->grabKeyboardFocus();
    return overlay;
}

juce::String McpPromptOverlay::getCurrentPromptText() const
{
    if (! listMode)
        return prompt;
    // With nothing selected the row is -1, which gives an empty text, and copySelectedPromptIdea
    // then does nothing.
    const int row = ideasList != nullptr ? ideasList->getSelectedRow() : -1;
    return isPromptIdeaRow (row) ? juce::String (McpSetupPrompts::promptIdeaList()[(size_t) row].prompt) : juce::String();
}

void McpPromptOverlay::copySelectedPromptIdea()
{
    const auto text = getCurrentPromptText();
    if (text.isEmpty())
        return;
    if (clipboard)
        clipboard (text);
    copyButton.setButtonText (juce::translate ("Copied"));
    if (delayedCall)
    {
        // A replaced delayedCall may run after the overlay is gone. The safe pointer is null by
        // then, and the label is captured as a copy, so the call touches no member of the overlay.
        juce::Component::SafePointer<StyledButton> button (&copyButton);
        delayedCall (copiedLabelMs, [button, label = copyLabel]
        {
            if (button != nullptr)
                button->setButtonText (label);
        });
    }
}

juce::Rectangle<int> McpPromptOverlay::getCardBounds() const
{
    // Keeps at least 40 px free on each side. A 1000 x 700 overlay gives a 660 x 480 card at 170,
    // 110; a 600 x 440 one gives 520 x 360 at 40, 40. Below 80 px the difference turns negative,
    // so the size is raised to 0 at the end.
    const int cardWidth = juce::jmin (getWidth() - 80, 660);
    const int cardHeight = juce::jmin (getHeight() - 80, 480);
    return { getWidth() / 2 - cardWidth / 2, getHeight() / 2 - cardHeight / 2, juce::jmax (0, cardWidth),
             juce::jmax (0, cardHeight) };
}

void McpPromptOverlay::paint (juce::Graphics& g)
{
    // Black at 0x9e of 255, about 62 %, so the window below stays visible.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    const auto card = getCardBounds().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (card, 8.0f);
    // Half a pixel in and one pixel smaller, the 1 px stroke runs along pixel centres and stays
    // within the filled card.
    const auto outline = card.translated (0.5f, 0.5f)
                             .withSize (juce::jmax (0.0f, card.getWidth() - 1.0f), juce::jmax (0.0f, card.getHeight() - 1.0f));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (outline, 8.0f, 1.0f);
}

bool McpPromptOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        exitModalState (0);
        return true;
    }
    return false;
}

// Lays the hint out at the given width to learn its wrapped height. The font must match
// hintLabel's. A layout 27.2 px high gives 28 + 4 = 32; an empty hint still gets 16.
int McpPromptOverlay::getHintHeight (int width) const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.append (hint, juce::Font (11.5f));
    juce::TextLayout layout;
    layout.createLayout (text, (float) juce::jmax (1, width));
    return juce::jmax ((int) std::ceil (layout.getHeight()) + 4, 16);
}

void McpPromptOverlay::resized()
{
    // Slices are cut from the outside in, each limited to what remains. The button row is taken
    // before the list and the editor, so on a low card those two shrink first.
    auto content = getCardBounds().reduced (18, 16);
    const auto takeTop = [&content] (int h) { return content.removeFromTop (juce::jlimit (0, content.getHeight(), h)); };
    const auto takeBottom = [&content] (int h) { return content.removeFromBottom (juce::jlimit (0, content.getHeight(), h)); };

    titleLabel.setBounds (takeTop (24));
    hintLabel.setBounds (takeTop (getHintHeight (content.getWidth())));
    takeTop (10);
    const auto buttonRow = takeBottom (34);
    takeBottom (10);

    if (ideasList != nullptr)
    {
        // The full 660 px card leaves 624 inside: list 240, gap 10, editor 374. With less than 460
        // the list moves above the editor and takes half the height, at most 150.
        if (content.getWidth() >= 460)
        {
            ideasList->setBounds (content.removeFromLeft (240));
            content.removeFromLeft (juce::jmin (10, content.getWidth()));
        }
        else
        {
            ideasList->setBounds (takeTop (juce::jmin (content.getHeight() / 2, 150)));
            takeTop (8);
        }
    }
    promptEditor.setBounds (content);
    layoutButtonRow (buttonRow);
}

void McpPromptOverlay::layoutButtonRow (juce::Rectangle<int> row)
{
    // Measured with copyLabel, not the button's current text, so the width stays put while
    // "Copied" shows. A 70 px label gives 104, raised to 120. Copy is cut from the right edge
    // first; Close gets what is left beside it.
    const int copyWidth = juce::jmin (row.getWidth(),
                                      juce::jmax ((int) std::ceil (juce::Font (13.0f, juce::Font::bold).getStringWidthFloat (copyLabel)) + 34, 120));
    copyButton.setBounds (row.removeFromRight (copyWidth));
    row.removeFromRight (juce::jmin (8, row.getWidth()));
    const int closeWidth = juce::jmin (row.getWidth(), juce::jmax (80, measureSettingsButtonWidth (closeButton.getButtonText())));
    closeButton.setBounds (row.removeFromRight (closeWidth));
}

int McpPromptOverlay::getNumRows()
{
    return listMode ? promptIdeaCount : 0;
}

void McpPromptOverlay::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the last one to fill its empty space.
    if (! isPromptIdeaRow (row))
        return;
    if (selected)
    {
        g.setColour (juce::Colour (0xffff8c00).withAlpha ((juce::uint8) 0x29));
        g.fillRect (0, 0, width, height);
    }
    g.setColour (selected ? juce::Colour (0xffff8c00) : juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (12.0f, selected ? juce::Font::bold : juce::Font::plain));
    // Text starts at 12 and ends 8 px before the right edge.
    g.drawText (McpSetupPrompts::promptIdeaList()[(size_t) row].title, 12, 0, width - 20, height,
                juce::Justification::centredLeft, true);
}

void McpPromptOverlay::selectedRowsChanged (int lastRowSelected)
{
    if (isPromptIdeaRow (lastRowSelected))
    {
        promptEditor.setText (McpSetupPrompts::promptIdeaList()[(size_t) lastRowSelected].prompt, false);
        promptEditor.setCaretPosition (0);
        copyButton.setEnabled (true);
    }
    else
    {
        // Nothing is selected, so there is nothing to copy; the editor keeps the last idea shown.
        copyButton.setEnabled (false);
    }
}
