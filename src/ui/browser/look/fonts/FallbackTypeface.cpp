/*
 * Turns a primary typeface into one that borrows the characters it lacks from other installed
 * faces. FallbackFaces::wrap finds or builds the FaceChain for a name and style, and the typefaces
 * made for that pair share it. To lay out text, a typeface hands the whole text to the primary if
 * that covers it; otherwise FaceChain::assign picks a face per character and forEachRun passes on
 * stretches of one face. The glyph numbers carry the face's index, which the outline and edge
 * table calls decode later, so an index must keep its face while the chain lives.
 */
#include "ui/browser/look/fonts/FallbackTypeface.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace FontFallbackDetail
{
// The face index sits above these bits. With at most 48 fallbacks the largest index is 48, and 48
// << 21 is 100663296, which still fits a positive int.
constexpr int faceShift = 21; // above every Unicode code point
constexpr int codeMask = (1 << faceShift) - 1;

/** A character that no face maps: what a face draws for it is its missing-glyph box. */
constexpr juce::juce_wchar unmappedCharacter = 0xffff;

// Blank characters draw nothing even in a face that has them, so hasGlyph needs this list to avoid
// taking their empty outline for a missing glyph.
bool isBlank (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isWhitespace (c) || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200b)
           || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

/** One face of a chain, with which characters it has. */
struct Face
{
    Face (const juce::String& familyName, juce::Typeface::Ptr face, float primaryAscent)
        : family (familyName), typeface (std::move (face))
    {
        // -1 stands for "not asked yet"; covers turns it into 0 or 1 on first use.
        asciiCoverage.fill (-1);
        // The missing-glyph box must be recorded before the first covers call, because hasGlyph
        // compares every outline with it.
        glyphFor (unmappedCharacter, missingGlyph, missingAdvance);
        // Only ever shrinks: an ascent of 1.2 against a primary's 0.9 gives 0.75, while a lower
        // face keeps 1. The primary is compared with itself and so stays at 1.
        const float ascent = typeface->getAscent();
        if (ascent > primaryAscent && ascent > 0.0f && primaryAscent > 0.0f)
            scale = primaryAscent / ascent;
    }

    // Answers from a cache, since a first question lays out the character and fetches its outline.
    // ASCII uses a flat array and everything else a hash map. It writes to both, so callers need
    // the chain's lock even for a question.
    bool covers (juce::juce_wchar c)
    {
        if (c >= 0 && c < 128)
        {
            auto& known = asciiCoverage[(size_t) c];
            if (known < 0)
                known = hasGlyph (c) ? 1 : 0;
            return known == 1;
        }
        if (const auto found = coverage.find (c); found != coverage.end())
            return found->second;
        const bool has = hasGlyph (c);
        coverage.emplace (c, has);
        return has;
    }

    const juce::String family;
    const juce::Typeface::Ptr typeface;
    float scale = 1.0f;

private:
    // Leaves an empty outline and a zero advance unless the face gives exactly one glyph for the
    // character. The second offset is the glyph's right edge, which for a single glyph is its
    // advance.
    void glyphFor (juce::juce_wchar c, juce::Path& outline, float& advance)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        outline.clear();
        advance = 0.0f;
        if (glyphs.size() == 1 && offsets.size() >= 2)
        {
            typeface->getOutlineForGlyph (glyphs.getFirst(), outline);
            advance = offsets[1];
        }
    }

    // A face asked for a character it lacks hands back its missing-glyph
    // box, so "has it" means: draws something else than that box (or, for a
    // blank character, not the box).
    bool hasGlyph (juce::juce_wchar c)
    {
        juce::Path outline;
        float advance = 0.0f;
        glyphFor (c, outline, advance);
        // Both must match: a real glyph may share the box's width, but not its outline as well.
        const bool likeMissing = advance == missingAdvance && outline == missingGlyph;
        // A space has an empty outline, so it counts as present unless the face draws its visible
        // box for it. If the face's missing glyph is itself empty, nothing can be told apart and
        // the blank counts as present.
        if (isBlank (c))
            return ! (likeMissing && ! missingGlyph.isEmpty());
        return ! outline.isEmpty() && ! likeMissing;
    }

    juce::Path missingGlyph;
    float missingAdvance = 0.0f;
    std::array<signed char, 128> asciiCoverage {};
    std::unordered_map<juce::juce_wchar, bool> coverage;
};

