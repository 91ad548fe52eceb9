/*
 * Turns the facts about a move (the two roots, sample counts, candidates, a failure code) into a
 * path change, a dialog or a text. deriveSharedPathChange cuts equal trailing names off both roots
 * with lastComponent and parentOf. buildRelocateDialog expects candidates that were already mapped
 * and sampled, and only sorts them by fits() and picks the dialog kind. No state is kept between
 * calls, so the caller carries the change and the counts from one step to the next.
 */
#include "ui/folders/relocation/RelocationRules.h"

namespace
{
// The length test keeps "/" whole: "/a/b//" becomes "/a/b", while "/" stays "/" instead of turning
// into an empty path.
juce::String withoutTrailingSlash (juce::String path)
{
    path = path.trim();
    while (path.length() > 1 && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);
    return path;
}

juce::String lastComponent (const juce::String& path)
{
    const int slash = path.lastIndexOfChar ('/');
    return slash < 0 ? path : path.substring (slash + 1);
}

/** Text before the last '/'; "/" when that is the first character; the path
    itself when it has none. */
juce::String parentOf (const juce::String& path)
{
    const int slash = path.lastIndexOfChar ('/');
    if (slash < 0)
        return path;
    return slash == 0 ? juce::String ("/") : path.substring (0, slash);
}
} // namespace

bool deriveSharedPathChange (const juce::String& oldRoot, const juce::String& newRoot, SharedPathChange& change)
{
    auto a = withoutTrailingSlash (oldRoot);
    auto b = withoutTrailingSlash (newRoot);
    // On false, `change` keeps whatever the caller had in it; it is written only at the end.
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;

    for (;;)
    {
        const auto nameA = lastComponent (a);
        const auto nameB = lastComponent (b);
        const auto parentA = parentOf (a);
        const auto parentB = parentOf (b);
        // The cut stops at the first pair of names that differ, compared with case. "/" has an
        // empty name and so ends it too: "/x/Loops" and "/Loops" give ("/x", "/"). A path without
        // a slash is its own parent; stopping there keeps the other side from being shortened
        // alone.
        if (nameA.isEmpty() || nameA != nameB || parentA == a || parentB == b)
            break;
        a = parentA;
        b = parentB;
    }

    if (a.isEmpty() || b.isEmpty())
        return false;
    change = { a, b };
    return true;
}

juce::String relocateConfirmCaption (int count, bool moveOthers)
{
    if (moveOthers && count > 1)
        return TRANS ("Move %d folders").replace ("%d", juce::String (count));
    return TRANS ("Change location");
}

juce::String relocateDoneNotice (int folders, int relinkedFiles)
{
    // Only exactly 1 takes the singular, so no files at all reads "0 files re-linked". Each form
    // is a whole sentence of its own, which lets a translation order the words freely.
    const bool oneFile = relinkedFiles == 1;
    if (folders < 2)
        return (oneFile ? TRANS ("Moved folder, %d file re-linked") : TRANS ("Moved folder, %d files re-linked"))
            .replace ("%d", juce::String (relinkedFiles));
    return (oneFile ? TRANS ("Moved %n folders, %d file re-linked") : TRANS ("Moved %n folders, %d files re-linked"))
        .replace ("%n", juce::String (folders))
        .replace ("%d", juce::String (relinkedFiles));
}

juce::String relocateFailureText (const juce::String& reason)
{
    if (reason == "maintenance-busy")
        return TRANS ("Corvane is working on the library right now. Please try again in a moment.");
    if (reason == "target-exists" || reason == "duplicate-folder" || reason == "file-path-collision")
        return TRANS ("Another folder in your library already uses that location. Nothing was changed.");
    if (reason == "stack-overlap")
        return TRANS ("That location overlaps another folder being moved. Nothing was changed.");
    // These code families are the ones whose text says that the folder did move. A new code for a
    // failure after the move needs its own branch before the last return, because that fallback
    // tells the user that nothing was changed.
    if (reason.startsWith ("loop-regions-") || reason.startsWith ("set-"))
        return TRANS ("The folder was moved, but some loop regions or saved sets could not be updated.");
    return TRANS ("The folder could not be moved. Nothing was changed.");
}

