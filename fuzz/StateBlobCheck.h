#pragma once

// The cross-check both state-blob targets make: a tree the bounded reader
// takes must be the tree JUCE's own reader makes of the same bytes (it can
// read them safely once every count has been checked and every string is
// UTF-8; the reader reads other strings as Latin-1, where JUCE keeps bytes
// it may read past), and must end where JUCE's reader stops.

#include "FuzzSupport.h"

#include "foundation/BoundedValueTree.h"

#include <algorithm>
#include <functional>

namespace corvane::fuzz
{
inline void checkAllTextIsUtf8 (const juce::ValueTree& tree)
{
    std::function<bool (const juce::var&)> validValue = [&] (const juce::var& value) {
        if (value.isString())
            return isUtf8 (value.toString());
        if (const auto* items = value.getArray())
            return std::all_of (items->begin(), items->end(), validValue);
        return true;
    };
    if (! isUtf8 (tree.getType().toString()))
        mismatch ("a type name read is not UTF-8", {});
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (! isUtf8 (name.toString()) || ! validValue (tree.getProperty (name)))
            mismatch ("a property read is not UTF-8", {});
    }
    for (const auto& child : tree)
        checkAllTextIsUtf8 (child);
}

inline void checkTreeAgainstJuce (const juce::ValueTree& accepted, const char* treeBytes, size_t size)
{
    const auto read = BoundedValueTree::read (treeBytes, size);
    if (! read)
        mismatch ("the blob reader took a tree BoundedValueTree refuses", {});
    if (read->stringsMadeValid > 0)
    {
        checkAllTextIsUtf8 (read->tree);
        checkAllTextIsUtf8 (accepted);
        return;
    }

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
