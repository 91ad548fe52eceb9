/*
 * Walks from the last index down, so a removal never shifts children still to be checked.
 */
#include "foundation/ValueTreeChildren.h"

namespace corvane
{
void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (type))
            tree.removeChild (i, nullptr);
}
} // namespace corvane
