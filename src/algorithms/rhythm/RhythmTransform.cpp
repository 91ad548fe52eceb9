/*
 * Turns a loaded MIDI source into a rhythm variation and writes it as a new MIDI file, with
 * helpers that pick the output channel and look up marks for display. Loading merges the tracks
 * into one time-ordered sequence, which the transform hands either to a family pattern or to a
 * rework. The outcome is then split by channel into a drum part and companion parts, the drum part
 * is moved to the output channel, and each part becomes a track. Note-offs are paired again after
 * every copy into a new sequence. The marks travel alongside the notes and must carry the same
 * channels, because the lookup matches on time, note and channel.
 */
#include "algorithms/rhythm/RhythmTransform.h"

#include "algorithms/VariationFileWriter.h"
#include "algorithms/VariationOutputFile.h"
#include "algorithms/rhythm/DrumRoles.h"
#include "algorithms/rhythm/FamilyPatternApplication.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/NoteOffPairing.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace
{
// Picks the meta events that survive when the result is reduced to its companions.
bool isKeptMeta (const juce::MidiMessage& m)
{
    return m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent();
}

bool isChannelMessage (const juce::MidiMessage& m)
{
    return corvane::midimeta::isChannelVoiceMessage (m);
}

// Splits at semicolons and trims each piece, so "Drums; Bass" gives "Drums" and "Bass" and callers
// can compare whole words.
juce::StringArray typeTokens (const juce::String& typeText)
{
    juce::StringArray tokens;
    tokens.addTokens (typeText, ";", "");
    tokens.trim();
    return tokens;
}

// An empty string stands for success. The return after the switch covers a value that matches none
// of the cases.
juce::String writeError (VariationFileWriter::Outcome outcome)
{
    switch (outcome)
    {
        case VariationFileWriter::Outcome::written:       return {};
        case VariationFileWriter::Outcome::cannotCreate:
        case VariationFileWriter::Outcome::targetExists:  return "Cannot create output file";
        case VariationFileWriter::Outcome::cannotWrite:   return "Cannot write MIDI data";
        case VariationFileWriter::Outcome::cannotReplace: return "Cannot replace output file";
    }
    return "Cannot write MIDI data";
}
} // namespace

juce::MidiMessageSequence mergeTracksToSequence (const juce::MidiFile& file)
{
    std::vector<juce::MidiMessage> events;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            events.push_back (holder->message);

    // Stability matters for events on the same tick: they stay in track order, and within a track
    // in file order, so a note-off stored before a new note-on of the same pitch still comes
    // first.
    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                      { return a.getTimeStamp() < b.getTimeStamp(); });

    juce::MidiMessageSequence merged;
    for (const auto& event : events)
        merged.addEvent (event);
    merged.sort();
    // Pairing needs the final order, so it comes after the sort.
    corvane::matchNoteOffPairs (merged);
    return merged;
}

// On failure loaded stays false and error holds the text, which runRhythmTransform passes on as
// its own error.
RhythmSource loadRhythmSource (const juce::File& file)
{
    RhythmSource source;
    juce::MidiFile midi;
    const auto load = loadMidiFileWithRecovery (file, midi, true);
    if (! load.ok)
    {
        source.error = load.opened ? "Cannot parse MIDI file" : "Cannot open source file";
        return source;
    }
    if (! VariationOutputFile::sourceTimesFit (midi))
    {
        source.error = VariationOutputFile::sourceTimesError();
        return source;
    }

    // JUCE gives ticks per quarter note as a positive number and SMPTE timing as a negative one.
    source.timeFormat = midi.getTimeFormat();
    source.sequence = mergeTracksToSequence (midi);
    for (const auto* holder : source.sequence)
    {
        const auto& m = holder->message;
        // The sequence is already merged, so the first tempo is the earliest in time, whichever
        // track held it. The same goes for the time signature.
        if (! source.firstTempo && m.isTempoMetaEvent())
            source.firstTempo = m;
        if (! source.firstTimeSignature && m.isTimeSignatureMetaEvent())
            source.firstTimeSignature = m;
    }
    source.loaded = true;
    return source;
}

