/*
 * Shows a modal card with a message, up to three buttons and an optional text field or tick box,
 * and passes the answer to a callback. The show functions at the end create a dialog on the heap,
 * wire its buttons to result numbers and call launch, which places it and enters the modal state.
 * A button or key ends that state with a number, which the show function turns into its caller's
 * answer. Once launched, nobody outside owns the dialog: the modal manager deletes it, or it
 * deletes itself. Message thread only.
 */
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
constexpr int buttonGap = 8;
constexpr int rowHeight = 20;

// The parent only displays the button; the returned pointer owns it and must be kept.
std::unique_ptr<StyledButton> makeButton (juce::Component& owner, const juce::String& text, int style)
{
    auto button = std::make_unique<StyledButton> (text, style);
    owner.addAndMakeVisible (*button);
    return button;
}

// Lets Escape and Return count only when pressed without Shift, Ctrl or Alt; other combinations
// stay unhandled.
bool noModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
}

void endModal (juce::Component& dialog, int result)
{
    dialog.exitModalState (result);
}
} // namespace

CorvaneMessageDialog::CorvaneMessageDialog (const juce::String& title, const juce::String& message,
                                            bool withSecondButton, const juce::String& firstButtonText,
                                            const juce::String& secondButtonText, bool withTextInput,
                                            const juce::String& initialText, bool withCheckBox,
                                            const juce::String& checkBoxText, bool withThirdButton,
                                            const juce::String& thirdButtonText)
    : hasTextInput (withTextInput), hasCheckBox (withCheckBox)
{
    titleLabel = std::make_unique<juce::Label>();
    titleLabel->setText (title, juce::dontSendNotification);
    titleLabel->setFont (makeUiFont (18.0f, juce::Font::bold));
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*titleLabel);

    messageLabel = std::make_unique<juce::Label>();
    messageLabel->setText (message, juce::dontSendNotification);
    messageLabel->setFont (makeUiFont (14.0f, juce::Font::plain));
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    // A scale of 1 stops the label from squeezing long lines, which matches the fixed character
    // width that computeCardSize reckons with.
    messageLabel->setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (*messageLabel);

    firstButton = makeButton (*this, firstButtonText, StyledButton::primary);
    if (withSecondButton)
        secondButton = makeButton (*this, secondButtonText, StyledButton::secondary);
    if (withThirdButton)
        thirdButton = makeButton (*this, thirdButtonText, StyledButton::secondary);

    if (withTextInput)
    {
        textField = std::make_unique<juce::TextEditor>();
        textField->setFont (makeUiFont (14.0f, juce::Font::plain));
        textField->setText (initialText, false);
        textField->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
        textField->setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
        textField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a4a4a));
        textField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
        // Typing at once replaces the initial text instead of adding to it.
        textField->setSelectAllWhenFocused (true);
        textField->setJustification (juce::Justification::centredLeft);
        addAndMakeVisible (*textField);
    }

    if (withCheckBox)
    {
        checkBox = std::make_unique<juce::ToggleButton> (checkBoxText);
        checkBox->setColour (juce::ToggleButton::textColourId, juce::Colour (0xffcccccc));
        checkBox->setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffffffff));
        checkBox->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff666666));
        addAndMakeVisible (*checkBox);
    }

    // This comes after the children are made: the size depends on the button texts, and setSize
    // calls resized, which uses both labels without a null test.
    computeCardSize (message);
    setSize (cardWidth, cardHeight);
    setWantsKeyboardFocus (true);
}

CorvaneMessageDialog::~CorvaneMessageDialog()
{
    // Handlers first: nothing may call back into a half-destroyed dialog.
    for (auto* button : { firstButton.get(), secondButton.get(), thirdButton.get() })
        if (button != nullptr)
            button->onClick = nullptr;
    if (textField != nullptr)
    {
        textField->onReturnKey = nullptr;
        textField->onEscapeKey = nullptr;
    }

    // The children go in reverse order of creation, while the dialog's other members are still
    // intact.
    checkBox.reset();
    textField.reset();
    thirdButton.reset();
    secondButton.reset();
    firstButton.reset();
    messageLabel.reset();
    titleLabel.reset();
}

int CorvaneMessageDialog::buttonWidthFor (const juce::String& text)
{
    // Adds 28 pixels around the text, with a floor of 106: a text 50 wide gives 106, one 90 wide
    // gives 118. computeCardSize and resized both use this, so the buttons fit the card made for
    // them.
    return std::max (106, (int) makeUiFont (13.0f, juce::Font::bold).getStringWidthFloat (text) + 28);
}

