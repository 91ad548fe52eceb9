/*
 * Decides how the drum-map table orders, filters, colours and names its rows, working on plain row
 * data. The caller owns the rows; sorting reorders them in place, while the other functions read
 * them and return new values. Notes count as mapped from 0 to 127, and anything else, such as -1,
 * means no note. A note change goes through drumMapNameAfterNoteChange, which keeps the old name
 * or asks drumMapNameForNewNote for one. That search looks at the other rows before it falls back
 * on the General MIDI name.
 */
#include "ui/harmony/drummap/table/DrumMapTableRules.h"

#include <algorithm>

namespace
{
bool isMappedTarget (int note) noexcept { return note >= 0 && note <= 127; }

/** Negative, zero or positive as a sorts before, with or after b. */
int compareDrumRows (const DrumMapRow& a, const DrumMapRow& b, int columnId)
{
    switch (columnId)
    {
        // Notes compare as plain numbers, so an unmapped target of -1 comes before note 0 when
        // sorting forwards.
        case DrumMapColumns::sourceNote: return a.sourceNote < b.sourceNote ? -1 : (a.sourceNote > b.sourceNote ? 1 : 0);
        case DrumMapColumns::sourceName: return a.sourceInst.compareIgnoreCase (b.sourceInst);
        case DrumMapColumns::targetNote: return a.targetNote < b.targetNote ? -1 : (a.targetNote > b.targetNote ? 1 : 0);
        case DrumMapColumns::targetName: return a.targetInst.compareIgnoreCase (b.targetInst);
        case DrumMapColumns::comment: return a.comment.compareIgnoreCase (b.comment);
        default: return 0;
    }
}
} // namespace

bool isSortableDrumMapColumn (int columnId) noexcept
{
    return columnId == DrumMapColumns::sourceNote || columnId == DrumMapColumns::sourceName
           || columnId == DrumMapColumns::targetNote || columnId == DrumMapColumns::targetName
           || columnId == DrumMapColumns::comment;
}

void sortDrumMapRows (std::vector<DrumMapRow>& rows, int columnId, bool forwards)
{
    if (! isSortableDrumMapColumn (columnId))
        return;
    std::stable_sort (rows.begin(), rows.end(), [columnId, forwards] (const DrumMapRow& a, const DrumMapRow& b)
    {
        const auto order = compareDrumRows (a, b, columnId);
        // Both directions use a strict comparison, so equal rows yield false either way.
        // std::stable_sort requires that, and it keeps equal rows in their previous order even
        // when sorting backwards.
        return forwards ? order < 0 : order > 0;
    });
}

std::vector<int> usedRowIndices (const std::vector<DrumMapRow>& rows, const std::set<int>& usedSourceNotes)
{
    std::vector<int> indices;
    for (int i = 0; i < (int) rows.size(); ++i)
        if (usedSourceNotes.count (rows[(size_t) i].sourceNote) != 0)
            indices.push_back (i);
    return indices;
}

juce::String drumMapNoteCellText (int note)
{
    return isMappedTarget (note) ? juce::String (note) + " " + drumMapNoteName (note) : juce::String ("-");
}

juce::uint32 drumMapStatusColour (const std::vector<DrumMapRow>& rows, size_t index)
{
    // An index past the end counts as unmapped, so a caller with an outdated index gets red rather
    // than a read outside the vector.
    if (index >= rows.size() || ! isMappedTarget (rows[index].targetNote))
        return DrumMapStatusColours::unmapped;
    const auto target = rows[index].targetNote;
    // The count includes the row itself, so 1 means the target is its own and 2 or more means it
    // is shared.
    const auto sharing = std::count_if (rows.begin(), rows.end(), [target] (const DrumMapRow& r) { return r.targetNote == target; });
    return sharing >= 2 ? DrumMapStatusColours::sharedTarget : DrumMapStatusColours::valid;
}

DrumMapSummary drumMapSummary (const std::vector<DrumMapRow>& rows)
{
    const auto validation = DrumMapProcessor::validateMapping (rows);
    // Errors are reported first, so a mapping with errors never reads as empty or valid.
    if (validation.hasErrors)
        return { validation.summary, DrumMapSummaryColours::errors, {} };
    const bool mapsANote = std::any_of (rows.begin(), rows.end(), [] (const DrumMapRow& r) {
        return isMappedTarget (r.sourceNote) && isMappedTarget (r.targetNote);
    });
    if (! mapsANote)
        return { TRANS ("Empty"), DrumMapSummaryColours::empty,
                 TRANS ("No row maps a note yet: add a row and choose its target note.") };
    return { validation.summary, DrumMapSummaryColours::valid, {} };
}

juce::String drumMapRowSoundName (const DrumMapRow& row, bool sourceSide)
{
    const auto name = (sourceSide ? row.sourceInst : row.targetInst).trim();
    return name == "-" ? juce::String() : name;
}

juce::String drumMapNameForNewNote (const std::vector<DrumMapRow>& rows, size_t editedRow, bool sourceSide, int note)
{
    if (note < 0 || note > 127)
        return {};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The edited row is skipped because its name still belongs to the old note. Rows that use
        // the note with a blank or "-" name are passed over too, and the search goes on to the
        // next one.
        if (i == editedRow || (sourceSide ? rows[i].sourceNote : rows[i].targetNote) != note)
            continue;
        if (const auto name = drumMapRowSoundName (rows[i], sourceSide); name.isNotEmpty())
            return name;
    }
    return gmDrumNameForNote (note);
}

juce::String drumMapNameAfterNoteChange (const std::vector<DrumMapRow>& rows, size_t editedRow, bool sourceSide, int note)
{
    if (editedRow >= rows.size())
        return {};
    const auto& row = rows[editedRow];
    const auto oldNote = sourceSide ? row.sourceNote : row.targetNote;
    const auto& name = sourceSide ? row.sourceInst : row.targetInst;
    // An unchanged note returns the name exactly as stored, even if it is blank or "-".
    if (note == oldNote)
        return name;
    const auto shown = drumMapRowSoundName (row, sourceSide);
    // Without a valid old note, or without a drum name for it, there is nothing to compare with,
    // so any real name counts as the user's own and stays.
    const auto oldSound = oldNote >= 0 && oldNote <= 127 ? gmDrumNameForNote (oldNote) : juce::String();
    // A row named "-" that moves from 36 to 38 takes the name another row gives 38, while a name
    // that differs from 36's drum name is kept.
    if (shown.isEmpty() || (oldSound.isNotEmpty() && shown.equalsIgnoreCase (oldSound)))
        return drumMapNameForNewNote (rows, editedRow, sourceSide, note);
    return name;
}
