#pragma once

// A table row as the file-table tests use it: an id, a name and a path.

#include "ui/browser/filelist/FileTableModel.h"

namespace corvane::test
{
inline FileTableModel::Row makeTableRow (juce::int64 id)
{
    FileTableModel::Row row;
    row.id = id;
    row.fileName = "file" + juce::String (id) + ".mid";
    row.filePath = "/music/file" + juce::String (id) + ".mid";
    return row;
}
} // namespace corvane::test
