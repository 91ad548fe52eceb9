/*
 * Checks the parameters, reads the source once into lists of timed events, one per track, and
 * builds one output from a fresh copy of those lists for each requested type. mirrorPitches and
 * mirrorTimes edit the lists in place by index and pair note ends with their starts, so events
 * stay in file order until generate sorts them just before writing. When both passes run, pitches
 * go first, because the "firstnote" axis depends on the original times. A failure before the first
 * output gives a single result that holds the error.
 */
#include "algorithms/MirrorAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr int mirrorDrumChannel = 10;

// JUCE numbers channels from 1 and gives 0 for messages without a channel, so meta and system
// exclusive events do not count as drums here.
bool mirrorIsDrumChannel (const juce::MidiMessage& m)
{
    return m.getChannel() == mirrorDrumChannel;
}

bool mirrorIsNoteStart (const juce::MidiMessage& m)
{
    return m.isNoteOn() && m.getVelocity() > 0;
}

// The true argument makes a note-on with velocity 0 count as an end; mirrorIsNoteStart excludes
// that case, so no message is both.
bool mirrorIsNoteEnd (const juce::MidiMessage& m)
{
    return m.isNoteOff (true);
}

bool mirrorIsPedal (const juce::MidiMessage& m)
{
    return m.isController() && m.getControllerNumber() == 64;
}

// Ranks events that share a time: note ends, then everything else, then note starts. A repeated
// note is released before it sounds again, and a program change or pedal on the same tick applies
// before the new note.
int mirrorOrderClass (const juce::MidiMessage& m)
{
    if (mirrorIsNoteEnd (m))
        return 0;
    return mirrorIsNoteStart (m) ? 2 : 1;
}

using MirrorNoteKey = std::pair<int, int>;   // channel, note number as read
} // namespace

//==============================================================================
juce::String MirrorAlgorithm::parseParams (const juce::var& json, MirrorParams& params)
{
    auto* object = json.getDynamicObject();
    if (! json.isObject() || object == nullptr)
        return "Parameters must be an object";

    static const juce::StringArray known { "types", "axis", "scale", "keyRoot" };
    for (const auto& property : object->getProperties())
        if (! known.contains (property.name.toString()))
            return "Unknown parameter: " + property.name.toString();

    // Clears what an earlier call may have left, so an absent keyRoot reads as -1. An error found
    // after this point leaves params partly filled.
    params = {};
    if (! object->hasProperty ("types"))
        return "Missing parameter: types";
    const auto types = object->getProperty ("types");
    if (! types.isArray())
        return "types must be an array";
    static const juce::StringArray validTypes { "pitch", "time", "both" };
    for (const auto& element : *types.getArray())
    {
        if (! element.isString())
            return "types must contain strings";
        const auto type = element.toString();
        if (! validTypes.contains (type))
            return "Invalid type: " + type;
        if (params.types.contains (type))
            return "Duplicate type: " + type;
        params.types.add (type);
    }
    if (params.types.isEmpty())
        return "types must not be empty";

    const auto readChoice = [&] (const char* key, const juce::StringArray& choices, juce::String& into) -> juce::String
    {
        if (! object->hasProperty (key))
            return juce::String ("Missing parameter: ") + key;
        const auto value = object->getProperty (key);
        if (! value.isString())
            return juce::String (key) + " must be a string";
        if (! choices.contains (value.toString()))
            return "Invalid " + juce::String (key) + ": " + value.toString();
        into = value.toString();
        return {};
    };
    // Both choices are required even when the one requested type is "time", which uses neither.
    if (auto error = readChoice ("axis", { "keyroot", "firstnote", "rangecenter" }, params.axis); error.isNotEmpty())
        return error;
    if (auto error = readChoice ("scale", { "inkey", "chromatic" }, params.scale); error.isNotEmpty())
        return error;

    if (object->hasProperty ("keyRoot"))
    {
        // isInt refuses a number stored as a double, such as 5.0, and a string such as "5".
        const auto value = object->getProperty ("keyRoot");
        if (! value.isInt())
            return "keyRoot must be an int";
        const int root = (int) value;
        if (root < 0 || root > 11)
            return "keyRoot is out of range";
        params.keyRoot = root;
    }
    return {};
}