/** The primary face of one family and style, then the fallbacks in order. */
class FaceChain
{
public:
    FaceChain (juce::Typeface::Ptr primary, juce::StringArray fallbackFamilies)
        : pending (std::move (fallbackFamilies))
    {
        faces.push_back (std::make_unique<Face> (primary->getName(), primary, primary->getAscent()));
    }

    Face& primary() noexcept { return *faces.front(); }

    /** The face at index, loading fallbacks up to it; nullptr past the last. */
    Face* faceAt (int index)
    {
        while ((int) faces.size() <= index && nextPending < pending.size()
               && (int) faces.size() <= FallbackFaces::maxFallbackFaces)
        {
            // The position moves on before the family is tried, so one that is skipped or fails to
            // load takes no index and is not tried again.
            const auto family = pending[nextPending++];
            if (family == primary().family)
                continue;
            // Asks for the primary's style, so that bold text looks for a bold fallback. The 10.0f
            // height has no part in the scale, which comes from the two ascents.
            auto face = juce::Typeface::createSystemTypefaceFor (juce::Font (family, primary().typeface->getStyle(), 10.0f));
            if (face != nullptr)
                faces.push_back (std::make_unique<Face> (family, face, primary().typeface->getAscent()));
        }
        return index >= 0 && index < (int) faces.size() ? faces[(size_t) index].get() : nullptr;
    }

    /** Whether the primary draws every character of the text itself. */
    bool primaryHasAll (const juce::String& text)
    {
        // Control characters below 0x20 are passed over, so a tab or line break does not push a
        // text off the primary's path. An empty text gives true.
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c >= 0x20 && ! primary().covers (c))
                return false;
        }
        return true;
    }

    /** The face of each character of the text (indices into the chain). */
    void assign (const juce::String& text, std::vector<juce::juce_wchar>& chars, std::vector<int>& faceOf)
    {
        // Three steps: mark what the primary lacks with -1, look for one face that has all of it,
        // then settle for a face per character. On return faceOf is as long as chars and holds no
        // -1.
        chars.clear();
        faceOf.clear();
        std::vector<juce::juce_wchar> lacking;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            const bool onPrimary = c < 0x20 || primary().covers (c);
            chars.push_back (c);
            faceOf.push_back (onPrimary ? 0 : -1);
            // Each lacking character is kept once, so a repeated one is not asked of every face
            // again.
            if (! onPrimary && std::find (lacking.begin(), lacking.end(), c) == lacking.end())
                lacking.push_back (c);
        }
        if (lacking.empty())
            return;

        // Each turn may load one more face, so the search opens no more fonts than it needs. If no
        // face has them all, it goes through the chain to its end.
        for (int index = 1; auto* face = faceAt (index); ++index)
            if (std::all_of (lacking.begin(), lacking.end(), [face] (juce::juce_wchar c) { return face->covers (c); }))
            {
                std::replace (faceOf.begin(), faceOf.end(), -1, index);
                return;
            }

        // With two lacking characters, one found only in face 1 and the other only in face 3, no
        // single face passed above, so they get 1 and 3 here.
        for (size_t i = 0; i < chars.size(); ++i)
        {
            if (faceOf[i] >= 0)
                continue;
            // Set before the search, so a character that no face has ends on the primary and shows
            // its box.
            faceOf[i] = 0;
            for (int index = 1; auto* face = faceAt (index); ++index)
                if (face->covers (chars[i]))
                {
                    faceOf[i] = index;
                    break;
                }
        }
    }

    /** Calls run (faceIndex, text of the run) for each run of one face. */
    template <typename Run>
    void forEachRun (const std::vector<juce::juce_wchar>& chars, const std::vector<int>& faceOf, Run&& run)
    {
        // Indices 0, 0, 2, 2, 0 give three runs: [0, 2), [2, 4) and [4, 5). The runs come in text
        // order, which the callers rely on when they add up widths.
        size_t start = 0;
        while (start < chars.size())
        {
            size_t end = start + 1;
            while (end < chars.size() && faceOf[end] == faceOf[start])
                ++end;
            run (faceOf[start], juce::String (juce::CharPointer_UTF32 (chars.data() + start),
                                              juce::CharPointer_UTF32 (chars.data() + end)));
            start = end;
        }
    }

    // The chain does not take this itself. The typeface methods that search or load faces hold it
    // for their whole call, because covers and faceAt change the caches and the list of faces.
    std::recursive_mutex lock;

