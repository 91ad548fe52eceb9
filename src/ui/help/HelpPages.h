#pragma once

// The help pages of the drawer's tools, one builder per tool. A builder looks
// every text up under its "help." key with the English text as fallback
// (translateOr), so a language without an entry for a key shows English. The
// first text is the page's title, the second its introduction, the rest its
// paragraphs in display order. Pages are built anew for every help button
// press; a tool panel passes the three fields to its HelpCardOverlay.
// Any thread (the translation lookup locks JUCE's mappings).

#include "ui/widgets/overlays/HelpCardOverlay.h"

namespace HelpPages
{
HelpPage buildMidiStackHelpPage();
HelpPage buildVariationsHelpPage();
HelpPage buildSplitHelpPage();
HelpPage buildKeyShiftHelpPage();
HelpPage buildChordFitHelpPage();
HelpPage buildDrumMapHelpPage();
HelpPage buildGrooveHelpPage();
HelpPage buildAnalysisHelpPage();
HelpPage buildHooksHelpPage();
HelpPage buildRhythmTransformHelpPage();
} // namespace HelpPages
