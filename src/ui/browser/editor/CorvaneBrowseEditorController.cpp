// The MIDI controller in the browser window: the processor's three callbacks
// (browser actions, column fill, the grid's trigger flash), the question a
// learn asks when its trigger is taken, the learn pills over the centre view
// and the controller popup's call-out. Everything runs on the message thread;
// the closures the processor and the adapter keep hold a safe pointer to the
// window and do nothing once it is gone.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterContext.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/controller/popup/MidiControllerPopup.h"

namespace
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;

ControllerTexts::Trigger conflictTriggerOf (const MappingKey& key)
{
    return { (int) key.kind, (int) key.noteOrCc, (int) key.channel, (int) key.direction };
}
} // namespace

//==============================================================================
void CorvaneBrowseEditor::buildControllerWiring()
{
    auto* adapter = processor->getMidiInputAdapter();
    if (adapter == nullptr)
        return;

    using Safe = juce::Component::SafePointer<CorvaneBrowseEditor>;
    auto& notes = processor->notifications();
    notes.onMidiControllerAction = [safe = Safe (this)] (int action) {
        if (auto* editor = safe.getComponent())
            editor->handleControllerAction (action);
    };
    notes.onMidiControllerColumnFill = [safe = Safe (this)] (int column) {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->midiStackGrid != nullptr)
            editor->midiStackGrid->fillColumn (column);
    };
    notes.onMidiControllerStackTrigger = [safe = Safe (this)] (int row, int column) {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->midiStackGrid != nullptr)
            editor->midiStackGrid->flashCell (row, column);
    };
    // A window that is gone cannot ask: the learnt trigger is not stored.
    adapter->onLearnConflict = [safe = Safe (this)] (const MappingKey&, const Mapping&, const MappingKey& taken,
                                                     const Mapping& holder, std::function<void (bool)> resolve) {
        auto* editor = safe.getComponent();
        if (editor == nullptr || editor->destroyedFlag->load())
        {
            if (resolve)
                resolve (false);
            return;
        }
        editor->confirmMappingConflict (conflictTriggerOf (taken), describeMapping (holder), std::move (resolve));
    };

    learnPillsOverlay = std::make_unique<LearnPillsOverlay> (adapter, adapter->destroyedFlag,
                                                             static_cast<LearnPillsHost&> (*this));
    content.addChildComponent (*learnPillsOverlay);
    learnPillsOverlay->setVisible (false);
    learnPillsOverlay->updateVisibility();
}

void CorvaneBrowseEditor::shutDownControllerWiring()
{
    // The box before the popup it shows; the modal state it leaves ends
    // later with a callback that finds the window gone.
    releaseControllerPopup();
    mappingConflictAlert.reset();
    mappingConflictToggle.reset();
    // Cancels a learn one of its pills armed.
    learnPillsOverlay.reset();

    auto& notes = processor->notifications();
    notes.onMidiControllerAction = nullptr;
    notes.onMidiControllerColumnFill = nullptr;
    notes.onMidiControllerStackTrigger = nullptr;
    if (auto* adapter = processor->getMidiInputAdapter())
        adapter->onLearnConflict = nullptr;
}

void CorvaneBrowseEditor::updateLearnPillsVisibility()
{
    if (learnPillsOverlay != nullptr)
        learnPillsOverlay->updateVisibility();
}

//==============================================================================
void CorvaneBrowseEditor::handleControllerAction (int action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The stack plays whatever the list shows.
    if (action == Mapping::PlayStop)
    {
        toggleStackPlayAll();
        return;
    }
    if (action < Mapping::PrevFile || action > Mapping::SemitoneUp)
        return;
    if (fileTableModel == nullptr || (fileListEngine != nullptr && fileListEngine->isRunning()))
        return;
    const int rows = fileTableModel->getNumRows();
    if (rows <= 0)
        return;

    const int first = fileTable.getSelectedRow (0);
    switch (action)
    {
        case Mapping::PrevFile:
            if (first < 0)
                selectRow (0);
            else if (first > 0)
                selectRow (first - 1);
            return;
        case Mapping::NextFile:
        {
            const int next = first < 0 ? 0 : juce::jmin (first + 1, rows - 1);
            if (next != first)
                selectRow (next);
            return;
        }
        case Mapping::RandomFile:
        {
            int pick = juce::Random::getSystemRandom().nextInt (rows);
            if (rows >= 2 && pick == first)
                pick = (pick + 1) % rows;
            selectRow (pick);
            return;
        }
        default:
            break;
    }

    // The octave and semitone steps.
    if (first < 0)
        return;
    int target = fileTable.getLastRowSelected();
    if (! fileTable.isRowSelected (target))
        target = first;
    const auto* row = fileTableModel->getRow (target);
    if (row == nullptr || row->id <= 0)
        return;
    const int octave = action == Mapping::OctaveDown ? -1 : action == Mapping::OctaveUp ? 1 : 0;
    const int semitone = action == Mapping::SemitoneDown ? -1 : action == Mapping::SemitoneUp ? 1 : 0;
    stepPitchShift (row->id, octave, semitone);
}

bool CorvaneBrowseEditor::leaveMidiLearnOnEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    auto* adapter = processor->getMidiInputAdapter();
    if (adapter == nullptr || ! adapter->learnMode.load())
        return false;
    adapter->setLearnMode (false);
    updateFolderButtons();
    return true;
}

juce::String CorvaneBrowseEditor::describeMapping (const Mapping& mapping)
{
    return describeMappingAction (mapping.action, mapping.row, mapping.col);
}

//==============================================================================
void CorvaneBrowseEditor::showMidiControllerPopup (juce::Rectangle<int> screenArea)
{
    if (screenArea.getWidth() <= 0 || screenArea.getHeight() <= 0)
        return;
    auto* adapter = processor->getMidiInputAdapter();
    if (adapter == nullptr)
        return;
    if (controllerPopupBoxOwner != nullptr)
        return;
    auto* top = getTopLevelComponent();
    // The window owns the popup and its box: a box JUCE launches on its own
    // lives inside an object only JUCE may delete, and closing the window
    // must be able to take the box down at once.
    controllerPopup = std::make_unique<MidiControllerPopup> (adapter, adapter->destroyedFlag);
    controllerPopupBoxOwner = std::make_unique<juce::CallOutBox> (*controllerPopup,
                                                                  top->getLocalArea (nullptr, screenArea), top);
    controllerPopupBox = controllerPopupBoxOwner.get();
    controllerPopupBoxOwner->setVisible (true);
    // A click outside, Escape or the popup's MIDI-Learn ends the modal state;
    // the box and the popup then go, unless the window or this box went first.
    controllerPopupBoxOwner->enterModalState (
        true, juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                                    flag = destroyedFlag, box = controllerPopupBox] (int) {
            auto* editor = safe.getComponent();
            if (editor == nullptr || flag->load() || box == nullptr || editor->controllerPopupBoxOwner.get() != box)
                return;
            editor->releaseControllerPopup();
            editor->updateLearnPillsVisibility();
        }));
    updateLearnPillsVisibility();
}

void CorvaneBrowseEditor::releaseControllerPopup()
{
    controllerPopupBox = nullptr;
    controllerPopupBoxOwner.reset();
    controllerPopup.reset();
}

void CorvaneBrowseEditor::showMidiControllerPopupForGrid()
{
    if (midiStackGrid != nullptr)
        showMidiControllerPopup (midiStackGrid->getToolbar().getMidiControllerScreenBounds());
}
