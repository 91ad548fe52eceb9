#pragma once

// Small rules of the browser's file preview that need no window: which
// length a loop handle snaps to, when a preview waits for the host's beat or
// bar, and how the Pattern column is titled while transforms are on.

#include <juce_core/juce_core.h>

namespace PreviewRules
{
/** The beats a loop handle of the selected file snaps to, 0 when none: the
    playing clip's length while the selected file is that clip, else the
    length of its cached note pattern. */
double loopSnapBeats (bool selectedIsActiveClip, double clipBeats, double patternBeats) noexcept;

/** x snapped to whole beats of `beats`, clamped to 0..1; x itself when
    there are no beats to snap to. */
double snapToBeats (double x, double beats) noexcept;

/** What decides whether a preview starts at once or with the host. */
struct StartModeInputs
{
    bool targetIsReceiver = false;
    bool receiverFollowsHost = false;
    bool dawSyncEnabled = false;
    bool hostRunningWithTempo = false;
    int quantization = 1;   // 0 bar, 1 beat, 2 song
};

/** 0 at once, 1 on the next beat, 2 on the next bar (or song position). */
int startMode (const StartModeInputs&) noexcept;

/** The file list's thumbnails always show the untransformed file. */
juce::String patternColumnTitle (bool anyTransformOn);
} // namespace PreviewRules
