#pragma once

// The fixed table of file types: the names a file's classification (roles
// joined by ";") can hold, with the texts and colours every part of the
// browser shows for them and the rank that picks one type among several.
//
// The table is built once, on first use, and never changes; its rows live
// until the program ends, so the pointers handed out stay valid. Any thread:
// construction is a function-local static, and afterwards nothing writes.

#include <juce_core/juce_core.h>

#include <vector>

struct FileTypeInfo
{
    juce::String id;            // as stored in classifications and filters, lower case
    juce::String displayName;   // menus, filter options, overlays
    juce::String label;         // the short upper-case text of type badges
    juce::uint32 background = 0; // ARGB, the dark tint of this type's rows
    juce::uint32 accent = 0;     // ARGB, badges, marks and swatches
    int order = 0;               // lower wins when a file has several types
};

/** The eight rows in their fixed order, which every type list and menu keeps:
    drums, bass, chord, pad, melody, plucks, arpeggios, song. */
const std::vector<FileTypeInfo>& getFileTypeTable();

/** The row whose id equals the name exactly (case-sensitive, no trimming), or
    null. */
const FileTypeInfo* findFileType (const juce::String& name);

/** The row of the known type with the lowest order among the ";"-separated,
    trimmed tokens of a classification; unknown tokens are ignored. Null when
    no token is a type id. */
const FileTypeInfo* bestFileTypeOf (const juce::String& classification);
