#pragma once

// The Analysis tab's help card: title, introduction and one paragraph per
// part of the tab, translated (keys "help.analysis.*", English fallbacks).

#include "ui/widgets/overlays/HelpCardOverlay.h"

HelpPage buildAnalysisHelpPage();