// Estimates the rows from character counts alone, without measuring the font. Each line of the
// message takes at least one row, so a blank line counts, and so does the empty line after a final
// line break.
int CorvaneMessageDialog::countMessageRows (const juce::String& message, int charsPerLine)
{
    if (message.isEmpty())
        return 0;
    // Guards the division below against zero or a negative width.
    charsPerLine = std::max (1, charsPerLine);

    int rows = 0;
    int start = 0;
    for (;;)
    {
        const int end = message.indexOf (start, "\n");
        // String::length counts code points, so a multi-byte character counts once.
        const int characters = (end < 0 ? message.length() : end) - start;
        // Rounds up: at 45 characters a row, 100 characters give (100 + 44) / 45 = 3 rows.
        rows += std::max (1, (characters + charsPerLine - 1) / charsPerLine);
        if (end < 0)
            break;
        start = end + 1;
    }
    return rows;
}

// Sets the card's size from the buttons and the message. The buttons must exist already, as their
// texts decide the width, and the width decides how many rows the message takes.
void CorvaneMessageDialog::computeCardSize (const juce::String& message)
{
    int buttons = buttonWidthFor (firstButton->getButtonText());
    if (secondButton != nullptr)
        buttons += buttonGap + buttonWidthFor (secondButton->getButtonText());
    if (thirdButton != nullptr)
        buttons += buttonGap + buttonWidthFor (thirdButton->getButtonText());
    // Leaves 20 pixels on either side of the buttons: three of 130 with two gaps make 406, so the
    // card is 446 wide; three of 106 make 334, and the minimum of 400 applies.
    cardWidth = std::max (400, buttons + 40);

    // Reckons 8 pixels to a character, so a card 400 wide holds (400 - 40) / 8 = 45 in a row.
    const int rows = countMessageRows (message, (cardWidth - 40) / 8);
    // One row gives 20 + 130 = 150, three give 190, and from 20 rows on the limit of 520 holds.
    // The field and the tick box are added after the limit, so they do not take their room from
    // the message.
    cardHeight = juce::jlimit (150, 520, rowHeight * rows + 130);
    if (hasTextInput)
        cardHeight += 40;
    if (hasCheckBox)
        cardHeight += 28;
}

// Centres the card in the component. Over a parent the component covers the whole window, and on
// the desktop it is as large as the card, which then starts at 0, 0. Painting and layout both
// start from here and so agree.
juce::Rectangle<int> CorvaneMessageDialog::getCardBounds() const
{
    return { getWidth() / 2 - cardWidth / 2, getHeight() / 2 - cardHeight / 2, cardWidth, cardHeight };
}

// Takes a dialog made with new and gives up the caller's ownership. Buttons and keys should be
// wired before this call; onModalResult runs later, from the message loop, once the modal state
// has ended.
void CorvaneMessageDialog::launch (juce::Component* parent, std::function<void (int)> onModalResult)
{
    if (parent != nullptr)
    {
        // Climbs to the outermost component, so that the dialog covers and dims the whole window
        // and not just the widget that asked.
        auto* top = parent;
        while (top->getParentComponent() != nullptr)
            top = top->getParentComponent();
        setBounds (0, 0, top->getWidth(), top->getHeight());
        top->addAndMakeVisible (this);
    }
    else
    {
        // Without a parent the dialog becomes a window of its own, no larger than its card.
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        centreWithSize (cardWidth, cardHeight);
        setVisible (true);
    }

    setAlwaysOnTop (true);
    toFront (true);

    // When the window goes away the modal manager cancels the dialog but no
    // longer deletes it (it assumes the window owned it): parentHierarchyChanged
    // deletes it then. Otherwise, should it be left without a window, it is
    // deleted here once the manager is done with it.
    launched = true;
    // The dialog may be deleted before either callback runs, so both reach it only through a
    // pointer that turns null with it.
    SafePointer<CorvaneMessageDialog> self (this);
    auto finished = [self, onModalResult = std::move (onModalResult)] (int result) {
        if (onModalResult)
            onModalResult (result);
        // The modal manager is still busy with the dialog at this point, so a deletion waits for a
        // later message. By then the dialog may be gone, shown again or modal again, and in each
        // of these cases it is left alone.
        juce::MessageManager::callAsync ([self] {
            if (self != nullptr && self->getParentComponent() == nullptr && ! self->isOnDesktop()
                && ! self->isCurrentlyModal (false))
                delete self.getComponent();
        });
    };
    // The last argument asks the modal manager to delete the dialog when it is dismissed. That
    // happens after the callback, which can therefore still read the text field and the tick box.
    enterModalState (true, juce::ModalCallbackFunction::create (std::move (finished)), true);
    grabKeyboardFocus();
}

