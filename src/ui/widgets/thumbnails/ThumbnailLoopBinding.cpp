#include "ui/widgets/thumbnails/ThumbnailLoopBinding.h"

#include <cmath>
#include <memory>

namespace
{
/** x on a clip `beats` long, moved to its nearest whole beat and kept in
    0..1; unchanged when the length is unknown. */
double snapToWholeBeatOfClip (double x, double beats)
{
    if (! (beats > 0.0) || ! std::isfinite (beats))
        return x;
    return juce::jlimit (0.0, 1.0, std::round (beats * x) / beats);
}
} // namespace

void bindThumbnailLoopSelection (NoteThumbnailComponent& thumbnail, ThumbnailLoopHooks hooks)
{
    // The three callbacks share one copy of the hooks.
    const auto h = std::make_shared<const ThumbnailLoopHooks> (std::move (hooks));
    const auto plays = [h] { return h->isAuditionSource && h->isAuditionSource(); };

    thumbnail.onRangeSelected = [&thumbnail, h, plays] (double a, double b) {
        if (h->rememberRange)
            h->rememberRange (a, b);
        thumbnail.setSelectionRange (a, b, true);
        if (! plays())
            return;
        // A range without width cannot loop: the audition plays whole.
        if (a < b)
        {
            if (h->setAuditionLoop)
                h->setAuditionLoop (a, b);
        }
        else if (h->resetAuditionLoop)
        {
            h->resetAuditionLoop();
        }
    };

    thumbnail.onSelectionCleared = [&thumbnail, h, plays] {
        if (h->forgetRange)
            h->forgetRange();
        if (plays() && h->resetAuditionLoop)
            h->resetAuditionLoop();
        if (thumbnail.getDragMode() == 0)
        {
            thumbnail.setSelectionRange (0.0, 1.0, false);
            thumbnail.repaint();
        }
    };

    thumbnail.snapPosition = [h, plays] (double x) {
        double beats = plays() && h->playingLengthBeats ? h->playingLengthBeats() : 0.0;
        if (! (beats > 0.0))
            beats = h->toolLengthBeats ? h->toolLengthBeats() : 0.0;
        return snapToWholeBeatOfClip (x, beats);
    };
}
