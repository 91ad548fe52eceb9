#include "foundation/BoundedValueTree.h"

#include "platform/ExternalText.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>

namespace bounded_value_tree_detail
{
// The markers of juce::var's stream form.
enum Marker : std::uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

// The fewest bytes each item can take: a property is a name of one
// character, its zero and an empty value; a child a type of one character,
// its zero and two zero counts; an array element an empty value.
constexpr size_t minPropertyBytes = 3;
constexpr size_t minChildBytes = 4;
constexpr size_t minElementBytes = 1;

/** Reads [p, end); the first failure makes every later read fail. */
class Reader
{
public:
    Reader (const std::uint8_t* begin, const std::uint8_t* endOfBytes) : start (begin), p (begin), end (endOfBytes) {}

    std::optional<juce::ValueTree> readTree (int depth)
    {
        if (depth > BoundedValueTree::maxDepth)
            return std::nullopt;

        const auto type = readName();
        if (! type)
            return std::nullopt;
        const auto typeId = identifierOf (*type);
        if (! typeId)
            return std::nullopt;
        juce::ValueTree tree { *typeId };

        const auto numProperties = readCount (minPropertyBytes);
        if (! numProperties || *numProperties > BoundedValueTree::maxProperties)
            return std::nullopt;
        for (int i = 0; i < *numProperties; ++i)
        {
            const auto name = readName();
            if (! name)
                return std::nullopt;
            auto value = readVar (depth);
            if (! value)
                return std::nullopt;

            propertiesSearched += 2 * (std::uint64_t) tree.getNumProperties();
            if (propertiesSearched > BoundedValueTree::maxPropertySearch)
                return std::nullopt;

            // Setting a name again compares the values, and JUCE compares
            // two empty binary values by handing memcmp null pointers.
            const auto id = identifierOf (*name);
            if (! id || tree.hasProperty (*id))
                return std::nullopt;
            tree.setProperty (*id, std::move (*value), nullptr);
        }

        const auto numChildren = readCount (minChildBytes);
        if (! numChildren)
            return std::nullopt;
        for (int i = 0; i < *numChildren; ++i)
        {
            auto child = readTree (depth + 1);
            if (! child)
                return std::nullopt;
            tree.appendChild (*child, nullptr);
        }
        return tree;
    }

    size_t bytesRead() const noexcept { return (size_t) (p - start); }

    /** Strings and names read as Latin-1 so far. */
    size_t stringsMadeValid = 0;

private:
    const std::uint8_t* const start;
    const std::uint8_t* p;
    const std::uint8_t* const end;

    // The names met so far, and the properties the searches of setting them
    // have looked at (see BoundedValueTree).
    std::unordered_set<std::string> names;
    std::uint64_t propertiesSearched = 0;

    size_t left() const noexcept { return (size_t) (end - p); }

    /** The name as an Identifier, unless it is one too many: each new one
        is an insertion into JUCE's sorted pool, so names are counted
        before they go there. */
    std::optional<juce::Identifier> identifierOf (const juce::String& name)
    {
        if (names.insert (name.toStdString()).second && names.size() > (size_t) BoundedValueTree::maxNames)
            return std::nullopt;
        return juce::Identifier (name);
    }

    /** OutputStream::writeCompressedInt's form: a size byte (the count of
        little-endian bytes that follow, the top bit the sign), then those
        bytes. */
    std::optional<int> readCompressedInt()
    {
        if (left() < 1)
            return std::nullopt;
        const auto sizeByte = *p++;
        const auto numBytes = (size_t) (sizeByte & 0x7f);
        if (numBytes > 4 || left() < numBytes)
            return std::nullopt;

        std::uint32_t magnitude = 0;
        for (size_t i = 0; i < numBytes; ++i)
            magnitude |= (std::uint32_t) p[i] << (8 * i);
        p += numBytes;

        // JUCE reads the bytes as an int and negates it for the sign bit; a
        // value past the int range is refused, not wrapped.
        const auto value = (std::int64_t) (std::int32_t) magnitude;
        const auto result = (sizeByte & 0x80) != 0 ? -value : value;
        if (result < 0 || result > std::numeric_limits<int>::max())
            return std::nullopt;   // no count or size is negative
        return (int) result;
    }

    /** A count of items of at least minItemBytes each, refused before
        anything loops when the bytes left cannot hold that many. */
    std::optional<int> readCount (size_t minItemBytes)
    {
        const auto count = readCompressedInt();
        if (! count || (size_t) *count > left() / minItemBytes)
            return std::nullopt;
        return count;
    }