void appendRelocateFolderList (juce::String& message, const std::vector<BulkRelocateCandidate>& list)
{
    constexpr size_t shown = 8;
    for (size_t i = 0; i < list.size() && i < shown; ++i)
    {
        const auto& c = list[i];
        message << c.displayName;
        // A candidate with 0 of 5 files found shows "(0/5)". One without any sample shows its name
        // alone, as "(0/0)" would read like a failed check.
        if (c.sampled > 0 || c.found > 0)
            message << " (" << c.found << "/" << c.sampled << ")";
        message << "\n";
    }
    // Eight entries give no tail line; ten give eight names and a tail with the number 2.
    if (list.size() > shown)
        message << TRANS ("... and %d more").replace ("%d", juce::String ((int) (list.size() - shown))) << "\n";
}

// The message is written from top to bottom while the kind is being decided, so the order of the
// blocks is the order the user reads. `change` is printed only when at least one candidate fits,
// so an empty change stays out of the text as long as the candidates are empty too.
RelocateDialog buildRelocateDialog (const juce::String& oldRoot, const juce::String& newRoot, int sampled, int found,
                                    int total, const SharedPathChange& change,
                                    const std::vector<BulkRelocateCandidate>& candidates, bool foundOnOtherDrive)
{
    RelocateDialog dialog;
    dialog.title = TRANS ("Change location") + " - " + lastComponent (oldRoot);

    auto& m = dialog.message;
    if (foundOnOtherDrive)
        m << TRANS ("This folder was found on another drive:") << "\n";
    m << oldRoot << "\n-> " << newRoot << "\n\n";

    // Only a sample that was taken and found nothing rejects the folder: 0 of 20 stops here with
    // `fits` empty, 1 of 20 goes on with the note about missing files, and 0 of 0 goes on because
    // there is nothing to refute it. BulkRelocateCandidate::fits() applies the same rule to the
    // others.
    if (sampled > 0 && found == 0)
    {
        m << TRANS ("None of the sampled files are in this folder.") << "\n"
          << TRANS ("This does not look like the same folder.");
        dialog.kind = RelocateDialog::Kind::reject;
        return dialog;
    }

    m << TRANS ("Sample: %n of %s files found.").replace ("%n", juce::String (found)).replace ("%s", juce::String (sampled))
      << "\n"
      << (total == 1 ? TRANS ("%d file is re-linked, not scanned again.") : TRANS ("%d files are re-linked, not scanned again."))
             .replace ("%d", juce::String (total))
      << "\n\n";
    if (sampled > 0 && found < sampled)
        m << TRANS ("Some files are not at the new location. They stay in the library and are marked as missing.")
          << "\n\n";
    m << TRANS ("Ratings, comments, genres, collections, loop regions and saved set files are kept.") << "\n"
      << TRANS ("A project you already saved in your DAW still points at the old location.");

    std::vector<BulkRelocateCandidate> ownRepair;
    // Both arms are vectors of the same type, so the conditional yields a reference and push_back
    // fills the chosen list itself. Each list keeps the order of `candidates`.
    for (const auto& c : candidates)
        (c.fits() ? dialog.fits : ownRepair).push_back (c);

    if (! dialog.fits.empty())
    {
        m << "\n\n" << TRANS ("Shared path change:") << "\n" << change.oldPrefix << " -> " << change.newPrefix << "\n\n"
          << TRANS ("These other missing folders fit the same path change:") << "\n";
        appendRelocateFolderList (m, dialog.fits);
        // Folders that need their own repair are named only beside fitting ones; when no candidate
        // fits, the message leaves them out.
        if (! ownRepair.empty())
        {
            m << "\n" << TRANS ("These missing folders need their own repair:") << "\n";
            appendRelocateFolderList (m, ownRepair);
        }
        dialog.kind = RelocateDialog::Kind::confirmWithOthers;
    }
    else
    {
        // Fitting candidates take precedence: a folder found on another drive then gets
        // confirmWithOthers, and the find shows only in the first line of the message.
        dialog.kind = foundOnOtherDrive ? RelocateDialog::Kind::confirmOrChoose : RelocateDialog::Kind::confirm;
    }
    return dialog;
}

juce::File relocateChooserStartFolder (const juce::String& oldRoot, const juce::File& musicFolder, bool askParent)
{
    const auto parent = parentOf (withoutTrailingSlash (oldRoot));
    // askParent is tested first so that false skips the disk query altogether. The parent of a
    // root without a slash is that root itself, so a relative path can arrive here and must be
    // turned away before a juce::File is made from it.
    if (askParent && juce::File::isAbsolutePath (parent) && juce::File (parent).isDirectory())
        return juce::File (parent);
    if (musicFolder != juce::File() && musicFolder.isDirectory())
        return musicFolder;
    return {};
}
