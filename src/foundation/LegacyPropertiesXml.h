#pragma once

// The flat property list of a juce::PropertiesFile stored as XML, which is
// what older versions left in "settings.xml":
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <PROPERTIES>
//       <VALUE name="uiScaleFactor" val="1.25"/>
//       <VALUE name="someState"><STATE a="1"/></VALUE>
//     </PROPERTIES>
//
// juce::XmlDocument loops for ever on "<PROPERTIES><?a?>x</PROPERTIES>" (it
// skips the instruction, sees text, rolls back to before the instruction and
// starts again) and walks past the end of text that is not UTF-8, so this
// file is read here instead, and only in the form the writer produces:
// - at most maxBytes, well-formed UTF-8 (a UTF-8 byte-order mark is
//   dropped), ending at its first zero byte as JUCE's text does;
// - an optional XML declaration, white space and comments around the root
//   element PROPERTIES; anything after the root is ignored, as JUCE does;
// - inside it, white space, comments and elements; a VALUE element (tag
//   names match in any case, as JUCE's do) gives its "name" and its "val",
//   or, when it holds an element, that element's text as written (JUCE
//   writes it again, which keeps its leading '<', the only part a number
//   reader sees); other elements are skipped;
// - names of ASCII letters, digits and "_-:."; attribute values in either
//   quote style with the five named entities and numeric character
//   references to Unicode scalar values; a reference to a lone surrogate,
//   which JUCE's writer writes for a String holding one, reads as U+FFFD.
// Refused: a processing instruction other than the declaration, a DOCTYPE,
// text directly inside PROPERTIES or VALUE, any other entity, a closing tag
// that does not match, elements nested more than maxDepth deep, and
// anything cut short, and more than maxNames distinct names (each one set
// in a StringPairArray is a search of those before it). A name given twice
// keeps its first place and its last value, as PropertiesFile does; an
// element without a name is skipped.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

struct LegacyPropertiesXml
{
    static constexpr size_t maxBytes = (size_t) 4 * 1024 * 1024;
    static constexpr int maxDepth = 32;

    /** Most distinct names; the older versions wrote a few dozen. */
    static constexpr int maxNames = 4096;

    /** The names and values (keys compared case-sensitively, in file order),
        or nothing with the reason in `whyRefused`. */
    static std::optional<juce::StringPairArray> read (const void* bytes, size_t size, juce::String& whyRefused);

    /** As read, on a regular file of at most maxBytes. */
    static std::optional<juce::StringPairArray> readFile (const juce::File& file, juce::String& whyRefused);
};