    /** A zero-terminated string of at least one byte before its zero. */
    std::optional<juce::String> readName()
    {
        const auto* zero = static_cast<const std::uint8_t*> (std::memchr (p, 0, left()));
        if (zero == nullptr || zero == p)
            return std::nullopt;
        auto text = stringOf (p, zero);
        p = zero + 1;
        return text;
    }

    /** The bytes up to the first zero (or the end) as text: kept as they
        are when they are UTF-8, as JUCE keeps them, else read as Latin-1.
        JUCE keeps any bytes, and a String whose last character is cut short
        is read past its end by the first walk through it (a trim). */
    juce::String stringOf (const std::uint8_t* from, const std::uint8_t* to)
    {
        // JUCE looks at the first byte of even an empty range, which may lie
        // past the end of the bytes.
        if (from == to)
            return {};
        if (const auto* zero = static_cast<const std::uint8_t*> (std::memchr (from, 0, (size_t) (to - from))))
            to = zero;
        const auto* text = reinterpret_cast<const char*> (from);
        const auto size = (size_t) (to - from);
        if (corvane::platform::ExternalText::isValidUtf8 (text, size))
            return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + size));
        ++stringsMadeValid;
        return corvane::platform::ExternalText::fromBytes (text, size);
    }

    template <typename Int>
    Int readLittleEndian()
    {
        std::uint64_t bits = 0;
        for (size_t i = 0; i < sizeof (Int); ++i)
            bits |= (std::uint64_t) p[i] << (8 * i);
        p += sizeof (Int);
        return (Int) bits;
    }

    std::optional<juce::var> readVar (int depth)
    {
        const auto numBytes = readCompressedInt();
        if (! numBytes)
            return std::nullopt;
        if (*numBytes == 0)
            return juce::var();
        if ((size_t) *numBytes > left())
            return std::nullopt;

        const auto marker = *p++;
        const auto payload = (size_t) *numBytes - 1;
        switch (marker)
        {
            case intMarker:
                if (payload != 4)
                    return std::nullopt;
                return juce::var ((int) readLittleEndian<std::uint32_t>());
            case int64Marker:
                if (payload != 8)
                    return std::nullopt;
                return juce::var ((juce::int64) readLittleEndian<std::uint64_t>());
            case doubleMarker:
            {
                if (payload != 8)
                    return std::nullopt;
                const auto bits = readLittleEndian<std::uint64_t>();
                double value;
                std::memcpy (&value, &bits, sizeof (value));
                return juce::var (value);
            }
            case boolTrueMarker:
            case boolFalseMarker:
                if (payload != 0)
                    return std::nullopt;
                return juce::var (marker == boolTrueMarker);
            case undefinedMarker:
                // JUCE reads the undefined value it writes back as void.
                if (payload != 0)
                    return std::nullopt;
                return juce::var();
            case stringMarker:
            {
                auto text = stringOf (p, p + payload);
                p += payload;
                return juce::var (std::move (text));
            }
            case binaryMarker:
            {
                juce::MemoryBlock block (p, payload);
                p += payload;
                return juce::var (std::move (block));
            }
            case arrayMarker:
                return readArray (depth + 1, p + payload);
            default:
                return std::nullopt;
        }
    }

    /** The elements must end exactly at endOfArray. */
    std::optional<juce::var> readArray (int depth, const std::uint8_t* endOfArray)
    {
        if (depth > BoundedValueTree::maxDepth)
            return std::nullopt;

        const auto count = readCompressedInt();
        if (! count || p > endOfArray || (size_t) *count > (size_t) (endOfArray - p) / minElementBytes)
            return std::nullopt;

        juce::Array<juce::var> items;
        for (int i = 0; i < *count; ++i)
        {
            auto item = readVar (depth);
            if (! item || p > endOfArray)
                return std::nullopt;
            items.add (std::move (*item));
        }
        if (p != endOfArray)
            return std::nullopt;
        return juce::var (std::move (items));
    }
};
} // namespace bounded_value_tree_detail

std::optional<BoundedValueTree::Read> BoundedValueTree::read (const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    bounded_value_tree_detail::Reader reader (bytes, bytes + size);
    auto tree = reader.readTree (1);
    if (! tree)
        return std::nullopt;
    return Read { std::move (*tree), reader.bytesRead(), reader.stringsMadeValid };
}
