#include "analysis/harmony/KeyDetection.h"

#include "analysis/harmony/KeyNameParsing.h"
#include "analysis/harmony/KeyNames.h"
#include "analysis/harmony/KeyRootParsing.h"
#include "analysis/read/AsciiText.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/roles/TrackNoteStats.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
const char* const pitchClassNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Key-signature names by count of sharps (index 0..7) or flats (index 1..7).
const char* const sharpMajorKeys[8] = { "C", "G", "D", "A", "E", "B", "F#", "C#" };
const char* const sharpMinorKeys[8] = { "A", "E", "B", "F#", "C#", "G#", "D#", "A#" };
const char* const flatMajorKeys[8] = { "C", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb" };
const char* const flatMinorKeys[8] = { "A", "D", "G", "C", "F", "Bb", "Eb", "Ab" };

constexpr double lowestScore = -1.0e300;
constexpr float namedKeyOutOfScaleTolerance = 0.02f;
constexpr float detectedKeyOutOfScaleTolerance = 0.000001f;
constexpr int sureDetectionMinNotes = 16;
constexpr float sureDetectionMinConfidence = 0.1f;

juce::String keySignatureName (const corvane::midimeta::KeySignature& signature)
{
    const int count = signature.sharpsOrFlats;
    if (count < -7 || count > 7)
        return {};

    const char* root = count >= 0 ? (signature.minor ? sharpMinorKeys : sharpMajorKeys)[count]
                                  : (signature.minor ? flatMinorKeys : flatMajorKeys)[-count];
    return juce::String (root) + (signature.minor ? " min" : " maj");
}

/** The name of the first key signature of the first track that has a usable
    one; only the first key-signature event of each track counts. */
juce::String keyFromKeySignatures (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.getMetaEventType() != 0x59)
                continue;

            corvane::midimeta::KeySignature signature;
            if (corvane::midimeta::readKeySignature (m, signature))
                if (auto name = keySignatureName (signature); name.isNotEmpty())
                    return name;

            break;
        }
    }

    return {};
}

/** The tempo at which computeTrackStats reads a track's ticks as beats: a
    quarter note per beat, or 120 BPM of real time in SMPTE time. */
double tempoReadingTicksAsBeats (const juce::MidiFile& file)
{
    const int format = file.getTimeFormat();
    if (format > 0)
        return 60.0 / format;

    const int ticksPerSecond = (-(format >> 8)) * (format & 0xff);
    return ticksPerSecond > 0 ? 120.0 / ticksPerSecond : 120.0;
}

/** Whether the role rules call the track's notes off channel 10 drums (the
    notes on channel 10 are left out of the estimate anyway). */
bool isDrumTrack (const juce::MidiMessageSequence& track, double beatTempo)
{
    return trackPlaysAsDrums (track, beatTempo, DrumChannelNotes::leaveOut);
}

std::array<float, 12> toFloats (const std::array<double, 12>& weights)
{
    std::array<float, 12> out {};
    for (size_t i = 0; i < 12; ++i)
        out[i] = (float) weights[i];
    return out;
}
} // namespace

KeyProfile computeKeyProfile (const juce::MidiFile& file)
{
    KeyProfile profile;

    std::vector<KeyEstimateNote> notes;
    int noteCount = 0;
    std::int64_t eventsLookedAt = 0;
    bool budgetSpent = false;

    // Pitched notes first: a drum track that opens the file would otherwise
    // fill the note cap, and the key would come from drum note numbers. Once
    // the cap is reached a further track can add or change nothing, so it is
    // not read at all. The drum check reads every event of its track, and
    // that counts against the budget too.
    const double beatTempo = tempoReadingTicksAsBeats (file);
    for (int t = 0; t < file.getNumTracks() && ! budgetSpent && noteCount < keyEstimateNoteCap; ++t)
    {
        const auto& track = *file.getTrack (t);
        const bool drums = isDrumTrack (track, beatTempo);
        eventsLookedAt += track.getNumEvents();

        if (! drums)
            collectTimedNotes (track, notes, noteCount, eventsLookedAt, budgetSpent, KeyNoteChannels::skipDrumChannel);
    }

    // A file without pitched notes is read whole, drums included.
    if (notes.empty())
    {
        noteCount = 0;
        for (int t = 0; t < file.getNumTracks() && ! budgetSpent && noteCount < keyEstimateNoteCap; ++t)
            collectTimedNotes (*file.getTrack (t), notes, noteCount, eventsLookedAt, budgetSpent);
    }

    profile.noteCount = noteCount;

    // Drums say nothing about the key unless they are all there is.
    const bool skipDrums = std::any_of (notes.begin(), notes.end(), isNonDrumKeyNote);

    double sum = 0.0;
    const KeyEstimateNote* first = nullptr;

    for (const auto& note : notes)
    {
        if (skipDrums && ! isNonDrumKeyNote (note))
            continue;

        const double weight = std::sqrt (note.duration);
        profile.weights[(size_t) (note.note % 12)] += weight;
        sum += weight;

        if (first == nullptr || note.start < first->start || (note.start == first->start && note.note < first->note))
            first = &note;
    }

    if (sum > 0.0)
        for (auto& w : profile.weights)
            w /= sum;

    profile.firstPitchClass = first != nullptr ? first->note % 12 : -1;
    return profile;
}

