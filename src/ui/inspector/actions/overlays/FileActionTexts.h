#pragma once

// The texts and input checks of the file actions' dialogs: what each dialog
// starts with, what it accepts and what it says when it refuses. Pure
// functions; the checks return the empty text to accept, else the message
// shown under the field. Any thread.

#include "ui/inspector/actions/overlays/FileActionEntry.h"

#include <vector>

namespace FileActionTexts
{
/** The text after the last "/", the whole path when it has none. */
juce::String fileNameOfPath (const juce::String& path);

/** The name shown for an entry: its file name, else the name of its path. */
juce::String displayNameOf (const FileActionEntry& entry);

/** The rename field's first text: the file name without its extension; a
    name whose only dot is its first character is kept whole (".hidden"). */
juce::String renameInitialText (const juce::String& path);

/** A new file name must be something other than blanks, ".", ".." and may
    not hold "/": the library's rename would otherwise make a name that is
    no file of its own or move the file into another folder. */
juce::String checkRenameText (const juce::String& text);

/** A whole number of 20 to 1000, blanks around it allowed. */
juce::String checkTempoText (const juce::String& text);

/** A name that is not blank (Save Mapping As). */
juce::String checkNameText (const juce::String& text);

/** A drum mapping's name becomes its file's name in the mappings folder: not
    blank, no "/" or "\\" and no ".." anywhere, so a typed name can never
    write outside that folder. */
juce::String checkMappingNameText (const juce::String& text);

/** The key field's first text for one file from its stored key: the part
    before a "(" remark, trimmed; "-" (no key) gives the empty text. */
juce::String keyInitialText (const juce::String& storedKey);

/** The tempo field's first text: the whole BPM when it is 1 or more. */
juce::String tempoInitialText (int tempo);

/** The delete question: one file by name, several by count with the first
    eight names and "...and N more" for the rest. */
juce::String deleteConfirmMessage (const std::vector<FileActionEntry>& entries);

/** The notice of a tempo rewrite that failed in some files. */
juce::String tempoFailureMessage (int failed, int total);
} // namespace FileActionTexts
