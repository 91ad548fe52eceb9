// The note keyboard of a drum-map row, opened from its "Source Note" or
// "Target Note" cell in a call-out box: every key clicked sounds on the drum
// channel and goes into the row at once; a name the row had only for the old
// note's sound becomes the new note's.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "ui/harmony/drummap/keyboard/PianoKeyboardSelectorPanel.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"

std::unique_ptr<PianoKeyboardSelectorPanel> DrumMapPanel::makeNoteKeyboard (int displayRow, bool isSource)
{
    const auto index = rowIndexForDisplayRow (displayRow);
    if (index < 0 || index >= (int) rows.size())
        return nullptr;

    const auto& row = rows[(size_t) index];
    auto keyboard = std::make_unique<PianoKeyboardSelectorPanel> (isSource ? row.sourceNote : row.targetNote, index, &rows,
                                                                  isSource);
    keyboard->destroyed = destroyed;

    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto flag = destroyed;
    keyboard->onNoteChosen = [safe, flag, isSource] (int note, int rowIndex)
    {
        auto* panel = safe.getComponent();
        if (flag->load() || panel == nullptr || rowIndex < 0 || rowIndex >= (int) panel->rows.size())
            return;
        auto& chosen = panel->rows[(size_t) rowIndex];
        auto& rowNote = isSource ? chosen.sourceNote : chosen.targetNote;
        // A name the user typed is theirs; one that only named the old
        // note's sound goes with the note.
        (isSource ? chosen.sourceInst : chosen.targetInst) = drumMapNameAfterNoteChange (panel->rows, (size_t) rowIndex, isSource, note);
        rowNote = note;
        panel->applyMappingToProcessor (true);
        panel->refreshTable();
    };
    keyboard->onNoteOn = [safe, flag] (int note)
    {
        if (flag->load())
            return;
        if (auto* panel = safe.getComponent())
            panel->soundPreviewNote (note);
    };
    keyboard->onNoteOff = [safe, flag] (int note)
    {
        if (flag->load() || note < 0 || note > 127)
            return;
        if (auto* panel = safe.getComponent())
            panel->sendOwedNoteOff (note);
    };
    keyboard->setBounds (keyboard->getPreferredBounds());
    return keyboard;
}

void DrumMapPanel::showNoteKeyboard (int displayRow, bool isSource, juce::Rectangle<int> screenArea)
{
    const auto index = rowIndexForDisplayRow (displayRow);
    if (index < 0 || index >= (int) rows.size())
        return;
    host.resetSystemSynthScheduler();
    auto keyboard = makeNoteKeyboard (displayRow, isSource);
    if (keyboard == nullptr)
        return;
    // One keyboard at a time: a box still open (its close is on its way)
    // goes before the new one comes.
    if (auto* open = keyboardCallout.getComponent())
    {
        open->setLookAndFeel (nullptr);
        open->dismiss();
    }
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (keyboard), screenArea, nullptr);
    box.setLookAndFeel (&comboLookAndFeel);
    keyboardCallout = &box;
}
