#pragma once

// Helpers for the GalaxyRenderer tests: a renderer of a fixed size on a known
// background, points at screen positions, paints into offscreen images,
// synthetic mouse, wheel and key events, and a pattern source that records
// its requests.

#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace galaxy_renderer_test
{
/** A background no dot or overlay uses, so a probe tells them apart. */
inline constexpr juce::uint32 testBackground = 0xff102030;

inline constexpr juce::uint32 bassColour = 0xff3498db;
inline constexpr juce::uint32 melodyColour = 0xff2ecc71;

/** A renderer of width × height on the test background. The content area is
    (width − 40) × (height − 40), so at zoom 1 world (x, y) is at screen
    (20 + x × (width − 40), 20 + y × (height − 40)). */
struct RendererFixture
{
    explicit RendererFixture (int width = 440, int height = 240, GalaxyRenderer::Options options = {})
        : renderer (std::move (options))
    {
        look.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (testBackground));
        renderer.setLookAndFeel (&look);
        renderer.setBounds (0, 0, width, height);
    }

    ~RendererFixture() { renderer.setLookAndFeel (nullptr); }

    /** The world position shown at a screen position at zoom 1 and pan (0, 0). */
    juce::Point<float> worldAt (float sx, float sy) const
    {
        return { (sx - GalaxyView::leftInset) / (float) (renderer.getWidth() - GalaxyView::leftInset - GalaxyView::rightInset),
                 (sy - GalaxyView::defaultTopInset) / (float) (renderer.getHeight() - GalaxyView::defaultTopInset - GalaxyView::bottomInset) };
    }

    /** Paints the renderer (not its child controls) into a fresh image. */
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, renderer.getWidth(), renderer.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        renderer.paint (g);
        return image;
    }

    juce::LookAndFeel_V4 look;
    GalaxyRenderer renderer;
};

inline GalaxyPointData pointAt (std::int64_t fileId, juce::Point<float> world, std::int32_t category = 1,
                                juce::uint32 colour = bassColour)
{
    GalaxyPointData p;
    p.fileId = fileId;
    p.x = world.x;
    p.y = world.y;
    p.category = category;
    p.colour = colour;
    return p;
}

/** The raw (premultiplied) pixel of an ARGB image, as JUCE stores it. */
inline juce::uint32 rawPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getNativeARGB();
}

/** What a colour looks like once written into an ARGB image. */
inline juce::uint32 premultiplied (juce::Colour colour)
{
    return colour.getPixelARGB().getNativeARGB();
}

inline juce::MouseEvent mouse (GalaxyRenderer& r, juce::Point<float> at, juce::Point<float> down,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return widget_test::mouseAt (r, at, down, mods);
}

/** A press and release at one spot (JUCE's release still carries the button). */
inline void click (GalaxyRenderer& r, juce::Point<float> at,
                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    r.mouseDown (mouse (r, at, at, mods));
    r.mouseUp (mouse (r, at, at, mods));
}

/** Press at `from`, drag through `path`, release at its end. */
inline void drag (GalaxyRenderer& r, juce::Point<float> from, const std::vector<juce::Point<float>>& path)
{
    r.mouseDown (mouse (r, from, from));
    for (const auto& p : path)
        r.mouseDrag (mouse (r, p, from));
    r.mouseUp (mouse (r, path.empty() ? from : path.back(), from));
}

/** Drags the layout `contentWidths` content widths to the right (to the
    left when negative: one long drag from an empty spot, as many drags
    would) and zooms to 200 about the centre. Some 100,000 widths put the
    layout beyond the range of an int in pixels; a file level with the
    centre keeps its height. */
inline void panFarOutAtZoom200 (GalaxyRenderer& r, juce::Point<float> emptySpot, float contentWidths)
{
    const float contentWidth = (float) r.getWidth() - GalaxyView::leftInset - GalaxyView::rightInset;
    drag (r, emptySpot, { emptySpot + juce::Point<float> (contentWidths * contentWidth, 0.0f) });
    r.zoomAbout (r.getLocalBounds().getCentre().toFloat(), 200.0f);
}

inline void moveTo (GalaxyRenderer& r, juce::Point<float> at)
{
    r.mouseMove (mouse (r, at, at, juce::ModifierKeys()));
}

inline void wheel (GalaxyRenderer& r, juce::Point<float> at, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    r.mouseWheelMove (mouse (r, at, at, juce::ModifierKeys()), details);
}

inline bool press (GalaxyRenderer& r, int keyCode, juce::ModifierKeys mods = {})
{
    return r.keyPressed (juce::KeyPress (keyCode, mods, 0));
}

inline void ticks (GalaxyRenderer& r, int n)
{
    for (int i = 0; i < n; ++i)
        r.timerCallback();
}

/** A pattern source with patterns set by the test; it records the requests. */
struct FakePatternSource final : public NotePatternSource
{
    struct Request
    {
        juce::int64 fileId;
        juce::String path;
        juce::int64 stamp;
    };

    void request (juce::int64 fileId, const juce::String& path, juce::int64 stamp) override
    {
        requests.push_back ({ fileId, path, stamp });
    }

    std::shared_ptr<const NotePattern> getReady (juce::int64 fileId) const override
    {
        const auto found = ready.find (fileId);
        return found != ready.end() ? found->second : nullptr;
    }

    bool isLoading (juce::int64) const override { return false; }
    int getGeneration() const override { return 0; }

    std::vector<Request> requests;
    std::map<juce::int64, std::shared_ptr<const NotePattern>> ready;
};
} // namespace galaxy_renderer_test