void CorvaneMessageDialog::parentHierarchyChanged()
{
    // The window behind the dialog went away: answer "no" rather than leave
    // the caller waiting for ever, and go with the window. Nobody else holds
    // a launched dialog, and a deletion left to the message loop would never
    // come when the window went because the program is ending. (JUCE lets a
    // component delete itself here: the caller checks before going on.)
    if (! launched || getParentComponent() != nullptr || isOnDesktop())
        return;
    // This only sets the result; the callback runs later, when the dialog is already deleted. The
    // show functions therefore read their controls through weak pointers.
    if (isCurrentlyModal (false))
        exitModalState (0);
    // No member may be touched after this.
    delete this;
}

void CorvaneMessageDialog::paint (juce::Graphics& g)
{
    // Dims everything the component covers; the card is then drawn on top.
    g.fillAll (juce::Colour (0x66000000));

    const auto card = getCardBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, card.getY(), juce::Colour (0xff1a1a1a), 0.0f,
                                             card.getBottom(), false));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // Half a pixel of inset puts the one-pixel outline on whole pixels, inside the card's edge.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, std::max (0.0f, card.getWidth() - 1.0f),
                            std::max (0.0f, card.getHeight() - 1.0f), 12.0f, 1.0f);
}

// Escape answers 0 and Return 1, whichever buttons are shown. A focused text field sees its keys
// first, so showTextInputDialog wires the same two answers there.
bool CorvaneMessageDialog::keyPressed (const juce::KeyPress& key)
{
    if (noModifiers (key) && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        exitModalState (0);
        return true;
    }
    if (noModifiers (key) && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        exitModalState (1);
        return true;
    }
    return false;
}

// Cuts strips off the card: title at the top, buttons at the bottom, then the field and the tick
// box above them. The order of the cuts is the order on screen, and the message gets what is left.
void CorvaneMessageDialog::resized()
{
    auto card = getCardBounds();

    titleLabel->setBounds (card.removeFromTop (std::min (45, card.getHeight())).reduced (10, 12));

    auto buttonStrip = card.removeFromBottom (std::min (55, card.getHeight()));
    StyledButton* buttons[] { firstButton.get(), secondButton.get(), thirdButton.get() };
    // Adds up the row before placing it, so that it can be centred: two buttons of 106 and one gap
    // make 220, which starts 90 pixels into a card 400 wide.
    int rowWidth = 0;
    for (auto* b : buttons)
        if (b != nullptr)
            rowWidth += (rowWidth > 0 ? buttonGap : 0) + buttonWidthFor (b->getButtonText());
    int x = card.getX() + (card.getWidth() - rowWidth) / 2;
    // Centres buttons 32 high in a strip of 55, which puts them 11 pixels below its top.
    const int y = buttonStrip.getY() + (55 - 32) / 2;
    for (auto* b : buttons)
    {
        if (b == nullptr)
            continue;
        const int width = buttonWidthFor (b->getButtonText());
        b->setBounds (x, y, width, 32);
        x += width + buttonGap;
    }

    // The strip is 35 high, within the 40 that computeCardSize adds for the field; the tick box
    // below uses its 28 in full.
    if (textField != nullptr)
        textField->setBounds (card.removeFromBottom (std::min (35, card.getHeight())).reduced (20, 3));
    if (checkBox != nullptr)
        checkBox->setBounds (card.removeFromBottom (std::min (28, card.getHeight())).reduced (20, 4));
    messageLabel->setBounds (card.reduced (15, 5));
}

//==============================================================================
namespace
{
using DialogPointer = juce::Component::SafePointer<CorvaneMessageDialog>;

// Makes a click end the modal state with the given result. The handler holds a plain reference,
// which is valid because the dialog owns the button and clears the handler in its destructor. A
// null button is skipped.
void wireButton (CorvaneMessageDialog& dialog, StyledButton* button, int result)
{
    if (button != nullptr)
        button->onClick = [&dialog, result] { endModal (dialog, result); };
}

// False also when the dialog has gone or has no tick box, so a lost window never counts as a tick.
bool isTicked (const DialogPointer& dialog)
{
    return dialog != nullptr && dialog->getCheckBox() != nullptr && dialog->getCheckBox()->getToggleState();
}

juce::String fieldText (const DialogPointer& dialog)
{
    return (dialog != nullptr && dialog->getTextField() != nullptr) ? dialog->getTextField()->getText() : juce::String();
}
} // namespace

void showMessageDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        std::function<void()> onClosed)
{
    // Not a leak: launch hands the dialog over to the modal manager.
    auto* dialog = new CorvaneMessageDialog (title, message, false, juce::translate ("OK"), {}, false, {}, false, {},
                                             false, {});
    wireButton (*dialog, &dialog->getFirstButton(), 1);
    // The result is ignored, so onClosed runs whether the user clicked, pressed a key or lost the
    // window.
    dialog->launch (parent, [onClosed = std::move (onClosed)] (int) {
        if (onClosed)
            onClosed();
    });
}

