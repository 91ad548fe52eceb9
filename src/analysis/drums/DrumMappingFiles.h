#pragma once

// The user's drum-mapping files as files: one mapping per "*.csv" directly
// in the mapping folder, named by the user. Saving, renaming and the names
// that other code hands in (a setting, the processor's saved state) go
// through here.
//
// A name from outside must be a bare file name of that folder: anything with
// a path separator, "." or ".." is refused, so a crafted setting can never
// make a rename, delete or load reach outside the folder.
//
// Letter case: names are compared exactly where a file is meant ("the active
// mapping"), but two mappings whose names differ only in case are refused as
// a clash, so the folder stays usable on file systems that ignore case.
//
// Message thread in practice; nothing is cached.

#include "analysis/drums/DrumMapProcessor.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace DrumMappingFiles
{
/** The outcome of renameMappingFile. */
enum class RenameResult
{
    renamed = 0,      // done; newName holds the new file name
    sameName = 1,     // the new name equals the old one exactly
    unusableName = 2, // the text gives no usable file name
    nameTaken = 3,    // another file of the folder has the name, ignoring case
    failed = 4        // the old file is missing, its name is not a bare one, or a move failed
};

/** A name that may be joined to the folder: not empty, no "/" or "\",
    neither "." nor "..". */
bool isBareFileName (const juce::String& name);

/** folder + name when the name is bare, else an invalid File. */
juce::File fileInFolder (const juce::File& folder, const juce::String& name);

/** The files directly in the folder whose extension is ".csv" in any letter
    case (a mapping saved as "Kit.CSV" is still a mapping), in no order. */
juce::Array<juce::File> csvFilesIn (const juce::File& folder);

/** The user's text as a mapping file name: trimmed, a final ".csv" (any
    case) dropped, made a legal file name, trimmed again, trailing dots and
    blanks removed, then ".csv" appended. Empty when nothing is left or the
    name up to its first dot is a reserved device name (CON, PRN, AUX, NUL,
    CONIN$, CONOUT$, COM1..COM9, LPT1..LPT9, any case: "con.backup" too),
    which would not survive a copy to a Windows disk. */
juce::String normaliseMappingName (const juce::String& text);

/** Whether an entry of the folder has the name in another letter case only
    ("mine.csv" for "Mine.csv"); the exact name itself does not count. A new
    file of that name would be a second mapping the folder cannot tell
    apart where case is ignored. */
bool hasCaseOnlyClash (const juce::File& folder, const juce::String& name);

/** Renames folder/oldName to the normalised requested name. A change of
    letter case only goes through a temporary ".rename_tmp" file (and is
    moved back when its second step fails); any other rename never replaces
    an existing file. */
RenameResult renameMappingFile (const juce::File& folder, const juce::String& oldName,
                                const juce::String& requestedName, juce::String& newName);

/** Writes the rows as a mapping file: writeMappingCsv's text as UTF-8
    without a byte-order mark, every line ending "\r\n", through a temporary
    file renamed over the target, so a full disk leaves the old file whole.
    False on any failure. */
bool saveMappingFile (const juce::File& file, const std::vector<DrumMapRow>& rows);
} // namespace DrumMappingFiles
