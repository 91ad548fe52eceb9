#pragma once

// The note keyboard of a drum-map row: all 128 MIDI notes as piano keys in a
// scrolling window, each key named after the drum sound the mapping gives
// that note and coloured by its kind (kick, snare, hi-hat, tom, cymbal,
// other), a "-" key for "unmapped", a minimap of the whole keyboard that
// scrolls it, and buttons that step to the previous or next row without
// closing. A click on a key sounds it and writes it into the row at once.
//
// Geometry (panel pixels): the keyboard window is (37, 54, 896, 201) and
// shows keyboard x scrollX .. scrollX + 896 of the 75 white keys, 2400 px in
// all, so scrollX runs 0..1504; the minimap is 860 x 30 centred at the top.
//
// It reaches nothing itself: the drum-map panel hands it the mapping's rows
// and its destroyed flag and sets the three callbacks; after the panel is
// gone (the flag set) it neither reads the rows nor calls back through them.
// The note it sounded last gets one more note-off when the box closes.
// Message thread only.

#include "analysis/drums/DrumKitClass.h"
#include "analysis/drums/DrumMapProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PianoKeyboardSelectorPanel : public juce::Component
{
public:
    /** One key's drum sound. */
    struct KeyLabel
    {
        juce::String name;     // empty when no row names the note
        int drumClass = 5;     // a DrumKitClass value
    };

    /** noteAtPoint's answers besides a note. */
    static constexpr int unmappedKey = -1;
    static constexpr int noKey = -999;

    static constexpr int keyboardX = 37, keyboardY = 54, windowWidth = 896, windowHeight = 201;
    static constexpr int whiteKeyWidth = 32, blackKeyWidth = 20, whiteKeyHeight = 185, blackKeyHeight = 100;
    static constexpr float maxScroll = 1504.0f;
    static constexpr int minimapWidth = 860;
    static constexpr float minimapWhiteKey = 860.0f / 75.0f;

    std::function<void (int note, int rowIndex)> onNoteChosen;
    std::function<void (int note)> onNoteOn;
    std::function<void (int note)> onNoteOff;
    std::shared_ptr<std::atomic<bool>> destroyed;

    /** `rows` may be null (no row buttons, no legend); it must stay valid
        until `destroyed` is set. */
    PianoKeyboardSelectorPanel (int note, int rowIndex, std::vector<DrumMapRow>* rows, bool isSource);
    ~PianoKeyboardSelectorPanel() override;

    /** 938 x 320 with rows, 938 x 287 without. */
    juce::Rectangle<int> getPreferredBounds() const;

    void rebuildKeyLabels();
    void updateRowButtons();
    void moveRow (int delta);
    void scrollToNote (int note);
    void scrollFromMinimap (float x);

    /** A note, unmappedKey over the "-" key, or noKey. */
    int noteAtPoint (float x, float y) const;
    int keyAtPoint (float x, float y) const;
    /** A key in keyboard coordinates. */
    static juce::Rectangle<int> keyBounds (int note);
    static int whiteKeysBefore (int note);
    static bool isBlackKey (int note);
    /** "C3" for 60, "-" below 0. */
    static juce::String noteName (int note);
    static juce::Colour drumClassColour (int drumClass);
    static juce::String drumClassLegend (int drumClass);

    int minimapLeft() const { return (getWidth() - minimapWidth) / 2; }

    int getSoundingNote() const noexcept { return soundingNote; }
    int getCurrentNote() const noexcept { return currentNote; }
    int getHoverNote() const noexcept { return hoverNote; }
    int getChosenNote() const noexcept { return chosenNote; }
    float getScrollX() const noexcept { return scrollX; }
    int getRowIndex() const noexcept { return rowIndex; }
    const KeyLabel& getKeyLabel (int note) const { return keyLabels[(size_t) juce::jlimit (0, 127, note)]; }
    juce::TextButton& getPrevRowButton() noexcept { return *prevRowButton; }
    juce::TextButton& getNextRowButton() noexcept { return *nextRowButton; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isGone() const { return destroyed != nullptr && destroyed->load(); }
    /** The edited side's note of a row. */
    int rowNote (int index) const;
    void chooseNote (int note);
    void setScroll (float x);

    void paintMinimap (juce::Graphics&);
    void paintKeys (juce::Graphics&);
    void paintKey (juce::Graphics&, int note);
    void paintLegend (juce::Graphics&);
    void paintHoverRow (juce::Graphics&);
    static void drawVerticalText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area);

    int soundingNote = -1;
    int currentNote = -1;
    int hoverNote = noKey;
    int chosenNote = noKey;
    float scrollX = 0.0f;
    int minimapDragging = 0;
    int rowIndex = 0;
    std::vector<DrumMapRow>* rows = nullptr;
    bool isSource = true;
    std::array<KeyLabel, 128> keyLabels;
    std::unique_ptr<juce::TextButton> prevRowButton, nextRowButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKeyboardSelectorPanel)
};