// A pattern takes precedence over a rework, as it does for the display name. A pattern with id "x"
// gives "x", or "x_companions" when only the companions are wanted.
juce::String rhythmOutputLabel (const RhythmTransformRequest& request)
{
    const juce::String suffix = request.companionsOnly ? "_companions" : "";
    if (request.pattern != nullptr)
        return request.pattern->id + suffix;
    if (request.rework != nullptr)
        return request.rework->id + suffix;
    return {};
}

juce::String rhythmTransformErrorName (int status)
{
    // The position in this table is the status number, so 0 is "Ok" and 12 is "TooEvenToWalk". A
    // new status needs its name at the matching index and a higher limit in the check below.
    static const char* const names[] = { "Ok", "UnsupportedMeter", "NotDrums", "InvalidPattern", "SmpteTimeFormat",
                                         "NoFreeSteps", "NoMovableHits", "NoNotesLeft", "NoKickOrSnare",
                                         "NothingToDouble", "NotLoopable", "NothingToShift", "TooEvenToWalk" };
    if (status < 0 || status > 12)
        return "InvalidPattern";
    return names[status];
}

// Only a result with written set has produced a file. Early returns leave it false but may already
// carry status, marks and a sequence, so a caller cannot judge success by status alone: a failed
// write can still come with ok.
RhythmTransformResult runRhythmTransform (const RhythmSource& source, const RhythmTransformRequest& request,
                                          const juce::File& outputFile)
{
    RhythmTransformResult result;
    if (! source.loaded)
    {
        result.error = source.error;
        return result;
    }

    result.label = rhythmOutputLabel (request);
    result.displayName = request.pattern != nullptr ? request.pattern->name
                                                    : (request.rework != nullptr ? request.rework->name : juce::String());

    RhythmReworkResult reworked;
    if (request.pattern != nullptr && request.family != nullptr)
    {
        reworked = applyFamilyPattern (source.sequence, source.timeFormat, *request.family, *request.pattern,
                                       { request.keepGhosts, request.protectAccents, request.companions,
                                         request.keepSourceBeat });
    }
    else if (request.pattern == nullptr && request.rework != nullptr && request.rework->apply != nullptr
             && source.timeFormat > 0 && ! isUniformFourFour (source.sequence))
    {
        // Every rework counts bars of four quarter notes on a grid of 16
        // steps: in another metre its beats would land across the bars.
        reworked.status = RhythmTransformStatus::unsupportedMeter;
    }
    else if (request.pattern == nullptr && request.rework != nullptr && request.rework->apply != nullptr)
    {
        // The input holds plain pointers to lanes and to the source sequence, so both must stay
        // alive until apply returns. A time format of zero or less skips the metre test above and
        // arrives here, leaving the rework to report it.
        const auto lanes = buildDrumGrid (source.sequence, source.timeFormat);
        RhythmReworkInput input;
        input.sequence = &source.sequence;
        input.ticksPerQuarter = source.timeFormat;
        input.bars = countLoopBars (source.sequence, source.timeFormat);
        input.lanes = &lanes;
        reworked = request.rework->apply (input, request.amount);
    }
    else
    {
        // A pattern without its family cannot be checked or applied.
        reworked.status = RhythmTransformStatus::invalidPattern;
    }

    // Statuses 5 to 12 mean the rework found nothing to change and returned the source as it was.
    // They count as soft: the file is still written and the status tells the caller why it sounds
    // the same. Statuses 1 to 4 end the run.
    const bool soft = reworked.status == RhythmTransformStatus::ok
                      || (reworked.status >= RhythmTransformStatus::noFreeSteps && reworked.status <= RhythmTransformStatus::tooEvenToWalk);
    if (! soft)
    {
        result.status = reworked.status;
        result.kept = reworked.kept;
        result.added = reworked.added;
        result.removed = reworked.removed;
        result.marks = reworked.marks;
        result.sequence = std::move (reworked.sequence);
        result.error = rhythmTransformErrorName (reworked.status);
        return result;
    }

    // Each channel is listed once, in the order the family first names it, which later sets the
    // track order. With companions switched off the list stays empty and every channel message is
    // treated as part of the drums.
    std::vector<int> companionChannels;
    if (request.family != nullptr && request.companions)
        for (const auto& companion : request.family->companions)
            if (std::find (companionChannels.begin(), companionChannels.end(), companion.channel) == companionChannels.end())
                companionChannels.push_back (companion.channel);

    auto isCompanionChannel = [&companionChannels] (int channel)
    { return std::find (companionChannels.begin(), companionChannels.end(), channel) != companionChannels.end(); };

    // Drops the drum notes together with their marks and counts. If no companion channel exists,
    // only tempo and time signature events remain here, and the run ends below with "Nothing to
    // write".
    if (request.companionsOnly)
    {
        juce::MidiMessageSequence kept;
        for (const auto* holder : reworked.sequence)
        {
            const auto& m = holder->message;
            if ((isChannelMessage (m) && isCompanionChannel (m.getChannel())) || isKeptMeta (m))
                kept.addEvent (m);
        }
        reworked.sequence = std::move (kept);
        reworked.marks.erase (std::remove_if (reworked.marks.begin(), reworked.marks.end(),
                                              [] (const RhythmNoteMark& mark) { return mark.kind != RhythmMarkKind::companion; }),
                              reworked.marks.end());
        reworked.kept = reworked.added = reworked.removed = 0;
    }

    // Out-of-range requests are pulled in, so 0 becomes 1 and 20 becomes 16. A clash with a
    // companion must be resolved before rechannelling, since from then on the channel is the only
    // thing that tells drums from companions.
    int channel = juce::jlimit (1, 16, request.outputChannel);
    if (isCompanionChannel (channel))
    {
        CorvaneLog::log ("[RhythmTransform] output channel " + juce::String (channel)
                         + " belongs to a companion - drums stay on 10");
        channel = 10;
    }

    // Without this the marks would keep the old channel and markKindsForNotes would no longer find
    // the drum notes.
    for (auto& mark : reworked.marks)
        if (mark.kind != RhythmMarkKind::companion)
            mark.channel = channel;

    juce::MidiMessageSequence rechannelled;
    for (const auto* holder : reworked.sequence)
    {
        auto m = holder->message;
        if (isChannelMessage (m) && ! isCompanionChannel (m.getChannel()))
        {
            // The drum part plays on whatever the output channel holds; a
            // program or bank change would turn that instrument into another.
            if (m.isProgramChange() || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32)))
                continue;
            m.setChannel (channel);
        }
        rechannelled.addEvent (m);
    }
    rechannelled.sort();
    corvane::matchNoteOffPairs (rechannelled);

    result.status = reworked.status;
    result.kept = reworked.kept;
    result.added = reworked.added;
    result.removed = reworked.removed;
    result.marks = std::move (reworked.marks);

    // Key 0 collects the drums and the remaining meta events. Real channels run from 1 to 16, so
    // it cannot collide with a companion.
    std::map<int, std::vector<juce::MidiMessage>> groups;
    for (const auto* holder : rechannelled)
    {
        const auto& m = holder->message;
        // These are left out because each track gets a fresh name below, and the first track gets
        // the source's first tempo and time signature.
        if (m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent() || m.isTrackNameEvent() || m.isEndOfTrackMetaEvent())
            continue;
        const int key = isChannelMessage (m) && isCompanionChannel (m.getChannel()) ? m.getChannel() : 0;
        groups[key].push_back (m);
    }
    // The groups hold copies of the messages, so the sequence can be moved away once the loop is
    // done.
    result.sequence = std::move (rechannelled);

    std::vector<int> trackKeys;
    if (groups.count (0) > 0)
        trackKeys.push_back (0);
    for (int c : companionChannels)
        if (groups.count (c) > 0)
            trackKeys.push_back (c);

    if (trackKeys.empty())
    {
        result.error = "Nothing to write";
        return result;
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (source.timeFormat);
    for (size_t i = 0; i < trackKeys.size(); ++i)
    {
        const int key = trackKeys[i];
        juce::MidiMessageSequence track;
        // Tempo and time signature go into whichever track comes first, so a file holding only
        // companions has them too.
        if (i == 0)
        {
            if (source.firstTempo)
                track.addEvent (*source.firstTempo);
            if (source.firstTimeSignature)
                track.addEvent (*source.firstTimeSignature);
        }

        juce::String name = result.displayName;
        // A nonzero key can only come from the family's companion list, so family is not null
        // here. With the display name "Foo", a companion called "Bass" gives "Foo Bass", while the
        // drum track is "Foo Drums", or plain "Foo" when it is the only track.
        if (key != 0)
        {
            for (const auto& companion : request.family->companions)
                if (companion.channel == key)
                {
                    name << " " << companion.name;
                    break;
                }
        }
        else if (trackKeys.size() > 1)
        {
            name << " Drums";
        }
        auto nameEvent = juce::MidiMessage::textMetaEvent (3, name);
        nameEvent.setTimeStamp (0.0);
        track.addEvent (nameEvent);

        for (const auto& m : groups[key])
            track.addEvent (m);
        track.sort();
        corvane::matchNoteOffPairs (track);
        file.addTrack (track);
    }

    // MIDI file type 1 holds several parallel tracks, type 0 a single one.
    const auto outcome = VariationFileWriter::writeReplacing (file, trackKeys.size() > 1 ? 1 : 0, outputFile);
    if (outcome != VariationFileWriter::Outcome::written)
    {
        result.error = writeError (outcome);
        return result;
    }

    result.outputFile = outputFile;
    result.written = true;
    CorvaneLog::log ("RhythmTransform: wrote " + result.label + " -> " + outputFile.getFileName());
    return result;
}

