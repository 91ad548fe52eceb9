#include "master/MasterStateBlob.h"

#include "master/MasterStateIds.h"

#include <cstring>

namespace
{
constexpr char magic[4] = { 's', 'M', 'v', 'C' };
constexpr int currentFormatVersion = 12;

bool isDigitsOnly (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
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

    const auto* bytes = static_cast<const char*> (data);
    const auto rest = (size_t) (sizeInBytes - 4);
    juce::MemoryInputStream in (bytes + 4, rest, false);
    auto tree = juce::ValueTree::readFromStream (in);
    if (! tree.isValid())
        return result;

    // JUCE's reader turns almost any bytes into some tree (a type name runs
    // to the end of the data and the counts read past it as 0), so a tree is
    // accepted only when encoding it again gives back exactly the bytes read.
    juce::MemoryOutputStream again;
    tree.writeToStream (again);
    if (again.getDataSize() != rest || std::memcmp (again.getData(), bytes + 4, rest) != 0)
        return result;

    result.ok = true;
    result.formatVersion = (int) tree.getProperty (MasterStateIds::Root::formatVersion, 0);
    result.tree = std::move (tree);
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
        if (! isDigitsOnly (notePart) || notePart.length() > 3 || ! isDigitsOnly (strengthPart))
            continue;
        const int note = notePart.getIntValue();
        if (note >= 128)
            continue;
        // Long digit strings overflow getIntValue; any strength past three
        // digits is above 100 anyway.
        const int strength = strengthPart.length() > 3 ? 100 : juce::jmin (100, strengthPart.getIntValue());
        lanes[(size_t) note] = (juce::uint8) strength;
    }
    return lanes;
}
