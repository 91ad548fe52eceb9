#pragma once

// The Radude's saved plug-in state as bytes: the four bytes "sMvC" followed
// by one juce::ValueTree in JUCE's stream encoding, nothing after it. The
// root carries "formatVersion"; readers apply each key from the version that
// introduced it, so blobs of every earlier version still load.

#include <juce_data_structures/juce_data_structures.h>

#include <array>

struct StateBlob
{
    bool ok = false;
    juce::ValueTree tree;
    int formatVersion = 0;
};

/** Sets "formatVersion" 12 on the tree (last) and replaces the block's
    contents with the magic and the tree. */
void writeStateBlob (juce::MemoryBlock& block, juce::ValueTree tree);

/** ok only for a non-null pointer, at least 4 bytes, the magic and a tree
    that BoundedValueTree reads whole (every count checked against the bytes
    left), followed by nothing but zero bytes. The root may have any type;
    formatVersion is 0 when the root has none. */
StateBlob readStateBlob (const void* data, int sizeInBytes);

/** The groove lanes whose strength is not 100, as "note:strength" items
    joined by ","; empty when every lane is 100. */
juce::String writeLaneStrengthText (const std::array<juce::uint8, 128>& lanes);

/** All lanes at 100, then every well-formed item applied: a note of digits
    below 128, ":", a strength of digits clamped to 0..100. Other items are
    skipped. */
std::array<juce::uint8, 128> readLaneStrengthText (const juce::String& text);