// Counts note-ons per channel; index 0 of the array is unused so that channels index it directly.
int mostUsedNoteChannel (const juce::MidiMessageSequence& sequence)
{
    int counts[17] = {};
    bool any = false;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
        {
            const int c = holder->message.getChannel();
            if (c >= 1 && c <= 16)
            {
                ++counts[c];
                any = true;
            }
        }

    // Without this check a sequence with no notes would yield channel 1, the starting value of the
    // search.
    if (! any)
        return 10;

    // The strict comparison lets the lowest channel win a tie: eight notes each on 2 and 5 give 2.
    int best = 1;
    for (int c = 2; c <= 16; ++c)
        if (counts[c] > counts[best])
            best = c;
    return best;
}

bool typeTextHasDrums (const juce::String& typeText)
{
    for (const auto& token : typeTokens (typeText))
        if (token.equalsIgnoreCase ("drums"))
            return true;
    return false;
}

// The tests run from strongest evidence to weakest. A single note on channel 10 decides at once,
// even if the type says "bass". The drums test precedes the melodic one, so "Bass; Drums" also
// gives 10. The caller's preference counts only when the type text names neither.
int chooseRhythmOutputChannel (const juce::MidiMessageSequence& sequence, const juce::String& typeText,
                               bool preferSourceChannel)
{
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn() && holder->message.getChannel() == 10)
            return 10;

    if (typeTextHasDrums (typeText))
        return 10;

    static const char* const melodic[] = { "bass", "chord", "melody", "pad", "plucks", "arpeggios" };
    for (const auto& token : typeTokens (typeText))
        for (const auto* word : melodic)
            if (token.equalsIgnoreCase (word))
                return mostUsedNoteChannel (sequence);

    return preferSourceChannel ? mostUsedNoteChannel (sequence) : 10;
}

