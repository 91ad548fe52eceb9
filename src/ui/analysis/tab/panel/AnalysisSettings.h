#pragma once

// The Analysis tab's three keys in "settings.json": "analysisSubtab" (the
// sub-view shown, 0 Overview, 1 Groove, 2 Similar files), "analysisSimilarityMode"
// (0 Combined .. 4 Arpeggios) and "analysisDuplicateStrictness" (0 strict,
// 1 size within 2 %, 2 strict with the same key; the Library settings tab
// writes it). A getter gives the stored whole number or 0; values are not
// clamped, so a stored sub-tab the panel does not know shows no sub-view
// until one is clicked. Every read loads the file, every write saves it.
// Any thread (the store serialises its writers).

#include "foundation/CorvaneSettings.h"

int getAnalysisSubtab (const CorvaneSettings& settings);
void setAnalysisSubtab (const CorvaneSettings& settings, int value);

int getAnalysisSimilarityMode (const CorvaneSettings& settings);
void setAnalysisSimilarityMode (const CorvaneSettings& settings, int value);

int getAnalysisDuplicateStrictness (const CorvaneSettings& settings);
void setAnalysisDuplicateStrictness (const CorvaneSettings& settings, int value);
