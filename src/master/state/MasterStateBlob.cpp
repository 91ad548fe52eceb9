#include "master/state/MasterStateBlob.h"

#include "foundation/BoundedValueTree.h"
#include "foundation/VarNumbers.h"
#include "master/state/MasterStateIds.h"

#include <cstring>

namespace
{
constexpr char magic[4] = { 's', 'M', 'v', 'C' };
constexpr int currentFormatVersion = 12;

bool isDigitsOnly (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

// The value of a run of digits, leading zeros and all, held at `ceiling` once
// it gets there so that no length of run can overflow.
int readDigitsSaturating (const juce::String& digits, int ceiling)
{
    int value = 0;
    for (auto c : digits)
        value = juce::jmin (ceiling, value * 10 + (int) (c - '0'));
    return value;
}
} // namespace

void writeStateBlob (juce::MemoryBlock& block, juce::ValueTree tree)
{
    tree.setProperty (MasterStateIds::Root::formatVersion, currentFormatVersion, nullptr);
    juce::MemoryOutputStream out;
    out.write (magic, sizeof (magic));
    tree.writeToStream (out);
    block.replaceAll (out.getData(), out.getDataSize());
}

StateBlob readStateBlob (const void* data, int sizeInBytes)
{
    StateBlob result;
    if (data == nullptr || sizeInBytes < 4 || std::memcmp (data, magic, sizeof (magic)) != 0)
        return result;

    // The host hands back whatever bytes it kept: every count in them is
    // checked against the bytes left before the tree is built.
    const auto* bytes = static_cast<const char*> (data);
    const auto rest = (size_t) (sizeInBytes - 4);
    auto read = BoundedValueTree::read (bytes + 4, rest);
    if (! read)
        return result;

    // Hosts and file copies may pad a blob with zeros; anything else after
    // the tree means the bytes were never one.
    for (auto i = read->bytesRead; i < rest; ++i)
        if (bytes[4 + i] != 0)
            return result;

    result.ok = true;
    result.formatVersion = VarNumbers::intOr (read->tree.getProperty (MasterStateIds::Root::formatVersion, 0), 0);
    result.tree = std::move (read->tree);
    return result;
}

juce::String writeLaneStrengthText (const std::array<juce::uint8, 128>& lanes)
{
    juce::StringArray items;
    for (int note = 0; note < 128; ++note)
        if (lanes[(size_t) note] != 100)
            items.add (juce::String (note) + ":" + juce::String ((int) lanes[(size_t) note]));
    return items.joinIntoString (",");
}

std::array<juce::uint8, 128> readLaneStrengthText (const juce::String& text)
{
    std::array<juce::uint8, 128> lanes {};
    lanes.fill (100);
    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
    {
        const int colon = item.indexOfChar (':');
        if (colon < 0)
            continue;
        const auto notePart = item.substring (0, colon);
        const auto strengthPart = item.substring (colon + 1);
        if (! isDigitsOnly (notePart) || ! isDigitsOnly (strengthPart))
            continue;
        const int note = readDigitsSaturating (notePart, 128);
        if (note >= 128)
            continue;
        lanes[(size_t) note] = (juce::uint8) readDigitsSaturating (strengthPart, 100);
    }
    return lanes;
}
