#pragma once

// The analysis behind the Hooks tool: what one search reads from a file and
// what it finds there, as pure functions the panel's worker runs.
//
// A search takes the file's notes (HookSourceData, made once per version of
// the file and then shared read-only) and the four knob values, and finds
//   - up to four motifs: note patterns that repeat, each with its Hook Score,
//     found channel by channel with findMotifs on the top note of each onset
//     and ranked by how much of the channel their repeats cover;
//   - one Hidden Gem: the best-scoring phrase of 4 to 8 top notes that no
//     chosen motif touches;
//   - one loop suggestion: the opening bars when the file's 4 (else 2) equal
//     sections repeat them (pitch classes on a sixteenth grid, at least 80 %
//     alike).
// The motif search looks at the first 8000 notes only; the gem and the loop
// use all of them.
//
// runHookExtraction is the whole job. It looks at its cancel flag before the
// file is read, while it is read, between the channels' motif passes and
// before the gem and the loop, and gives up (no result) once the flag is
// raised: the panel's destructor waits only a bounded time for it. A single
// motif pass cannot be interrupted. Any thread; nothing here touches a
// component.
//
//     HookExtractionRequest request { path, cachedSource, settings };
//     if (auto result = runHookExtraction (request, cancel)) post it;

#include "algorithms/MotifExtractorAlgorithm.h"
#include "analysis/read/NoteList.h"
#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The four knob values: lengths in notes, the rhythm grid's choice and how
    often a motif must repeat. */
struct HookSearchSettings
{
    int minLength = 3;      // 2..6
    int maxLength = 8;      // 6..12
    int tolerance = 2;      // 0 exact, 1 1/32, 2 1/16, 3 1/8
    int minFrequency = 2;   // 2..4
};

/** One analysed file. Made by the job, then shared read-only. */
struct HookSourceData
{
    std::vector<NoteEvent> notes;   // every note of the file, by start tick, then pitch
    std::int32_t ticksPerQuarter = 0;
    double beatsPerBar = 4.0;
    double tempoBpm = 120.0;
    bool valid = false;             // the file could be read
    bool hasKey = false;
    std::int32_t keyRoot = 0;       // pitch class
    bool keyIsMinor = false;

    double ticksPerBar() const noexcept { return ticksPerQuarter * beatsPerBar; }
};

using HookSourcePtr = std::shared_ptr<const HookSourceData>;

/** What one search found; indices are into the source's notes. */
struct HookExtractionResult
{
    HookSourcePtr source;
    std::vector<Motif> motifs;            // at most 4, in card order
    std::vector<std::int32_t> motifScores;
    std::vector<std::int32_t> gemNotes;
    std::int32_t gemStartTick = 0;
    std::int32_t gemScore = -1;
    bool hasGem = false;
    std::int32_t loopBars = 0;            // bars per section
    std::int32_t loopRepeats = 0;         // 4 or 2 sections
    std::int32_t loopLengthTicks = 0;
    std::int32_t loopPercent = 0;         // the least alike section, in percent
    double loopFraction = 0.0;            // of the whole file; set when the result is shown
    bool hasLoop = false;
};

/** The motif search's input for the settings: lengths counted in intervals,
    repeats ranked by what they cover, top notes only, eight per channel. The
    rhythm grid needs the file's resolution: see withResolution. */
MotifSearchOptions makeHookSearchOptions (const HookSearchSettings& settings);

/** The grid in ticks of a tolerance choice: 0 (exact), ppq / 8, ppq / 4,
    ppq / 2; 0 for any other choice. */
int gridStepTicks (int tolerance, int ticksPerQuarter);

/** The options with the file's resolution and the tolerance's grid. */
MotifSearchOptions withResolution (MotifSearchOptions options, int tolerance, int ticksPerQuarter);

/** The most notes the motif search looks at. */
inline constexpr int maxMotifSearchNotes = 8000;

/** The motifs of every channel (0 first) of the first 8000 notes, each with
    its share of the channel's onsets in `ratiosOut`, occurrences mapped to
    indices of `notes`. Logs the large-file line when notes were left out.
    Stops between channels when `cancel` is raised (then returns nothing). */
std::vector<Motif> searchHookMotifs (const std::vector<NoteEvent>& notes, const MotifSearchOptions& options,
                                     std::vector<double>& ratiosOut, const std::atomic<bool>* cancel = nullptr);

/** 0 for 0, 1 for 1-2, 2 for 3-5, 3 beyond; with the interval's sign. */
int intervalClass (int semitones);

/** Same shape (interval and gap counts), every gap within
    max(ppq / 16, quantize) ticks and at least 80 % of the intervals in the
    same class. */
bool isSimilarMotif (const Motif& a, const Motif& b, int ticksPerQuarter, int quantizeTicks);

/** lround (100 x the Hook Score total) of a phrase. */
int hookScorePercent (const std::vector<std::int32_t>& intervals, const std::vector<std::int32_t>& gaps,
                      int occurrences, const std::vector<std::int32_t>& pitches, const HookSourceData& source);

/** The card motifs: scored, ranked by ratio, then score (search order on
    ties), skipping one similar to a chosen motif or half covered by their
    notes; at most four. Fills the result's motifs and motifScores. */
void chooseHookMotifs (const HookSourceData& source, const std::vector<Motif>& found,
                       const std::vector<double>& ratios, int quantizeTicks, HookExtractionResult& result);

/** The Hidden Gem among the phrases of the top notes that avoid the chosen
    motifs' notes. */
void findHiddenGem (const HookSourceData& source, HookExtractionResult& result);

/** The loop suggestion: 4, then 2 sections. */
void findLoopSuggestion (const HookSourceData& source, HookExtractionResult& result);

/** The notes as a picture: beats at `ticksPerQuarter`, at least one tick
    long, pitch and velocity kept to 0..127, the channel as the note's track;
    the empty pattern without notes or resolution. */
NotePattern buildHookNotePattern (const std::vector<NoteEvent>& notes, int ticksPerQuarter, double beatsPerBar);

/** The notes that start before `limitTick`, cut to end there (at least one
    tick long). */
std::vector<NoteEvent> notesBeforeTick (const HookSourceData& source, int limitTick);

/** Reads the file (the robust loader; `cancel` may stop the read): its notes
    of every channel, resolution, first metre and tempo and the melody key the
    file report derives. valid false when it cannot be read. */
HookSourceData readHookSource (const juce::File& file, const std::atomic<bool>* cancel = nullptr);

struct HookExtractionRequest
{
    juce::String path;
    HookSourcePtr cachedSource;           // reused when the same file version was read before
    HookSearchSettings settings;
    /** Reads the file; empty: readHookSource. Tests hold a job here. */
    std::function<HookSourceData (const juce::File&, const std::atomic<bool>&)> readSource;
};

/** The whole search. Nothing once `cancel` is raised. */
std::optional<HookExtractionResult> runHookExtraction (const HookExtractionRequest& request,
                                                       const std::atomic<bool>& cancel);
