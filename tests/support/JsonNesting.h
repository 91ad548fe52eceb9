#pragma once

// Balanced nesting for the tests of the readers of outside JSON. Nesting
// that is never closed is refused for ending early, so a reader without a
// depth limit would refuse it too; closed nesting is refused for its depth
// alone.

#include "foundation/BoundedJson.h"

#include <juce_core/juce_core.h>

namespace corvane::test
{
/** `arrays` arrays nested inside each other and closed: "[[]]" for 2. */
inline juce::String nestedArrays (int arrays)
{
    return juce::String::repeatedString ("[", arrays) + juce::String::repeatedString ("]", arrays);
}

/** Arrays that bring a value found at the given depth (1 for a member of
    the outermost object) one level past BoundedJson::maxDepth, or, when
    atLimit, exactly to it. */
inline juce::String nestingFromDepth (int depth, bool atLimit)
{
    return nestedArrays (BoundedJson::maxDepth - depth + (atLimit ? 0 : 1));
}
} // namespace corvane::test