std::vector<VariationResult> MirrorAlgorithm::generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                                        const AlgorithmParameters& generation) const
{
    std::vector<VariationResult> results;
    const auto failWith = [&results] (const juce::String& error)
    {
        VariationResult result;
        result.error = error;
        results.push_back (result);
        return results;
    };

    MirrorParams params;
    if (const auto error = parseParams (generation.parameters, params); error.isNotEmpty())
        return failWith (error);

    juce::MidiFile source;
    const auto load = loadMidiFileWithRecovery (sourceFile, source, true);
    if (! load.ok)
        return failWith (load.opened ? "Could not parse MIDI file" : "Could not open MIDI file");
    if (! VariationOutputFile::sourceTimesFit (source))
        return failWith (VariationOutputFile::sourceTimesError());

    Tracks tracks;
    // The latest time over all tracks, not one per track: mirroring them about the same end keeps
    // them aligned with each other.
    double endTime = 0.0;
    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        std::vector<TimedMidiEvent> events;
        if (const auto* track = source.getTrack (t))
            for (const auto* holder : *track)
            {
                events.push_back ({ holder->message, holder->message.getTimeStamp() });
                endTime = std::max (endTime, holder->message.getTimeStamp());
            }
        tracks.push_back (std::move (events));
    }

    const bool ticks = source.getTimeFormat() > 0;
    if (! ticks)
        CorvaneLog::log ("Mirror: SMPTE time format, the time domain is passed through unchanged");

    for (const juce::String type : { "pitch", "time", "both" })
    {
        if (! params.types.contains (type))
            continue;

        auto working = tracks;
        if (type != "time")
            mirrorPitches (working, params);
        // With a time-code source "time" therefore writes the events at their old times, and
        // "both" gives the same notes as "pitch".
        if (type != "pitch" && ticks)
            mirrorTimes (working, endTime);

        VariationResult result;
        result.label = type;

        juce::MidiFile output;
        if (ticks)
            output.setTicksPerQuarterNote (source.getTimeFormat());
        else
            output = VariationOutputFile::withTimeFormatOf (source);
        for (auto& track : working)
        {
            // Mirrored times leave the list in its old order, and mirrorTimes may append pedal
            // releases, so it has to be sorted here. Events that compare equal keep their order
            // from the list.
            std::stable_sort (track.begin(), track.end(), compareTimedEvents);
            juce::MidiMessageSequence sequence;
            for (const auto& e : track)
                sequence.addEvent (e.message.withTimeStamp (e.time));   // in order: equal times go after
            output.addTrack (sequence);
        }

        const auto target = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), type, {});
        const int fileType = load.fileType >= 0 && load.fileType <= 2 ? load.fileType : 1;
        // An "already exists" error is passed on as it is; other write errors are reduced to two
        // texts. The result is added either way, so each requested type has its entry.
        if (! VariationOutputFile::write (output, target, result, fileType) && ! result.error.contains ("already exists"))
            result.error = result.error == "Failed to write MIDI file" ? "Could not write output MIDI file"
                                                                      : "Could not open output MIDI file";
        results.push_back (result);
    }
    return results;
}

//==============================================================================
int MirrorAlgorithm::PitchMirror::mirrorNote (int note) const
{
    // Reflects about doubledAxis / 2. Keeping the axis doubled lets it fall between two semitones
    // without fractions: for a range of 60 to 67 it is 127, so 60 becomes 67 and 62 becomes 65.
    // Folding comes before snapping, as the nearest-note search works within 0 to 127.
    auto v = foldIntoMidiRange (doubledAxis - note);
    if (inKey)
        v = nearestPitchClassNote (v, pitchClasses);
    return v;
}

// Makes two passes over all tracks: the first collects the melodic notes, from which one axis and
// one set of pitch classes are made for the whole file, and the second rewrites the note numbers.
// Without melodic notes there is no axis to derive and the tracks stay as they are.
void MirrorAlgorithm::mirrorPitches (Tracks& tracks, const MirrorParams& params)
{
    struct Melodic { double time; int note; };
    std::vector<Melodic> melodic;
    PitchMirror mirror;
    mirror.inKey = params.scale == "inkey";
    for (const auto& track : tracks)
        for (const auto& e : track)
            if (mirrorIsNoteStart (e.message) && ! mirrorIsDrumChannel (e.message))
            {
                melodic.push_back ({ e.time, e.message.getNoteNumber() });
                mirror.pitchClasses.insert (e.message.getNoteNumber() % 12);
            }

    if (melodic.empty())
    {
        CorvaneLog::log ("Mirror: no melodic notes, pitch mirroring skipped");
        return;
    }

    int lowest = 127, highest = 0;
    double sum = 0.0;
    const Melodic* earliest = &melodic.front();
    for (const auto& m : melodic)
    {
        lowest = std::min (lowest, m.note);
        highest = std::max (highest, m.note);
        sum += m.note;
        // A tie on time goes to the lowest note, so a file that opens with a chord has its bottom
        // note as axis whatever the track order.
        if (m.time < earliest->time || (m.time == earliest->time && m.note < earliest->note))
            earliest = &m;
    }

    auto axis = params.axis;
    if (axis == "keyroot" && params.keyRoot < 0)
    {
        CorvaneLog::log ("Mirror: no key root supplied, falling back to the range centre");
        axis = "rangecenter";
    }
    if (axis == "firstnote")
        mirror.doubledAxis = 2 * earliest->note;
    else if (axis == "keyroot")
    {
        // Picks the octave of the key root nearest to the mean pitch. With root 0 and a mean of
        // 64, round (64 / 12) is 5, the axis is note 60 and the doubled axis 120.
        const double mean = sum / (double) melodic.size();
        const int k = params.keyRoot;
        mirror.doubledAxis = 2 * (k + 12 * (int) std::round ((mean - k) / 12.0));
    }
    else
        mirror.doubledAxis = lowest + highest;

    for (auto& track : tracks)
    {
        std::map<MirrorNoteKey, std::vector<size_t>> starts;
        std::map<MirrorNoteKey, size_t> matched;
        for (size_t i = 0; i < track.size(); ++i)
        {
            auto& m = track[i].message;
            if (m.getChannel() == 0 || mirrorIsDrumChannel (m))
                continue;

            // Built before setNoteNumber changes the message, since starts and ends are matched by
            // the number they had in the source.
            const MirrorNoteKey key { m.getChannel(), m.getNoteNumber() };
            if (mirrorIsNoteStart (m))
            {
                starts[key].push_back (i);
                m.setNoteNumber (mirror.mirrorNote (m.getNoteNumber()));
            }
            else if (mirrorIsNoteEnd (m))
            {
                // Ends are matched to starts of the same key in order, first start first, and copy
                // the number that start has already been given. An end with no start left keeps
                // its own number.
                auto& count = matched[key];
                const auto& list = starts[key];
                if (count < list.size())
                    m.setNoteNumber (track[list[count++]].message.getNoteNumber());
            }
            else if (m.isAftertouch())
            {
                m.setNoteNumber (mirror.mirrorNote (m.getNoteNumber()));
            }
        }
    }
}

