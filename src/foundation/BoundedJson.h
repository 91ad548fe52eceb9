#pragma once

// The one reader of JSON that comes from outside the process: MCP lines,
// loopback payloads and replies, set files, groove presets, loop regions,
// settings, the previous generation's config.json, discovery files, the
// update server's answer.
//
// It reads what juce::JSON::parse (text, result) reads and gives the same
// var for it (objects keep their key order, a repeated key keeps its first
// place and its last value, numbers below 2^31 in size are ints, larger
// whole numbers int64, the rest doubles with JUCE's rounding, strings in
// either quote style with JUCE's escapes, a trailing comma is allowed,
// whatever follows the first complete object or array is ignored, empty
// text is void; a whole number outside the 64-bit signed range, which JUCE
// wraps, is the double JavaScript's JSON.stringify meant by it: that writer
// spells 1e20 as 100000000000000000000; and where JUCE makes each half of
// an escaped surrogate pair ("\ud83c\udfb5", as Python's json.dumps writes
// every character beyond the Basic Multilingual Plane) a character of its
// own, the pair is the one character it stands for and a half alone is
// U+FFFD, so every string read is UTF-8), but refuses what would make JUCE's
// reader overflow or over-read:
// - text that is not well-formed UTF-8 (RFC 3629), or longer than maxBytes
//   (a file's bytes become text through ExternalText first, as every file's
//   do; bytes from another process must be UTF-8 as they come);
// - objects and arrays nested more than maxDepth deep, counted by the parser
//   itself, so a bracket inside a string of either quote style never counts
//   and every one outside does;
// - an exponent JUCE's reader would overflow (see DecimalText), and a whole
//   number written out past a double's range: JSON has no such number that
//   any writer produces, so it is bad input, not a value;
// - more distinct member names, or members in one object, than the caller's
//   Limits allow (see there);
// - the spellings JUCE reads by accident: a '-' that no digit follows
//   (JUCE reads "-]" as -45), and white space other than ASCII's (JUCE asks
//   the process locale).
// Everything refused is a failed Result with "line:column: error: ..."; the
// caller treats it as it treats text that does not parse.
//
//     juce::var request;
//     if (BoundedJson::parseUtf8 (bytes, size, request).failed()) ...
//     auto preset = BoundedJson::parse (text);             // void if refused

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

namespace BoundedJson
{
/** Deepest nesting of objects and arrays read; the outermost counts 1. No
    file or message of ours nests beyond a handful of levels. */
constexpr int maxDepth = 256;

/** Longest text read (64 MiB). */
constexpr size_t maxBytes = (size_t) 64 * 1024 * 1024;

/** How many member names a text may hold. Every name becomes a
    juce::Identifier, which JUCE keeps in one global sorted array of strings
    (each new name moves those after it), and every member set searches the
    members before it in its object, so both grow with the square of the
    count: 160,000 distinct names in 1.8 MB took 70 seconds. The reader
    counts names before it makes Identifiers of them and refuses the text
    past these.

    The defaults are far above anything our files hold (a loop-regions file
    keeps at most 500 paths as names, set files and settings a few hundred
    names, an MCP request or a loopback payload a handful) and keep the
    worst text to about 2^28 steps of either kind. */
struct Limits
{
    /** Distinct member names in the whole text, compared as decoded bytes. */
    int maxNames = 32768;

    /** Members of one object (a repeated name is one member). The searches
        of all objects together may look at maxMembers * maxMembers members,
        twice what filling one object to this size takes, so a text of many
        large objects made of the same few names is refused too. */
    int maxMembers = 16384;
};

/** The text's bytes up to its first zero byte, read as described above. */
juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, const Limits& limits = {});

/** One member of the top-level object as its text stood, for a caller that
    must give a value back exactly as it came: a JSON-RPC request's id, whose
    number may hold more digits than a double keeps. */
struct MemberText
{
    std::string name;    // the member's name, as UTF-8
    std::string text;    // its value's characters without the white space
                         // around them (of a repeated member the last);
                         // empty when the member is absent
    bool hadLoneSurrogate = false;   // that value escaped half of a surrogate
                                     // pair alone, read as U+FFFD
    bool hadZeroCharacter = false;   // that value escaped U+0000, read as
                                     // U+FFFD (only where zeros are listed)
};

/** As parseUtf8, also filling member.text. */
juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member,
                        const Limits& limits = {});

/** The members whose string values held an escaped half of a surrogate pair
    alone (read as U+FFFD), each by the names that lead to it from the top:
    {"params", "arguments", "path"}. An element of an array counts as the
    member that holds the array; a half in a member's name counts as the
    object that holds the member. In the order met, without repeats in a
    row. Such a value can be shown, but names no character the client
    meant: no file has that name. */
using LoneSurrogateMembers = std::vector<std::vector<std::string>>;

/** As parseUtf8 with member.text, also filling lone. */
juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member,
                        LoneSurrogateMembers& lone, const Limits& limits = {});

/** The members whose string values (or names) escaped the character U+0000
    ("\u0000"), found as lone are. JSON allows it, but a juce::String ends
    at it, so JUCE's reader refuses such a text, and so does every other form
    of parseUtf8; given this list, the reader reads the character as U+FFFD
    and lists the member, and the caller decides what the member may hold. */
using ZeroCharacterMembers = std::vector<std::vector<std::string>>;

/** As parseUtf8 with member.text and lone, also reading \u0000 as above. */
juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member,
                        LoneSurrogateMembers& lone, ZeroCharacterMembers& zeros, const Limits& limits = {});

/** As parseUtf8 on the string's UTF-8 bytes. */
juce::Result parse (const juce::String& text, juce::var& result, const Limits& limits = {});

/** The value, or void when the text is refused (as juce::JSON::parse). */
juce::var parse (const juce::String& text);

/** A whole file read as JSON, its bytes made text as ExternalText::loadFile
    makes them (a byte-order mark honoured, bytes that are not UTF-8 read as
    Latin-1). Refused unless it is a regular file (links followed) of at most
    maxFileBytes bytes that can be read: a FIFO would block the reader, a
    device never end. */
juce::Result parseFile (const juce::File& file, juce::var& result, size_t maxFileBytes = maxBytes,
                        const Limits& limits = {});
} // namespace BoundedJson
