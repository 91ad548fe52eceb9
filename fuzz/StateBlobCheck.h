#pragma once

// The cross-check both state-blob targets make: a tree the bounded reader
// takes must be the tree JUCE's own reader makes of the same bytes (it can
// read them safely once every count has been checked), and must end where
// JUCE's reader stops.

#include "FuzzSupport.h"

#include "foundation/BoundedValueTree.h"

namespace corvane::fuzz
{
inline void checkTreeAgainstJuce (const juce::ValueTree& accepted, const char* treeBytes, size_t size)
{
    const auto read = BoundedValueTree::read (treeBytes, size);
    if (! read)
        mismatch ("the blob reader took a tree BoundedValueTree refuses", {});

    juce::MemoryInputStream in (treeBytes, size, false);
    const auto expected = juce::ValueTree::readFromStream (in);
    if (const auto d = treeDifference (read->tree, expected); d.isNotEmpty())
        mismatch ("a tree read differently from JUCE", d);
    if (const auto d = treeDifference (accepted, expected); d.isNotEmpty())
        mismatch ("the blob's tree differs from JUCE's", d);
    if ((juce::int64) read->bytesRead != in.getPosition())
        mismatch ("the tree ends elsewhere than JUCE's", juce::String ((juce::int64) read->bytesRead));
}
} // namespace corvane::fuzz