// Returns one entry per note, in the same order as notes; -1 means no mark was found or the tick
// resolution is unusable.
std::vector<int> markKindsForNotes (const std::vector<RhythmNoteMark>& marks,
                                    const std::vector<NotePattern::Note>& notes, int ticksPerQuarter)
{
    std::vector<int> kinds (notes.size(), -1);
    if (ticksPerQuarter <= 0)
        return kinds;

    std::map<std::tuple<int, int, int>, int> byPlace;
    for (const auto& mark : marks)
    {
        // Any kind other than kept, added or companion is reported as ghost.
        const int kind = mark.kind == RhythmMarkKind::kept || mark.kind == RhythmMarkKind::added
                                 || mark.kind == RhythmMarkKind::companion
                             ? mark.kind
                             : RhythmMarkKind::ghost;
        // emplace does not overwrite, so when two marks share a place the first one in the list
        // wins.
        byPlace.emplace (std::make_tuple (mark.timeKey, mark.note, mark.channel), kind);
    }

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        // Note tracks count from 0 and mark channels from 1, so track 9 matches channel 10. Beats
        // become ticks first: beat 1.5 at 480 ticks per quarter is 720, and markTimeKey turns that
        // into the key to compare with the mark's timeKey.
        const auto it = byPlace.find ({ markTimeKey (note.startBeat * ticksPerQuarter), note.noteNumber, note.track + 1 });
        if (it != byPlace.end())
            kinds[i] = it->second;
    }
    return kinds;
}
