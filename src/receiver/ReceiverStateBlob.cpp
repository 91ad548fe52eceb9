/*
 * Saves a Receiver's identity tree as a magic word followed by JUCE's binary tree, and reads it
 * back from bytes that may be damaged.
 */
#include "receiver/ReceiverStateBlob.h"

#include "foundation/BoundedValueTree.h"
#include "foundation/VarNumbers.h"


namespace ReceiverStateIds
{
const juce::Identifier corvaneReceiver ("CorvaneReceiver");
const juce::Identifier receiverUuid ("receiverUuid");
const juce::Identifier displayName ("displayName");
const juce::Identifier formatVersion ("formatVersion");
} // namespace ReceiverStateIds

void writeReceiverStateBlob (juce::MemoryBlock& block, juce::ValueTree tree)
{
    // A ValueTree is a handle to shared data, so the caller's own tree gains this property too.
    tree.setProperty (ReceiverStateIds::formatVersion, ReceiverStateBlob::currentFormatVersion, nullptr);

    block.reset();
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (ReceiverStateBlob::magic));
    tree.writeToStream (out);
    out.flush();
    block.setSize (out.getDataSize());
}

ReceiverStateBlob readReceiverStateBlob (const void* data, int size)
{
    ReceiverStateBlob result;
    // Also turns away negative sizes, which would become huge in the size_t cast below.
    if (data == nullptr || size <= 3)
        return result;

    juce::MemoryInputStream magicIn (data, 4, false);
    if (static_cast<juce::uint32> (magicIn.readInt()) != ReceiverStateBlob::magic)
        return result;

    // The host hands back whatever bytes it kept: every count in them is
    // checked against the bytes left before the tree is built.
    auto read = BoundedValueTree::read (static_cast<const char*> (data) + 4, static_cast<size_t> (size) - 4);
    if (! read)
        return result;

    result.ok = true;
    // Must come before the move below, which empties read->tree. A tree without the property
    // supplies 0.
    result.formatVersion = VarNumbers::intOr (read->tree.getProperty (ReceiverStateIds::formatVersion, 0), 0);
    result.tree = std::move (read->tree);
    return result;
}
