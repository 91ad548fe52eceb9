#pragma once

// What the Analysis tab's painted views read of the panel: which state the
// selected file is in, its library record and its report, and the copy
// chip's look. The panel fills one for every paint; the views keep nothing.

#include "analysis/report/FileAnalysisReport.h"
#include "library/database/CorvaneDatabase.h"

/** The copy chip's label: its own, or for a while after a press the outcome. */
enum class AnalysisCopyState
{
    idle,
    copied,
    failed
};

struct AnalysisViewState
{
    const CorvaneDatabase::FileRecord* record = nullptr;   // never null while hasFile
    const FileAnalysisResult* report = nullptr;            // never null
    bool hasFile = false;
    bool analysing = false;
    bool analysed = false;
    bool hasNotes = false;
    AnalysisCopyState copyState = AnalysisCopyState::idle;
    bool copyHovered = false;
};
