#pragma once

// When the file list tells the user that a search found nothing only
// because the scope is limited, and offers to search all files instead. Pure;
// message thread in practice.

#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace NoResultsHint
{
struct State
{
    bool hasModel = false;
    bool modelEmpty = false;       // the model holds no rows
    bool loading = false;          // the loading label is shown
    juce::String searchText;
    bool scopeLimited = false;     // see isScopeLimited
    bool specialListShown = false;  // a similar or random-set list, or its display
    bool scanning = false;
    bool listViewShown = true;     // not the Galaxy view
};

/** Folder ids or path prefixes, or a collection other than All Files. */
bool isScopeLimited (const std::vector<ActiveCollection>& collections, const FolderScope& folders);

bool shouldShow (const State& state);

/** "No results in <caption>", a line break and why. */
juce::String text (const juce::String& scopeCaption);

constexpr const char* buttonText = "Search all files";
} // namespace NoResultsHint
