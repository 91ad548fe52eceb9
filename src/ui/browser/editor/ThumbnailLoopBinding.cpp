/*
 * Installs three closures on the thumbnail that share one test of whether this tool's file is
 * playing. Drawing or clearing a range updates the tool's stored selection either way, but touches
 * the processor's loop region only when the test passes, so an idle tool leaves the running loop
 * alone. Snapping uses the same test to choose which length in beats applies.
 */
#include "ui/browser/editor/ThumbnailLoopBinding.h"

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/BrowseInputRules.h"

#include <memory>

void bindThumbnailLoopSelection (NoteThumbnailComponent& thumbnail, CorvaneMasterProcessor& processor,
                                 ToolLoopSelection& selection, std::function<bool()> isAuditionSource,
                                 std::function<double()> fallbackBeats)
{
    // While the tool's file is what the audition plays, the range is also the
    // processor's preview loop region and the player's loop range.
    auto source = std::make_shared<std::function<bool()>> (std::move (isAuditionSource));
    // An empty predicate counts as not playing.
    auto plays = [source] { return *source && (*source)(); };

    thumbnail.onRangeSelected = [&thumbnail, &selection, &processor, plays] (double a, double b) {
        selection = { a, b, true };
        thumbnail.setSelectionRange (a, b, true);
        if (plays())
            processor.audition().setAuditionLoopRegion (a, b);
    };

    thumbnail.onSelectionCleared = [&thumbnail, &selection, &processor, plays] {
        // Only the flag drops; start and end keep their last values.
        selection.set = false;
        if (plays())
            processor.audition().resetAuditionLoopRegion();
        if (thumbnail.getDragMode() == 0)
        {
            thumbnail.setSelectionRange (0.0, 1.0, false);
            thumbnail.repaint();
        }
    };

    thumbnail.snapPosition = [&processor, plays, fallback = std::move (fallbackBeats)] (double x) {
        double beats = 0.0;
        if (plays())
            beats = processor.audition().getAuditionPlayer().getPlaybackState().lengthBeats;
        // The negated test also sends a NaN length to the fallback; without a fallback the length
        // is 0.
        if (! (beats > 0.0))
            beats = fallback ? fallback() : 0.0;
        return BrowseInputRules::snapToWholeBeat (x, beats);
    };
}
