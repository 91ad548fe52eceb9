/*
 * Builds juce::var objects and reads tool arguments from them with strict types. The int and
 * string readers first ask hasArg, which builds on hasKey and treats null as absent, then check
 * the type and throw RpcError on a mismatch. refuseUnknownArgs looks the other way, from the
 * members sent to the names known, and quotes a stray name through echoedText.
 */
#include "mcp/server/McpJson.h"

#include "foundation/StrictJson.h"

#include <algorithm>
#include <cmath>

namespace corvane::mcp
{
juce::var makeObject() { return juce::var (new juce::DynamicObject()); }

void setField (juce::var& object, const juce::Identifier& name, const juce::var& value)
{
    // Does nothing when the var holds no object, so a field set on a void var is dropped without
    // an error.
    if (auto* o = object.getDynamicObject())
        o->setProperty (name, value);
}

bool hasKey (const juce::var& value, const juce::Identifier& name)
{
    auto* o = value.getDynamicObject();
    return o != nullptr && o->hasProperty (name);
}

bool hasArg (const juce::var& args, const juce::Identifier& name)
{
    if (! hasKey (args, name))
        return false;
    const auto& v = args.getDynamicObject()->getProperty (name);
    return ! (v.isVoid() || v.isUndefined());
}

juce::String toCompactJson (const juce::var& value) { return StrictJson::toSingleLine (value); }

juce::String echoedText (const juce::String& text)
{
    // Counted as far as the cut only: juce::String counts by walking.
    auto end = text.getCharPointer();
    // Stops at the terminator or after 1024 characters: a text of exactly 1024 is then at its end
    // and comes back whole, one of 1025 is cut.
    for (int i = 0; i < maxEchoedCharacters && ! end.isEmpty(); ++i)
        ++end;
    if (end.isEmpty())
        return text;
    return juce::String (text.getCharPointer(), end) + "... (" + juce::String (text.length()) + " characters)";
}

void refuseUnknownArgs (const juce::var& args, std::initializer_list<const char*> known, const char* prefix)
{
    auto* object = args.getDynamicObject();
    if (object == nullptr)
        return;
    for (const auto& member : object->getProperties())
    {
        if (member.value.isVoid() || member.value.isUndefined())
            continue;   // null is absent, here as in every reader
        const auto name = member.name.toString();
        if (std::none_of (known.begin(), known.end(), [&] (const char* k) { return name == k; }))
        {
            juce::StringArray names;
            for (const auto* k : known)
                names.add (k);
            throw RpcError (invalidParams, "unknown argument '" + juce::String (prefix) + echoedText (name) + "' (known: "
                                               + names.joinIntoString (", ") + ")");
        }
    }
}

bool isJsonNumber (const juce::var& value) { return value.isInt() || value.isInt64() || value.isDouble(); }

int optIntArg (const juce::var& args, const char* name, int defaultValue)
{
    if (! hasArg (args, name))
        return defaultValue;
    const auto& v = args[name];
    // Booleans and strings match none of the three branches and reach the throw, as does an
    // integer out of range such as 2147483648.
    if (v.isInt())
        return (int) v;
    if (v.isInt64())
    {
        const auto n = static_cast<juce::int64> (v);
        if (n >= INT32_MIN && n <= INT32_MAX)
            return (int) n;
    }
    else if (v.isDouble())
    {
        const auto d = static_cast<double> (v);
        // 5.0 passes as 5 and 5.5 fails the floor test. The range is tested before the cast, since
        // converting a double that int cannot hold is undefined behaviour.
        if (std::isfinite (d) && std::floor (d) == d && d >= (double) INT32_MIN && d <= (double) INT32_MAX)
            return (int) d;
    }
    throw RpcError (invalidParams, "non-integer argument '" + juce::String (name) + "'");
}

int requireIntArg (const juce::var& args, const char* name)
{
    if (! hasArg (args, name))
        throw RpcError (invalidParams, "missing or non-integer required argument '" + juce::String (name) + "'");
    // The default 0 is never returned, as hasArg has just shown that the argument is there.
    return optIntArg (args, name, 0);
}

juce::String requireStringArg (const juce::var& args, const char* name)
{
    if (! hasArg (args, name) || ! args[name].isString())
        throw RpcError (invalidParams, "missing or non-string required argument '" + juce::String (name) + "'");
    return args[name].toString();
}

juce::String optStringArg (const juce::var& args, const char* name)
{
    if (! hasArg (args, name))
        return {};
    if (! args[name].isString())
        throw RpcError (invalidParams, "non-string argument '" + juce::String (name) + "'");
    return args[name].toString();
}
} // namespace corvane::mcp
