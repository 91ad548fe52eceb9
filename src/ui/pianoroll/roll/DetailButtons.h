#pragma once

// The detail roll draws all its own buttons: one painted button with a small
// set of built-in icons, its three variants (icon button, drag button,
// key-shift chip) and a label that answers a double-click. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace DetailRoll
{
/** Icon kinds of DetailButton; any other value draws the stop square. */
enum IconKind
{
    textIcon = 0,
    playIcon = 1,
    stopIcon = 2,
    gripIcon = 3,
    loopFitIcon = 4,
    wholeFileIcon = 5,
    fitPitchIcon = 6,
    snapIcon = 7,
    zoomGroupIcon = 8
};

class DetailButton : public juce::Button
{
public:
    explicit DetailButton (const juce::String& text);

    void setText (const juce::String& newText);
    void setIconKind (int kind);
    void setHoverAccent (bool accent);
    void setActive (bool isActive);

    const juce::String& getText() const noexcept { return text; }
    int getIconKind() const noexcept { return iconKind; }
    bool isActive() const noexcept { return active; }
    bool hasHoverAccent() const noexcept { return hoverAccent; }

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::String text;
    int iconKind = textIcon;
    bool hoverAccent = false;
    bool active = false;
};

class IconButton : public DetailButton
{
public:
    using DetailButton::DetailButton;
};

/** Calls onDragStart on every drag at least 6 px (rounded) from the press. */
class DragButton : public DetailButton
{
public:
    DragButton();

    std::function<void()> onDragStart;

    void mouseDrag (const juce::MouseEvent&) override;
};

/** The "Key Shift" chip: on/off look and its label. */
class KeyShiftButton : public juce::Button
{
public:
    KeyShiftButton();

    void setState (bool on, const juce::String& text);
    bool getIsOn() const noexcept { return isOn; }
    const juce::String& getLabel() const noexcept { return label; }

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    bool isOn = false;
    juce::String label;
};

class ValueLabel : public juce::Label
{
public:
    std::function<void()> onDoubleClick;

    void mouseDoubleClick (const juce::MouseEvent&) override;
};
} // namespace DetailRoll
