#include "analysis/report/FileAnalysisReport.h"

#include "analysis/harmony/ChordDetection.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TempoMap.h"
#include "analysis/read/TrackFlattening.h"
#include "analysis/report/ChordProgression.h"
#include "analysis/report/HookScore.h"
#include "analysis/rhythm/GrooveExtraction.h"
#include "analysis/roles/TrackNoteStats.h"
#include "analysis/roles/TrackRoles.h"
#include "foundation/music/KnownProgressionTable.h"
#include "platform/LocaleIndependentText.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <optional>

namespace detail
{
namespace
{
using corvane::midimeta::TimeSignature;

/** Resolution of the groove profile, as every groove template has. */
constexpr int grooveTicksPerQuarter = 480;

const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

int positiveModulo (int value, int divisor) noexcept { return ((value % divisor) + divisor) % divisor; }

/** Where a chord's root lies in the scale: the position of its step (0 for
    the tonic) and "" when the scale holds it, or the step it is a semitone
    off with "b" or "#" ("bVII" in major, "#VII" in natural minor). Of the two
    spellings of a root between two steps, the one nearer the major scale's
    own step wins ("bIII" in major, "#III" in minor), and on a tie the flat,
    except over the fifth: the tritone reads "#IV". Nothing when neither
    neighbour is a step (a scale with gaps wider than a tone). */
struct ScaleStep
{
    int position = 0;
    juce::String accidental;
};

std::optional<ScaleStep> scaleStepOf (int degree, const std::vector<int>& intervals)
{
    static constexpr int majorSteps[] = { 0, 2, 4, 5, 7, 9, 11 };
    const auto positionOf = [&intervals] (int d) -> int
    {
        const auto at = std::find (intervals.begin(), intervals.end(), positiveModulo (d, 12));
        return at == intervals.end() ? -1 : (int) (at - intervals.begin());
    };

    if (const auto exact = positionOf (degree); exact >= 0)
        return ScaleStep { exact, {} };

    // How far a spelling lies from the major scale's step of that position,
    // the wrap past the octave folded in.
    const auto distanceFromMajor = [] (int spelled, int position)
    {
        const auto off = positiveModulo (spelled - majorSteps[std::min (position, 6)] + 6, 12) - 6;
        return std::abs (off);
    };

    const auto below = positionOf (degree - 1), above = positionOf (degree + 1);
    std::optional<ScaleStep> sharp, flat;
    if (below >= 0)
        sharp = ScaleStep { below, "#" };
    if (above >= 0)
        flat = ScaleStep { above, "b" };
    if (! sharp || ! flat)
        return sharp ? sharp : flat;

    const auto sharpDistance = distanceFromMajor (degree, sharp->position);
    const auto flatDistance = distanceFromMajor (degree, flat->position);
    if (sharpDistance != flatDistance)
        return sharpDistance < flatDistance ? sharp : flat;
    return flat->position == 4 ? sharp : flat;
}

std::int32_t smfFormatOf (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::uint8 header[10] {};
    if (in.openedOk() && in.read (header, (int) sizeof header) == (int) sizeof header)
        return header[8] * 256 + header[9];
    return 1;
}

TimeSignature firstTimeSignature (const juce::MidiFile& m)
{
    for (int t = 0; t < m.getNumTracks(); ++t)
        for (auto* holder : *m.getTrack (t))
            if (TimeSignature ts; corvane::midimeta::readTimeSignature (holder->message, ts))
                return ts;
    return {};
}

/** Bar numbers all count in bars of the file's first time signature. */
struct BarRuler
{
    double ticksPerBar = 0.0; // 0: everything is bar 1

