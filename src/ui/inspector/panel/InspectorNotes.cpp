/*
 * Keeps the notes editor in step with the shown file and sends its text when it differs from
 * storedNotes, the text last received or sent. Each send goes to the file in ctx.shown at that
 * moment, so the owner must commit before it swaps that record.
 */
#include "ui/inspector/panel/InspectorNotes.h"

#include "ui/inspector/panel/InspectorRules.h"
#include "ui/inspector/panel/InspectorStyle.h"

#include <utility>

InspectorNotes::InspectorNotes (InspectorContext& context) : ctx (context)
{
    using namespace InspectorStyle;
    editor.setTitle ("Inspector notes");
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setScrollbarsShown (true);
    editor.setInputRestrictions (InspectorRules::maxNotesLength);
    editor.setFont (plain (11.0f));
    editor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    editor.setColour (juce::TextEditor::textColourId, brightText);
    editor.setColour (juce::TextEditor::outlineColourId, lineColour);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor.setTextToShowWhenEmpty (TRANS ("Add a note..."), dimText);
    editor.onFocusLost = [this] {
        if (! std::exchange (commitSuppressed, false))
            commit();
    };
    ctx.panel.addChildComponent (editor);
}

void InspectorNotes::commit()
{
    const auto text = InspectorRules::limitNotes (editor.getText());
    const auto& file = ctx.shown.record;
    // Without a found record and a positive id there is nothing to attach the note to, and
    // storedNotes stays as it was.
    if (text == storedNotes || ! file.found || file.id <= 0)
        return;
    // Stored before the callback, so a commit that the callback sets off finds no difference and
    // does not send again.
    storedNotes = text;
    if (ctx.callbacks.onNotesChanged)
        ctx.callbacks.onNotesChanged (file.id, storedNotes);
}

void InspectorNotes::setText (const juce::String& text)
{
    if (editor.getText().isNotEmpty() && editor.getText() != storedNotes)
        commit();
    storedNotes = InspectorRules::limitNotes (text);
    // The false keeps the editor from reporting this as a text change.
    editor.setText (storedNotes, false);
}

void InspectorNotes::place (juce::Rectangle<int> area)
{
    if (area.isEmpty())
    {
        hide (true);
        return;
    }
    editor.setBounds (area);
    editor.setVisible (true);
}

void InspectorNotes::hide (bool commitFirst)
{
    // An editor that is already hidden is not committed again on each layout pass.
    if (commitFirst && editor.isVisible())
        commit();
    // The editor reports a focus loss later, from a message it posts: the
    // loss this hiding causes is skipped when that message comes.
    if (editor.hasKeyboardFocus (false))
        commitSuppressed = true;
    editor.setVisible (false);
    editor.setBounds ({});
}
