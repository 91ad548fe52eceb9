#include "receiver/ReceiverStateBlob.h"

#include <cstring>

namespace ReceiverStateIds
{
const juce::Identifier corvaneReceiver ("CorvaneReceiver");
const juce::Identifier receiverUuid ("receiverUuid");
const juce::Identifier displayName ("displayName");
const juce::Identifier formatVersion ("formatVersion");
} // namespace ReceiverStateIds

namespace
{
/** Reads from a block and remembers whether anyone asked for bytes past its
    end: JUCE's tree reader fills what is missing with empty values, so a
    blob cut short would otherwise read back as a valid tree with its last
    value clipped. */
class BoundedInputStream final : public juce::InputStream
{
public:
    BoundedInputStream (const char* dataToUse, size_t sizeToUse) : data (dataToUse), size (sizeToUse) {}

    bool ranOut() const noexcept { return readPastEnd; }

    juce::int64 getTotalLength() override { return (juce::int64) size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return (juce::int64) position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) size, newPosition);
        return true;
    }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        if (maxBytesToRead <= 0)
            return 0;
        const auto count = juce::jmin ((size_t) maxBytesToRead, size - position);
        if (count < (size_t) maxBytesToRead)
            readPastEnd = true;
        std::memcpy (destBuffer, data + position, count);
        position += count;
        return (int) count;
    }

private:
    const char* data;
    size_t size;
    size_t position = 0;
    bool readPastEnd = false;
};
} // namespace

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

    juce::MemoryInputStream magicIn (data, 4, false);
    if (static_cast<juce::uint32> (magicIn.readInt()) != ReceiverStateBlob::magic)
        return result;

    BoundedInputStream in (static_cast<const char*> (data) + 4, static_cast<size_t> (size) - 4);
    auto tree = juce::ValueTree::readFromStream (in);
    if (! tree.isValid() || in.ranOut())
        return result;

    result.ok = true;
    result.formatVersion = static_cast<int> (tree.getProperty (ReceiverStateIds::formatVersion, 0));
    result.tree = tree;
    return result;
}
