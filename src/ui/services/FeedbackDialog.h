#pragma once

// The modal form in which the user writes to the developer: a message, an
// optional reply address and a switch that attaches the ends of the logs.
//
// Editing (Send enabled while the message is not blank) -> sending (every
// control disabled, Copy text hidden, "Sending...") -> success (a green
// thank-you, closing with result 1 after 1500 ms) or failure (back to editing
// with Copy text shown and one red status, whatever went wrong). Cancel,
// Escape (not while sending) or the loss of the window under it (it then
// deletes itself at once, see ModalOverlay) close it with result 0;
// closing during a send aborts the send and drops its result. Message thread
// only.

#include "services/FeedbackSender.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"
#include "ui/widgets/overlays/ModalOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class FeedbackDialog final : public ModalOverlay
{
public:
    /** The sender is the build's unless a test passes one. */
    FeedbackDialog (const juce::String& appVersion, const juce::String& os, const juce::String& dawWrapper,
                    std::unique_ptr<FeedbackSender> sender = {});
    ~FeedbackDialog() override;

    /** Shows a dialog over parent's top-level component (on the desktop when
        parent is null), modal; it is deleted when it closes. */
    static FeedbackDialog* launch (juce::Component* parent, const juce::String& appVersion, const juce::String& os,
                                   const juce::String& dawWrapper, std::unique_ptr<FeedbackSender> sender = {});

    juce::TextEditor& getMessageEditor() noexcept { return messageEditor; }
    juce::TextEditor& getReplyEditor() noexcept { return replyEditor; }
    juce::Label& getCounterLabel() noexcept { return counterLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    PillToggle& getSendLogToggle() noexcept { return sendLogToggle; }
    StyledButton& getSendButton() noexcept { return sendButton; }
    StyledButton& getCancelButton() noexcept { return cancelButton; }
    StyledButton& getCopyButton() noexcept { return copyButton; }
    bool hasTooltipWindow() const noexcept { return tooltipWindow != nullptr; }
    bool isSending() const noexcept { return sending; }

    /** What Copy text puts on the clipboard. */
    juce::String getCopyText() const;

    /** Runs a call on the message thread once a pause is over. */
    using DelayedCall = std::function<void (int delayMs, std::function<void()> call)>;

    /** How the pause between the thank-you and the closing is waited out:
        the dialog's own delayed calls (dropped with it) unless changed.
        Tests keep the call and run it themselves, to see the dialog stay
        open until its pause is over without waiting for a timer on a
        machine whose load they do not control. */
    void setDelayedCall (DelayedCall call) { delayedCall = std::move (call); }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    static constexpr int cardWidth = 520;
    static constexpr int cardHeight = 488;
    static constexpr int maxMessageLength = 4000;
    static constexpr int successCloseDelayMs = 1500;

private:
    void updateCounter();
    void updateSendButton();
    void startSend();
    void onSendResult (const FeedbackSender::Result& result);
    void setControlsEnabled (bool enabled);
    void setStatus (const juce::String& text, juce::Colour colour);
    void closeWith (int result);

    juce::String appVersion, os, dawWrapper;
    juce::Label titleLabel, subtitleLabel, messageCaption, counterLabel;
    juce::TextEditor messageEditor;
    juce::Label replyCaption;
    juce::TextEditor replyEditor;
    juce::Label sendLogLabel;
    PillToggle sendLogToggle { "sendLog", PillToggle::switchStyle };
    juce::Label privacyNote, statusLabel;
    StyledButton cancelButton { "Cancel", StyledButton::secondary };
    StyledButton copyButton { "Copy text", StyledButton::secondary };
    StyledButton sendButton { "Send", StyledButton::primary };
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<FeedbackSender> sender;
    DelayedCalls ownDelayedCalls;
    DelayedCall delayedCall = [this] (int delayMs, std::function<void()> call)
    { ownDelayedCalls.callAfter (delayMs, std::move (call)); };
    bool sending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FeedbackDialog)
};
