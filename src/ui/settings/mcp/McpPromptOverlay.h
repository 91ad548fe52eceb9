#pragma once

// The modal card that shows a setup prompt read-only and copies it to the
// clipboard, or, in list mode (an empty prompt), the nine prompt ideas with
// the selected one previewed and copied.
//
// It fills the top-level component of its parent (or becomes a 600 x 440
// temporary desktop window without one), is always on top and modal, and
// deletes itself when its modal state ends: Close, Escape without Shift, Ctrl
// or Alt, or losing the window under it (see ModalOverlay). Nobody keeps a
// pointer to it. Message thread only.

#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"
#include "ui/widgets/overlays/ModalOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class McpPromptOverlay final : public ModalOverlay, private juce::ListBoxModel
{
public:
    McpPromptOverlay (const juce::String& title, const juce::String& hint, const juce::String& prompt,
                      const juce::String& copyLabel);
    ~McpPromptOverlay() override;

    /** The prompt of a client chip, titled with the chip's label. */
    static McpPromptOverlay* showSetupPrompt (juce::Component* parent, const juce::String& title, const juce::String& prompt);

    /** The nine prompt ideas, the first selected. */
    static McpPromptOverlay* showPromptIdeas (juce::Component* parent);

    /** Where the copy goes: the system clipboard unless changed. */
    using ClipboardWriter = std::function<void (const juce::String& text)>;
    void setClipboardWriter (ClipboardWriter writer) { clipboard = std::move (writer); }

    /** How the pause before the copy button's label returns is waited out:
        the overlay's own delayed calls (dropped with it) unless changed.
        Tests keep the call and run it themselves instead of waiting for a
        timer. */
    using DelayedCall = std::function<void (int delayMs, std::function<void()> call)>;
    void setDelayedCall (DelayedCall call) { delayedCall = std::move (call); }

    static constexpr int copiedLabelMs = 1500;

    /** The copy button's action: the selected idea's prompt in list mode,
        else the overlay's prompt; nothing when that is empty. */
    void copySelectedPromptIdea();

    /** What the copy button would copy now. */
    juce::String getCurrentPromptText() const;

    juce::Rectangle<int> getCardBounds() const;
    bool isListMode() const noexcept { return listMode; }
    juce::ListBox* getIdeasList() noexcept { return ideasList.get(); }
    juce::TextEditor& getPromptEditor() noexcept { return promptEditor; }
    StyledButton& getCopyButton() noexcept { return copyButton; }
    StyledButton& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    static McpPromptOverlay* launch (McpPromptOverlay* overlay, juce::Component* parent);
    int getHintHeight (int width) const;
    void layoutButtonRow (juce::Rectangle<int> row);

    const juce::String title, hint, prompt, copyLabel;
    const bool listMode;
    juce::Label titleLabel, hintLabel;
    juce::TextEditor promptEditor;
    std::unique_ptr<juce::ListBox> ideasList;
    StyledButton copyButton, closeButton;
    ClipboardWriter clipboard;
    DelayedCalls ownDelayedCalls;
    DelayedCall delayedCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (McpPromptOverlay)
};