// Replaces each handled time t by endTime - t. For a note the two ends also swap roles: with
// endTime 1920, a note from 480 to 960 comes to lie from 960 to 1440, its length unchanged and its
// velocity still on the start event.
void MirrorAlgorithm::mirrorTimes (Tracks& tracks, double endTime)
{
    for (auto& track : tracks)
    {
        std::map<MirrorNoteKey, std::vector<size_t>> noteStarts;
        std::map<MirrorNoteKey, size_t> notesMatched;
        std::map<int, std::vector<size_t>> pedalDowns;
        std::map<int, size_t> pedalsMatched;

        const auto pairUp = [&] (std::vector<size_t>& starts, size_t& count, size_t endIndex)
        {
            auto& end = track[endIndex];
            if (count < starts.size())
            {
                auto& start = track[starts[count++]];
                const auto startTime = start.time;
                start.time = endTime - end.time;
                end.time = endTime - startTime;
            }
            else
            {
                end.time = endTime - end.time;
            }
        };

        // Indices stay valid because nothing is added to the track during this loop. Events that
        // match no branch, such as tempo and program changes, keep their times.
        for (size_t i = 0; i < track.size(); ++i)
        {
            auto& e = track[i];
            const auto& m = e.message;
            if (mirrorIsNoteStart (m))
                noteStarts[{ m.getChannel(), m.getNoteNumber() }].push_back (i);
            else if (mirrorIsNoteEnd (m))
            {
                const MirrorNoteKey key { m.getChannel(), m.getNoteNumber() };
                pairUp (noteStarts[key], notesMatched[key], i);
            }
            else if (mirrorIsPedal (m) && m.getControllerValue() < 64)
                pairUp (pedalDowns[m.getChannel()], pedalsMatched[m.getChannel()], i);
            else if (mirrorIsPedal (m))
                pedalDowns[m.getChannel()].push_back (i);
            else if (m.isEndOfTrackMetaEvent())
                e.time = endTime;
            else if (m.isController() || m.isPitchWheel() || m.isChannelPressure() || m.isAftertouch())
                e.time = endTime - e.time;
        }

        // A pedal held to the end of the source is held from the start of the
        // result, and released where it went down, mirrored.
        for (const auto& [channel, downs] : pedalDowns)
            for (size_t k = pedalsMatched[channel]; k < downs.size(); ++k)
            {
                auto& down = track[downs[k]];
                // Worked out before push_back, which may move the track's storage and leave `down`
                // dangling. With endTime 1920, a pedal pressed at 1440 and not released is down
                // from 0 to 480.
                const auto released = endTime - down.time;
                down.time = 0.0;
                track.push_back ({ juce::MidiMessage::controllerEvent (channel, 64, 0), released });
            }
    }
}

//==============================================================================
int MirrorAlgorithm::foldIntoMidiRange (int v)
{
    if (v < 0)
        return ((v % 12) + 12) % 12;
    // Both folds keep the pitch class: -5 becomes 7, and 130 becomes 118. Results from below land
    // in 0 to 11, those from above in 116 to 127.
    if (v > 127)
        return (v - 128) % 12 + 116;
    return v;
}

int MirrorAlgorithm::nearestPitchClassNote (int v, const std::set<int>& pitchClasses)
{
    const auto inSet = [&] (int n) { return pitchClasses.count (((n % 12) + 12) % 12) > 0; };
    if (inSet (v))
        return v;
    // Searches outwards one semitone at a time and tries the lower note first, so a tie goes down:
    // with classes 0 and 4, note 62 becomes 60, not 64.
    for (int d = 1; d <= 127; ++d)
    {
        if (v - d >= 0 && inSet (v - d))
            return v - d;
        if (v + d <= 127 && inSet (v + d))
            return v + d;
    }
    // Reached for a note in range when the set is empty; the note is then left as it is.
    return v;
}

bool MirrorAlgorithm::compareTimedEvents (const TimedMidiEvent& a, const TimedMidiEvent& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return mirrorOrderClass (a.message) < mirrorOrderClass (b.message);
}
