#pragma once

// ImportRenameOffer: after folders are added, the offer to rename the files
// among them whose names say nothing about their content (long series of
// numbered clips). The sidebar enters every folder it adds; when that
// folder's scan ends, the library files under it are loaded and only the
// generic names are kept. Once every added folder's scan has ended and every
// load has answered, one question covers them all; "Rename..." opens the
// batch rename dialog on those files, "Later" drops them. Message thread only.

#include "analysis/plans/RenameInputs.h"
#include "ui/browser/editor/WindowContext.h"

#include <map>

class ImportRenameOffer
{
public:
    explicit ImportRenameOffer (WindowContext& context);

    /** The offer's question for `count` files, in the singular for one. */
    static juce::String offerMessage (int count);

    /** A folder the user added; its scan has just been asked for. */
    void folderAdded (juce::int64 folderId, const juce::String& path);
    /** The scan of a watched folder ended (finished: it ran to its end). */
    void folderScanEnded (juce::int64 folderId, bool finished);

    /** Added folders whose scan has not ended, by id. */
    const std::map<juce::int64, juce::String>& getPendingFolders() const noexcept { return pendingFolders; }
    /** Loads of scanned folders that have not answered. */
    int getPendingLoads() const noexcept { return pendingLoads; }

private:
    /** The folder's rows with names that say nothing, picked where they were
        loaded. */
    void folderLoaded (const juce::String& folderPath, RenameInputs kept);
    /** Asks once nothing is pending and something was gathered. */
    void offerWhenComplete();
    void renameOffered (RenameInputs inputs);

    WindowContext& ctx;
    std::map<juce::int64, juce::String> pendingFolders;
    int pendingLoads = 0;
    RenameInputs gathered;

    JUCE_DECLARE_NON_COPYABLE (ImportRenameOffer)
};
