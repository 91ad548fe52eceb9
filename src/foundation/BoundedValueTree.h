#pragma once

// A reader of juce::ValueTree's binary form (ValueTree::writeToStream) for
// bytes from outside the process: the plug-in states a host hands back.
//
// juce::ValueTree::readFromStream trusts every count it reads: 11 bytes that
// announce 2^31 properties keep it looping long after the bytes are gone
// (each read past the end gives zeros), a child count of 0x40000000 makes it
// reserve 12.9 GB before the first child, a count with the sign bit set
// overflows its negation, and nesting recurses without limit. This reader
// checks each count and size against the bytes left before it allocates or
// loops, so its work and memory stay proportional to the bytes given.
//
// A tree JUCE's writer wrote reads back exactly as JUCE reads it (the same
// types, property order, values and children; strings keep their bytes, up
// to their first zero byte, as JUCE keeps them), with one difference: a
// string, type or property name whose bytes are not UTF-8 is read as
// Latin-1, as every text from outside is (ExternalText). JUCE keeps such
// bytes, and a String ending in a character cut short is read past its end
// by the first trim. Refused, besides anything that runs past the end:
// - a size byte of a compressed count above 4, a negative count or size
//   (JUCE's reader calls either corrupt data), an empty type or property
//   name, a property named twice (JUCE's writer writes none of these for a
//   valid tree; setting a name again makes JUCE compare the two values,
//   which for two empty binary values hands memcmp null pointers), more than
//   maxProperties properties on one tree (each one set is a search of those
//   before it), more than maxNames distinct type and property names (each
//   new one is an insertion into JUCE's global sorted pool of names), more
//   than maxPropertySearch properties looked at by those searches together;
// - a value whose size does not match its kind (an int is 5 bytes with its
//   marker, an int64 or a double 9, a bool 1), an array whose elements do
//   not fill its size exactly, a marker JUCE does not write;
// - trees and arrays nested more than maxDepth deep together.
//
//     if (auto read = BoundedValueTree::read (bytes, size))
//         use (read->tree, read->bytesRead);

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <optional>

struct BoundedValueTree
{
    /** Deepest nesting of trees and array values read; a root without
        children or arrays is 1. Our saved states nest four or five deep. */
    static constexpr int maxDepth = 64;

    /** Most properties on one tree; ours carry a few dozen. */
    static constexpr int maxProperties = 4096;

    /** Most distinct type and property names in one state, counted before
        they become Identifiers; ours use a few dozen names however many
        trees they hold. */
    static constexpr int maxNames = 8192;

    /** Most properties looked at by the two searches that setting each
        property makes (is it there, where is it), all trees together: room
        for four trees of maxProperties each, or fifty thousand of thirty. */
    static constexpr std::uint64_t maxPropertySearch = (std::uint64_t) 4 * maxProperties * maxProperties;

    struct Read
    {
        juce::ValueTree tree;
        size_t bytesRead = 0;          // the tree's bytes; what follows is the caller's
        size_t stringsMadeValid = 0;   // strings and names that were not UTF-8
    };

    /** The tree at the start of the bytes; nothing when it is refused. */
    static std::optional<Read> read (const void* data, size_t size);
};