private:
    // Held by pointer so that a Face* stays valid when a later load makes the vector grow.
    std::vector<std::unique_ptr<Face>> faces;
    juce::StringArray pending;
    int nextPending = 0;
};

/** A face's glyph number as the chain's: the primary's as it is, a fallback's
    with its place above the code (0, nothing drawn, if the code does not fit). */
int chainGlyph (int faceIndex, int code) noexcept
{
    // Code 5 of face 2 becomes (2 << 21) | 5 = 4194309, which faceOfGlyph and codeOfGlyph split
    // back into 2 and 5.
    if (faceIndex == 0)
        return code;
    return code >= 0 && code <= codeMask ? (faceIndex << faceShift) | code : 0;
}

// Negative numbers are the primary's and must skip the shift and the mask, which would change
// them.
int faceOfGlyph (int glyphNumber) noexcept { return glyphNumber < 0 ? 0 : glyphNumber >> faceShift; }
int codeOfGlyph (int glyphNumber) noexcept { return glyphNumber < 0 ? glyphNumber : (glyphNumber & codeMask); }
} // namespace FontFallbackDetail


//==============================================================================
FallbackFaces::FallbackFaces (juce::StringArray familiesInOrder)
    : families (std::move (familiesInOrder)), familiesKnown (! families.isEmpty())
{
}

FallbackFaces::~FallbackFaces() = default;

juce::Typeface::Ptr FallbackFaces::wrap (juce::Typeface::Ptr primary)
{
    // Wrapping a wrapper would put a whole chain inside another chain's primary place.
    if (primary == nullptr || dynamic_cast<FallbackTypeface*> (primary.get()) != nullptr)
        return primary;

    std::shared_ptr<FontFallbackDetail::FaceChain> chain;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Listing the installed fonts waits for the first real face to wrap and is done once.
        if (! familiesKnown)
        {
            families = fallbackFamilyOrder (juce::Font::findAllTypefaceNames());
            familiesKnown = true;
        }
        // Size is no part of the key, so fonts of all heights share one chain and its cached
        // answers. The chain keeps the first primary it was given for that name and style.
        auto& slot = chains[primary->getName() + "\n" + primary->getStyle()];
        if (slot == nullptr)
            slot = std::make_shared<FontFallbackDetail::FaceChain> (primary, families);
        chain = slot;
    }
    // A new wrapper per call, but a light one: it holds a share of the chain, which therefore
    // outlives this object if a typeface does.
    return new FallbackTypeface (std::move (chain));
}

juce::StringArray FallbackFaces::fallbackFamilyOrder (const juce::StringArray& installedFamilies)
{
    // Wide faces first, then one good face per script, so that a name in one
    // script is drawn in one face; the first that has all of a text's missing
    // characters wins.
    static const char* const preferred[] = {
        // Latin, Greek, Cyrillic, Arabic, Hebrew and many symbols
        "DejaVu Sans", "Noto Sans", "Liberation Sans", "FreeSans",
        // Japanese
        "IPAGothic", "IPAPGothic", "IPAexGothic", "TakaoGothic", "VL Gothic", "Noto Sans JP",
        // Chinese (and much of Japanese)
        "Droid Sans Fallback", "Noto Sans SC", "Noto Sans TC", "AR PL UMing CN", "AR PL UKai CN",
        // Korean
        "NanumGothic", "NanumBarunGothic", "UnDotum", "Baekmuk Gulim", "Noto Sans KR",
        // scripts the faces above lack
        "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans Devanagari", "Noto Sans Thai", "Noto Sans Armenian",
        "Noto Sans Georgian", "Noto Sans Ethiopic",
    };

    // Names are matched without regard to case and added in the installed spelling. Installed
    // Arial, FreeSans and IPAGothic come out as FreeSans, IPAGothic, Arial.
    juce::StringArray order;
    for (const auto* name : preferred)
        if (installedFamilies.contains (name, true))
            order.add (installedFamilies[installedFamilies.indexOf (name, true)]);
    for (const auto& family : installedFamilies)
        order.addIfNotAlreadyThere (family, true);
    return order;
}

//==============================================================================
FallbackTypeface::FallbackTypeface (std::shared_ptr<FontFallbackDetail::FaceChain> faceChain)
    : juce::Typeface (faceChain->primary().typeface->getName(), faceChain->primary().typeface->getStyle()),
      chain (std::move (faceChain))
{
}

