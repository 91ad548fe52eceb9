// File names in other scripts are drawn with their own letters, not with
// missing-glyph boxes: each character of a name, drawn in the window's font,
// must differ from the box of every installed face (and draw something).
// The set-up installs faces for the scripts below; a box here means either
// the fallback failed or the machine lacks a face the set-up installs.

#include "ui/browser/look/CorvaneLookAndFeel.h"

#include <gtest/gtest.h>

namespace names_in_other_scripts_test
{
juce::Image drawnAlone (juce::juce_wchar c, const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, 48, 32, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (juce::String::charToString (c), 8, 24);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

bool hasInk (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

juce::String hex (juce::juce_wchar c)
{
    return "U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4);
}

TEST (NamesInOtherScripts, EveryCharacterOfANameIsDrawnWithAGlyphNotABox)
{
    CorvaneLookAndFeel lookAndFeel; // the window's look: it sets up how fonts find their faces
    const juce::Font font (20.0f);  // the default sans-serif face, as the table and the inspector use

    // A character no face has: what each installed face draws for it is its box.
    std::vector<juce::Image> boxes { drawnAlone (0xffff, font) };
    for (const auto& family : juce::Font::findAllTypefaceNames())
        boxes.push_back (drawnAlone (0xffff, juce::Font (family, 20.0f, juce::Font::plain)));

    const char* const names[] = {
        u8"日本語 ファンク 108 D", // Japanese
        u8"中文音乐 放克鼓组",      // Chinese
        u8"한국어 펑크 드럼",       // Korean
        u8"Русский фанк",           // Cyrillic
        u8"Ελληνικό φανκ",          // Greek
        u8"فانك عربي",              // Arabic
        u8"פאנק עברי",              // Hebrew
    };
    for (const auto* utf8 : names)
    {
        const auto name = juce::String::fromUTF8 (utf8);
        for (auto p = name.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (juce::CharacterFunctions::isWhitespace (c))
                continue;
            const auto drawn = drawnAlone (c, font);
            EXPECT_TRUE (hasInk (drawn)) << name << " " << hex (c) << " draws nothing";
            for (size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE (samePixels (drawn, boxes[i])) << name << " " << hex (c) << " draws a missing-glyph box";
        }
    }
}
} // namespace names_in_other_scripts_test
