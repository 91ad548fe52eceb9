#pragma once

// The rows of one batch rename as they are loaded from the library: each
// file's id, stored path and naming facts, whether it can be renamed where
// it is, and the names each folder already holds on disk, so that the name
// builder can tell a new name from one that exists. The dialog keeps the
// record and edits each row's `included` and `customName`.

#include "analysis/plans/RenameOptions.h"

#include <juce_core/juce_core.h>

#include <map>
#include <unordered_set>
#include <vector>

struct RenameInputs
{
    struct Row
    {
        juce::int64 id = 0;
        juce::String path;              // as stored in the library
        CorvaneRename::FileInfo info;
        bool readOnly = false;          // the file or its folder cannot be written
        bool missing = false;           // nothing (or a folder) at the path
        bool included = true;
        juce::String customName;        // typed by the user; empty when none
    };

    std::vector<Row> rows;
    /** Key: a row's path before its last '/' ("/" for a file in "/"), letter
        case kept; value: every entry of that folder on disk at load time. */
    std::map<juce::String, juce::StringArray> namesByFolder;
    /** The library could be read when the rows were loaded. */
    bool loaded = false;
};

/** Adds the names of `from` that `into` does not hold yet, each once, in
    their order (letter case counts): a folder's names gathered from several
    loads. Hashed, where StringArray::removeDuplicates compares every pair:
    a folder of a hundred thousand files would keep the window busy for
    minutes. */
inline void addNewNames (juce::StringArray& into, const juce::StringArray& from)
{
    std::unordered_set<juce::String> known (into.begin(), into.end());
    for (const auto& name : from)
        if (known.insert (name).second)
            into.add (name);
}

/** Whether two paths have the same text before their last '/' (the whole
    path when it has none), as the loaders and the name builder take a row's
    folder, without making either text: a check on every row of a large
    batch should not allocate. */
inline bool inSameFolder (const juce::String& a, const juce::String& b)
{
    const auto slashA = a.lastIndexOfChar ('/'), slashB = b.lastIndexOfChar ('/');
    const int lengthA = slashA < 0 ? a.length() : slashA, lengthB = slashB < 0 ? b.length() : slashB;
    return lengthA == lengthB && a.getCharPointer().compareUpTo (b.getCharPointer(), lengthA) == 0;
}
