#pragma once

// Editing the child lists of a juce::ValueTree (the plug-in state writer
// replaces its lists this way).

#include <juce_data_structures/juce_data_structures.h>

namespace corvane
{
/** Removes every child of the given type, last child first, without undo. */
void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type);
} // namespace corvane
