#pragma once

// Paints into an image and keeps every glyph drawn, with the font it was
// drawn in and where it landed, so that a test can ask whether a label was
// drawn whole, in which font and inside which rectangle. A label cut with
// "..." is not found: its glyphs differ from the whole text's.
//
//     DrawnText drawn (component.getWidth(), component.getHeight());
//     drawn.paint (component);
//     const auto run = drawn.find ("Variations");   // std::nullopt when cut or missing
//     EXPECT_TRUE (run && card.toFloat().expanded (0.5f).contains (run->bounds));

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class DrawnText
{
public:
    struct Glyph
    {
        int number;
        juce::Font font;
        juce::Point<float> baseline;   // in the image's coordinates
    };

    struct Run
    {
        juce::Font font;
        juce::Rectangle<float> bounds;   // the text's advance box, in the image's coordinates
    };

    DrawnText (int width, int height) : image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true) {}

    void paint (juce::Component& component)
    {
        Recorder recorder (image, glyphs);
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, true);
    }

    template <typename Painter>
    void paintWith (Painter&& painter)
    {
        Recorder recorder (image, glyphs);
        juce::Graphics g (recorder);
        painter (g);
    }

    const juce::Image& getImage() const noexcept { return image; }
    const std::vector<Glyph>& getGlyphs() const noexcept { return glyphs; }

    /** Every place where the whole text was drawn on one line, left to right. */
    std::vector<Run> findAll (const juce::String& text) const
    {
        std::vector<Run> runs;
        for (size_t start = 0; start < glyphs.size(); ++start)
        {
            const auto& first = glyphs[start].font;
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            first.getGlyphPositions (text, numbers, offsets);
            std::vector<int> wanted;
            for (int i = 0; i < text.length() && i < numbers.size(); ++i)
                if (! juce::CharacterFunctions::isWhitespace (text[i]))
                    wanted.push_back (numbers[i]);
            if (wanted.empty() || start + wanted.size() > glyphs.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < wanted.size() && same; ++k)
            {
                const auto& g = glyphs[start + k];
                same = g.number == wanted[k] && g.font == first && std::abs (g.baseline.y - glyphs[start].baseline.y) < 0.01f
                       && (k == 0 || g.baseline.x > glyphs[start + k - 1].baseline.x);
            }
            if (! same)
                continue;
            // The glyph after must not carry the line on: "Drums"
            // found inside "Drumsticks" is not the label.
            if (start + wanted.size() < glyphs.size())
            {
                const auto& next = glyphs[start + wanted.size()];
                const float end = glyphs[start].baseline.x + first.getStringWidthFloat (text);
                // Within a blank's width: the same line goes on.
                const float blank = first.getStringWidthFloat (" ") + 1.0f;
                if (next.font == first && std::abs (next.baseline.y - glyphs[start].baseline.y) < 0.01f
                    && next.baseline.x >= end - 0.5f && next.baseline.x <= end + blank)
                    continue;
            }
            const float x = glyphs[start].baseline.x - offsets[0];
            runs.push_back ({ first, { x, glyphs[start].baseline.y - first.getAscent(), first.getStringWidthFloat (text),
                                       first.getHeight() } });
        }
        return runs;
    }

    std::optional<Run> find (const juce::String& text) const
    {
        auto runs = findAll (text);
        if (runs.empty())
            return std::nullopt;
        return runs.front();
    }

private:
    // Forwards everything to the image's renderer and keeps the glyphs; the
    // transform is followed alongside so that each glyph's place is known.
    class Recorder : public juce::LowLevelGraphicsContext
    {
    public:
        Recorder (juce::Image& target, std::vector<Glyph>& out) : inner (target), glyphs (out) {}

        bool isVectorDevice() const override { return false; }
        void setOrigin (juce::Point<int> o) override
        {
            inner.setOrigin (o);
            transform = juce::AffineTransform::translation (o).followedBy (transform);
        }
        void addTransform (const juce::AffineTransform& t) override
        {
            inner.addTransform (t);
            transform = t.followedBy (transform);
        }
        float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
        bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
        bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
        void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
        void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.clipToPath (p, t); }
        void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { inner.clipToImageAlpha (i, t); }
        bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
        juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
        bool isClipEmpty() const override { return inner.isClipEmpty(); }
        void saveState() override
        {
            inner.saveState();
            saved.push_back (transform);
        }
        void restoreState() override
        {
            inner.restoreState();
            popTransform();
        }
        void beginTransparencyLayer (float opacity) override
        {
            inner.beginTransparencyLayer (opacity);
            saved.push_back (transform);
        }
        void endTransparencyLayer() override
        {
            inner.endTransparencyLayer();
            popTransform();
        }
        void setFill (const juce::FillType& f) override { inner.setFill (f); }
        void setOpacity (float o) override { inner.setOpacity (o); }
        void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { inner.setInterpolationQuality (q); }
        void fillRect (const juce::Rectangle<int>& r, bool replace) override { inner.fillRect (r, replace); }
        void fillRect (const juce::Rectangle<float>& r) override { inner.fillRect (r); }
        void fillRectList (const juce::RectangleList<float>& r) override { inner.fillRectList (r); }
        void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.fillPath (p, t); }
        void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { inner.drawImage (i, t); }
        void drawLine (const juce::Line<float>& l) override { inner.drawLine (l); }
        void setFont (const juce::Font& f) override { inner.setFont (f); }
        const juce::Font& getFont() override { return inner.getFont(); }
        void drawGlyph (int number, const juce::AffineTransform& t) override
        {
            float x = 0.0f, y = 0.0f;
            t.followedBy (transform).transformPoint (x, y);
            glyphs.push_back ({ number, inner.getFont(), { x, y } });
            inner.drawGlyph (number, t);
        }

    private:
        void popTransform()
        {
            if (! saved.empty())
            {
                transform = saved.back();
                saved.pop_back();
            }
        }

        juce::LowLevelGraphicsSoftwareRenderer inner;
        std::vector<Glyph>& glyphs;
        juce::AffineTransform transform;
        std::vector<juce::AffineTransform> saved;
    };

    juce::Image image;
    std::vector<Glyph> glyphs;
};
