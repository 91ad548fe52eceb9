#pragma once

// LearnPillsOverlay: while MIDI learn mode is on, covers the browser's centre
// area with one pill per browse and transpose action of the controller
// (Prev, Next, Random, Play; Octave and Semitone Down and Up) and an
// "Exit Learn" pill. A click on a pill arms a learn for its action, a second
// click disarms it; each pill shows the trigger it is mapped to.
//
// The overlay holds no mapping data: it asks the adapter for the labels and
// follows learn through the adapter's listener callbacks. The owner gives it
// its bounds and calls updateVisibility on its own timer, after a change of
// the centre view and after opening the controller popup; hiding cancels a
// learn this overlay armed.
//
// Message thread only. Teardown order matters: the overlay's own alive flag
// goes first, so that a listener call made while it cancels its learn finds
// it gone; then the learn it armed is cancelled (the adapter's listeners hear
// of it once) and its listener entry removed.

#include "controller/adapter/MidiInputAdapter.h"
#include "ui/controller/pills/LearnPillsHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class LearnPillsOverlay : public juce::Component, private juce::Timer
{
public:
    using MidiInputAdapter = corvane::controller::MidiInputAdapter;
    using ActionType = corvane::controller::Mapping::ActionType;

    struct Pill
    {
        ActionType action = corvane::controller::Mapping::PrevFile;
        juce::String name;    // translated
        juce::String glyph;
        juce::String label;   // the mapped trigger, without its channel; empty when unmapped
        juce::Rectangle<float> bounds;
    };

    static constexpr int numPills = 8;
    /** Heights below this get the compact layout. */
    static constexpr int normalMinHeight = 276;
    static constexpr int repaintIntervalMs = 33;

    /** adapterDestroyedFlag is a copy of the adapter's destroyedFlag; once it
        reads true the overlay calls nothing on the adapter. The host must
        outlive the overlay. */
    LearnPillsOverlay (MidiInputAdapter* adapter, std::shared_ptr<std::atomic<bool>> adapterDestroyedFlag,
                       LearnPillsHost& host);
    ~LearnPillsOverlay() override;

    /** Shown exactly while learn mode is on, the Galaxy map is not shown and
        the controller popup is not open; hiding cancels the learn a pill armed. */
    void updateVisibility();

    /** Every pill's label from the adapter, cut before " ch". */
    void refreshLabels();

    /** Every pill's bounds and the exit pill's from the current size. */
    void layoutPills();

    const Pill& getPill (int index) const { return pills[(size_t) index]; }
    int getArmedIndex() const noexcept { return armedIndex; }
    juce::Rectangle<float> getExitBounds() const noexcept { return exitRect; }
    bool isCompact() const noexcept { return compact; }

    /** The label as a pill shows it: cut before the first " ch" that does not
        start the text. */
    static juce::String pillLabelFor (const juce::String& mappingLabel);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Sizes
    {
        float header, firstRowGap, pillHeight, rowGap, exitHeight, glyphLine;
    };

    Sizes sizes() const;
    bool adapterGone() const;
    // Whether the adapter's learn is still the one a pill armed: no start,
    // cancel or end of learn mode anywhere since. The armed flag cannot tell:
    // a trigger clears it at once, while its capture still waits for the
    // message thread (and perhaps for the conflict question).
    bool ownsCurrentLearn() const;
    // Disarms the pill and cancels its learn while it is still the
    // adapter's; a learn another view armed since is left alone.
    void cancelArmedLearn();
    void onLearnStateChanged();

    void paintHeader (juce::Graphics& g, const Sizes& s, float width);
    void paintPill (juce::Graphics& g, const Pill& pill, bool armed, float pulse, const Sizes& s);
    void paintExitPill (juce::Graphics& g);

    void timerCallback() override;

    // Read by the listener callbacks, which may run while the overlay is
    // being destroyed (its own cancel notifies every listener).
    const std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    std::array<Pill, numPills> pills;
    int armedIndex = -1;
    // The adapter's learnGeneration right after the pill armed its learn.
    int64_t armedGeneration = 0;
    juce::Rectangle<float> exitRect;
    bool exitHover = false;
    bool compact = false;
    MidiInputAdapter* adapter = nullptr;
    std::shared_ptr<std::atomic<bool>> adapterDestroyedFlag;
    LearnPillsHost& host;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnPillsOverlay)
};
