/*
 * Pairs a track's note events into timed notes and scores keys against a pitch-class profile.
 * collectTimedNotes filters the raw events, orders them with keyEventBefore, then opens and ends
 * notes through closePendingNote. The caller's list, count and budget carry over between tracks,
 * but the slots start empty on each call, so a note-off cannot end a note of another track.
 */
#include "analysis/harmony/KeyEstimateNotes.h"

#include <algorithm>

namespace
{
constexpr int budgetCheckInterval = 256;
constexpr int pairingSlots = 16 * 128;

int pairingSlotIndex (const KeyEstimateEvent& e)
{
    // Channel 16, note 127 gives 15 * 128 + 127 = 2047, the last slot; the filters in
    // collectTimedNotes keep channel and note in range.
    return (e.channel - 1) * 128 + e.note;
}
} // namespace

void collectTimedNotes (const juce::MidiMessageSequence& track,
                        std::vector<KeyEstimateNote>& notes,
                        int& noteCount,
                        std::int64_t& eventsLookedAt,
                        bool& budgetSpent,
                        KeyNoteChannels channels)
{
    const bool skipDrumChannel = channels == KeyNoteChannels::skipDrumChannel;
    const int numEvents = track.getNumEvents();

    std::vector<KeyEstimateEvent> events;
    events.reserve ((size_t) numEvents);

    int i = 0;
    for (; i < numEvents; ++i)
    {
        // First tested at i = 255. `i` is added because eventsLookedAt is updated only after the
        // loop.
        if (i % budgetCheckInterval == budgetCheckInterval - 1 && eventsLookedAt + i >= keyEstimateWorkBudget)
        {
            budgetSpent = true;
            break;
        }

        const auto& message = track.getEventPointer (i)->message;
        const auto* raw = message.getRawData();
        const int status = raw[0] & 0xf0;

        if ((status != 0x80 && status != 0x90) || message.getRawDataSize() < 3)
            continue;

        const int channel = (raw[0] & 0x0f) + 1;
        const int note = raw[1];

        if (note > 127 || (skipDrumChannel && channel == 10))
            continue;

        events.push_back ({ message.getTimeStamp(), channel, note, status == 0x90 && raw[2] != 0 });
    }

    eventsLookedAt += i;

    // Tracks as read are already in this order; sorting is then skipped.
    if (! std::is_sorted (events.begin(), events.end(), keyEventBefore))
        std::stable_sort (events.begin(), events.end(), keyEventBefore);

    std::array<PendingNoteSlot, pairingSlots> slots {};

    for (const auto& e : events)
    {
        auto& slot = slots[(size_t) pairingSlotIndex (e)];

        if (! e.isNoteOn)
        {
            closePendingNote (slot, notes, e.time);
            continue;
        }

        // Note-offs are handled above, so notes already open still get their length after the cap
        // is reached.
        if (noteCount >= keyEstimateNoteCap)
            continue;

        // A repeated note-on ends the earlier note: note-ons at 0 and 480 with a note-off at 600
        // give durations 480 and 120.
        closePendingNote (slot, notes, e.time);
        notes.push_back ({ e.time, 1.0, e.note, e.channel });
        slot.pending = true;
        slot.noteIndex = (std::int64_t) notes.size() - 1;
        ++noteCount;
    }
}

bool keyEventBefore (const KeyEstimateEvent& a, const KeyEstimateEvent& b)
{
    if (a.time != b.time)
        return a.time < b.time;

    // In the other order, a note-off at 480 would end a repeat of the same note starting at 480,
    // leaving it duration 1.
    return ! a.isNoteOn && b.isNoteOn;
}

void closePendingNote (PendingNoteSlot& slot, std::vector<KeyEstimateNote>& notes, double time)
{
    if (! slot.pending)
        return;

    auto& note = notes[(size_t) slot.noteIndex];
    note.duration = std::max (1.0, time - note.start);
    slot.pending = false;
}

double scoreKeyCandidate (const std::array<double, 12>& profile, int tonic, bool isMajor, int rootHint)
{
    const auto& weights = isMajor ? majorKeyProfile : minorKeyProfile;
    const auto& steps = isMajor ? majorScaleSteps : minorScaleSteps;

    double total = 0.0;
    double outOfScale = 0.0;

    for (int p = 0; p < 12; ++p)
    {
        // Adding 12 folds negative remainders: p = 0 with tonic 9 gives -9, then step 3.
        const int step = ((p - tonic) % 12 + 12) % 12;
        total += profile[(size_t) p] * weights[(size_t) step];

        if (std::find (steps.begin(), steps.end(), step) == steps.end())
            outOfScale += profile[(size_t) p];
    }

    // With weights summing to 1, the 0.6 bonus offsets a fifth of the weight lying outside the
    // scale.
    return total - 3.0 * outOfScale + (tonic == rootHint ? 0.6 : 0.0);
}

int relativeMajorPitchClass (int tonic, bool isMajor)
{
    // A minor gives (9 + 3) % 12 = 0, the same number as C major.
    return isMajor ? tonic : (tonic + 3) % 12;
}

bool isNonDrumKeyNote (const KeyEstimateNote& note)
{
    return note.channel != 10;
}
