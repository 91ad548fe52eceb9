#pragma once

// Rows of a batch rename as the loaders would deliver them: "Take N.mid" in
// one folder, each a bass file in F minor at 124 BPM, four bars long, with
// the folder's existing names listed.

#include "analysis/plans/RenameInputs.h"

namespace corvane::test::rename
{
inline RenameInputs::Row takeRow (const juce::String& folder, int index)
{
    RenameInputs::Row row;
    row.id = index + 1;
    row.path = folder + "/Take " + juce::String (index) + ".mid";
    row.info.oldName = "Take " + juce::String (index);
    row.info.extension = ".mid";
    row.info.types = "bass";
    row.info.key = "F min";
    row.info.bpm = 124;
    row.info.bars = 4;
    return row;
}

inline RenameInputs takeRows (int count, const juce::String& folder = "/music/Songs")
{
    RenameInputs inputs;
    inputs.loaded = true;
    for (int i = 0; i < count; ++i)
    {
        inputs.rows.push_back (takeRow (folder, i));
        inputs.namesByFolder[folder].add (inputs.rows.back().path.fromLastOccurrenceOf ("/", false, false));
    }
    return inputs;
}
} // namespace corvane::test::rename
