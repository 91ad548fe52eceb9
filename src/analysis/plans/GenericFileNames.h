#pragma once

// Which file names of one folder say nothing about their content, such as a
// long series of numbered clips ("Pattern_0001.mid" ... "Pattern_0008.mid"),
// so that an import can offer to rename them.
//
// Names only: a folder is judged by its own name and the shapes of its file
// names. Letters, digits and hexadecimal characters are ASCII, whatever the
// locale says.
//
//     auto groups = CorvaneRename::findGenericNameGroups (namesInFolder, folder.getFileName());
//     for (auto& g : groups) ...  // g.key "pattern_#", g.names

#include "analysis/plans/RenameInputs.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace CorvaneRename
{
struct GenericNameGroup
{
    juce::String key;        // the name pattern the group shares
    juce::StringArray names; // as given, in input order
};

/** The generic groups among the file names of one folder (names with
    extension), in the order their patterns first appear; none when the
    folder's own name already says what the files are. */
std::vector<GenericNameGroup> findGenericNameGroups (const juce::StringArray& fileNames, const juce::String& folderName);

/** The rows of an import's loaded inputs whose names are generic in their
    own folder (the text of the path before its last '/'), in their order;
    each folder is judged by its rows' names and its own name, as
    findGenericNameGroups does. The folders' name sets and the loaded flag
    stay as they were. */
RenameInputs keepGenericNameRows (RenameInputs inputs);

/** The name without a MIDI extension (.mid, .midi, .kar, .smf, any case). */
juce::String stripMidiExtension (const juce::String& name);
/** Digit runs and long mixed hexadecimal runs (ids, hashes) become "#",
    then lower case with white space collapsed: "Take 12 A3F9C27" gives
    "take # #". */
juce::String genericNamePattern (const juce::String& name);
/** A lower-case word of the role list, or its plural. */
bool isRoleWord (const juce::String& word);
/** "bpm", or a key such as "am", "c#min", "ebmajor", "fmoll"; a single
    letter a to g only when allowSingle. */
bool isKeyWord (const juce::String& word, bool allowSingle);
/** A word of letters that is a role or a key word. */
bool hasMeaningfulWord (const juce::String& text, bool allowSingle);
/** A tempo of two or more digits beside "bpm", or a key word. */
bool hasTempoOrKey (const juce::String& name);
bool hasDrumMachineName (const juce::String& name);
/** Digit runs not glued to a hexadecimal letter: "Beat_120_x" gives 120,
    "Take2b" and "74bpm" give nothing. */
juce::StringArray standaloneNumbers (const juce::String& name);
/** The names carry tempos (60 to 200) at one number position, rather than a
    numbering: 90, 120, 140 is a tempo series, 100, 101, 102 is not. */
bool isTempoSeries (const juce::StringArray& names);
} // namespace CorvaneRename
