/*
 * Chooses translated status texts, with an empty string when there is nothing to report.
 */
#include "ui/browser/sidebar/FolderAddText.h"

juce::String folderAddResultText (int status)
{
    switch (status)
    {
        case 0: return TRANS ("Folder added.");
        case 1: return TRANS ("This folder is already watched.");
        case 2: return TRANS ("This folder is already inside a watched folder.");
        case 3: return TRANS ("This folder contains an existing watched folder.");
        case 4:
        case 5: return TRANS ("The folder could not be added.");
        default: return {};
    }
}

juce::String foldersAddedNotice (int added, const juce::String& failedPath)
{
    // A refused folder decides the text before the count is looked at, so a partly successful
    // batch is not reported as a plain success.
    if (failedPath.isNotEmpty())
    {
        // Folders added before the refusal stay added: say so, or the user
        // would add them again.
        if (added == 0)
            return TRANS ("The folder could not be added.");
        // With 2 added and a refused path ending in "Loops" this reads "Folders added: 2; could
        // not add Loops". The name goes in last, so a folder name containing "{count}" is left as
        // it is.
        return TRANS ("Folders added: {count}; could not add {name}")
            .replace ("{count}", juce::String (added))
            .replace ("{name}", juce::File (failedPath).getFileName());
    }
    if (added == 1)
        return TRANS ("Folder added.");
    if (added >= 2)
        return TRANS ("Folders added: {count}").replace ("{count}", juce::String (added));
    return {};
}
