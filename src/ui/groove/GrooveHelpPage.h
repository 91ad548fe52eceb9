#pragma once

// The help page of the Groove tool, from "help.groove." keys with their
// English texts as fallbacks.

#include "ui/widgets/overlays/HelpCardOverlay.h"

HelpPage buildGrooveHelpPage();