KeyEstimate estimateKey (const KeyProfile& profile)
{
    KeyEstimate estimate;
    if (profile.firstPitchClass == -1)
        return estimate;

    double scores[12][2] {};
    double best = lowestScore;

    for (int root = 0; root < 12; ++root)
    {
        for (int mode = 0; mode < 2; ++mode)
        {
            const bool major = mode == 0;
            const double score = scoreKeyCandidate (profile.weights, root, major, profile.firstPitchClass);
            scores[root][mode] = score;

            if (score > best)
            {
                best = score;
                estimate.root = root;
                estimate.major = major;
            }
        }
    }

    // The runner-up ignores the winner's relative key: the same seven pitch
    // classes say nothing about which of the two it is.
    const int winnerGroup = relativeMajorPitchClass (estimate.root, estimate.major);
    double runnerUp = lowestScore;

    for (int root = 0; root < 12; ++root)
        for (int mode = 0; mode < 2; ++mode)
            if (relativeMajorPitchClass (root, mode == 0) != winnerGroup)
                runnerUp = std::max (runnerUp, scores[root][mode]);

    estimate.ok = true;
    estimate.score = best;
    estimate.margin = best - runnerUp;
    return estimate;
}

DetectedKey detectKey (const juce::MidiFile& file)
{
    DetectedKey detected;
    const auto profile = computeKeyProfile (file);
    detected.noteCount = profile.noteCount;

    if (const auto estimate = estimateKey (profile); estimate.ok)
    {
        detected.text = juce::String (pitchClassNames[estimate.root]) + (estimate.major ? " major" : " minor");
        detected.profile = toFloats (profile.weights);
        detected.fromNotes = true;
        detected.confidence = (float) estimate.margin;
        return detected;
    }

    detected.text = keyFromKeySignatures (file);
    return detected;
}

float outOfScaleShare (const std::array<float, 12>& weights, int root, bool major)
{
    const auto& steps = major ? majorScaleSteps : minorScaleSteps;

    float total = 0.0f;
    float outside = 0.0f;

    for (int p = 0; p < 12; ++p)
    {
        total += weights[(size_t) p];
        const int step = ((p - root) % 12 + 12) % 12;
        if (std::find (steps.begin(), steps.end(), step) == steps.end())
            outside += weights[(size_t) p];
    }

    return total > 0.0f ? outside / total : 1.0f;
}

DetectedKeyRoot parseDetectedKeyText (const juce::String& keyText)
{
    const auto root = parseKeyNameRoot (keyText.upToFirstOccurrenceOf (" ", false, false));
    if (! root.valid)
        return {};

    return { root.pitchClass, ! corvane::ascii::containsIgnoreCase (keyText.toStdString(), "min"), true };
}

