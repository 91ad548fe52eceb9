// Saved-state trees read with every count checked against the bytes left.

#include "foundation/BoundedValueTree.h"

#include "support/VarDifference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bounded_value_tree_test
{
using Bytes = std::vector<unsigned char>;

Bytes bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* data = static_cast<const unsigned char*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}

using corvane::test::treeDifference;
using corvane::test::varDifference;

std::optional<BoundedValueTree::Read> readBytes (const Bytes& bytes)
{
    return BoundedValueTree::read (bytes.data(), bytes.size());
}

juce::ValueTree everyKindOfValue()
{
    juce::ValueTree root ("CorvaneMaster");
    root.setProperty ("int", 42, nullptr);
    root.setProperty ("negative", -7, nullptr);
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", 0.1, nullptr);
    root.setProperty ("negativeZero", -0.0, nullptr);
    root.setProperty ("infinity", std::numeric_limits<double>::infinity(), nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    root.setProperty ("empty", "", nullptr);
    root.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9")), nullptr);
    root.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2\3", 4)), nullptr);
    root.setProperty ("emptyBinary", juce::var (juce::MemoryBlock()), nullptr);
    root.setProperty ("void", juce::var(), nullptr);
    root.setProperty ("list", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5, juce::var() }, juce::Array<juce::var>() },
                      nullptr);

    juce::ValueTree rows ("Rows");
    for (int i = 0; i < 4; ++i)
    {
        juce::ValueTree row ("Row");
        row.setProperty ("index", i, nullptr);
        juce::ValueTree cell ("Cell");
        cell.setProperty ("path", "/lib/" + juce::String (i) + ".mid", nullptr);
        row.appendChild (cell, nullptr);
        rows.appendChild (row, nullptr);
    }
    root.appendChild (rows, nullptr);
    root.appendChild (juce::ValueTree ("Empty"), nullptr);
    return root;
}

TEST (BoundedValueTree, treesJucesWriterWroteReadBackAsJuceReadsThem)
{
    juce::ValueTree undefinedValue ("U");
    undefinedValue.setProperty ("u", juce::var::undefined(), nullptr);
    juce::ValueTree deepest ("D");
    for (int depth = 1; depth < BoundedValueTree::maxDepth; ++depth)
    {
        juce::ValueTree parent ("D");
        parent.appendChild (deepest, nullptr);
        deepest = parent;
    }

    for (const auto& tree : { everyKindOfValue(), juce::ValueTree ("Bare"), undefinedValue, deepest })
    {
        const auto bytes = bytesOf (tree);
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        const auto expected = juce::ValueTree::readFromStream (in);

        const auto read = readBytes (bytes);
        ASSERT_TRUE (read.has_value()) << tree.getType().toString();
        EXPECT_EQ (read->bytesRead, bytes.size());
        EXPECT_EQ (treeDifference (read->tree, expected), "");
        EXPECT_EQ (bytesOf (read->tree), bytesOf (expected)) << "written again, byte for byte";
        // JUCE reads the undefined value back as void; everything else is
        // written again exactly as it came.
        if (! tree.hasProperty ("u"))
        {
            EXPECT_EQ (bytesOf (read->tree), bytes);
        }
    }

    // Whatever follows the tree is the caller's.
    auto padded = bytesOf (everyKindOfValue());
    const auto size = padded.size();
    padded.insert (padded.end(), { 0, 0, 'x' });
    const auto read = readBytes (padded);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->bytesRead, size);
}

TEST (BoundedValueTree, textThatIsNotUtf8IsReadAsLatin1)
{
    // Hand-made: JUCE's writer writes a String's bytes, whatever they are.
    // Each tree is "T" with one property; the byte EB at the end of a value
    // is a character cut short, which a trim would read past.
    auto treeWith = [] (const std::string& name, const std::string& value) {
        Bytes bytes { 'T', 0, 1, 1 };   // the type, one property
        bytes.insert (bytes.end(), name.begin(), name.end());
        bytes.push_back (0);
        // The value's size (marker, bytes, zero), the string marker.
        bytes.insert (bytes.end(), { 1, (unsigned char) (value.size() + 2), 5 });
        bytes.insert (bytes.end(), value.begin(), value.end());
        bytes.insert (bytes.end(), { 0, 0 });   // the string's zero, no children
        return bytes;
    };
    struct Case
    {
        std::string name, value;
        const char* readName;
        const char* readValue;
        size_t madeValid;
    };
    const Case cases[] = {
        { "sessionId", "\xeb", "sessionId", "\xc3\xab", 1 },
        { "path", "/music/caf\xe9.mid", "path", "/music/caf\xc3\xa9.mid", 1 },
        { "n\xe9", "ok \xc3\xa9", "n\xc3\xa9", "ok \xc3\xa9", 1 },
        { "uuid", "\xed\xa0\x80", "uuid", "\xc3\xad\xc2\xa0\xc2\x80", 1 },   // a surrogate
        { "text", "caf\xc3\xa9 \xf0\x9f\x8e\xb9", "text", "caf\xc3\xa9 \xf0\x9f\x8e\xb9", 0 },
    };
    for (const auto& c : cases)
    {
        const auto read = readBytes (treeWith (c.name, c.value));
        ASSERT_TRUE (read.has_value()) << c.readName;
        ASSERT_EQ (read->tree.getNumProperties(), 1) << c.readName;
        EXPECT_EQ (std::string (read->tree.getPropertyName (0).toString().toRawUTF8()), std::string (c.readName));
        const auto value = read->tree.getProperty (read->tree.getPropertyName (0)).toString();
        EXPECT_EQ (std::string (value.toRawUTF8()), std::string (c.readValue)) << c.readName;
        EXPECT_EQ (value.trim(), value) << c.readName;
        EXPECT_EQ (read->stringsMadeValid, c.madeValid) << c.readName;
    }
}

