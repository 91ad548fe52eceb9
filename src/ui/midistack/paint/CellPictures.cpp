#include "ui/midistack/paint/CellPictures.h"

bool CellPictures::Key::operator== (const Key& other) const noexcept
{
    return pattern == other.pattern && loopStartBeats == other.loopStartBeats && loopLengthBeats == other.loopLengthBeats
           && thumbnailBeats == other.thumbnailBeats && area == other.area && look == other.look && colour == other.colour && labels == other.labels;
}

bool CellPictures::canCopyOnto (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}

const CellPictures::Picture& CellPictures::get (int slot, Key key, juce::Colour background, const Draw& draw)
{
    auto& s = slots[(size_t) juce::jlimit (0, numSlots - 1, slot)];
    if (s.valid && s.key == key)
        return s.picture;

    // Every picture lies in one canvas at its own place, so that it is
    // drawn at the very coordinates it would be drawn at on the grid, which
    // keeps the anti-aliasing of curved edges to the last bit.
    const auto area = key.area;
    if (! canvas.getBounds().contains (area))
        setGridSize (std::max (canvas.getWidth(), area.getRight()), std::max (canvas.getHeight(), area.getBottom()));
    {
        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        g.fillAll (background);
        s.picture.labelY = draw (g);
    }
    s.picture.image = canvas.getClippedImage (area);
    s.key = std::move (key);
    s.valid = true;
    ++picturesDrawn;
    return s.picture;
}

void CellPictures::setGridSize (int width, int height)
{
    if (canvas.isValid() && canvas.getWidth() == width && canvas.getHeight() == height)
        return;
    for (auto& s : slots)
        s = {};
    // Opaque: the grid's background fills every picture first, and an image
    // without alpha is copied onto the grid pixel for pixel rather than
    // blended.
    canvas = width > 0 && height > 0 ? juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType())
                                     : juce::Image();
}

void CellPictures::clear()
{
    for (auto& s : slots)
        s = {};
    canvas = {};
}
