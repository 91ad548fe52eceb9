#pragma once

// The pieces a batch rename composes a new file name from: each metadata part
// with the notes it raises when a value is missing or doubtful, the joined
// "Name from metadata" name, and each custom rule step. The name builder
// applies the steps in its own order.
//
// Pure text operations; case mapping never depends on the process locale.

#include "analysis/plans/RenameOptions.h"

namespace CorvaneRename
{
/** The characters from `first` up to `last` as one String, made at once: a
    String grown a character at a time cost every row of a large rename
    preview. An empty range gives the empty String without reading `first`,
    which JUCE's range constructor would. */
juce::String stringOfCharacters (const juce::juce_wchar* first, const juce::juce_wchar* last);

/** One metadata part; empty (and perhaps a note) when it has nothing to
    write. */
juce::String buildInfoPart (const FileInfo& info, const Options& options, InfoPart part, std::vector<NameNote>& notes);

/** The options' one name for that card; else the included parts in the
    options' order joined with the separator (empty parts dropped); the old
    name when metadata is not used. */
juce::String buildInfoName (const FileInfo& info, const Options& options, std::vector<NameNote>& notes);

juce::String applyReplaceRule (const juce::String& name, const Options& options);
juce::String applyRemoveRule (const juce::String& name, const Options& options);
juce::String applyMoveNumberRule (const juce::String& name, const Options& options);
/** "01 Groove" -> "Groove 01"; a tempo word stays last ("01_Groove 120bpm"
    -> "Groove 01 120bpm"). */
juce::String moveLeadingNumberToBack (const juce::String& name, const juce::String& prefix);
juce::String applyAddRule (const juce::String& name, const Options& options);
/** The number for the index-th file (from 0), before or after the name. */
juce::String applyNumbering (const juce::String& name, const Options& options, int index);
} // namespace CorvaneRename
