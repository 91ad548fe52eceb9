/*
 * Checks the helpers that turn key, groove and scale settings into short texts or steps, and the
 * two that fill a TransformChain. applySourceKeyToKeyShift() takes over a chain and decides from a
 * key text whether its key shift may stay on; makeTransposeChain() builds one from the octave and
 * semitone shifts of a table row. Both are given an output chain with leftover values, to show
 * that these do not survive.
 */
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/rhythm/GrooveSettings.h"
#include "analysis/transform/TransformChain.h"
#include "library/database/CorvaneDatabase.h"

#include <gtest/gtest.h>

namespace browser_heuristics_test
{
TEST (BrowserHeuristics, SplitPartKeyShiftFollowsThePartsKey)
{
    struct Case
    {
        const char* name;
        bool enabled;
        int algorithm;
        const char* foreignMode;
        const char* scaleMode;
        const char* keyText;
        bool forceOff;
        bool expectEnabled;
        bool expectKnown;
        int expectRoot;   // the chain starts with source root 5
    };
    // A readable key text replaces the source root: "A minor (relative)" gives 9 and "Bb" 10,
    // while "C dorian" leaves the old 5. Without a known key the shift stays on only if the mode
    // that counts, foreignMode for algorithm 1 and scaleMode for algorithm 0, works without one,
    // as "filter" does and "keep" does not. Forcing off clears enabled and known but still stores
    // the root.
    const Case cases[] = {
        { "known key keeps a transposition", true, 0, "keep", "keep", "A minor (relative)", false, true, true, 9 },
        { "unknown key stops a transposition", true, 0, "keep", "keep", "C dorian", false, false, false, 5 },
        { "quantise filter needs no key", true, 1, "filter", "keep", "", false, true, false, 5 },
        { "quantise constrain needs no key", true, 1, "constrain", "keep", "?", false, true, false, 5 },
        { "quantise keep needs a key", true, 1, "keep", "keep", "", false, false, false, 5 },
        { "a foreign mode matters only when quantising", true, 0, "filter", "keep", "", false, false, false, 5 },
        { "transpose-scale filter needs no key", true, 0, "keep", "filter", "", false, true, false, 5 },
        { "off stays off", false, 0, "keep", "keep", "Bb", false, false, true, 10 },
        { "forced off clears the known key", true, 0, "keep", "keep", "Bb", true, false, false, 10 },
    };
    for (const auto& c : cases)
    {
        TransformChain chain;
        chain.semitones = 14;
        chain.keyShift.enabled = c.enabled;
        chain.keyShift.algorithm = c.algorithm;
        chain.keyShift.sourceRoot = 5;
        // Set to true so that an unreadable key has to clear it.
        chain.keyShift.sourceKeyKnown = true;
        chain.keyShift.foreignNotesMode = c.foreignMode;
        chain.keyShift.transposeScaleMode = c.scaleMode;
        // One map entry makes the move visible: it must turn up in out and be gone from chain.
        chain.drumMap.lookup[36] = { 38 };

        TransformChain out;
        out.semitones = 3;
        applySourceKeyToKeyShift (out, chain, c.keyText, c.forceOff);

        EXPECT_EQ (out.semitones, 0) << c.name;
        EXPECT_EQ (out.keyShift.enabled, c.expectEnabled) << c.name;
        EXPECT_EQ (out.keyShift.sourceKeyKnown, c.expectKnown) << c.name;
        EXPECT_EQ (out.keyShift.sourceRoot, c.expectRoot) << c.name;
        EXPECT_EQ (out.keyShift.foreignNotesMode, c.foreignMode) << c.name;
        EXPECT_EQ (out.drumMap.lookup.size(), 1u) << c.name;
        // The part's chain was moved, not copied.
        EXPECT_TRUE (chain.keyShift.foreignNotesMode.isEmpty()) << c.name;
        EXPECT_TRUE (chain.drumMap.lookup.empty()) << c.name;
    }
}

TEST (BrowserHeuristics, KeyShiftTargetSummary)
{
    KeyShiftSettings s;
    s.enabled = true;
    s.algorithm = "quantize";
    s.foreignNotesMode = "constrain";
    s.targetRoot = 2;
    s.scaleType = "minor";
    EXPECT_EQ (describeKeyShiftTarget (s, false), "D min");
    EXPECT_EQ (describeKeyShiftTarget (s, true), "Dmin");
    s.targetRoot = 6;
    s.scaleType = "phryg_dom";
    EXPECT_EQ (describeKeyShiftTarget (s, false), "F# phr.dom");
    // 14 is clamped to 11, B; wrapping around would give 2, D. An unknown scale adds no text.
    s.targetRoot = 14;
    s.scaleType = "no_such_scale";
    EXPECT_EQ (describeKeyShiftTarget (s, false), "B");
    s.scaleType = "minor";
    s.algorithm = "transpose"; // transposing reads the transpose-scale mode, "keep" by default
    EXPECT_EQ (activeScaleMode (s), "keep");
    // With "keep" active the scale name is left out, although "minor" is a known scale.
    EXPECT_EQ (describeKeyShiftTarget (s, false), "B");
    s.enabled = false;
    EXPECT_EQ (describeKeyShiftTarget (s, false), "");
}

TEST (BrowserHeuristics, GrooveSummaryAndUiScale)
{
    UiLanguage::installTranslations ("en");
    GrooveSettings g;
    EXPECT_EQ (describeGrooveSummary (g), "");
    g.enabled = true;
    g.swing = 55;
    EXPECT_EQ (describeGrooveSummary (g), "Swing 55%");
    g.swing = 0;
    // Grid 9 is outside the list and falls back to "1/16".
    const std::pair<int, const char*> grids[] = { { 0, "1/8" }, { 1, "1/16" }, { 2, "1/8T" }, { 3, "1/32" }, { 4, "1/16T" }, { 9, "1/16" } };
    for (const auto& [grid, name] : grids)
    {
        g.base = grid;
        EXPECT_EQ (describeGrooveSummary (g), name) << grid;
    }

    // Values beyond the ends land on the end steps: 0.1 gives 1 as 0.875 does, and 5.0 gives 6.
    const std::pair<float, int> scales[] = { { 1.125f, 2 }, { 5.0f, 6 }, { 0.875f, 1 }, { 0.1f, 1 }, { 1.3f, 3 }, { 1.74f, 5 } };
    for (const auto& [scale, step] : scales)
        EXPECT_EQ (snapUiScale (scale), step) << scale;
}

TEST (BrowserHeuristics, TransposeChainFromTheTableRowsShiftsAndExtraOctaves)
{
    FileTableModel model;
    const auto rowOf = [] (juce::int64 id, int octave, int semitone) {
        CorvaneDatabase::BrowseRow row;
        row.id = id;
        row.octaveOffset = octave;
        row.semitoneOffset = semitone;
        return row;
    };
    model.loadedRows = { rowOf (1, 1, 2), rowOf (2, 9, -30), rowOf (3, -4, 11) };
    model.totalRows = 3;

    struct Case
    {
        juce::int64 id;
        int extraOctaves, semitones;
    };
    // Row shifts and extra octaves are clamped one by one, their sum is not: for id 1, extra 7
    // becomes 4, and (1 + 4) * 12 + 2 = 62. Id 2 ends up with 4 octaves and -11, so 48 - 11 = 37;
    // with extra -9 cut to -4 the octaves cancel and -11 remains.
    const Case cases[] = {
        { 1, 0, 14 },   { 1, -1, 2 },   { 1, 7, 62 },     // extra octaves clamped to 4
        { 2, 0, 37 },   { 2, -9, -11 }, // the row's shifts clamped to 4 and -11
        { 3, 0, -37 },  { 99, 2, 24 },  // a file without a row has no shift
    };
    for (const auto& c : cases)
    {
        TransformChain out;
        out.semitones = 100;
        out.keyShift.enabled = true;
        makeTransposeChain (out, model, c.id, c.extraOctaves);
        EXPECT_EQ (out.semitones, c.semitones) << c.id << " " << c.extraOctaves;
        EXPECT_FALSE (out.keyShift.enabled);
    }
}
} // namespace browser_heuristics_test
