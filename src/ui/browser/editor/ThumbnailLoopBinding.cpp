#include "ui/browser/editor/ThumbnailLoopBinding.h"

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/BrowseInputRules.h"

void bindThumbnailLoopSelection (NoteThumbnailComponent& thumbnail, CorvaneMasterProcessor& processor,
                                 ToolLoopSelection& selection, std::function<bool()> isAuditionSource,
                                 std::function<double()> fallbackBeats)
{
    // The processor's preview loop region and the player's loop range are not
    // built yet; until they are, the range lives with the tool and the thumbnail.
    thumbnail.onRangeSelected = [&thumbnail, &selection] (double a, double b) {
        selection = { a, b, true };
        thumbnail.setSelectionRange (a, b, true);
    };

    thumbnail.onSelectionCleared = [&thumbnail, &selection] {
        selection.set = false;
        if (thumbnail.getDragMode() == 0)
        {
            thumbnail.setSelectionRange (0.0, 1.0, false);
            thumbnail.repaint();
        }
    };

    thumbnail.snapPosition = [&processor, source = std::move (isAuditionSource), fallback = std::move (fallbackBeats)] (double x) {
        double beats = 0.0;
        if (source && source())
            beats = processor.audition().getAuditionPlayer().getPlaybackState().lengthBeats;
        if (! (beats > 0.0))
            beats = fallback ? fallback() : 0.0;
        return BrowseInputRules::snapToWholeBeat (x, beats);
    };
}
