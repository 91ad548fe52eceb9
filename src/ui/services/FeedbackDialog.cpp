/*
 * Collects a message, an optional reply address and the log choice on a modal card, and passes
 * them to the sender as one form. The sending flag ties the steps together: startSend raises it, a
 * failed result lowers it for another try, and a success leaves it raised until the dialog closes
 * itself. Painting and layout both measure from the component's centre, so the card and its
 * controls stay together at any window size.
 */
#include "ui/services/FeedbackDialog.h"

#include "foundation/userdata/BrowseSettings.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
const juce::Colour mutedText (0xff888888);
const juce::Colour placeholderText (0xff5f5f5f);

void styleFeedbackLabel (juce::Label& label, const juce::String& text, float height, juce::Colour colour,
                         int styleFlags = juce::Font::plain)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (height, styleFlags));
    label.setColour (juce::Label::textColourId, colour);
    // The empty border removes the label's own inset, so captions start flush with the left edge
    // of the fields.
    label.setBorderSize ({});
}

void styleField (juce::TextEditor& field)
{
    field.setFont (makeUiFont (13.0f, juce::Font::plain));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a4a4a));
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
}

// Rounds the text width up, adds 28 for padding and never goes below 96: a text of 80.3 gives 81 +
// 28 = 109, while one of 60 gives 88 and so 96.
int feedbackButtonWidth (const StyledButton& button)
{
    const auto text = makeUiFont (13.0f, juce::Font::bold).getStringWidthFloat (button.getButtonText());
    return juce::jmax (96, (int) std::ceil (text) + 28);
}
} // namespace

// A null sender is replaced by a default one, so startSend can use the pointer without a test.
FeedbackDialog::FeedbackDialog (const juce::String& version, const juce::String& system, const juce::String& wrapper,
                                std::unique_ptr<FeedbackSender> s)
    : appVersion (version), os (system), dawWrapper (wrapper),
      sender (s != nullptr ? std::move (s) : std::make_unique<FeedbackSender>())
{
    styleFeedbackLabel (titleLabel, TRANS ("Message to the developer"), 18.0f, juce::Colours::white, juce::Font::bold);
    styleFeedbackLabel (subtitleLabel, TRANS ("Bug, wish, or question - it goes straight to me."), 13.0f,
                        juce::Colour (0xffcccccc));
    styleFeedbackLabel (messageCaption, TRANS ("Your message"), 13.0f, mutedText);
    styleFeedbackLabel (counterLabel, {}, 12.0f, juce::Colour (0xff666666));
    counterLabel.setJustificationType (juce::Justification::centredRight);
    styleFeedbackLabel (replyCaption, TRANS ("Reply address (optional)"), 13.0f, mutedText);
    styleFeedbackLabel (sendLogLabel, TRANS ("Send log file"), 14.0f, juce::Colour (0xffe0e0e0));
    styleFeedbackLabel (privacyNote,
                        TRANS ("The log contains file paths, so it may include your name. It goes to the developer for "
                               "troubleshooting and is deleted after 3 months."),
                        13.0f, mutedText);
    privacyNote.setJustificationType (juce::Justification::topLeft);
    // A label may squeeze its text sideways to make it fit; a minimum scale of 1 forbids that.
    privacyNote.setMinimumHorizontalScale (1.0f);
    styleFeedbackLabel (statusLabel, {}, 13.0f, mutedText);

    styleField (messageEditor);
    messageEditor.setMultiLine (true, true);
    messageEditor.setReturnKeyStartsNewLine (true);
    messageEditor.setInputRestrictions (maxMessageLength);
    messageEditor.setTextToShowWhenEmpty (TRANS ("What happened, or what would you like to see?"), placeholderText);
    messageEditor.onTextChange = [this]
    {
        updateCounter();
        updateSendButton();
    };

    styleField (replyEditor);
    replyEditor.setInputRestrictions (200);
    replyEditor.setTextToShowWhenEmpty ("name@example.com", placeholderText);

    sendLogToggle.setOn (true, false);
    sendLogToggle.setTooltip (TRANS ("Attaches the end of the log file. Helps a lot with bug reports."));
    // Read once while the dialog is built, so a change of the setting shows in the next dialog.
    if (BrowseSettings::getTooltipsEnabled (CorvaneSettings()))
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
        tooltipWindow->setOpaque (false);   // the dialog shows through the rounded frame's corners
    }

    cancelButton.setButtonText (TRANS ("Cancel"));
    copyButton.setButtonText (TRANS ("Copy text"));
    sendButton.setButtonText (TRANS ("Send"));
    cancelButton.onClick = [this] { closeWith (0); };
    sendButton.onClick = [this] { startSend(); };
    copyButton.onClick = [this]
    {
        juce::SystemClipboard::copyTextToClipboard (getCopyText());
        setStatus (TRANS ("Copied to clipboard."), mutedText);
    };

    for (auto* child : std::initializer_list<juce::Component*> {
             &titleLabel, &subtitleLabel, &messageCaption, &counterLabel, &messageEditor, &replyCaption, &replyEditor,
             &sendLogLabel, &sendLogToggle, &privacyNote, &statusLabel, &cancelButton, &copyButton, &sendButton })
        addAndMakeVisible (child);

    // No text change has fired yet, so the counter and the Send button are brought in line with
    // the empty field by hand.
    updateCounter();
    updateSendButton();
    // Setting the size runs resized(), which measures the button texts, so those must be set by
    // now.
    setSize (cardWidth, cardHeight);
    setWantsKeyboardFocus (true);
}