void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (bool)> onResult)
{
    auto* dialog = new CorvaneMessageDialog (title, message, true, confirmText, cancelText, false, {}, false, {}, false, {});
    wireButton (*dialog, &dialog->getFirstButton(), 1);
    wireButton (*dialog, dialog->getSecondButton(), 0);
    // Only 1 confirms. The cancel button, Escape and a vanished window all give 0 and so report
    // false.
    dialog->launch (parent, [onResult = std::move (onResult)] (int result) {
        if (onResult)
            onResult (result == 1);
    });
}

void showTextInputDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                          const juce::String& initialText, const juce::String& okText, const juce::String& cancelText,
                          std::function<void (bool, juce::String)> onResult)
{
    auto* dialog = new CorvaneMessageDialog (title, message, true, okText, cancelText, true, initialText, false, {},
                                             false, {});
    wireButton (*dialog, &dialog->getFirstButton(), 1);
    wireButton (*dialog, dialog->getSecondButton(), 0);
    // The field's Return and Escape give the same answers as the two buttons. The plain pointer is
    // enough, since the field lives inside the dialog.
    dialog->getTextField()->onReturnKey = [dialog] { endModal (*dialog, 1); };
    dialog->getTextField()->onEscapeKey = [dialog] { endModal (*dialog, 0); };

    DialogPointer weak (dialog);
    dialog->launch (parent, [weak, onResult = std::move (onResult)] (int result) {
        if (! onResult)
            return;
        // " take 2 " arrives as "take 2". A field of spaces still reports true, with an empty
        // text, so the caller has to check for that.
        if (result == 1)
            onResult (true, fieldText (weak).trim());
        else
            onResult (false, {});
    });
    // Must follow launch, which gives the focus to the dialog itself; taking it here also selects
    // the initial text.
    dialog->getTextField()->grabKeyboardFocus();
}

void showConfirmWithCheckBoxDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                                    const juce::String& confirmText, const juce::String& cancelText,
                                    const juce::String& checkBoxText, bool initiallyChecked,
                                    std::function<juce::String (bool)> confirmTextForState,
                                    std::function<void (bool, bool)> onResult)
{
    auto* dialog = new CorvaneMessageDialog (title, message, true, confirmText, cancelText, false, {}, true,
                                             checkBoxText, false, {});
    wireButton (*dialog, &dialog->getFirstButton(), 1);
    wireButton (*dialog, dialog->getSecondButton(), 0);

    auto* box = dialog->getCheckBox();
    // Set without a notification, so the starting state does not count as a click.
    box->setToggleState (initiallyChecked, juce::dontSendNotification);
    if (confirmTextForState)
    {
        dialog->getFirstButton().setButtonText (confirmTextForState (initiallyChecked));
        // The box has already changed its state when onClick runs, so the button's text follows
        // the new state.
        box->onClick = [dialog, box, textFor = confirmTextForState] {
            dialog->getFirstButton().setButtonText (textFor (box->getToggleState()));
        };
    }

    DialogPointer weak (dialog);
    // The tick is reported with a refusal too, so the caller decides whether it matters then.
    dialog->launch (parent, [weak, onResult = std::move (onResult)] (int result) {
        if (onResult)
            onResult (result == 1, isTicked (weak));
    });
}

void showThreeButtonDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                            const juce::String& firstText, const juce::String& secondText, const juce::String& thirdText,
                            std::function<void (int)> onResult)
{
    // The results 1, 2 and 3 follow the order of the buttons. Escape or a vanished window gives 0,
    // which no button does, so the caller must expect a fourth answer.
    auto* dialog = new CorvaneMessageDialog (title, message, true, firstText, secondText, false, {}, false, {}, true,
                                             thirdText);
    wireButton (*dialog, &dialog->getFirstButton(), 1);
    wireButton (*dialog, dialog->getSecondButton(), 2);
    wireButton (*dialog, dialog->getThirdButton(), 3);
    dialog->launch (parent, [onResult = std::move (onResult)] (int result) {
        if (onResult)
            onResult (result);
    });
}

void showMessageWithCheckBoxDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                                    const juce::String& buttonText, const juce::String& checkBoxText,
                                    std::function<void (bool)> onResult)
{
    auto* dialog = new CorvaneMessageDialog (title, message, false, buttonText, {}, false, {}, true, checkBoxText,
                                             false, {});
    wireButton (*dialog, &dialog->getFirstButton(), 1);

    DialogPointer weak (dialog);
    // With one button there is nothing to refuse: closing by Escape reports the tick just as a
    // click does.
    dialog->launch (parent, [weak, onResult = std::move (onResult)] (int) {
        if (onResult)
            onResult (isTicked (weak));
    });
}
