#pragma once

// The help card of the Rhythm Transform tab: what the rows are, what the
// options do, how to listen and where the results go. Texts under
// "help.rhythmtransform." keys with English fallbacks. Message thread.

#include "ui/widgets/overlays/HelpCardOverlay.h"

HelpPage buildRhythmTransformHelpPage();
