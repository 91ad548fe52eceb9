#pragma once

// Exact comparison of two values or trees, for the readers' tests and the
// fuzz targets' cross-checks: an int differs from an int64 of the same value,
// doubles compare bit for bit, texts and key names byte for byte, objects in
// key order. JUCE's own == would let a reader that changed a number's kind or
// a key's order pass.

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace corvane::test
{
/** Empty when both values are the same all the way down; else where they
    first differ ("$" is the top) and how. */
inline juce::String varDifference (const juce::var& a, const juce::var& b, const juce::String& at = "$")
{
    auto kind = [] (const juce::var& v) {
        return v.isVoid() ? 0 : v.isBool() ? 1 : v.isInt() ? 2 : v.isInt64() ? 3 : v.isDouble() ? 4
             : v.isString() ? 5 : v.isArray() ? 6 : v.isBinaryData() ? 7 : v.getDynamicObject() != nullptr ? 8 : 9;
    };
    if (kind (a) != kind (b))
        return at + ": kinds " + juce::String (kind (a)) + " and " + juce::String (kind (b));

    if (a.isDouble())
    {
        const double x = a, y = b;
        return std::memcmp (&x, &y, sizeof (double)) == 0 ? juce::String() : at + ": " + a.toString() + " vs " + b.toString();
    }
    if (a.isString())
        return std::strcmp (a.toString().toRawUTF8(), b.toString().toRawUTF8()) == 0 ? juce::String() : at + ": texts";
    if (a.isBinaryData())
    {
        // Not MemoryBlock's ==, which hands memcmp the null data of an empty
        // block (undefined, and reported by the sanitizers).
        const auto& x = *a.getBinaryData();
        const auto& y = *b.getBinaryData();
        return x.getSize() == y.getSize() && (x.isEmpty() || std::memcmp (x.getData(), y.getData(), x.getSize()) == 0)
                   ? juce::String()
                   : at + ": bytes";
    }
    if (a.isArray())
    {
        if (a.size() != b.size())
            return at + ": sizes";
        for (int i = 0; i < a.size(); ++i)
            if (auto d = varDifference (a[i], b[i], at + "[" + juce::String (i) + "]"); d.isNotEmpty())
                return d;
        return {};
    }
    if (auto* x = a.getDynamicObject())
    {
        const auto& px = x->getProperties();
        const auto& py = b.getDynamicObject()->getProperties();
        if (px.size() != py.size())
            return at + ": key counts";
        for (int i = 0; i < px.size(); ++i)
        {
            const auto key = px.getName (i).toString();
            if (std::strcmp (key.toRawUTF8(), py.getName (i).toString().toRawUTF8()) != 0)
                return at + ": key " + key + " vs " + py.getName (i).toString();
            if (auto d = varDifference (px.getValueAt (i), py.getValueAt (i), at + "." + key); d.isNotEmpty())
                return d;
        }
        return {};
    }
    return a == b ? juce::String() : at + ": values";
}

/** As varDifference, for trees: types, property names and values in order,
    children in order. */
inline juce::String treeDifference (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& at = "$")
{
    if (a.isValid() != b.isValid())
        return at + ": validity";
    const auto type = a.getType().toString();
    const auto here = at + "/" + type;
    if (std::strcmp (type.toRawUTF8(), b.getType().toString().toRawUTF8()) != 0
        || a.getNumProperties() != b.getNumProperties() || a.getNumChildren() != b.getNumChildren())
        return here + ": shape";
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (std::strcmp (name.toString().toRawUTF8(), b.getPropertyName (i).toString().toRawUTF8()) != 0)
            return here + ": property order";
        if (auto d = varDifference (a[name], b[name], here + "." + name.toString()); d.isNotEmpty())
            return d;
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (auto d = treeDifference (a.getChild (i), b.getChild (i), here + "[" + juce::String (i) + "]"); d.isNotEmpty())
            return d;
    return {};
}
} // namespace corvane::test
