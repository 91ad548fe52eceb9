/*
 * Names a learn target, builds its menu and carries out the chosen item. The item ids tie the last
 * two together: the result that buildLearnTargetMenu's items give is what
 * applyLearnTargetMenuResult compares.
 */
#include "ui/midistack/menus/LearnTargetMenu.h"

namespace
{
juce::String columnLetter (int column)
{
    // Column 2 gives "C"; -1 or 4 gives "?".
    return juce::isPositiveAndBelow (column, 4) ? juce::String::charToString ((juce::juce_wchar) ('A' + column)) : "?";
}
} // namespace

juce::String learnTargetTitle (int action, int row, int column, const std::array<juce::String, 4>& rowLabels)
{
    const auto rowLabel = juce::isPositiveAndBelow (row, 4) ? rowLabels[(size_t) row] : juce::String ("?");
    const auto letter = columnLetter (column);
    switch (action)
    {
        case GridLearnAction::cell:       return TRANS ("Cell") + " " + rowLabel + " / " + letter;
        case GridLearnAction::column:     return TRANS ("Column") + " " + letter + " " + TRANS ("Play");
        case GridLearnAction::rowMute:    return rowLabel + " " + TRANS ("Mute");
        case GridLearnAction::rowSolo:    return rowLabel + " " + TRANS ("Solo");
        case GridLearnAction::columnFill: return TRANS ("Column") + " " + letter + " " + TRANS ("Fill");
        case GridLearnAction::stop:       return TRANS ("Grid Stop");
        default: break;
    }
    // The browser's actions: the grid never arms them, but a title names them.
    static const char* const browserActions[] = { "Prev File",   "Next File", "Random File",   "Play / Stop",
                                                  "Octave Down", "Octave Up", "Semitone Down", "Semitone Up" };
    // The range follows the table's eight entries: action 6 is the first, 9 gives entry 3, "Play /
    // Stop", and 13 is the last. Change both together, or the index leaves the table.
    if (action >= 6 && action <= 13)
        return TRANS (browserActions[action - 6]);
    return TRANS ("Unknown");
}

juce::PopupMenu buildLearnTargetMenu (const juce::String& title, const juce::String& mappingLabel)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    const bool mapped = mappingLabel.isNotEmpty();
    // Added as disabled, so it informs but cannot be chosen.
    if (mapped)
        menu.addItem (LearnMenuItem::current, TRANS ("Currently: ") + mappingLabel, false);
    menu.addSeparator();
    menu.addItem (LearnMenuItem::map, mapped ? TRANS ("Remap...") : TRANS ("Map this..."));
    menu.addItem (LearnMenuItem::remove, TRANS ("Remove mapping"), mapped);
    return menu;
}

bool applyLearnTargetMenuResult (GridLearnAdapter& adapter, int result, int action, int row, int column)
{
    if (result == LearnMenuItem::map)
    {
        adapter.startLearn (action, row, column);
        return true;
    }
    if (result == LearnMenuItem::remove)
    {
        adapter.removeMappingsFor (action, row, column);
        // Saving comes after the removal, so that what is stored no longer holds the erased
        // mappings.
        adapter.saveMappings();
        return true;
    }
    // A dismissed menu gives 0 and ends here, with the adapter untouched.
    return false;
}
