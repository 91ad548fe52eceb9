#pragma once

// Wires a tool panel's note thumbnail to that tool's audition loop: a range
// drawn on the thumbnail becomes the tool's stored loop selection, a cleared
// range resets it, and drawn edges snap to whole beats of what the processor
// auditions (or of the tool's own fallback length). Message thread.

#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <functional>

class CorvaneMasterProcessor;

/** A tool's remembered loop range, fractions 0..1 of its file. */
struct ToolLoopSelection
{
    double start = 0.0;
    double end = 1.0;
    bool set = false;
};

/** The thumbnail, the selection and the processor must outlive the hooks
    installed on the thumbnail (the tool panel owns all three). */
void bindThumbnailLoopSelection (NoteThumbnailComponent& thumbnail, CorvaneMasterProcessor& processor,
                                 ToolLoopSelection& selection, std::function<bool()> isAuditionSource,
                                 std::function<double()> fallbackBeats);
