/*
 * Turns a juce::var tree into one line of ASCII JSON by appending to a single stream. The
 * recursive writer picks the form from the value's type and sends both string values and property
 * names through the same escaping.
 */
#include "foundation/StrictJson.h"

#include <cmath>

namespace StrictJson
{
namespace strict_json_detail
{
void writeEscapedUnit (juce::MemoryOutputStream& out, juce::uint32 unit)
{
    out << "\\u" << juce::String::toHexString ((int) unit).paddedLeft ('0', 4);
}

void writeString (juce::MemoryOutputStream& out, const juce::String& text)
{
    out << '"';
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();
        switch (c)
        {
            case '"': out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            default:
                if (c >= 0x20 && c < 0x7f)
                    out << (char) c;
                else if (c >= 0x10000)
                {
                    const auto v = c - 0x10000;
                    writeEscapedUnit (out, 0xd800 + (v >> 10));
                    writeEscapedUnit (out, 0xdc00 + (v & 0x3ff));
                }
                else
                    writeEscapedUnit (out, c);
                break;
        }
    }
    out << '"';
}

// Calls itself for array elements and property values, so stack use grows with nesting, and a
// structure that contains itself would never end.
void write (juce::MemoryOutputStream& out, const juce::var& value)
{
    if (value.isString())
        writeString (out, value.toString());
    else if (value.isBool())
        out << (static_cast<bool> (value) ? "true" : "false");
    else if (value.isInt() || value.isInt64())
        out << value.toString();
    else if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        // JSON has no spelling for NaN or the infinities.
        out << (std::isfinite (d) ? value.toString() : juce::String ("null"));
    }
    else if (auto* array = value.getArray())
    {
        out << '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out << ", ";
            write (out, array->getReference (i));
        }
        out << ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        out << '{';
        const auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out << ", ";
            writeString (out, properties.getName (i).toString());
            out << ": ";
            write (out, properties.getValueAt (i));
        }
        out << '}';
    }
    else
        out << "null";
}
} // namespace strict_json_detail

juce::String toSingleLine (const juce::var& value)
{
    juce::MemoryOutputStream out;
    strict_json_detail::write (out, value);
    return out.toString();
}
} // namespace StrictJson
