/*
 * Converts between what the Split panel shows and what the stack needs: part records on the way
 * out, a proposed row for each part, and readable texts for the placement that comes back. The
 * functions depend only on their arguments, apart from the translated strings.
 */
#include "ui/variations/split/cards/SplitStackSend.h"

#include "foundation/music/TrackRoleAssignment.h"

SplitPartDto toSplitPartDto (const SplitPartRecord& part, SplitMode mode)
{
    SplitPartDto dto;
    dto.name = part.name;
    // A channel part plays on its (remapped) output channel; a drum lane and
    // a voice are known by their own number.
    dto.channel = mode == SplitMode::byChannels ? part.outputChannel : part.channel;
    dto.sourceChannel = part.sourceChannel;
    dto.lowestNote = part.lowestNote;
    dto.highestNote = part.highestNote;
    dto.noteCount = part.noteCount;
    dto.trackIndex = part.trackIndex;
    dto.role = part.role;
    dto.filePath = part.path;
    return dto;
}

std::vector<int> proposeStackRows (const std::vector<SplitPartDto>& parts)
{
    std::vector<TrackRoleCandidate> candidates;
    // Candidates keep the order of the parts, so each entry of the returned vector can be matched
    // to its part by index.
    candidates.reserve (parts.size());
    for (const auto& part : parts)
        candidates.push_back ({ part.role, part.noteCount });
    return assignTrackRoles (candidates).roleOfPart;
}

SplitSendFeedback describeCardPlacement (const SplitStackPlacement& placement, const juce::StringArray& rowLabels)
{
    SplitSendFeedback feedback;
    // Statuses 1 and 4 have texts of their own, 0 means the part was placed, and every other value
    // gets the general failure text. The early returns leave placed false and the tooltip empty.
    if (placement.status == 1)
    {
        feedback.status = TRANS ("Stack is full");
        return feedback;
    }
    if (placement.status == 4)
    {
        feedback.status = TRANS ("No free cell in a row that plays this part");
        return feedback;
    }
    if (placement.status != 0)
    {
        feedback.status = TRANS ("Split send failed");
        return feedback;
    }
    // The row is range-checked before the label is read, so a row beyond the labels falls back to
    // its number.
    const auto label = juce::isPositiveAndBelow (placement.row, rowLabels.size()) ? rowLabels[placement.row]
                                                                                 : juce::String();
    const auto rowName = label.isNotEmpty() ? label : TRANS ("Row") + " " + juce::String (placement.row);
    // The column is counted from zero and shown from one: label "Drums" with column 1 reads "Drums
    // 2". The fallback shows the row number unchanged, so row 0 without a label and column 1 reads
    // "Row 0 2".
    const auto where = rowName + " " + juce::String (placement.column + 1);
    feedback.placed = true;
    feedback.buttonTooltip = "-> " + where;
    feedback.status = TRANS ("Sent to") + " " + where;
    return feedback;
}
