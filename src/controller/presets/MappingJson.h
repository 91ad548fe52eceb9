#pragma once

// The JSON form of a mapping table, shared by the mappings file and the user
// preset files, and the one way both kinds of file are written: JUCE's
// multi-line JSON layout, UTF-8 without a byte-order mark, CR LF line ends,
// through "<file>.tmp" beside the target renamed over it.

#include "controller/presets/ControllerMapping.h"
#include "platform/files/DurableFile.h"

#include <juce_core/juce_core.h>

namespace corvane::controller
{
struct MappingJson
{
    /** False, with table untouched, when value is not an array; otherwise
        table becomes what the array holds. An element with an unknown kind,
        direction or action, a number outside 0..127, a channel outside
        0..16, or a row or column outside 0..3 where its action needs one is
        dropped; of two elements with one key the later wins. */
    static bool parseMappings (const juce::var& value, MappingTable& table);

    /** One object per entry, in table order; "direction" only for a key
        that has one. */
    static juce::Array<juce::var> mappingsToJson (const MappingTable& table);

    /** The file text of a JSON value: multi-line layout, CR LF line ends. */
    static juce::String toFileText (const juce::var& value);

    /** Writes the file text of value to target's ".tmp" sibling and renames
        it over target; says which step failed. */
    static corvane::platform::DurableFile::Outcome write (const juce::File& target, const juce::var& value);

    /** The ".tmp" file beside target that write goes through. */
    static juce::File temporaryFor (const juce::File& target);
};
} // namespace corvane::controller
