/*
 * Builds the texts and answers the small questions behind folder operations, and does the disk
 * work of placing one file. The text functions keep no state: counts, names and folder records
 * come in as arguments and a translated string goes out. placeFileInFolder first sorts out files
 * that are missing or already in place, takes the extension from fileNameExtension, then hands
 * over to placeUnderFreeName, which searches for a free name and copies or renames.
 */
#include "ui/folders/ops/FolderOpsTexts.h"

#include "platform/files/PathPrefix.h"

#include "library/database/rules/PathKeys.h"
#include "platform/files/NoReplaceRename.h"

juce::String placedFilesNotice (const PlacedFilesTally& tally)
{
    juce::String text;
    // Zero is taken out first because with placed 0 and changedCopies 0 the equality test below
    // would hold. With nothing placed and two skipped the text becomes "No MIDI files imported (2
    // skipped)".
    if (tally.placed <= 0)
        text = TRANS ("No MIDI files imported");
    else
    {
        const bool one = tally.placed == 1;
        // The "changed" wording needs the whole batch to be transformed copies. With placed 3,
        // changedCopies 1 and moved 0 the text is the plain "Copied 3 MIDI files".
        if (tally.changedCopies == tally.placed)
            text = one ? TRANS ("Copied %d changed MIDI file") : TRANS ("Copied %d changed MIDI files");
        else if (tally.moved > 0)
            text = one ? TRANS ("Moved %d MIDI file") : TRANS ("Moved %d MIDI files");
        else
            text = one ? TRANS ("Copied %d MIDI file") : TRANS ("Copied %d MIDI files");
        text = text.replace ("%d", juce::String (tally.placed));
    }
    if (tally.skipped > 0)
        text << " " << TRANS ("(%d skipped)").replace ("%d", juce::String (tally.skipped));
    return text;
}

juce::String folderDisplayName (const CorvaneDatabase::WatchedFolder& folder)
{
    if (folder.displayName.isNotEmpty())
        return folder.displayName;
    const auto& path = folder.folderPath;
    return path.containsChar ('/') ? path.fromLastOccurrenceOf ("/", false, false) : path;
}

// Watched folders may be nested, so the search goes through the whole list instead of stopping at
// the first match. For "/Music" (6 characters) and "/Music/Jazz" (11), a path below "/Music/Jazz"
// matches both and gets the id of the second.
juce::int64 watchedFolderIdForPath (const std::vector<CorvaneDatabase::WatchedFolder>& folders,
                                    const juce::String& path)
{
    juce::int64 best = 0;
    int bestLength = -1;
    for (const auto& folder : folders)
    {
        const auto& root = folder.folderPath;
        if (! folder.enabled || root.isEmpty())
            continue;
        const bool holds = corvane::platform::isSameOrUnderPath (path, root);
        if (holds && root.length() > bestLength)
        {
            best = folder.id;
            bestLength = root.length();
        }
    }
    return best;
}

RemoveFoldersQuestion removeFoldersQuestion (const std::vector<CorvaneDatabase::WatchedFolder>& folders)
{
    RemoveFoldersQuestion question;
    if (folders.empty())
        return question;
    if (folders.size() == 1)
    {
        question.title = TRANS ("Remove Folder");
        question.message = TRANS ("Remove folder '") + folderDisplayName (folders.front())
                           + TRANS ("' from library?\n\nThis will remove the folder and its MIDI files from the library.\nPath: ")
                           + folders.front().folderPath;
        return question;
    }

    juce::StringArray names;
    for (const auto& folder : folders)
        names.add (folderDisplayName (folder));
    juce::String nameText;
    // Every name is collected first so that the rest can be counted: five folders give "A, B, C
    // and 2 more", while exactly three are listed in full.
    if (names.size() > 3)
    {
        juce::StringArray firstThree (names.begin(), 3);
        nameText = TRANS ("%NAMES% and %d more")
                       .replace ("%NAMES%", firstThree.joinIntoString (", "))
                       .replace ("%d", juce::String (names.size() - 3));
    }
    else
        nameText = names.joinIntoString (", ");

    question.title = TRANS ("Remove Folders");
    question.message = TRANS ("Remove %d folders from library?\n\nThis will remove them and their MIDI files from the library.\n\n")
                           .replace ("%d", juce::String ((int) folders.size()))
                       + nameText;
    return question;
}

juce::String removedFoldersNotice (int removed, int asked, const juce::String& lastRemovedName)
{
    if (removed <= 0)
        return TRANS ("Folder remove failed");
    // A partial result is tested before the single one, so one removal out of three reads "Removed
    // 1 of 3 folders" and does not name the folder. lastRemovedName is used only when nothing that
    // was asked for remained.
    if (removed < asked)
        return TRANS ("Removed %d of %TOTAL% folders")
            .replace ("%TOTAL%", juce::String (asked))
            .replace ("%d", juce::String (removed));
    if (removed == 1)
        return TRANS ("Removed folder: %s").replace ("%s", lastRemovedName);
    return TRANS ("Removed %d folders").replace ("%d", juce::String (removed));
}

juce::String removingFoldersStatus (const std::vector<CorvaneDatabase::WatchedFolder>& folders)
{
    if (folders.empty())
        return {};
    if (folders.size() == 1)
        return TRANS ("Removing %s from the library...").replace ("%s", folderDisplayName (folders.front()));
    return TRANS ("Removing %d folders from the library...").replace ("%d", juce::String ((int) folders.size()));
}

