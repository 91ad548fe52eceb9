#include "ui/widgets/thumbnails/ThumbnailGutter.h"

ThumbnailGutter::ThumbnailGutter()
{
    setInterceptsMouseClicks (false, false);
}

void ThumbnailGutter::setEntries (std::vector<Marker> markers)
{
    entries = std::move (markers);
    repaint();
}
