#include "receiver/ReceiverStateBlob.h"

namespace ReceiverStateIds
{
const juce::Identifier corvaneReceiver ("CorvaneReceiver");
const juce::Identifier receiverUuid ("receiverUuid");
const juce::Identifier displayName ("displayName");
const juce::Identifier formatVersion ("formatVersion");
} // namespace ReceiverStateIds

void writeReceiverStateBlob (juce::MemoryBlock& block, juce::ValueTree tree)
{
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
    if (data == nullptr || size <= 3)
        return result;

    juce::MemoryInputStream in (data, static_cast<size_t> (size), false);
    if (static_cast<juce::uint32> (in.readInt()) != ReceiverStateBlob::magic)
        return result;

    auto tree = juce::ValueTree::readFromStream (in);
    if (! tree.isValid())
        return result;

    result.ok = true;
    result.formatVersion = static_cast<int> (tree.getProperty (ReceiverStateIds::formatVersion, 0));
    result.tree = tree;
    return result;
}
