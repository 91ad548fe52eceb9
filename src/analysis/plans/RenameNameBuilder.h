#pragma once

// The preview of a batch rename: for every file its new name, the notes that
// explain values left out or doubtful, and its plan status; the counts and
// selection commands of the dialog; and one name at a time for the naming
// cards' examples.
//
// Pure functions of their arguments: the names present in each folder come
// in with the inputs, nothing touches the disk and nothing is cached.
//
//     auto preview = CorvaneRename::buildPreviewNames (inputs, options);
//     if (preview.canRename) ...

#include "analysis/plans/RenameInputs.h"
#include "analysis/plans/RenameNameParts.h"
#include "analysis/plans/RenamePlanValidation.h"

#include <vector>

namespace CorvaneRename
{
struct PreviewBuild
{
    std::vector<NamePart> names;        // one per row: the new name with extension
    bool canRename = false;             // nothing blocks and something is renamed
    int renameCount = 0;                // rows that get a new name
    int blockedCount = 0;               // rows with a conflict
};

/** The dialog's selection buttons. */
enum class SelectionCommand
{
    all = 0,
    none = 1,
    sure = 2,
    invert = 3
};

/** Control characters and < > : " / \ | ? * become "_", runs of one space,
    "-" or "_" shrink to one, and spaces, "_" and "-" are trimmed from both
    ends. The result may be empty. */
juce::String sanitizeOutputFileName (const juce::String& text);

/** The sanitised name without extension, with its notes, for one file and
    its number (counted from 0). */
NamePart buildRenamedFileName (const FileInfo& info, const Options& options, int number);

/** Each row's number from 0 in row order, per parent folder when the
    options number per folder. Rows left out keep their numbers so that the
    others do not shift. */
std::vector<int> numberingIndices (const RenameInputs& inputs, const Options& options);

/** One row's name with extension: its typed name when there is one (a
    repeated extension dropped), else its built name. */
NamePart buildRowName (const RenameInputs::Row& row, const Options& options, int number);

/** A row's built name with extension, numbered as in the preview, its typed
    name ignored; empty for an index outside the rows. */
juce::String buildItemName (const RenameInputs& inputs, int rowIndex, const Options& options);

PreviewBuild buildPreviewNames (const RenameInputs& inputs, const Options& options);

bool isBlockingState (int state) noexcept;
/** A rename that needs no second look: writable, present, not typed, no
    notes, no conflict, and a name that changes. */
bool isSureRename (const RenameInputs::Row& row, const NamePart& name);
int countSureRenames (const std::vector<RenameInputs::Row>& rows, const PreviewBuild& preview);
int countRowsWithRemarks (const PreviewBuild& preview);
/** The ticks after a selection button. "All" and "invert" leave read-only
    and missing rows as they are; "none" unticks every row. */
std::vector<bool> selectionForCommand (SelectionCommand command, const std::vector<RenameInputs::Row>& rows,
                                       const PreviewBuild& preview);
} // namespace CorvaneRename