TEST (BoundedValueTree, everyCutShortTreeIsRefused)
{
    const auto bytes = bytesOf (everyKindOfValue());
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE (BoundedValueTree::read (bytes.data(), size).has_value()) << size << " of " << bytes.size();
    EXPECT_FALSE (BoundedValueTree::read (nullptr, 10).has_value());
}

TEST (BoundedValueTree, countsAndSizesBeyondTheBytesLeftAndCorruptFormsAreRefused)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        // Counts far beyond the bytes that follow; JUCE's reader loops,
        // reserves gigabytes or overflows on these.
        { "2^31 - 1 properties", { 'C', 0, 0x04, 0xff, 0xff, 0xff, 0x7f } },
        { "0x40000000 children", { 'A', 0, 0, 0x04, 0, 0, 0, 0x40 } },
        { "0x60000000 children", { 'A', 0, 0, 0x04, 0, 0, 0, 0x60 } },
        { "an array of 2^31 - 1 elements", { 'A', 0, 1, 1, 'p', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 } },
        { "a string longer than the bytes", { 'A', 0, 1, 1, 'p', 0, 2, 0xff, 0x7f, 5, 'x', 0, 0 } },
        { "a binary value longer than the bytes", { 'A', 0, 1, 1, 'p', 0, 4, 0, 0, 0, 0x40, 8, 0 } },
        { "two children with room for one", { 'A', 0, 0, 1, 2, 'B', 0, 0, 0 } },
        // Forms JUCE's reader calls corrupt, or its writer never writes.
        { "a size byte above 4", { 'A', 0, 0x05, 1, 0, 0, 0, 0, 0 } },
        { "a negative property count", { 'A', 0, 0x81, 1, 0 } },
        { "a negative child count", { 'A', 0, 0, 0x81, 1 } },
        { "a count of -2^31 negated", { 'A', 0, 0, 0x84, 0, 0, 0, 0x80 } },
        { "a negative value size", { 'A', 0, 1, 1, 'p', 0, 0x81, 5, 0 } },
        { "an empty type", { 0, 0, 0 } },
        { "an empty child type", { 'A', 0, 0, 1, 1, 0, 0, 0 } },
        { "an empty property name", { 'A', 0, 1, 1, 0, 0, 0 } },
        { "an int of seven bytes", { 'A', 0, 1, 1, 'p', 0, 1, 7, 1, 1, 0, 0, 0, 0, 0, 0 } },
        { "a double of five bytes", { 'A', 0, 1, 1, 'p', 0, 1, 5, 4, 0, 0, 0, 0, 0 } },
        { "a bool with a byte after it", { 'A', 0, 1, 1, 'p', 0, 1, 2, 2, 0, 0 } },
        { "an unknown marker", { 'A', 0, 1, 1, 'p', 0, 1, 1, 10, 0 } },
        { "an array shorter than its elements", { 'A', 0, 1, 1, 'p', 0, 1, 3, 7, 1, 1, 0, 0 } },
        { "an array longer than its elements", { 'A', 0, 1, 1, 'p', 0, 1, 5, 7, 1, 1, 0, 0, 0 } },
        { "a type without its zero", { 'A', 'B' } },
        // Setting the name again would make JUCE compare two empty binary
        // values with memcmp on null pointers (the fuzzing found this).
        { "a property named twice", { 'A', 0, 1, 2, 'p', 0, 1, 1, 8, 'p', 0, 1, 1, 8, 0 } },
        { "a property named twice with other values", { 'A', 0, 1, 2, 'p', 0, 1, 1, 2, 'p', 0, 1, 1, 3, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (readBytes (c.bytes).has_value()) << c.what;

    // An empty string as the last value, read from a copy exactly as long
    // as the state (the fuzzing found JUCE's string reading the byte after
    // it); only its child count follows it.
    const Bytes emptyStringLast { 'A', 0, 1, 1, 'p', 0, 1, 1, 5, 0 };
    const auto exact = std::make_unique<unsigned char[]> (emptyStringLast.size());
    std::memcpy (exact.get(), emptyStringLast.data(), emptyStringLast.size());
    const auto withEmptyString = BoundedValueTree::read (exact.get(), emptyStringLast.size());
    ASSERT_TRUE (withEmptyString.has_value());
    EXPECT_TRUE (withEmptyString->tree["p"].isString() && withEmptyString->tree["p"].toString().isEmpty());
    EXPECT_EQ (withEmptyString->bytesRead, emptyStringLast.size());

    // The most properties a tree may carry, and one more.
    for (const int count : { BoundedValueTree::maxProperties, BoundedValueTree::maxProperties + 1 })
    {
        juce::ValueTree wide ("W");
        for (int i = 0; i < count; ++i)
            wide.setProperty ("p" + juce::String (i), i, nullptr);
        EXPECT_EQ (readBytes (bytesOf (wide)).has_value(), count == BoundedValueTree::maxProperties) << count;
    }

    // The same shapes with honest counts read.
    EXPECT_TRUE (readBytes ({ 'A', 0, 0, 1, 1, 'B', 0, 0, 0 }).has_value());
    EXPECT_TRUE (readBytes ({ 'A', 0, 1, 1, 'p', 0, 1, 4, 7, 1, 1, 0, 0 }).has_value());
    EXPECT_TRUE (readBytes ({ 'A', 0, 1, 1, 'p', 0, 1, 1, 9, 0 }).has_value());
}

TEST (BoundedValueTree, namesAndPropertySearchesAreCountedAcrossTheWholeState)
{
    // Every distinct name is an insertion into JUCE's global pool, every
    // property set two searches of those before it on its tree.
    auto treesOfDistinctTypes = [] (int count) {
        juce::ValueTree root ("T0");
        for (int i = 1; i < count; ++i)
            root.appendChild (juce::ValueTree ("T" + juce::String (i)), nullptr);
        return root;
    };
    EXPECT_TRUE (readBytes (bytesOf (treesOfDistinctTypes (BoundedValueTree::maxNames))).has_value());
    EXPECT_FALSE (readBytes (bytesOf (treesOfDistinctTypes (BoundedValueTree::maxNames + 1))).has_value());

    // Property names count with the types.
    auto root = treesOfDistinctTypes (BoundedValueTree::maxNames);
    root.getChild (0).setProperty ("p", 1, nullptr);
    EXPECT_FALSE (readBytes (bytesOf (root)).has_value());
    root.getChild (0).removeProperty ("p", nullptr);
    root.getChild (0).setProperty ("T5", 1, nullptr);
    EXPECT_TRUE (readBytes (bytesOf (root)).has_value());

    // Four trees of the most properties one may carry fill the searches'
    // room; a fifth, with the same few names, is refused.
    for (const int count : { 4, 5 })
    {
        juce::ValueTree wide ("R");
        for (int t = 0; t < count; ++t)
        {
            juce::ValueTree child ("W");
            for (int i = 0; i < BoundedValueTree::maxProperties; ++i)
                child.setProperty ("p" + juce::String (i), i, nullptr);
            wide.appendChild (child, nullptr);
        }
        EXPECT_EQ (readBytes (bytesOf (wide)).has_value(), count == 4) << count;
    }
}

TEST (BoundedValueTree, nestingOfTreesAndArraysTogetherIsBounded)
{
    auto nestedTrees = [] (int depth) {
        juce::ValueTree tree ("D");
        for (int i = 1; i < depth; ++i)
        {
            juce::ValueTree parent ("D");
            parent.appendChild (tree, nullptr);
            tree = parent;
        }
        return tree;
    };
    auto nestedArrays = [] (int depth) {
        juce::var value { juce::Array<juce::var>() };
        for (int i = 1; i < depth; ++i)
            value = juce::Array<juce::var> { value };
        juce::ValueTree tree ("A");
        tree.setProperty ("p", value, nullptr);
        return tree;
    };

    EXPECT_TRUE (readBytes (bytesOf (nestedTrees (BoundedValueTree::maxDepth))).has_value());
    EXPECT_FALSE (readBytes (bytesOf (nestedTrees (BoundedValueTree::maxDepth + 1))).has_value());
    // The tree counts one level, each array one more.
    EXPECT_TRUE (readBytes (bytesOf (nestedArrays (BoundedValueTree::maxDepth - 1))).has_value());
    EXPECT_FALSE (readBytes (bytesOf (nestedArrays (BoundedValueTree::maxDepth))).has_value());

    // Children nested in the bytes (a type of one byte, no properties and
    // one child each, the innermost none), complete at every depth: up to the
    // limit they read, and a megabyte of them is refused at the limit, not
    // read to its end.
    auto nestedChildren = [] (int depth) {
        Bytes bytes;
        for (int i = 1; i < depth; ++i)
            bytes.insert (bytes.end(), { 'D', 0, 0, 1, 1 });
        bytes.insert (bytes.end(), { 'D', 0, 0, 0 });
        return bytes;
    };
    EXPECT_TRUE (readBytes (nestedChildren (BoundedValueTree::maxDepth)).has_value());
    EXPECT_FALSE (readBytes (nestedChildren (BoundedValueTree::maxDepth + 1)).has_value());
    EXPECT_FALSE (readBytes (nestedChildren ((1 << 20) / 5)).has_value());
}
} // namespace bounded_value_tree_test
