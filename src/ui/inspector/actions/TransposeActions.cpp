/*
 * Turns a transpose choice into menu items, deltas and question texts. The numeric value of a
 * TransposeType links them: it is the offset of the menu id from firstTransposeMenuId and the case
 * number of the action text. A menu result goes through transposeTypeOfMenuId, and the type then
 * gives either a step or a reset. Nothing here changes a stored pitch.
 */
#include "ui/inspector/actions/TransposeActions.h"

// The case numbers have to match the TransposeType values, because makeTransposeQuestion casts the
// enum to int while addTransposeMenu passes plain numbers.
juce::String transposeActionText (int type)
{
    switch (type)
    {
        case 0: return TRANS ("Octave Up");
        case 1: return TRANS ("Octave Down");
        case 2: return TRANS ("Semitone Up");
        case 3: return TRANS ("Semitone Down");
        case 4: return TRANS ("Reset Octave to 0");
        case 5: return TRANS ("Reset Semitone to 0");
        default: return {};
    }
}

std::optional<TransposeType> transposeTypeOfMenuId (int menuId)
{
    if (menuId < firstTransposeMenuId || menuId > lastTransposeMenuId)
        return std::nullopt;
    // The range test above is what makes this cast valid: 100003 becomes 3, semitoneDown. A
    // dismissed menu's result of 0 never gets here.
    return static_cast<TransposeType> (menuId - firstTransposeMenuId);
}

TransposeStep transposeStepOf (TransposeType type)
{
    switch (type)
    {
        case TransposeType::octaveUp: return { 1, 0 };
        case TransposeType::octaveDown: return { -1, 0 };
        case TransposeType::semitoneUp: return { 0, 1 };
        case TransposeType::semitoneDown: return { 0, -1 };
        case TransposeType::resetOctave:
        case TransposeType::resetSemitone: break;
    }
    // A reset has the same zero deltas as no step at all, so callers need isTransposeReset to tell
    // that a value is to be set to 0.
    return {};
}

bool isTransposeReset (TransposeType type)
{
    return type == TransposeType::resetOctave || type == TransposeType::resetSemitone;
}

void addTransposeMenu (juce::PopupMenu& parent, juce::LookAndFeel* lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel);
    // The loop bounds follow the enum order, steps 0 to 3 and resets 4 to 5. A new type needs a
    // wider loop, a new lastTransposeMenuId and a text.
    for (int type = 0; type <= 3; ++type)
        menu.addItem (firstTransposeMenuId + type, transposeActionText (type));
    menu.addSeparator();
    for (int type = 4; type <= 5; ++type)
        menu.addItem (firstTransposeMenuId + type, transposeActionText (type));
    parent.addSubMenu (TRANS ("Transpose"), menu);
}

// Filters without sorting or merging: { 5, 0, -2, 5 } gives { 5, 5 }.
std::vector<juce::int64> libraryIdsOnly (const std::vector<juce::int64>& ids)
{
    std::vector<juce::int64> kept;
    kept.reserve (ids.size());
    for (auto id : ids)
        if (id > 0)
            kept.push_back (id);
    return kept;
}

TransposeQuestion makeTransposeQuestion (TransposeType type, int count, const juce::String& folderName,
                                         std::optional<int> filesAtLimit)
{
    // The count is used as given; it is not compared with transposeConfirmationThreshold here.
    const auto countText = juce::String (count);
    const auto action = transposeActionText (static_cast<int> (type));

    TransposeQuestion q;
    if (type == TransposeType::resetOctave)
        q.title = TRANS ("Reset the octave of %COUNT% files to 0?");
    else if (type == TransposeType::resetSemitone)
        q.title = TRANS ("Reset the semitone of %COUNT% files to 0?");
    else
        q.title = TRANS ("%ACTION% for %COUNT% files?").replace ("%ACTION%", action);
    // Shared by the three title forms, so each translation has to keep "%COUNT%".
    q.title = q.title.replace ("%COUNT%", countText);

    // The folder's name goes in last: a name may itself hold "%COUNT%".
    if (folderName.isNotEmpty())
        q.message = TRANS ("The folder \"%NAME%\" and its subfolders contain %COUNT% files.")
                        .replace ("%COUNT%", countText)
                        .replace ("%NAME%", folderName);
    else
        q.message = TRANS ("Corvane changes the stored pitch of %COUNT% files.").replace ("%COUNT%", countText);
    q.message << " " << TRANS ("Playback and drag use the new value.");
    // A reset moves towards 0 and so meets no limit; the count is ignored for it, as is an unknown
    // or zero count.
    if (! isTransposeReset (type) && filesAtLimit.has_value() && *filesAtLimit > 0)
        q.message << "\n\n"
                  << TRANS ("Files already at the limit stay as they are: %COUNT%")
                         .replace ("%COUNT%", juce::String (*filesAtLimit));
    q.message << "\n\n" << TRANS ("The MIDI files themselves stay unchanged.");

    q.confirmText = action;
    q.cancelText = TRANS ("Cancel");
    return q;
}
