#pragma once

// The help card of the Drum Map tool. Message thread (reads the installed
// translation).

#include "ui/widgets/overlays/HelpCardOverlay.h"

/** Title, introduction and six paragraphs from the "help.drummap." keys,
    each with its English text. */
HelpPage buildDrumMapHelpPage();