juce::String folderExportTargetProblem (const juce::String& exportedFolder, const juce::String& target)
{
    // Trailing separators come off both paths, so a folder given with or without a final slash is
    // treated alike. An empty target also returns no problem, so an empty result does not prove
    // that a target was chosen.
    if (target.isNotEmpty() && isSameOrInsideFolder (trimTrailingSeparators (exportedFolder), trimTrailingSeparators (target)))
        return TRANS ("Choose a folder outside of the exported folder.");
    return {};
}

// "/m/a.b.mid" gives "a.b", and a name without a dot comes back whole. "/m/.mid" gives an empty
// stem, which placeUnderFreeName refuses as a base.
juce::String fileNameStem (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

juce::String fileNameExtension (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    // Comparing positions keeps a dot in a folder name from counting: in "/my.songs/tune" the last
    // dot is at 3 and the last slash at 9, so the extension is empty. Without any dot the position
    // is -1, which is never greater.
    return dot > path.lastIndexOfChar ('/') ? path.substring (dot) : juce::String();
}

juce::File placeUnderFreeName (const juce::File& file, const juce::File& folder, const juce::String& base,
                               const juce::String& extension, bool move)
{
    using corvane::platform::NoReplaceRename;
    if (! file.existsAsFile() || base.isEmpty())
        return {};

    // A move is a rename when the folder is on the same file system; else the
    // file is copied and the source deleted once the copy holds its name.
    bool copyThenDelete = ! move;
    juce::File staged;
    const auto stage = [&] {
        // The temporary file lies in the target folder itself, so the later rename to its final
        // name stays inside one folder and needs no second copy. The random name keeps concurrent
        // calls apart.
        staged = folder.getChildFile ("." + juce::Uuid().toString() + ".tmp");
        return file.copyFileTo (staged);
    };
    if (copyThenDelete && ! stage())
    {
        // A failed copy may have left part of the file behind.
        staged.deleteFile();
        return {};
    }

    constexpr int maxCandidates = 100000;
    for (int n = 0; n < maxCandidates; ++n)
    {
        // With base "tune" and ".mid" the names tried are tune.mid, tune_1.mid, tune_2.mid and so
        // on up to tune_99999.mid.
        const auto candidate = folder.getChildFile (n == 0 ? base + extension
                                                           : base + "_" + juce::String (n) + extension);
        // This test only saves a rename attempt. The claim itself is the rename below, which
        // reports targetExists if the name was taken in between, and the loop then moves on.
        if (candidate.exists())
            continue;
        const auto outcome = NoReplaceRename::rename (copyThenDelete ? staged : file, candidate);
        if (outcome == NoReplaceRename::Outcome::targetExists)
            continue;
        if (outcome == NoReplaceRename::Outcome::renamed)
        {
            // For a plain copy, move is false and the source is left alone. For a staged move the
            // source is deleted only now, when the copy already has its final name, so a failure
            // before this point never costs the source.
            if (copyThenDelete && move && ! file.deleteFile())
            {
                // The source stays: the copy must go too, or the file would be doubled.
                candidate.deleteFile();
                return {};
            }
            return candidate;
        }
        if (move && ! copyThenDelete)
        {
            // Most likely another file system: fall back to copy and delete,
            // trying the same name again.
            copyThenDelete = true;
            if (! stage())
                break;
            // Cancels the loop's increment, so the same candidate is tried with the staged copy.
            // The fallback happens at most once, since copyThenDelete is now true and a second
            // failure of this sort ends the loop.
            --n;
            continue;
        }
        break;
    }
    // Reached when every name was taken or a step failed. A default File means nothing was staged;
    // otherwise the temporary copy must not stay in the folder.
    if (staged != juce::File())
        staged.deleteFile();
    return {};
}

PlacedFile placeFileInFolder (const juce::File& file, const juce::String& nameSource, const juce::String& base,
                              const juce::File& folder, bool move)
{
    PlacedFile result;
    if (file == juce::File() || ! file.existsAsFile())
    {
        result.outcome = PlacedFile::Outcome::missing;
        return result;
    }
    // The extension comes from nameSource, not from the file on disk, so the two may differ in
    // name.
    const auto extension = fileNameExtension (nameSource);
    const auto wanted = folder.getChildFile (base + extension);
    // Must come before the search for a free name: the file would find its own name taken and end
    // up as base_1, either doubled or renamed.
    if (wanted == file)
    {
        result.outcome = PlacedFile::Outcome::alreadyThere;
        return result;
    }
    result.destination = placeUnderFreeName (file, folder, base, extension, move);
    result.outcome = result.destination != juce::File() ? PlacedFile::Outcome::placed : PlacedFile::Outcome::failed;
    return result;
}

std::optional<FolderFilesQuestion> folderFilesQuestion (const FolderFilesAction& action, int count,
                                                        const juce::String& folderName)
{
    using Kind = FolderFilesAction::Kind;
    // No value means there is nothing to ask here, not that the action is refused. With the limit
    // at 50, a count of 50 gives no question and 51 gives one.
    if (count <= folderFilesAskAbove || action.kind == Kind::transpose)
        return std::nullopt;
    // The shared tail of the three messages, for example "51 files in 'Jazz'. Continue?".
    const auto files = juce::String (count) + TRANS (" files in '") + folderName + TRANS ("'. Continue?");
    switch (action.kind)
    {
        case Kind::setType: return FolderFilesQuestion { TRANS ("Set Type"), TRANS ("This will change types for ") + files };
        case Kind::clearGenre: return FolderFilesQuestion { TRANS ("Change Genre"), TRANS ("This will clear genre for ") + files };
        case Kind::setGenre:
            return FolderFilesQuestion { TRANS ("Change Genre"),
                                         TRANS ("This will set genre to '") + action.genre + TRANS ("' for ") + files };
        case Kind::transpose: break;
    }
    return std::nullopt;
}