    std::int32_t barOf (double tick) const
    {
        if (! (ticksPerBar > 0.0))
            return 1;
        const auto bar = std::floor (tick / ticksPerBar) + 1.0;
        return (std::int32_t) std::clamp (bar, (double) INT_MIN, (double) INT_MAX);
    }
};

/** Texts, lyrics and cue points: eight entries, then one "…" for the rest. */
void addCapped (juce::StringArray& list, const juce::String& text)
{
    if (list.size() < 8)
        list.add (text);
    else if (list.size() == 8)
        list.add (juce::String::charToString ((juce::juce_wchar) 0x2026));
}

void readEvents (const juce::MidiFile& m, const BarRuler& ruler, FileAnalysisResult& r)
{
    std::array<int, 16> firstProgram;
    firstProgram.fill (-1);

    for (int t = 0; t < m.getNumTracks(); ++t)
    {
        r.trackNames.add ({});
        bool named = false;

        for (auto* holder : *m.getTrack (t))
        {
            const auto& e = holder->message;
            const auto tick = e.getTimeStamp();

            if (TimeSignature ts; corvane::midimeta::readTimeSignature (e, ts))
                r.timeSignatureChanges.push_back ({ ruler.barOf (tick), ts.numerator, ts.denominator });
            else if (const auto seconds = corvane::midimeta::tempoSecondsPerQuarter (e); seconds > 0.0)
                r.tempoChanges.push_back ({ ruler.barOf (tick), 60.0 / seconds });

            // A data byte above 127 is no note number (the file is damaged),
            // as every other reader of notes takes it.
            if (e.isNoteOn() && e.getNoteNumber() <= 127)
            {
                if (e.getChannel() != 10)
                    ++r.pitchClassCounts[(size_t) (e.getNoteNumber() % 12)];
                r.lowestNote = std::min (r.lowestNote, e.getNoteNumber());
                r.highestNote = std::max (r.highestNote, e.getNoteNumber());
            }
            else if (e.isController())
            {
                switch (e.getControllerNumber())
                {
                    case 1: r.hasModulation = true; ++r.modulationCount; break;
                    case 11: r.hasExpression = true; ++r.expressionCount; break;
                    case 64: r.hasSustain = true; ++r.sustainCount; break;
                    default: break;
                }
            }
            else if (e.isPitchWheel())
            {
                r.hasPitchBend = true;
                ++r.pitchBendCount;
            }
            else if (e.isProgramChange())
            {
                auto& first = firstProgram[(size_t) e.getChannel() - 1];
                if (first < 0)
                    first = e.getProgramChangeNumber();
            }

            const auto type = e.getMetaEventType();
            if (type < 0)
                continue;

            const auto text = type >= 1 && type <= 15 ? stringFromBytesUtf8OrLatin1 (e) : juce::String();
            if (type == 3 && ! named)
            {
                r.trackNames.set (t, text);
                named = true;
            }
            else if (type == 1)
                addCapped (r.texts, text);
            else if (type == 5)
                addCapped (r.lyrics, text);
            else if (type == 7)
                addCapped (r.cuePoints, text);
            else if (type == 2 && r.copyright.isEmpty())
                r.copyright = text;
            else if (type == 4)
                r.instrumentNames.add (text);
            else if (type == 6)
                r.markers.add (text);
            else if (corvane::midimeta::KeySignature key; r.keySignature.isEmpty() && corvane::midimeta::readKeySignature (e, key)
                                                          && key.sharpsOrFlats >= -7 && key.sharpsOrFlats <= 7)
                r.keySignature = keySignatureText (key.sharpsOrFlats, ! key.minor);
        }
    }

    for (int channel = 1; channel <= 16; ++channel)
        if (firstProgram[(size_t) channel - 1] >= 0)
            r.programs.push_back ({ channel, firstProgram[(size_t) channel - 1] });
}

void describeHarmony (const juce::MidiFile& m, const BarRuler& ruler, FileAnalysisResult& r)
{
    std::vector<NoteEvent> melodic;
    for (auto& n : MidiAlgorithms::notesFromMidiFile (m))
        if (n.channel != 9)
            melodic.push_back (n);
    if (melodic.empty())
        return;

    const auto scale = MidiAlgorithms::deriveMelodyScale (melodic);
    const auto chords = MidiAlgorithms::detectChordsFromNotes (melodic, r.ticksPerQuarter);

    r.style = chordStyleLabel (chords);
    r.scaleRoot = positiveModulo (scale.root, 12);
    r.scaleName = scale.name;

    // Half a bar of the first metre (of 4/4 when it has none that counts):
    // a part changes chords at most that often for the progression to list.
    const auto ticksPerSlot = ruler.ticksPerBar > 0.0 ? ruler.ticksPerBar / 2.0 : r.ticksPerQuarter * 2.0;
    r.progression = progressionOfChords (chords, scale, (std::int64_t) std::llround (std::min (ticksPerSlot, 1.0e15)));

    for (auto& n : melodic)
    {
        const auto pc = positiveModulo (n.note, 12);
        const auto degree = positiveModulo (pc - r.scaleRoot, 12);
        if (std::find (scale.intervals.begin(), scale.intervals.end(), degree) == scale.intervals.end())
            r.foreignPitchClasses[(size_t) pc] = true;
    }

    r.knownProgression = matchKnownProgression (r.progression, r.style, scale);
    r.hasHarmony = ! chords.empty();

    std::stable_sort (melodic.begin(), melodic.end(), [] (const NoteEvent& a, const NoteEvent& b)
                      { return a.startTick != b.startTick ? a.startTick < b.startTick : a.note < b.note; });
    r.melodicNotes = std::move (melodic);
}

void describeStatistics (const juce::MidiFile& m, double tempoBpm, FileAnalysisResult& r)
{
    auto inSeconds = m;
    corvane::convertTicksToSeconds (inSeconds);

    double durationBeats = 0.0, voiceSeconds = 0.0, soundingSeconds = 0.0, silenceSeconds = 0.0, longestSpan = 0.0;
    double restSeconds = 0.0, playedSpan = 0.0, endTick = 0.0;
    std::vector<std::int32_t> velocities;

    for (int t = 0; t < inSeconds.getNumTracks(); ++t)
    {
        const auto& track = *inSeconds.getTrack (t);
        if (track.getNumEvents() == 0)
            continue;
        endTick = std::max (endTick, m.getTrack (t)->getEndTime());

        const auto stats = computeTrackStats (track, tempoBpm);
        r.noteCount += stats.noteCount;
        durationBeats += stats.durationSumBeats;
        voiceSeconds += stats.voiceSeconds;
        soundingSeconds += stats.soundingSeconds;
        silenceSeconds += stats.silenceSeconds;
        longestSpan = std::max (longestSpan, stats.spanSeconds);
        // Rests: the time inside a track's span (first note to last event)
        // in which it sounds nothing. All that sounds lies inside the span,
        // so the share is at most 1; the silence summed above also counts
        // gaps before a track's first note and the gaps of tracks without notes.
        if (stats.spanSeconds > 0.0)
        {
            restSeconds += std::max (0.0, stats.spanSeconds - stats.soundingSeconds);
            playedSpan += stats.spanSeconds;
        }
        velocities.insert (velocities.end(), stats.velocities.begin(), stats.velocities.end());
        r.lengthSeconds = std::max (r.lengthSeconds, track.getEndTime());
    }

    if (! velocities.empty())
    {
        const auto [lowest, highest] = std::minmax_element (velocities.begin(), velocities.end());
        r.minVelocity = *lowest;
        r.maxVelocity = *highest;

        double sum = 0.0;
        for (auto v : velocities)
        {
            sum += v;
            ++r.velocityHistogram[(size_t) std::clamp ((16 * v - 16) / 127, 0, 15)];
        }
        r.averageVelocity = sum / (double) velocities.size();
    }

    r.polyphony = soundingSeconds > 0.0 ? voiceSeconds / soundingSeconds : 0.0;
    r.averageNoteBeats = r.noteCount >= 1 ? durationBeats / r.noteCount : 0.0;
    r.restShare = playedSpan > 0.0 ? restSeconds / playedSpan : 0.0;
    r.summedRestRatio = longestSpan > 0.0 ? silenceSeconds / longestSpan : 0.0;

    // The same length the seconds measure, in the file's own beats: a tempo
    // that changes moves no bar line. Only a file in SMPTE time, which has no
    // beats, is measured by its seconds at its first tempo.
    if (r.ticksPerQuarter > 0)
    {
        r.bars = barsAlongMetres (m, endTick);
    }
    else
    {
        const auto meter = r.timeSignatureChanges.empty() ? MeterChange {} : r.timeSignatureChanges.front();
        if (meter.numerator >= 1 && meter.denominator >= 1)
            r.bars = tempoBpm * r.lengthSeconds / 60.0 / (meter.numerator * 4.0 / meter.denominator);
    }
    r.notesPerBar = r.bars > 0.0 ? r.noteCount / r.bars : 0.0;
}

void describeGroove (const juce::MidiFile& m, const juce::File& file, FileAnalysisResult& r)
{
    // The stack's merged form of the file, brought to the resolution of
    // groove templates as the stack's own loaders do.
    int fileTicksPerQuarter = 0;
    auto sequence = flattenTracks (m, FlattenMode::withProgramsAndBanks, fileTicksPerQuarter, file.getFileName());
    if (sequence.getNumEvents() == 0 || fileTicksPerQuarter <= 0)
        return;

    if (fileTicksPerQuarter != grooveTicksPerQuarter)
        for (auto* holder : sequence)
            holder->message.setTimeStamp (holder->message.getTimeStamp() * grooveTicksPerQuarter / fileTicksPerQuarter);
    const auto w = grooveTicksPerQuarter;

    const auto ts = firstTimeSignature (m);
    auto beats = ts.numerator * 4.0 / ts.denominator;
    if (! (std::isfinite (beats) && beats > 0.0))
        beats = 4.0;
    const auto k = std::max (1, (int) std::round (beats));

    auto profile = extractGrooveFromSequence (sequence, 1, w, k);
    if (profile.lengthSteps <= 0 || profile.steps.empty())
        return;

    r.hasGroove = true;
    r.grooveBars = profile.lengthSteps / (k * 4.0);

    const auto sixteenth = w * 0.25;
    int used = 0, usedOdd = 0;
    double absoluteOffsets = 0.0, oddOffsets = 0.0;
    for (size_t i = 0; i < profile.steps.size(); ++i)
    {
        const auto& step = profile.steps[i];
        if (step.velocity == 1.0f && step.offset == 0.0)
            continue;
        ++used;
        absoluteOffsets += std::abs (step.offset);
        if (i % 2 == 1)
        {
            ++usedOdd;
            oddOffsets += step.offset;
        }
    }

    r.tightness = used > 0 ? absoluteOffsets / used / sixteenth : 0.0;

    // An off-beat sixteenth a third of a sixteenth late is full swing.
    const auto swing = usedOdd > 0 ? oddOffsets / usedOdd / (sixteenth / 3.0) * 100.0 : 0.0;
    r.swingPercent = std::clamp (swing, 0.0, 100.0);

    double lastNoteEnd = 0.0;
    for (auto* holder : sequence)
        if (holder->message.isNoteOff (true))
            lastNoteEnd = std::max (lastNoteEnd, holder->message.getTimeStamp());

    const double barTicks = (double) k * w;
    if (barTicks > 0.0 && lastNoteEnd > 0.0)
        r.loops = std::abs (lastNoteEnd - std::round (lastNoteEnd / barTicks) * barTicks) <= sixteenth * 0.5;

    r.groove = std::move (profile);
}

/** Drops trailing characters up to the numeral, so that "Imaj7", "I7" and
    "I" compare equal, as do "ii7b5" and "ii". */
juce::String reducedNumeral (juce::String text)
{
    const auto endsInNumeral = [] (const juce::String& s)
    {
        const auto c = s.getLastCharacter();
        return c == 'I' || c == 'V' || c == 'X' || c == 'i' || c == 'v' || c == 'x' || c == '+' || c == 0x00b0;
    };
    while (text.isNotEmpty() && ! endsInNumeral (text))
        text = text.dropLastCharacters (1);
    return corvane::platform::LocaleIndependentText::toLowerCase (text);
}
} // namespace
} // namespace detail