FeedbackDialog::~FeedbackDialog()
{
    // The handlers capture this. Clearing them first keeps a late click or text change from
    // running while the members are being torn down.
    cancelButton.onClick = nullptr;
    copyButton.onClick = nullptr;
    sendButton.onClick = nullptr;
    messageEditor.onTextChange = nullptr;
    sendLogToggle.onToggle = nullptr;
    // Aborts a send still on its way; its result is dropped.
    sender.reset();
}

FeedbackDialog* FeedbackDialog::launch (juce::Component* parent, const juce::String& appVersion, const juce::String& os,
                                        const juce::String& dawWrapper, std::unique_ptr<FeedbackSender> sender)
{
    auto* dialog = new FeedbackDialog (appVersion, os, dawWrapper, std::move (sender));
    launchOver (dialog, parent, cardWidth, cardHeight);
    // Comes after launchOver because a component can take the keyboard focus only once it is
    // showing.
    dialog->messageEditor.grabKeyboardFocus();
    return dialog;
}

// The message is copied as typed, while the reply address is trimmed and left out when blank.
// "Crash" with " me " gives "Crash", an empty line, then the caption followed by ": me".
juce::String FeedbackDialog::getCopyText() const
{
    auto text = messageEditor.getText();
    const auto reply = replyEditor.getText().trim();
    if (reply.isNotEmpty())
        text << "\n\n" << TRANS ("Reply address (optional)") << ": " << reply;
    return text;
}

void FeedbackDialog::updateCounter()
{
    counterLabel.setText (juce::String (messageEditor.getText().length()) + " / " + juce::String (maxMessageLength),
                          juce::dontSendNotification);
}

// Blank text counts as empty, so a message of spaces leaves Send disabled. The same two conditions
// are tested again in startSend.
void FeedbackDialog::updateSendButton()
{
    sendButton.setEnabled (! sending && messageEditor.getText().trim().isNotEmpty());
}

// Leaves the Send button out, because its state also depends on the text; updateSendButton decides
// that.
void FeedbackDialog::setControlsEnabled (bool enabled)
{
    cancelButton.setEnabled (enabled);
    messageEditor.setEnabled (enabled);
    replyEditor.setEnabled (enabled);
    sendLogToggle.setEnabled (enabled);
}

void FeedbackDialog::setStatus (const juce::String& text, juce::Colour colour)
{
    statusLabel.setText (text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, colour);
}

void FeedbackDialog::startSend()
{
    const auto message = messageEditor.getText().trim();
    if (sending || message.isEmpty())
        return;

    sending = true;
    sendButton.setEnabled (false);
    setControlsEnabled (false);
    copyButton.setVisible (false);
    setStatus (TRANS ("Sending..."), mutedText);
    // Hiding the copy button shortens the button row, so a new layout closes the gap and gives the
    // status text more room.
    resized();

    FeedbackSender::Form form { message, replyEditor.getText().trim(), appVersion, os, dawWrapper,
                                sendLogToggle.getToggleState() };
    // The result may arrive after the dialog is gone. The weak reference then yields null and the
    // result is ignored, which a captured this could not guarantee.
    juce::WeakReference<FeedbackDialog> self (this);
    sender->send (std::move (form), [self] (const FeedbackSender::Result& result)
    {
        if (auto* dialog = self.get())
            dialog->onSendResult (result);
    });
}

