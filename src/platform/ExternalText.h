#pragma once

// The one way bytes from outside the process become a juce::String.
//
// juce::String::fromUTF8 copies its bytes as they are, so a Latin-1 track
// name, a settings file saved in a legacy code page or a mangled database
// value would travel through the program as a String that is not UTF-8:
// comparisons, the database, JSON and the UI each read such bytes differently.
// Everything read from a file, a MIDI event, the library database or another
// process goes through here instead, and what comes out is always valid
// UTF-8:
// - bytes that are well-formed UTF-8 are kept as they are;
// - anything else is read as ISO 8859-1 (Latin-1): each byte becomes the code
//   point of the same value, so no byte is lost and nothing is guessed.
//
// Well-formed means RFC 3629: no overlong forms, no UTF-16 surrogates
// (U+D800..U+DFFF), nothing above U+10FFFF and no sequence cut short. The
// text ends at the first zero byte, as a juce::String does.
//
// File names and paths are not text in this sense (they are bytes on Linux)
// and do not come through here.
//
//     auto name = ExternalText::fromBytes (event.getMetaEventData(), length);
//     auto json = ExternalText::loadFile (settingsFile);

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace corvane::platform
{
struct ExternalText
{
    /** True when all size bytes are well-formed UTF-8 (a zero byte is
        well-formed). */
    static bool isValidUtf8 (const void* bytes, size_t size) noexcept;

    /** The text of the bytes before the first zero byte (or all of them): as
        UTF-8 when they are well-formed UTF-8, else as Latin-1. */
    static juce::String fromBytes (const void* bytes, size_t size);
    static juce::String fromBytes (const juce::MemoryBlock& bytes);

    /** The text of a whole file read from disk: a UTF-8 byte-order mark is
        dropped; after a UTF-16 byte-order mark (either byte order) the rest
        is read as UTF-16, an unpaired surrogate becoming U+FFFD; otherwise
        fromBytes. Empty when the file cannot be read. */
    static juce::String loadFile (const juce::File& file);

    /** The text of a file's bytes already read, as loadFile reads them. */
    static juce::String fromFileBytes (const void* bytes, size_t size);

    /** Appends the code point's UTF-8 bytes: one to four, a surrogate in
        three as JUCE writes a lone one. */
    static void appendUtf8 (std::string& out, juce::uint32 codePoint);
};
} // namespace corvane::platform