FileAnalysisResult analyzeFileForReport (const juce::File& file)
{
    juce::MidiFile midiFile;
    if (! loadMidiFileWithRecovery (file, midiFile, true).ok)
        return {};
    return buildFileAnalysisResult (midiFile, file);
}

FileAnalysisResult buildFileAnalysisResult (const juce::MidiFile& midiFile, const juce::File& file)
{
    using namespace detail;

    FileAnalysisResult r;
    r.smfFormat = smfFormatOf (file);
    r.ticksPerQuarter = std::max (0, (int) midiFile.getTimeFormat());

    const auto ts = firstTimeSignature (midiFile);
    const auto beatsPerBar = ts.numerator >= 1 && ts.denominator >= 1 ? ts.numerator * 4.0 / ts.denominator : 0.0;
    const BarRuler ruler { r.ticksPerQuarter >= 1 && beatsPerBar > 0.0 ? r.ticksPerQuarter * beatsPerBar : 0.0 };

    readEvents (midiFile, ruler, r);

    const auto tempoBpm = firstTrackTempo (midiFile);
    if (r.ticksPerQuarter > 0)
        describeHarmony (midiFile, ruler, r);

    describeStatistics (midiFile, tempoBpm, r);
    describeGroove (midiFile, file, r);

    r.loaded = true;
    r.valid = r.noteCount > 0;
    return r;
}

