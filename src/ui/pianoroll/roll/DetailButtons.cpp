// PLACEHOLDER of the contract branch: the buttons share replaces this file.
#include "ui/pianoroll/roll/DetailButtons.h"

namespace DetailRoll
{
DetailButton::DetailButton (const juce::String& t) : juce::Button (t), text (t) {}
void DetailButton::setText (const juce::String& t) { text = t; repaint(); }
void DetailButton::setIconKind (int k) { iconKind = k; repaint(); }
void DetailButton::setHoverAccent (bool a) { hoverAccent = a; repaint(); }
void DetailButton::setActive (bool a) { active = a; repaint(); }
void DetailButton::paintButton (juce::Graphics&, bool, bool) {}
DragButton::DragButton() : DetailButton ("Drag") { setIconKind (gripIcon); }
void DragButton::mouseDrag (const juce::MouseEvent& e) { DetailButton::mouseDrag (e); }
KeyShiftButton::KeyShiftButton() : juce::Button ("Key Shift") {}
void KeyShiftButton::setState (bool on, const juce::String& t) { isOn = on; label = t; repaint(); }
void KeyShiftButton::paintButton (juce::Graphics&, bool, bool) {}
void ValueLabel::mouseDoubleClick (const juce::MouseEvent&) { if (onDoubleClick) onDoubleClick(); }
} // namespace DetailRoll
