#pragma once

// JSON helpers and the argument readers every CorvaneMCP tool uses.
//
// Objects keep their keys in insertion order, so every object is built in the
// order its reply lists the keys. Tools read their "arguments" (an object, or
// void when the client sent none) only through the readers below; a missing
// key and a JSON null are the same.

#include "mcp/server/McpErrors.h"

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
juce::var makeObject();
void setField (juce::var& object, const juce::Identifier& name, const juce::var& value);

/** The value is an object holding the key (a null value included). */
bool hasKey (const juce::var& value, const juce::Identifier& name);

/** The key is there and its value is not null. */
bool hasArg (const juce::var& args, const juce::Identifier& name);

/** One line of strict JSON (control characters as \u00XX). */
juce::String toCompactJson (const juce::var& value);

/** A finite JSON number without fraction in the int32 range; default when
    absent; else RpcError "non-integer argument '<name>'". Booleans and
    strings are never integers. */
int optIntArg (const juce::var& args, const char* name, int defaultValue);

/** As optIntArg; absent is RpcError "missing or non-integer required argument '<name>'". */
int requireIntArg (const juce::var& args, const char* name);

/** Any JSON string, the empty one included; else RpcError
    "missing or non-string required argument '<name>'". */
juce::String requireStringArg (const juce::var& args, const char* name);

/** Empty when absent; a non-string is RpcError "non-string argument '<name>'". */
juce::String optStringArg (const juce::var& args, const char* name);

/** RpcError "unknown argument '<prefix><name>' (known: a, b, c)" for the
    first member of args, not null, whose name is not among the known ones: a misspelt
    or unsupported filter must not widen what a tool acts on unnoticed. */
void refuseUnknownArgs (const juce::var& args, std::initializer_list<const char*> known, const char* prefix = "");

/** Text from a request as a message echoes it: whole up to
    maxEchoedCharacters, else that many characters followed by "..." and the
    text's length ("... (20000000 characters)"). A client that sent a huge
    argument learns which one, and the reply stays small enough to read. */
juce::String echoedText (const juce::String& text);
constexpr int maxEchoedCharacters = 1024;

/** A JSON number (integer or floating), finite or not. */
bool isJsonNumber (const juce::var& value);
} // namespace corvane::mcp