juce::String romanNumeralForChord (const MidiAlgorithms::DetectedChord& chord, const MidiAlgorithms::MelodyScale& scale)
{
    using corvane::platform::LocaleIndependentText;
    static const char* const numerals[] = { "I", "II", "III", "IV", "V", "VI", "VII" };

    const auto degree = detail::positiveModulo (chord.root - scale.root, 12);
    const auto step = detail::scaleStepOf (degree, scale.intervals);
    if (! step.has_value())
        return detail::noteNames[detail::positiveModulo (chord.root, 12)];

    const juce::String numeral = numerals[std::min (step->position, 6)];
    const auto quality = LocaleIndependentText::toLowerCase (chord.quality);

    juce::String text;
    if (quality.contains ("dim") || quality.contains ("b5"))
        text = LocaleIndependentText::toLowerCase (numeral) + juce::String::charToString ((juce::juce_wchar) 0x00b0);
    else if (quality.startsWith ("min") || chord.quality == "Minor")
        text = LocaleIndependentText::toLowerCase (numeral);
    else if (quality.contains ("aug"))
        text = numeral + "+";
    else if (quality.contains ("unknown"))
        text = numeral + "?";   // its case would claim a major chord
    else
        text = numeral;
    return step->accidental + text;
}

juce::String matchKnownProgression (const juce::StringArray& progression, const juce::String& style,
                                    const MidiAlgorithms::MelodyScale& scale)
{
    if (progression.isEmpty())
        return {};

    const auto& table = corvane::MusicTables::knownProgressionTable();
    auto entry = table.find (style);
    if (entry == table.end())
        entry = table.find ("pop");
    if (entry == table.end())
        return {};

    const auto& patterns = scale.name == "Major" ? entry->second.major : entry->second.minor;
    for (auto& pattern : patterns)
    {
        if (progression.size() < pattern.size())
            continue;

        bool matches = true;
        for (int i = 0; i < pattern.size() && matches; ++i)
            matches = detail::reducedNumeral (pattern[i]) == detail::reducedNumeral (progression[i]);

        if (matches)
            return entry->first + " " + pattern.joinIntoString ("-");
    }
    return {};
}

juce::String keySignatureText (int sharpsOrFlats, bool major)
{
    if (sharpsOrFlats < -7 || sharpsOrFlats > 7)
        return {};

    static const char* const majorKeys[] = { "C", "G", "D", "A", "E", "B", "F#", "C#", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb" };
    static const char* const minorKeys[] = { "A", "E", "B", "F#", "C#", "G#", "D#", "A#", "D", "G", "C", "F", "Bb", "Eb", "Ab" };

    const auto index = sharpsOrFlats >= 0 ? sharpsOrFlats : 7 - sharpsOrFlats;
    juce::String text = major ? majorKeys[index] : minorKeys[index];
    text << (major ? " maj" : " min");
    if (sharpsOrFlats > 0)
        text << " (" << sharpsOrFlats << "#)";
    else if (sharpsOrFlats < 0)
        text << " (" << -sharpsOrFlats << "b)";
    return text;
}
