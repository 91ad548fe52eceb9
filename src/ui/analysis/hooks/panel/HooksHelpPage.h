#pragma once

// The Hooks tool's help card: its title, introduction and one paragraph per
// part of the tool, from "help.hooks." keys with English fallbacks.

#include "ui/widgets/overlays/HelpCardOverlay.h"

HelpPage buildHooksHelpPage();
