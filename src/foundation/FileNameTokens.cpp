/*
 * Builds name pieces by walking text one Unicode character at a time, so a cut never splits a
 * character's UTF-8 bytes. The limit of 80 counts characters, which is why cutToUtf8Bytes exists
 * for limits in bytes. The functions share no state beyond two constants.
 */
#include "foundation/FileNameTokens.h"

namespace
{
constexpr int maxTokenLength = 80;
const juce::String fallbackStem ("source");

bool isAsciiLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

namespace corvane
{
juce::String sanitizeFileToken (const juce::String& text)
{
    juce::String token;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && token.length() < maxTokenLength;)
    {
        const auto c = p.getAndAdvance();
        if (isAsciiLetterOrDigit (c) || c == '-' || c == '_')
            token += juce::String::charToString (c);
        else if (c == ' ')
            token += "_";
    }
    // Empty when no character qualified; unlike fileStemForOutput there is no fallback here.
    return token;
}

juce::String fileStemForOutput (const juce::String& path)
{
    const auto name = path.substring (path.lastIndexOfChar ('/') + 1);
    const int dot = name.lastIndexOfChar ('.');
    // The test is dot > 0, not >= 0, so ".hidden" stays whole while "b.tar.gz" gives "b.tar".
    const auto stem = (dot > 0 ? name.substring (0, dot) : name).trim();

    juce::String result;
    for (auto p = stem.getCharPointer(); ! p.isEmpty() && result.length() < maxTokenLength;)
    {
        const auto c = p.getAndAdvance();
        const bool replace = c < 0x20 || c == 0x7f || c == '/' || c == ':' || c == '\\';
        result += replace ? juce::String ("_") : juce::String::charToString (c);
    }
    return result.isEmpty() ? fallbackStem : result;
}

juce::String cutToUtf8Bytes (const juce::String& text, size_t maxBytes)
{
    size_t bytes = 0;
    auto end = text.getCharPointer();
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto characterBytes = juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());
        // Tested before adding: with maxBytes 2, "aé" keeps only "a", since é would bring the sum
        // to 3.
        if (bytes + characterBytes > maxBytes)
            break;
        bytes += characterBytes;
        end = p;
    }
    return juce::String (text.getCharPointer(), end);
}

bool pathEqualsOrStartsInFolder (const juce::String& path, const juce::String& folder)
{
    // The added "/" keeps "/music2/a" from counting as inside "/music".
    return path == folder || path.startsWith (folder + "/");
}
} // namespace corvane