void FeedbackDialog::onSendResult (const FeedbackSender::Result& result)
{
    // sending stays true here and the controls stay disabled, so neither Escape nor a button ends
    // the dialog while the thanks are shown; the delayed call closes it with result 1.
    if (result.ok)
    {
        setStatus (TRANS ("Thanks, your message arrived."), juce::Colour (0xff4caf50));
        juce::WeakReference<FeedbackDialog> self (this);
        delayedCall (successCloseDelayMs, [self]
        {
            auto* dialog = self.get();
            // The modal state may already have ended during the delay. Passing false also accepts
            // a dialog that has another modal component in front of it.
            if (dialog != nullptr && dialog->isCurrentlyModal (false))
                dialog->exitModalState (1);
        });
        return;
    }

    // Lowered before updateSendButton, which reads it. The typed text is untouched, so the user
    // can send again or copy it.
    sending = false;
    setControlsEnabled (true);
    copyButton.setVisible (true);
    setStatus (TRANS ("Could not send. No connection?"), juce::Colour (0xffe04040));
    updateSendButton();
    resized();
}

void FeedbackDialog::closeWith (int result)
{
    if (isCurrentlyModal (false))
        exitModalState (result);
}

void FeedbackDialog::paint (juce::Graphics& g)
{
    // The cast selects the byte version of withAlpha: 0x66 is 102 of 255, a dimming of 40 percent
    // over the whole component.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    const juce::Rectangle<float> card ((float) (getWidth() / 2 - cardWidth / 2), (float) (getHeight() / 2 - cardHeight / 2),
                                       (float) cardWidth, (float) cardHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, card.getY(),
                                             juce::Colour (0xff1a1a1a), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // Moved in by half a pixel so that the one-pixel outline lies wholly inside the card.
    g.drawRoundedRectangle (card.reduced (0.5f), 12.0f, 1.0f);
}

// Plain Escape is consumed even during a send, when it closes nothing, so it does not travel on to
// a parent. With Shift, Ctrl or Alt held it is passed on.
bool FeedbackDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (! sending)
        closeWith (0);
    return true;
}

// The column is 480 wide and runs from cy - 224 to the buttons' lower edge at cy + 194 + 30 = cy +
// 224, so it is centred vertically too. A moved row has to keep that balance.
void FeedbackDialog::resized()
{
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    const int left = cx - 240;

    titleLabel.setBounds (left, cy - 224, 480, 26);
    subtitleLabel.setBounds (left, cy - 192, 480, 18);
    messageCaption.setBounds (left, cy - 160, 390, 16);
    counterLabel.setBounds (left + 390, cy - 160, 90, 16);
    messageEditor.setBounds (left, cy - 139, 480, 150);
    replyCaption.setBounds (left, cy + 25, 480, 16);
    replyEditor.setBounds (left, cy + 46, 480, 30);
    sendLogLabel.setBounds (left, cy + 92, 438, 24);
    sendLogToggle.setBounds (left + 438, cy + 92, 42, 24);
    privacyNote.setBounds (left, cy + 126, 480, 52);

    const int y = cy + 194;
    const int sendWidth = feedbackButtonWidth (sendButton);
    const int cancelWidth = feedbackButtonWidth (cancelButton);
    const int copyWidth = feedbackButtonWidth (copyButton);
    const bool showCopy = copyButton.isVisible();
    // The constant is the sum of the gaps of 8: two between three buttons, one between two. Widths
    // of 96, 96 and 110 give 318 with the copy button and 200 without it.
    const int rowWidth = juce::jmin (480, sendWidth + cancelWidth + (showCopy ? copyWidth + 16 : 8));

    // From the column's right edge leftwards; a button that no longer fits
    // gets what is left.
    int right = left + 480;
    int space = rowWidth;
    // Suppose the widths are 200 for Send, 180 for Copy and 150 for Cancel. Their row of 546 is
    // capped at 480; Send leaves 480 - 200 - 8 = 272, Copy leaves 84, and Cancel is cut to 84. The
    // order of the calls thus decides which button shrinks first.
    const auto place = [&right, &space, y] (juce::Component& button, int width)
    {
        const int w = juce::jmax (0, juce::jmin (width, space));
        button.setBounds (right - w, y, w, 30);
        right -= w + 8;
        space = juce::jmax (0, space - w - 8);
    };
    place (sendButton, sendWidth);
    if (showCopy)
        place (copyButton, copyWidth);
    place (cancelButton, cancelWidth);

    // Takes what the row leaves of the 480, less a gap of 8: a row of 200 leaves 272, and a full
    // row leaves 0 instead of a negative width.
    statusLabel.setBounds (left, y, juce::jmax (472 - rowWidth, 0), 30);
}
