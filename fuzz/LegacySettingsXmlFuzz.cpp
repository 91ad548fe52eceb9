// Fuzz target for the reader of the older "settings.xml" (LegacyPropertiesXml)
// and the migration's reading of its three values. Besides crashes,
// sanitizer reports and hangs, a file the reader takes is read with JUCE's
// XML reader too (safe on what the reader takes: UTF-8, no instructions, no
// DTD) and a difference from what juce::PropertiesFile would have taken
// from it is reported as a crash: other names, other values, or a value
// stored as an element that does not start with '<' in ours. A character
// reference to a UTF-16 surrogate, which JUCE keeps as that code point, is
// U+FFFD in ours, as intended: JUCE's reading is compared with that done.

#include "FuzzSupport.h"

#include "foundation/DecimalText.h"
#include "foundation/LegacyPropertiesXml.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

/** The text with each UTF-16 surrogate code point (a reference JUCE kept)
    replaced by U+FFFD. */
juce::String withoutSurrogates (const juce::String& text)
{
    juce::String out;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        out += c >= 0xd800 && c <= 0xdfff ? (juce::juce_wchar) 0xfffd : c;
    }
    return out;
}

/** What juce::PropertiesFile::loadAsXml takes from the text, but "<" for a
    value stored as an element: JUCE writes such an element again with
    XmlElement::toString, which hands strlen a null pointer for an element
    holding text on one line (the fuzzing found it); only the leading '<'
    matters to a number reader. */
std::optional<juce::StringPairArray> readAsPropertiesFile (const juce::String& text)
{
    juce::XmlDocument document (text);
    const auto root = document.getDocumentElementIfTagMatches ("PROPERTIES");
    if (root == nullptr)
        return std::nullopt;

    juce::StringPairArray values (false);
    for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = withoutSurrogates (e->getStringAttribute ("name"));
        if (name.isNotEmpty())
            values.set (name, e->getFirstChildElement() != nullptr ? juce::String ("<")
                                                                   : withoutSurrogates (e->getStringAttribute ("val")));
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    privateHome();
    juce::String why;
    const auto values = LegacyPropertiesXml::read (data, size, why);
    if (! values)
        return 0;

    for (const auto* key : { "uiScaleFactor", "drawerHeightStep", "drawerCollapsed" })
    {
        juce::ignoreUnused (DecimalText::readDouble ((*values)[key]));
        juce::ignoreUnused (DecimalText::readInt ((*values)[key]));
    }

    // The text the reader read: up to the first zero byte, without a UTF-8
    // byte-order mark (JUCE drops it when it reads a file).
    auto* text = reinterpret_cast<const char*> (data);
    auto length = size;
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, size)))
        length = (size_t) (zero - text);
    if (length >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        length -= 3;
    }
    const auto expected = readAsPropertiesFile (juce::String::fromUTF8 (text, (int) length));
    if (! expected)
        mismatch ("the reader takes a file JUCE cannot read", why);
    if (expected->getAllKeys() != values->getAllKeys())
        mismatch ("other names than JUCE's", values->getAllKeys().joinIntoString (","));
    for (const auto& key : expected->getAllKeys())
    {
        const auto& ours = (*values)[key];
        const auto& theirs = (*expected)[key];
        if (ours != theirs && ! (ours.startsWithChar ('<') && theirs.startsWithChar ('<')))
            mismatch ("another value than JUCE's", key);
    }
    return 0;
}
