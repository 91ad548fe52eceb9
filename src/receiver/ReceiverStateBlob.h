#pragma once

// The Receiver's saved plug-in state: its identity only. Everything else
// (slot, binding, loaded clip) is rebuilt at run time through the registry.
//
//   bytes 0-3   magic "sRvC" (a 32-bit word written little-endian)
//   bytes 4-    a juce::ValueTree in JUCE's binary tree format: type
//               "CorvaneReceiver", no children, properties receiverUuid
//               (string), displayName (string, "" while the name is the
//               generated default) and formatVersion (int, 2)

#include <juce_data_structures/juce_data_structures.h>

namespace ReceiverStateIds
{
extern const juce::Identifier corvaneReceiver;
extern const juce::Identifier receiverUuid;
extern const juce::Identifier displayName;
extern const juce::Identifier formatVersion;
} // namespace ReceiverStateIds

struct ReceiverStateBlob
{
    static constexpr juce::uint32 magic = 0x43765273;   // "sRvC" on disk
    static constexpr int currentFormatVersion = 2;

    bool ok = false;
    juce::ValueTree tree;
    int formatVersion = 0;
};

/** Sets formatVersion 2 on the tree, then writes magic and tree into `block`
    from its start; the block ends exactly where the writing ended. */
void writeReceiverStateBlob (juce::MemoryBlock& block, juce::ValueTree tree);

/** ok only when there are more than 3 bytes, the magic matches and a valid
    tree follows whole, as BoundedValueTree reads it (a tree cut short by the
    end of the bytes, or with counts beyond them, is refused). */
ReceiverStateBlob readReceiverStateBlob (const void* data, int size);
