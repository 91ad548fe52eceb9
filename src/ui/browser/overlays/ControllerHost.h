#pragma once

// ControllerHost: the MIDI controller in the window. It wires the
// processor's three controller callbacks (browser actions, column fill, the
// grid's trigger flash) and the input adapter's learn-conflict question, and
// owns the learn pills over the centre view, the controller popup with the
// call-out box that shows it, and the conflict question with its "Don't ask
// again" answer. The browser actions select rows through the file list
// area, transpose through the file actions and play the stack through the
// Galaxy host. None of it exists while the processor has no controller
// input. Message thread only; the closures the processor and the adapter
// keep do nothing once the window is gone.

#include "ui/browser/editor/WindowContext.h"
#include "analysis/plans/Random.h"
#include "controller/presets/ControllerMapping.h"
#include "foundation/userdata/MidiStackModel.h"
#include "ui/controller/pills/LearnPillsOverlay.h"
#include "ui/controller/popup/MidiControllerPopup.h"
#include "ui/inspector/actions/ControllerTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControllerHost : private LearnPillsHost
{
public:
    explicit ControllerHost (WindowContext& context);
    ~ControllerHost() override;

    // Building and shutdown.
    /** The processor's three controller callbacks, the conflict question and
        the learn pills; nothing without a controller input. */
    void buildControllerWiring();
    /** Shutdown: the popup, the conflict question and the pills go, in that
        order, and the callbacks are cleared. */
    void shutDownControllerWiring();

    // The browser actions a controller fires, and MIDI learn.
    /** A browser action of the controller: Prev, Next and Random select one
        row of the list (only row, scrolled into view), Play / Stop plays or
        stops the stack, the octave and semitone steps transpose the row last
        clicked when it is selected, else the first selected one. The list
        actions do nothing while the list is being read or has no rows. */
    void handleControllerAction (int action);
    /** Escape without modifiers while MIDI learn is on: learn ends, the
        folder buttons follow; true when it did. */
    bool leaveMidiLearnOnEscape (const juce::KeyPress& key);
    /** "Stack cell [0,1]", "Next File", ... of a mapping's target. */
    static juce::String describeMapping (const corvane::controller::Mapping& mapping);
    /** MIDI learn would take a trigger another action holds: asks "Replace
        the existing mapping?" and answers through reply (true: replace).
        While a question is open every further one is answered no; after a
        Replace with "Don't ask again this session" on, every later one is
        answered yes without asking, for this window's life. */
    void confirmMappingConflict (const ControllerTexts::Trigger& trigger, const juce::String& existingAction,
                                 std::function<void (bool)> reply);

    // The controller popup and the learn pills.
    /** The MIDI controller popup (device, preset, learn, monitor) in a
        modal call-out pointing at area (screen coordinates: both the
        inspector's learn icon and the grid's button hand theirs). Nothing
        while there is no controller input; an empty area never opens it. The
        learn pills hide while it is open. */
    void showMidiControllerPopup (juce::Rectangle<int> screenArea);
    /** The same pointing at the MidiStack grid's MIDI-Controller button;
        nothing without the grid. */
    void showMidiControllerPopupForGrid();
    /** The box, then the popup it shows. */
    void releaseControllerPopup();
    void updateLearnPillsVisibility();

    juce::AlertWindow* getMappingConflictAlert() const noexcept { return mappingConflictAlert.get(); }
    juce::ToggleButton* getMappingConflictToggle() const noexcept { return mappingConflictToggle.get(); }
    LearnPillsOverlay* getLearnPillsOverlay() const noexcept { return learnPillsOverlay.get(); }
    juce::CallOutBox* getControllerPopupBox() const noexcept { return controllerPopupBox.getComponent(); }

    // The conflict question and the popup's box. This part's own modal
    // callbacks reach them again through the window; no other part uses
    // them.
    bool dontAskMappingConflict = false;
    std::unique_ptr<juce::AlertWindow> mappingConflictAlert;
    std::unique_ptr<juce::ToggleButton> mappingConflictToggle;
    std::unique_ptr<juce::CallOutBox> controllerPopupBoxOwner;

private:
    WindowContext& ctx;
    bool isGalaxyViewShown() override;
    bool isControllerPopupOpen() override { return controllerPopupBox != nullptr; }

    // The popup the box shows, owned here; releaseControllerPopup takes the
    // box down before it.
    std::unique_ptr<MidiControllerPopup> controllerPopup;
    // What the pills read: null once the box is gone.
    juce::Component::SafePointer<juce::CallOutBox> controllerPopupBox;
    std::unique_ptr<LearnPillsOverlay> learnPillsOverlay;

    JUCE_DECLARE_NON_COPYABLE (ControllerHost)
};
