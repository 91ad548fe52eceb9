#pragma once

// Reading the root of a key text as the browser shows it ("A min",
// "C# major", "Eb"); the key detection, the browser and the key-shift tools
// read names through it too. A key with another mode word ("D dorian") or
// none at all ("Atonal") is not read as a major or minor key.

#include "analysis/harmony/KeyRootParsing.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

/** The root of a key text; `pitchClass` is meaningful only when `valid`. */
struct KeyNameResult
{
    std::int32_t pitchClass = 0;  // 0..11, C = 0
    bool valid = false;
};

/** Reads a key text whose root is its first character plus a following "#"
    or "b"; what follows the root must be empty, "m", or begin with "min",
    "maj" or "major" (compared in lower case). The mode is not returned. */
inline KeyNameResult parseKeyNameRoot (const juce::String& text)
{
    auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    auto trimmed = [&isSpace] (const std::string& s)
    {
        size_t b = 0, e = s.size();
        while (b < e && isSpace (s[b]))
            ++b;
        while (e > b && isSpace (s[e - 1]))
            --e;
        return s.substr (b, e - b);
    };

    const std::string t = trimmed (text.toStdString());
    if (t.empty())
        return {};

    // A multi-byte first character is not a root; keep its bytes together so
    // that the root text stays valid UTF-8 for the lookup.
    size_t rootLength = 1;
    while (rootLength < t.size() && ((unsigned char) t[rootLength] & 0xc0) == 0x80)
        ++rootLength;
    if (rootLength == 1 && t.size() > 1 && (t[1] == '#' || t[1] == 'b'))
        rootLength = 2;

    const auto root = parseKeyRoot (juce::String::fromUTF8 (t.data(), (int) rootLength));
    if (! root.valid)
        return {};

    std::string rest = trimmed (t.substr (rootLength));
    for (auto& c : rest)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');

    const bool modeOk = rest.empty() || rest == "m" || rest.rfind ("min", 0) == 0 || rest.rfind ("maj", 0) == 0;
    if (! modeOk)
        return {};

    return { root.root, true };
}

/** As parseKeyNameRoot, ignoring a parenthesised remark after the key:
    "A minor (relative)" reads as A; a text that starts with the bracket
    ("(A minor)") has no key before it and is not read. */
inline KeyNameResult parseKeyName (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return {};
    const int open = t.indexOfChar ('(');
    if (open > 0 && t.indexOfChar (open + 1, ')') > open)
        return parseKeyNameRoot (t.substring (0, open).trim());
    return parseKeyNameRoot (t);
}

//==============================================================================
// The keys of a key text with their modes, for filters that match a chosen
// root and mode: unlike parseKeyNameRoot, any text after the root is allowed
// (an unknown mode word only leaves the mode unstated), and a second key in
// brackets ("A minor (C major)") is read too.

/** The mode a key text names. */
enum class KeyMode : std::int32_t
{
    NotStated = 0,
    Minor = 1,
    Major = 2
};

/** A root (pitch class 0..11, or -1 when the text names no known root) and
    its mode. Kept with a map point as one 64-bit value: the root in the low
    32 bits, the mode in the high 32 bits. */
struct ParsedKeyName
{
    std::int32_t root = -1;
    KeyMode mode = KeyMode::NotStated;

    bool hasRoot() const noexcept { return root >= 0; }

    std::uint64_t packed() const noexcept
    {
        return (std::uint64_t) (std::uint32_t) root | ((std::uint64_t) (std::uint32_t) mode << 32);
    }

    static ParsedKeyName fromPacked (std::uint64_t value) noexcept
    {
        return { (std::int32_t) (std::uint32_t) (value & 0xffffffffu), (KeyMode) (std::int32_t) (std::uint32_t) (value >> 32) };
    }

    bool operator== (const ParsedKeyName& other) const noexcept { return root == other.root && mode == other.mode; }
    bool operator!= (const ParsedKeyName& other) const noexcept { return ! (*this == other); }
};

/** One key: the root is the first character, plus a following "#" or
    lower-case "b", read with parseKeyRoot (so "bbm" is B flat); the rest,
    trimmed and compared in lower case, is Minor when it is "m" or starts with
    "min", Major when it starts with "maj", else NotStated. An empty text or
    an unknown root gives root -1, NotStated. */
ParsedKeyName parseKeyNameWithMode (const juce::String& text);

/** The keys of a key text: the key before a bracket and the key inside it
    ("A minor (C major)" gives A minor and C major), or the whole text when it
    has no bracket after its first character closed later ("(C major)" has no
    key before the bracket and is read whole). Only keys with a root are
    listed, so the list holds zero, one or two entries. */
std::vector<ParsedKeyName> parseKeyNames (const juce::String& text);
