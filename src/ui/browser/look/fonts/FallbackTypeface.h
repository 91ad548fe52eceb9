#pragma once

// A typeface that draws every character its face lacks with another
// installed face that has it. JUCE 7 has no glyph fallback of its own: a
// Japanese, Chinese or Korean file name drawn in the UI face comes out as a
// row of missing-glyph boxes, although the system has a face with those
// characters.
//
// The choice is made per text: characters the primary face has stay with it,
// with its kerning, so text it covers is laid out exactly as before; the
// characters it lacks go, all of them, to the first fallback face that has
// every one of them (so one name is drawn in one face, not a patchwork), and
// only when no face has them all, each to the first face that has it. A
// character no face has keeps the primary's missing-glyph box.
//
// Fallback glyphs are scaled down, when needed, to rise no higher above the
// baseline than the primary's glyphs may, so they fit the line it lays out.
//
// Glyph numbers carry the face: the primary's numbers are its own (its
// characters), a fallback's are its own with the face's place in the chain
// above bit 21.
//
// Faces, and which characters each has, are kept per primary face and style
// in a FallbackFaces and built only when a character first needs them, so
// text of the primary's characters costs one table look-up per character.
// Any thread; the calls into one chain's faces are serialised.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <mutex>

namespace FontFallbackDetail
{
class FaceChain;
}

/** The installed faces fallback draws from, with what each covers. Its owner
    decides how long they stay loaded: a typeface it made keeps its own chain. */
class FallbackFaces
{
public:
    /** installedFamilies: the families to fall back to (empty: every family
        JUCE finds, in fallbackFamilyOrder). */
    explicit FallbackFaces (juce::StringArray familiesInOrder = {});
    ~FallbackFaces();

    /** Wraps the face JUCE chose for a font in a FallbackTypeface. A null face
        gives null; a FallbackTypeface is returned as it is. */
    juce::Typeface::Ptr wrap (juce::Typeface::Ptr primary);

    /** The families tried after the primary, best first: faces that cover many
        scripts or one script well, then every other installed family. At most
        maxFallbackFaces are ever loaded (each keeps its font file open). */
    static juce::StringArray fallbackFamilyOrder (const juce::StringArray& installedFamilies);
    static constexpr int maxFallbackFaces = 48;

private:
    std::mutex lock;
    juce::StringArray families;
    bool familiesKnown = false;
    std::map<juce::String, std::shared_ptr<FontFallbackDetail::FaceChain>> chains;
};

class FallbackTypeface final : public juce::Typeface
{
public:
    explicit FallbackTypeface (std::shared_ptr<FontFallbackDetail::FaceChain> chain);
    ~FallbackTypeface() override;

    /** Which face draws each character of the text, by family name: the
        primary's where it draws the character itself or no face has it. */
    juce::StringArray familiesDrawing (const juce::String& text);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    std::shared_ptr<FontFallbackDetail::FaceChain> chain;
};
