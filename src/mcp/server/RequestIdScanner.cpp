#include "mcp/server/RequestIdScanner.h"

#include "foundation/BoundedJson.h"

namespace corvane::mcp
{
namespace
{
constexpr size_t maxNameBytes = 64;

bool isAsciiSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/** The name between its quotes as written: "id", or an escaped spelling
    of it ("\u0069d"), which the reader decodes to the same name. */
bool namesTheId (const std::string& written)
{
    if (written == "id")
        return true;
    if (written.find ('\\') == std::string::npos)
        return false;
    const auto member = "{\"" + written + "\":0}";
    juce::var decoded;
    if (BoundedJson::parseUtf8 (member.data(), member.size(), decoded).failed())
        return false;
    auto* object = decoded.getDynamicObject();
    return object != nullptr && object->getProperties().size() == 1
        && object->getProperties().getName (0).toString() == "id";
}
} // namespace

void RequestIdScanner::reset() { *this = RequestIdScanner(); }

void RequestIdScanner::feed (const char* bytes, size_t size)
{
    for (size_t i = 0; i < size && state != State::done && state != State::notJson; ++i)
        step (bytes[i]);
}

void RequestIdScanner::endValue()
{
    if (capturing)
        id = valueTooLong ? std::string() : value;
    capturing = false;
    value.clear();
    state = State::afterValue;
}

void RequestIdScanner::step (char c)
{
    switch (state)
    {
        case State::start:
            if (isAsciiSpace (c))
                return;
            state = c == '{' ? State::beforeName : c == '[' ? State::done : State::notJson;
            return;

        case State::beforeName:
            if (isAsciiSpace (c))
                return;
            if (c == '"')
            {
                name.clear();
                nameTooLong = false;
                escaped = false;
                state = State::inName;
                return;
            }
            state = State::done;   // '}' ends the object; anything else is not followed
            return;

        case State::inName:
            if (! escaped && c == '"')
            {
                state = State::beforeColon;
                return;
            }
            escaped = ! escaped && c == '\\';
            if (name.size() < maxNameBytes)
                name += c;
            else
                nameTooLong = true;
            return;

        case State::beforeColon:
            if (! isAsciiSpace (c))
                state = c == ':' ? State::beforeValue : State::done;
            return;

        case State::beforeValue:
            if (isAsciiSpace (c))
                return;
            capturing = ! nameTooLong && namesTheId (name);
            value.clear();
            valueTooLong = false;
            depth = 0;
            quote = 0;
            escaped = false;
            state = State::inValue;
            break;   // c is the value's first byte

        case State::afterValue:
            if (! isAsciiSpace (c))
                state = c == ',' ? State::beforeName : State::done;
            return;

        case State::inValue:
            break;

        case State::done:
        case State::notJson:
            return;
    }

    // In a value. A number or word ends at the first byte that cannot be
    // part of it; a string or a nested value at its closing byte.
    if (quote == 0 && depth == 0 && (isAsciiSpace (c) || c == ',' || c == '}'))
    {
        endValue();
        step (c);
        return;
    }

    if (capturing)
    {
        if (value.size() < maxIdBytes)
            value += c;
        else
            valueTooLong = true;
    }

    if (quote != 0)
    {
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == quote)
        {
            quote = 0;
            if (depth == 0)
                endValue();
        }
        return;
    }

    if (c == '"' || c == '\'')
        quote = c;
    else if (c == '{' || c == '[')
        ++depth;
    else if (c == '}' || c == ']')
    {
        if (--depth <= 0)
        {
            if (depth < 0)
                capturing = false;   // a stray bracket: no value to give back
            endValue();
        }
    }
}
} // namespace corvane::mcp
