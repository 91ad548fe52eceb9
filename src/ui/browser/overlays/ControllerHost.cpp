// ControllerHost: the MIDI controller in the browser window: the processor's
// three callbacks (browser actions, column fill, the grid's trigger flash),
// the question a learn asks when its trigger is taken, the learn pills over
// the centre view and the controller popup's call-out. Everything runs on the
// message thread; the closures the processor and the adapter keep hold a
// safe pointer to the window and do nothing once it is gone.

#include "ui/browser/overlays/ControllerHost.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/transform/TransformChain.h"
#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "midistack/MidiFileRef.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/controller/popup/MidiControllerPopup.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/controller/pills/LearnPillsHost.h"
#include "ui/inspector/roll/RollHostRules.h"
#include <cmath>

namespace
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;

// The fields are filled by position, so their order here must follow that of the Trigger struct.
ControllerTexts::Trigger conflictTriggerOf (const MappingKey& key)
{
    return { (int) key.kind, (int) key.noteOrCc, (int) key.channel, (int) key.direction };
}
} // namespace

ControllerHost::ControllerHost (WindowContext& context) : ctx (context) {}

ControllerHost::~ControllerHost() = default;

// Without an adapter nothing is connected and learnPillsOverlay stays null, which is why the other
// methods test it. shutDownControllerWiring undoes what is set here.
void ControllerHost::buildControllerWiring()
{
    auto* adapter = ctx.processor.getMidiInputAdapter();
    if (adapter == nullptr)
        return;

    using Safe = WindowRef;
    auto& notes = ctx.processor.notifications();
    // The window is looked up anew at each call, never captured as a plain pointer, because the
    // processor may call after it has closed.
    notes.onMidiControllerAction = [safe = Safe (ctx)] (int action) {
        if (auto* editor = safe.getComponent())
            editor->controller().handleControllerAction (action);
    };
    // The grid is checked on each call as well; without one the fill is dropped.
    notes.onMidiControllerColumnFill = [safe = Safe (ctx)] (int column) {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->stack().getMidiStackGrid() != nullptr)
            editor->stack().getMidiStackGrid()->fillColumn (column);
    };
    notes.onMidiControllerStackTrigger = [safe = Safe (ctx)] (int row, int column) {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->stack().getMidiStackGrid() != nullptr)
            editor->stack().getMidiStackGrid()->flashCell (row, column);
    };
    // A window that is gone cannot ask: the learnt trigger is not stored.
    adapter->onLearnConflict = [safe = Safe (ctx)] (const MappingKey&, const Mapping&, const MappingKey& taken,
                                                     const Mapping& holder, std::function<void (bool)> resolve) {
        // The learn waits for an answer through resolve, so this path has to reply too and not
        // just return.
        auto* editor = safe.getComponent();
        if (editor == nullptr || editor->destroyedFlag->load())
        {
            if (resolve)
                resolve (false);
            return;
        }
        // The holder is turned into text now, while its reference is valid; the question itself is
        // answered later. resolve is moved on, so from here confirmMappingConflict alone gives the
        // answer.
        editor->controller().confirmMappingConflict (conflictTriggerOf (taken), describeMapping (holder), std::move (resolve));
    };

    // Added hidden; updateVisibility then decides whether the pills show.
    learnPillsOverlay = std::make_unique<LearnPillsOverlay> (adapter, adapter->destroyedFlag,
                                                             static_cast<LearnPillsHost&> (*this));
    ctx.content.addChildComponent (*learnPillsOverlay);
    learnPillsOverlay->setVisible (false);
    learnPillsOverlay->updateVisibility();
}
void ControllerHost::shutDownControllerWiring()
{
    // The box before the popup it shows; the modal state it leaves ends
    // later with a callback that finds the window gone.
    releaseControllerPopup();
    // The alert goes before the toggle, because it shows the toggle as a custom component without
    // owning it.
    mappingConflictAlert.reset();
    mappingConflictToggle.reset();
    // Cancels a learn one of its pills armed.
    learnPillsOverlay.reset();

    // The processor can outlive the window, so its closures are taken out here and not left to
    // find a dead window on every call.
    auto& notes = ctx.processor.notifications();
    notes.onMidiControllerAction = nullptr;
    notes.onMidiControllerColumnFill = nullptr;
    notes.onMidiControllerStackTrigger = nullptr;
    if (auto* adapter = ctx.processor.getMidiInputAdapter())
        adapter->onLearnConflict = nullptr;
}
void ControllerHost::updateLearnPillsVisibility()
{
    if (learnPillsOverlay != nullptr)
        learnPillsOverlay->updateVisibility();
}
// Carries out one action from the controller. List actions that cannot run now are dropped, not
// kept for later.
void ControllerHost::handleControllerAction (int action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The stack plays whatever the list shows.
    if (action == Mapping::PlayStop)
    {
        ctx.galaxy().toggleStackPlayAll();
        return;
    }
    // Relies on the enum order: every list action must lie between PrevFile and SemitoneUp. It
    // also keeps out numbers that are no action at all.
    if (action < Mapping::PrevFile || action > Mapping::SemitoneUp)
        return;
    // No stepping while a query runs, or without a model to give the row count.
    if (ctx.fileList().getActiveModel() == nullptr || (ctx.fileList().getActiveEngine() != nullptr && ctx.fileList().getActiveEngine()->isRunning()))
        return;
    const int rows = ctx.fileList().getActiveModel()->getNumRows();
    if (rows <= 0)
        return;

    // The topmost selected row, or -1 when nothing is selected. Previous and next step from here
    // even if several rows are selected.
    const int first = ctx.table().getFileTable().getSelectedRow (0);
    switch (action)
    {
        // With no selection it starts at row 0; on row 0 it stays there and does not wrap round to
        // the end.
        case Mapping::PrevFile:
            if (first < 0)
                ctx.fileList().selectRow (0);
            else if (first > 0)
                ctx.fileList().selectRow (first - 1);
            return;
        case Mapping::NextFile:
        {
            // Stops at the end: with 10 rows, row 9 gives next = 9, which equals first, so the row
            // is not selected again. With no selection it gives 0.
            const int next = first < 0 ? 0 : juce::jmin (first + 1, rows - 1);
            if (next != first)
                ctx.fileList().selectRow (next);
            return;
        }
        case Mapping::RandomFile:
            // The controller steps through the list also while the map is in front.
            ctx.galaxy().pickRandomListRow (true);
            return;
        default:
            break;
    }

    // The octave and semitone steps.
    if (first < 0)
        return;
    // In a multiple selection the pitch step goes to the row selected last, and to the topmost one
    // if that row is not part of the selection.
    int target = ctx.table().getFileTable().getLastRowSelected();
    if (! ctx.table().getFileTable().isRowSelected (target))
        target = first;
    // Pitch steps are stored by file id, so a row without a positive one has nothing to step.
    const auto* row = ctx.fileList().getActiveModel()->getRow (target);
    if (row == nullptr || row->id <= 0)
        return;
    // One of the two is set and the other stays 0: OctaveUp gives 1 and 0, SemitoneDown gives 0
    // and -1.
    const int octave = action == Mapping::OctaveDown ? -1 : action == Mapping::OctaveUp ? 1 : 0;
    const int semitone = action == Mapping::SemitoneDown ? -1 : action == Mapping::SemitoneUp ? 1 : 0;
    ctx.fileActions().stepPitchShift (row->id, octave, semitone);
}
// True means the key was used up. Escape counts only without modifiers and while learn mode is on;
// otherwise false leaves it to whatever else handles Escape.
bool ControllerHost::leaveMidiLearnOnEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    auto* adapter = ctx.processor.getMidiInputAdapter();
    if (adapter == nullptr || ! adapter->learnMode.load())
        return false;
    // Learn mode goes off first, so that the sidebar buttons are refreshed from the new state.
    adapter->setLearnMode (false);
    ctx.sidebar().updateFolderButtons();
    return true;
}
juce::String ControllerHost::describeMapping (const Mapping& mapping)
{
    return describeMappingAction (mapping.action, mapping.row, mapping.col);
}
// Opens the popup as a call-out that points at the given screen area. An empty area, a missing
// adapter or a box already open makes it do nothing.
void ControllerHost::showMidiControllerPopup (juce::Rectangle<int> screenArea)
{
    if (screenArea.getWidth() <= 0 || screenArea.getHeight() <= 0)
        return;
    auto* adapter = ctx.processor.getMidiInputAdapter();
    if (adapter == nullptr)
        return;
    if (controllerPopupBoxOwner != nullptr)
        return;
    auto* top = ctx.window.getTopLevelComponent();
    // This part owns the popup and its box: a box JUCE launches on its own
    // lives inside an object only JUCE may delete, and closing the window
    // must be able to take the box down at once.
    controllerPopup = std::make_unique<MidiControllerPopup> (adapter, adapter->destroyedFlag);
    // The box works in the top-level component's coordinates, so the area is converted; a null
    // source means screen coordinates. It refers to controllerPopup as its content, which must
    // therefore exist first and go last.
    controllerPopupBoxOwner = std::make_unique<juce::CallOutBox> (*controllerPopup,
                                                                  top->getLocalArea (nullptr, screenArea), top);
    controllerPopupBox = controllerPopupBoxOwner.get();
    controllerPopupBoxOwner->setVisible (true);
    // A click outside, Escape or the popup's MIDI-Learn ends the modal state;
    // the box and the popup then go, unless the window or this box went first.
    controllerPopupBoxOwner->enterModalState (
        true, juce::ModalCallbackFunction::create ([safe = WindowRef (ctx),
                                                    flag = ctx.destroyedFlag, box = controllerPopupBox] (int) {
            // box is only compared, never followed, as it may point to a deleted box. If another
            // box has been opened since, the owner differs and that newer one is left alone.
            auto* editor = safe.getComponent();
            if (editor == nullptr || flag->load() || box == nullptr || editor->controller().controllerPopupBoxOwner.get() != box)
                return;
            editor->controller().releaseControllerPopup();
            editor->controller().updateLearnPillsVisibility();
        }));
    // The pills are brought up to date both here and once the box has closed.
    updateLearnPillsVisibility();
}
// The box goes before the popup it refers to. With nothing open the resets do nothing, so shutdown
// calls it without asking.
void ControllerHost::releaseControllerPopup()
{
    controllerPopupBox = nullptr;
    controllerPopupBoxOwner.reset();
    controllerPopup.reset();
}
void ControllerHost::showMidiControllerPopupForGrid()
{
    if (ctx.stack().getMidiStackGrid() != nullptr)
        showMidiControllerPopup (ctx.stack().getMidiStackGrid()->getToolbar().getMidiControllerScreenBounds());
}
// Asks whether a learnt trigger may replace an existing mapping. It returns at once: reply is
// called straight away when no question is needed or possible, otherwise from the dialog's
// callback.
void ControllerHost::confirmMappingConflict (const ControllerTexts::Trigger& trigger,
                                                  const juce::String& existingAction, std::function<void (bool)> reply)
{
    if (reply == nullptr)
        return;
    // The choice is a member and is not saved, so it lasts as long as this object. It stands for
    // "Replace", the only answer that can set it.
    if (dontAskMappingConflict)
    {
        reply (true);
        return;
    }
    // One question at a time: a second conflict is refused, and the open dialog keeps its own
    // reply.
    if (mappingConflictAlert != nullptr)
    {
        reply (false);
        return;
    }

    mappingConflictAlert = std::make_unique<juce::AlertWindow> (TRANS ("MIDI Mapping Conflict"),
                                                                ControllerTexts::conflictMessage (trigger, existingAction),
                                                                juce::MessageBoxIconType::QuestionIcon);
    mappingConflictToggle = std::make_unique<juce::ToggleButton> (TRANS ("Don't ask again this session"));
    mappingConflictToggle->setSize (260, 24);
    mappingConflictAlert->addCustomComponent (mappingConflictToggle.get());
    // The button numbers are what the callback gets as result: 1 for Replace or Return, 0 for
    // Cancel or Escape.
    mappingConflictAlert->addButton (TRANS ("Replace"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    mappingConflictAlert->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (auto* top = ctx.window.getTopLevelComponent())
        mappingConflictAlert->setLookAndFeel (&top->getLookAndFeel());
    // The final false keeps JUCE from deleting the alert when it closes, since
    // mappingConflictAlert owns it.
    mappingConflictAlert->enterModalState (
        true,
        juce::ModalCallbackFunction::create ([safe = WindowRef (ctx),
                                              flag = ctx.destroyedFlag, reply] (int result) {
            // Must come before anything else, as the members used below belong to the window.
            if (flag->load() || safe == nullptr)
                return;
            auto& editor = *safe.getComponent();
            // The tick counts only together with Replace; with Cancel it is ignored, or later
            // conflicts would be replaced unasked. It has to be read before the toggle is deleted
            // below.
            if (result == 1 && editor.controller().getMappingConflictToggle() != nullptr && editor.controller().getMappingConflictToggle()->getToggleState())
                editor.controller().dontAskMappingConflict = true;
            // Both are cleared before the reply, so a new conflict that the reply brings up finds
            // no open alert and can ask its own question.
            editor.controller().mappingConflictAlert.reset();
            editor.controller().mappingConflictToggle.reset();
            reply (result == 1);
        }),
        false);
}

bool ControllerHost::isGalaxyViewShown() { return ctx.galaxy().isGalaxyViewShown(); }
