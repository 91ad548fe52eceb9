#pragma once

// What the Analysis tab says about one library file: four headline values
// (key, tempo, type, progression) and three titled sections of rows (Playing
// style, Harmony, File), read from the file's library record and the report
// its analysis produced. The overview paints them and the text report prints
// them, so both show the same values.
//
// Labels and titles come back translated; values taken from the file or the
// library are shown as they are. A row whose value had nothing to show reads
// "—" and is marked missing: the overview may skip it, the text report prints
// it. Nothing is cached; message thread (the translation) or any thread that
// does not mind the current language.
//
//     const auto head = AnalysisFindings::headlines (record, report);
//     for (const auto& section : AnalysisFindings::buildReportBody (report)) ...

#include "analysis/report/FileAnalysisReport.h"
#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <vector>

struct AnalysisFindings
{
    /** One line of findings. */
    struct ReportRow
    {
        juce::String label;   // translated
        juce::String value;   // never empty: "—" when there was nothing to show
        bool missing = false;
    };

    /** One titled block of rows, in display order. */
    struct ReportSection
    {
        juce::String title;   // translated
        std::vector<ReportRow> rows;
    };

    /** The four headline values. The progression's headline is two texts:
        the key it is read in ("A Minor", "—" without chords) and the chords
        ("i - VI - III - VII", "—" without chords). */
    struct Headlines
    {
        juce::String key;
        juce::String tempo;
        juce::String type;
        juce::String progressionKey;
        juce::String chords;
    };

    /** An empty value becomes "—" and missing; any other stays as it is. */
    static ReportRow makeReportRow (const juce::String& label, const juce::String& value);

    /** The library's key and type ("—" when empty), its tempo with the file's
        first differing tempo, and the progression. */
    static Headlines headlines (const CorvaneDatabase::FileRecord& record, const FileAnalysisResult& report);

    /** Always three sections: Playing style, Harmony, File. Without chords the
        Harmony rows all read "—". */
    static std::vector<ReportSection> buildReportBody (const FileAnalysisResult& report);
};
