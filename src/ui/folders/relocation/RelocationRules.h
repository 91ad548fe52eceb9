#pragma once

// The decisions and texts of pointing a missing watched folder to its new
// place: the path change that a move shares with other missing folders, the
// dialog shown after the sample check, its confirm caption and the user text
// of a move's failure code. Pure (no file system, no window), except
// relocateChooserStartFolder, which asks the disk whether its folders exist.
// Texts are translated before their placeholders are replaced.

#include <juce_core/juce_core.h>

#include <vector>

/** Another missing watched folder that may follow the same path change. */
struct BulkRelocateCandidate
{
    juce::int64 folderId = 0;
    juce::String displayName;
    juce::String rootPath;
    /** rootPath moved by the shared change; empty when the change misses it. */
    juce::String remappedRoot;
    int sampled = 0, found = 0, total = 0;
    bool fitsPathChange = false;

    /** Mapped by the change and not refuted by its samples. */
    bool fits() const noexcept { return fitsPathChange && (sampled == 0 || found > 0); }
};

struct SharedPathChange
{
    juce::String oldPrefix, newPrefix;
};

/** The longest pair of parents that the two roots share their trailing
    folder names below: "/a/Music/MIDI/Drums" and "/b/Backup/MIDI/Drums" give
    ("/a/Music", "/b/Backup"). False for an empty or unchanged root. */
bool deriveSharedPathChange (const juce::String& oldRoot, const juce::String& newRoot, SharedPathChange& change);

/** "Move %d folders" when others move too (count above 1), else "Change location". */
juce::String relocateConfirmCaption (int count, bool moveOthers);

/** The status notice after a move: the folders moved and the files that
    followed them, each in the singular for one. */
juce::String relocateDoneNotice (int folders, int relinkedFiles);

/** The user text of a move's failure code. */
juce::String relocateFailureText (const juce::String& reason);

/** One line per folder (with its sample counts when it has any), at most 8,
    then "... and %d more". */
void appendRelocateFolderList (juce::String& message, const std::vector<BulkRelocateCandidate>& list);

/** The dialog that follows a sample check. */
struct RelocateDialog
{
    enum class Kind
    {
        reject,           // "Choose another folder..." / "Cancel"
        confirmWithOthers, // confirm with the "Also move" check box
        confirm,          // "Change location" / "Cancel"
        confirmOrChoose   // "Change location" / "Choose another folder..." / "Cancel"
    };

    Kind kind = Kind::confirm;
    juce::String title, message;
    /** The fitting candidates, in list order (confirmWithOthers only). */
    std::vector<BulkRelocateCandidate> fits;
};

/** The dialog for the folder's own sample (sampled, found, total) and the
    probed candidates of a shared change (empty change: no candidates). */
RelocateDialog buildRelocateDialog (const juce::String& oldRoot, const juce::String& newRoot, int sampled, int found,
                                    int total, const SharedPathChange& change,
                                    const std::vector<BulkRelocateCandidate>& candidates, bool foundOnOtherDrive);

/** The start folder of the chooser: the old root's parent when it exists as a
    directory, else the user's Music folder when it exists, else none. With
    askParent false the parent is not asked about (a dead network mount can
    keep a disk query waiting for a long time) and the Music folder is used. */
juce::File relocateChooserStartFolder (const juce::String& oldRoot, const juce::File& musicFolder, bool askParent = true);
