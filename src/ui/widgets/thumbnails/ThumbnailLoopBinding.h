#pragma once

// Wires a tool panel's note thumbnail to that tool's audition loop: a range
// drawn on the thumbnail becomes the tool's remembered loop range, a cleared
// range forgets it, and while the tool's file is what the audition plays the
// range is that audition's loop too. Drawn edges snap to whole beats of what
// plays, or of the tool's own length while something else (or nothing)
// plays. The hooks reach the tool and the audition; the thumbnail knows
// neither. Message thread.

#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <functional>

struct ThumbnailLoopHooks
{
    /** The tool remembers the range (fractions 0..1 of its file) ... */
    std::function<void (double start, double end)> rememberRange;
    /** ... or forgets it (its ends may stay, switched off). */
    std::function<void()> forgetRange;
    /** True while the tool's file is what the audition plays. */
    std::function<bool()> isAuditionSource;
    /** The playing clip's length in beats (0 when unknown). */
    std::function<double()> playingLengthBeats;
    /** The tool's own length in beats, used while its file does not play. */
    std::function<double()> toolLengthBeats;
    /** The playing audition's loop. */
    std::function<void (double start, double end)> setAuditionLoop;
    std::function<void()> resetAuditionLoop;
};

/** Installs onRangeSelected, onSelectionCleared and snapPosition on the
    thumbnail; the thumbnail and whatever the hooks reach must outlive them.
    Any hook may be empty. */
void bindThumbnailLoopSelection (NoteThumbnailComponent& thumbnail, ThumbnailLoopHooks hooks);
