/*
 * Loads one MIDI file and derives the report, the note overview and the chord spans from that
 * single read, in that order. The closing flag is watched inside the load through a small stop
 * adapter and again after each stage, and a raised flag turns the whole result into nullopt. The
 * key functions build on each other: the similar-files key extends the analysis key, so a new
 * modification time changes both.
 */
#include "ui/analysis/tab/job/FileAnalysisJob.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/read/RobustMidiLoader.h"
#include "platform/files/FileStamps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lets the panel's teardown stop a long parse between reads.
class ClosingStop final : public MidiLoadStop
{
public:
    // Keeps a reference, not a copy, so the flag must outlive this object.
    explicit ClosingStop (const std::atomic<bool>& flag) : closing (flag) {}
    bool stopRequested() noexcept override { return closing.load(); }

private:
    const std::atomic<bool>& closing;
};

juce::String analysisFlag (bool value)
{
    return value ? "1" : "0";
}
} // namespace

std::optional<FileAnalysisOutcome> FileAnalysisJob::run (const juce::File& file, const std::atomic<bool>& closing)
{
    FileAnalysisOutcome out;
    MidiAlgorithms::ChordFitData chordData;

    juce::MidiFile midiFile;
    ClosingStop stop (closing);
    const auto loaded = loadMidiFileWithRecovery (file, midiFile, true, &stop);
    if (loaded.stopped || closing.load())
        return std::nullopt;
    // A file that exists but failed to load leaves this false, so the two failures stay
    // distinguishable.
    out.missing = ! loaded.ok && ! file.existsAsFile();
    if (loaded.ok)
    {
        // Each stage of a big file takes long: a closing panel is let go
        // between them rather than after all.
        out.report = buildFileAnalysisResult (midiFile, file);
        if (closing.load())
            return std::nullopt;
        out.pattern = noteOverviewFromLoadedFile (midiFile, file);
        if (closing.load())
            return std::nullopt;
        chordData = MidiAlgorithms::ChordFitData::fromMidiFile (midiFile, file);
        if (closing.load())
            return std::nullopt;
    }

    // Testing tpq first keeps the divisions below from dividing by zero, and the casts keep
    // fractions. With 480 ticks per quarter, a bar of 1440 ticks gives 3.0 beats; without usable
    // data the bar counts as 4.0.
    const int tpq = chordData.ticksPerQuarter;
    const double lengthBeats = tpq > 0 ? (double) chordData.totalTicks / tpq : 0.0;
    out.barBeats = tpq > 0 && chordData.ticksPerBar > 0 ? (double) chordData.ticksPerBar / tpq : 4.0;
    // The longer of the two lengths is passed on, so the spans are not bounded short of the drawn
    // notes.
    out.chords = MidiAlgorithms::chordSpans (chordData, std::max (lengthBeats, out.pattern.lengthBeats));
    return out;
}

juce::String FileAnalysisJob::analysisKey (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    // A negative time becomes 0, so the key then reads "path|0".
    return path + "|" + juce::String (std::max<juce::int64> (0, corvane::platform::fileModificationTimeMs (path)));
}

juce::String FileAnalysisJob::similarKey (const juce::String& path, int mode, int strictness)
{
    return analysisKey (path) + "|m" + juce::String (mode) + "|d" + juce::String (strictness);
}

juce::String FileAnalysisJob::logLine (const FileAnalysisResult& r)
{
    // Velocity prints as lowest/average/highest with the average rounded: 40, 71.6 and 110 give
    // "vel=40/72/110".
    return "[Analysis] valid=" + analysisFlag (r.valid) + " notes=" + juce::String (r.noteCount)
           + " ppq=" + juce::String (r.ticksPerQuarter) + " smf=" + juce::String (r.smfFormat)
           + " tempi=" + juce::String ((int) r.tempoChanges.size()) + " bars=" + juce::String (r.bars, 1)
           + " vel=" + juce::String (r.minVelocity) + "/" + juce::String (juce::roundToInt (r.averageVelocity)) + "/"
           + juce::String (r.maxVelocity) + " poly=" + juce::String (r.polyphony, 2)
           + " harm=" + analysisFlag (r.hasHarmony) + " scale=" + r.scaleName + juce::String (r.scaleRoot)
           + " style=" + r.style + " prog=" + r.progression.joinIntoString ("-")
           + " known=" + (r.knownProgression.isEmpty() ? juce::String ("-") : r.knownProgression)
           + " groove=" + analysisFlag (r.hasGroove) + " gbars=" + juce::String (r.grooveBars, 1)
           + " swing=" + juce::String (r.swingPercent) + " tight=" + juce::String (r.tightness, 2)
           + " loop=" + analysisFlag (r.loops);
}