FallbackTypeface::~FallbackTypeface() = default;

// Line metrics come from the primary alone, so a line keeps its height whichever faces draw its
// characters.
float FallbackTypeface::getAscent() const { return chain->primary().typeface->getAscent(); }
float FallbackTypeface::getDescent() const { return chain->primary().typeface->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return chain->primary().typeface->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const { return chain->primary().typeface->isHinted(); }

juce::StringArray FallbackTypeface::familiesDrawing (const juce::String& text)
{
    const std::lock_guard<std::recursive_mutex> guard (chain->lock);
    std::vector<juce::juce_wchar> chars;
    std::vector<int> faceOf;
    chain->assign (text, chars, faceOf);
    juce::StringArray names;
    // One name per character, repeats included. The indices come from assign, which only gives out
    // faces already loaded, so faceAt cannot return null here.
    for (const int index : faceOf)
        names.add (chain->faceAt (index)->family);
    return names;
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    const std::lock_guard<std::recursive_mutex> guard (chain->lock);
    if (chain->primaryHasAll (text))
        return chain->primary().typeface->getStringWidth (text);

    std::vector<juce::juce_wchar> chars;
    std::vector<int> faceOf;
    chain->assign (text, chars, faceOf);
    float width = 0.0f;
    // Each run is measured by its own face and shrunk like its glyphs: a run 3.0 wide at scale
    // 0.75 adds 2.25. There is no kerning across the border of two runs.
    chain->forEachRun (chars, faceOf, [this, &width] (int index, const juce::String& run) {
        auto* face = chain->faceAt (index);
        width += face->typeface->getStringWidth (run) * face->scale;
    });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    const std::lock_guard<std::recursive_mutex> guard (chain->lock);
    if (chain->primaryHasAll (text))
    {
        chain->primary().typeface->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    std::vector<juce::juce_wchar> chars;
    std::vector<int> faceOf;
    chain->assign (text, chars, faceOf);
    // The offsets have one entry more than the glyphs: this start, then the right edge of each
    // glyph.
    xOffsets.add (0.0f);
    float x = 0.0f;
    chain->forEachRun (chars, faceOf, [&] (int index, const juce::String& run) {
        auto* face = chain->faceAt (index);
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face->typeface->getGlyphPositions (run, runGlyphs, runOffsets);
        // Runs with offsets 0, 0.6, 1.1 on the primary and 0, 1.0 on a face of scale 0.8 give 0,
        // 0.6, 1.1, 1.9. Each run's own leading 0 is skipped, since the previous edge already
        // marks that spot.
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (FontFallbackDetail::chainGlyph (index, runGlyphs[i]));
            xOffsets.add (x + runOffsets[i + 1] * face->scale);
        }
        if (! runGlyphs.isEmpty())
            x += runOffsets[runGlyphs.size()] * face->scale;
    });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const std::lock_guard<std::recursive_mutex> guard (chain->lock);
    auto* face = chain->faceAt (FontFallbackDetail::faceOfGlyph (glyphNumber));
    if (face == nullptr || ! face->typeface->getOutlineForGlyph (FontFallbackDetail::codeOfGlyph (glyphNumber), path))
        return false;
    // The same scale as in getGlyphPositions; a change to one without the other would leave gaps
    // or overlaps between glyphs.
    if (face->scale != 1.0f)
        path.applyTransform (juce::AffineTransform::scale (face->scale));
    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    const std::lock_guard<std::recursive_mutex> guard (chain->lock);
    auto* face = chain->faceAt (FontFallbackDetail::faceOfGlyph (glyphNumber));
    if (face == nullptr)
        return nullptr;
    if (face->scale == 1.0f)
        return face->typeface->getEdgeTableForGlyph (FontFallbackDetail::codeOfGlyph (glyphNumber), transform, fontHeight);
    // The scale comes first, around the glyph's own origin, so the caller's transform still places
    // it where the layout wants it. The height shrinks too: 16 at scale 0.75 is passed as 12.
    return face->typeface->getEdgeTableForGlyph (FontFallbackDetail::codeOfGlyph (glyphNumber),
                                                 juce::AffineTransform::scale (face->scale).followedBy (transform),
                                                 fontHeight * face->scale);
}
