// How the fallback lays text out: text the primary face has is laid out as
// the primary lays it out (kerning and all), a name in one script is drawn in
// one face, and widths agree with glyph positions wherever faces change.

#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/look/fonts/FallbackTypeface.h"

#include <gtest/gtest.h>

namespace fallback_typeface_test
{
struct WindowFace
{
    CorvaneLookAndFeel lookAndFeel;
    juce::Typeface::Ptr wrapped = lookAndFeel.getTypefaceForFont (juce::Font (14.0f));
    FallbackTypeface* fallback = dynamic_cast<FallbackTypeface*> (wrapped.get());
};

TEST (FallbackTypeface, TextThePrimaryHasIsLaidOutAsThePrimaryLaysItOut)
{
    WindowFace face;
    ASSERT_NE (face.fallback, nullptr);
    const auto primary = juce::Typeface::createSystemTypefaceFor (juce::Font (face.wrapped->getName(), face.wrapped->getStyle(), 14.0f));

    for (const auto* utf8 : { "AVATAR Wave Tempo 120", u8"Fünf Männer \u2014 Café", u8"Русский фанк" })
    {
        const auto text = juce::String::fromUTF8 (utf8);
        juce::Array<int> glyphs, primaryGlyphs;
        juce::Array<float> offsets, primaryOffsets;
        face.fallback->getGlyphPositions (text, glyphs, offsets);
        primary->getGlyphPositions (text, primaryGlyphs, primaryOffsets);
        EXPECT_EQ (glyphs, primaryGlyphs) << text;
        EXPECT_EQ (offsets, primaryOffsets) << text;
        EXPECT_FLOAT_EQ (face.fallback->getStringWidth (text), primary->getStringWidth (text)) << text;
    }
}

TEST (FallbackTypeface, ANameInOneScriptIsDrawnInOneFace)
{
    WindowFace face;
    ASSERT_NE (face.fallback, nullptr);
    // The first Hangul syllable is in faces that lack the others, and the
    // Chinese name mixes characters a Japanese face has with ones it lacks:
    // taking the first face for each character would draw a patchwork.
    for (const auto* utf8 : { u8"가한국어 펑크", u8"中文音乐", u8"日本語ファンク" })
    {
        const auto text = juce::String::fromUTF8 (utf8);
        const auto families = face.fallback->familiesDrawing (text);
        ASSERT_EQ (families.size(), text.length());
        juce::StringArray distinct;
        for (int i = 0; i < text.length(); ++i)
            if (text[i] != ' ')
                distinct.addIfNotAlreadyThere (families[i]);
        EXPECT_EQ (distinct.size(), 1) << text << ": " << distinct.joinIntoString (", ");
        EXPECT_NE (distinct[0], face.wrapped->getName()) << text << " stays in the primary face";
    }
}

TEST (FallbackTypeface, WidthsAndGlyphPositionsAgreeAcrossFaces)
{
    WindowFace face;
    ASSERT_NE (face.fallback, nullptr);
    for (const auto* utf8 : { u8"日本語 ファンク 108 D", u8"Drums 한국어 Fill", u8"Mix \U0001F3B5 中文" })
    {
        const auto text = juce::String::fromUTF8 (utf8);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.fallback->getGlyphPositions (text, glyphs, offsets);
        ASSERT_EQ (glyphs.size(), text.length()) << text;
        ASSERT_EQ (offsets.size(), text.length() + 1) << text;
        for (int i = 0; i < glyphs.size(); ++i)
            EXPECT_GT (offsets[i + 1], offsets[i]) << text << " at " << i;
        EXPECT_NEAR (face.fallback->getStringWidth (text), offsets.getLast(), 1.0e-4f) << text;

        // Every glyph has an outline to draw, except the spaces.
        for (int i = 0; i < glyphs.size(); ++i)
        {
            juce::Path outline;
            face.fallback->getOutlineForGlyph (glyphs[i], outline);
            EXPECT_EQ (outline.isEmpty(), text[i] == ' ') << text << " at " << i;
        }
    }
}
} // namespace fallback_typeface_test