namespace
{
/** The stored key for a detected key and a file name that names a root
    without a mode, or no key: the name's root leads with the detected key
    after it ("D (E maj)"), unless the detection is sure and has the same
    root, which then gets the detected mode ("E maj"). */
juce::String keyOfNameWithoutMode (const juce::String& detectedText, bool sure, const ParsedKey& named,
                                   const juce::String& fileName)
{
    auto text = normalizeKeyName (detectedText, fileName);
    if (named.found && sure)
    {
        const auto namedRoot = parseKeyRoot (named.root + named.accidental);
        const auto own = parseDetectedKeyText (detectedText);

        if (namedRoot.valid && own.valid && namedRoot.root == own.root)
            text = named.root + named.accidental + (own.major ? " maj" : " min");
    }
    return text;
}

/** "E", "F#", "Bb": a root alone, as a name without a mode puts it first. */
bool isRootAlone (const juce::String& text)
{
    return text.isNotEmpty() && ! text.containsChar (' ') && parseKeyRoot (text).valid;
}

/** "E maj", "C# min": a root and a mode, as a detected key is stored. */
bool isRootWithMode (const juce::String& text)
{
    const auto mode = text.fromFirstOccurrenceOf (" ", false, false);
    return isRootAlone (text.upToFirstOccurrenceOf (" ", false, false))
           && (mode == "maj" || mode == "min" || mode == "major" || mode == "minor");
}
} // namespace

MergedKey mergeDetectedAndNamedKey (const DetectedKey& detected, const juce::String& fileName)
{
    MergedKey merged { normalizeKeyName (detected.text, fileName), false };
    const auto named = parseKeyFromFileName (fileName);

    if (named.found && named.mode.isNotEmpty())
    {
        // A named key with a mode wins unless the notes stray from its scale.
        const auto root = parseKeyRoot (named.root + named.accidental);

        if (root.valid && detected.noteCount > 0
            && outOfScaleShare (detected.profile, root.root, named.mode == "major") <= namedKeyOutOfScaleTolerance)
            merged.text = normalizeKeyName ({}, fileName);

        return merged;
    }

    const auto own = parseDetectedKeyText (detected.text);
    const bool sure = detected.text.isEmpty()
                      || (detected.fromNotes && detected.noteCount >= sureDetectionMinNotes
                          && detected.confidence >= sureDetectionMinConfidence && own.valid
                          && outOfScaleShare (detected.profile, own.root, own.major) <= detectedKeyOutOfScaleTolerance);
    merged.unsure = ! sure;
    merged.text = keyOfNameWithoutMode (detected.text, sure, named, fileName);
    return merged;
}

std::optional<juce::String> rereadKeyOfFileName (const juce::String& storedKey, bool unsure, const juce::String& fileName)
{
    // "D (E maj)": the name's key, then the notes' in brackets.
    const auto open = storedKey.indexOf (" (");
    const bool bracketed = open >= 0;
    if (bracketed && ! storedKey.endsWithChar (')'))
        return std::nullopt;
    const auto named = bracketed ? storedKey.substring (0, open) : storedKey;
    const auto inBrackets = bracketed ? storedKey.substring (open + 2, storedKey.length() - 1) : juce::String();

    // One key under two names, the name's and the notes' ("Eb min (D#
    // min)"), is shown once, as the name spells it.
    if (bracketed && named.isNotEmpty() && isSameKey (named, inBrackets))
        return named;

    // Only a name whose lone letter was a key then and is none, or another,
    // now: a key with a mode, or any other reading, has not changed.
    const auto before = parseKeyFromFileName (fileName, LoneLetterKeys::every);
    const auto now = parseKeyFromFileName (fileName);
    const auto sameReading = before.found == now.found && before.root == now.root
                             && before.accidental == now.accidental && before.mode == now.mode;
    if (! before.found || before.mode.isNotEmpty() || sameReading)
        return std::nullopt;

    // What the notes said, as the stored text keeps it, behind the letter
    // the name gave then: "D (E maj)", "D" (the notes gave none), or "E maj"
    // (a sure detection that the letter agreed with).
    const auto letter = parseKeyRoot (before.root + before.accidental);
    juce::String lead = named, detected = inBrackets;
    if (bracketed)
    {
        if (! isRootAlone (lead))
            return std::nullopt;
    }
    else if (isRootWithMode (storedKey))
    {
        detected = storedKey;
        lead = storedKey.upToFirstOccurrenceOf (" ", false, false);
    }
    else if (! isRootAlone (storedKey))
    {
        return std::nullopt;   // "-", a key of another form
    }

    // A key the letter did not lead was not made from this name.
    if (! letter.valid || parseKeyRoot (lead).root != letter.root)
        return std::nullopt;
    return keyOfNameWithoutMode (detected, ! unsure, now, fileName);
}
