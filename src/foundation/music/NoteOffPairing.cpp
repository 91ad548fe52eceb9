#include "foundation/music/NoteOffPairing.h"

#include "foundation/StopCheck.h"
#include "foundation/WorkCount.h"

#include <algorithm>
#include <vector>

namespace
{
using Holder = juce::MidiMessageSequence::MidiEventHolder;

constexpr size_t pairingSlots = 16 * 256;

size_t pairingKey (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    return (size_t) (raw[0] & 0x0f) * 256 + raw[1];
}

bool isSoundingNoteOn (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    return (raw[0] & 0xf0) == 0x90 && raw[2] != 0;
}

bool isNoteRelease (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    return (raw[0] & 0xf0) == 0x80 || ((raw[0] & 0xf0) == 0x90 && raw[2] == 0);
}

/** A release ends the note open on its channel and key, if any; a release
    with no open note stays unpaired. */
void linkRelease (std::vector<Holder*>& open, Holder* release)
{
    auto& slot = open[pairingKey (release->message)];
    if (slot != nullptr)
    {
        slot->noteOffObject = release;
        slot = nullptr;
    }
}

enum class Linked { done, needsInserting, stopped };

/** Asks `shouldStop` (when given) every few thousand events. */
struct StopEvery
{
    const corvane::StopCheck& shouldStop;
    int sinceCheck = 0;

    bool now()
    {
        if (! shouldStop || ++sinceCheck < corvane::eventsBetweenStopChecks)
            return false;
        sinceCheck = 0;
        return shouldStop();
    }
};

/** Links in place (holders are mutable through a const sequence). Stops,
    with links half made, as soon as a note-off would have to be inserted
    or `stop` says so. */
Linked linkWithoutInserting (const juce::MidiMessageSequence& sequence, std::vector<Holder*>& open, StopEvery& stop)
{
    std::fill (open.begin(), open.end(), nullptr);

    for (auto* holder : sequence)
    {
        if (stop.now())
            return Linked::stopped;
        corvane::WorkCount::add();
        const auto& m = holder->message;

        if (isSoundingNoteOn (m))
        {
            auto& slot = open[pairingKey (m)];
            if (slot != nullptr)
                return Linked::needsInserting;

            holder->noteOffObject = nullptr;
            slot = holder;
        }
        else if (isNoteRelease (m))
        {
            linkRelease (open, holder);
        }
    }

    return Linked::done;
}

/** Pairs `sequence` in place, inserting the missing note-offs. The new
    holders are appended (a timestamp no earlier than the last event keeps
    addEvent from searching) and the pointer array is then put into its final
    order in one pass, so the cost is linear and only the new note-offs are
    allocated. When `stop` says so it ends early, the inserted note-offs
    left at the end of the sequence. */
Linked linkWithInserting (juce::MidiMessageSequence& sequence, std::vector<Holder*>& open, StopEvery& stop)
{
    std::fill (open.begin(), open.end(), nullptr);

    const int numEvents = sequence.getNumEvents();
    const double lastTime = sequence.getEndTime();

    // Original holders, each preceded by the note-off inserted for it (if any).
    std::vector<Holder*> order;
    order.reserve ((size_t) numEvents + 16);

    for (int i = 0; i < numEvents; ++i)
    {
        if (stop.now())
            return Linked::stopped;
        corvane::WorkCount::add();
        auto* holder = sequence.getEventPointer (i);
        const auto& m = holder->message;

        if (isSoundingNoteOn (m))
        {
            auto& slot = open[pairingKey (m)];

            if (slot != nullptr)
            {
                const auto* raw = m.getRawData();
                auto* noteOff = sequence.addEvent (juce::MidiMessage ((int) (0x80 | (raw[0] & 0x0f)),
                                                                      (int) (raw[1] & 0x7f), 0, lastTime));
                noteOff->message.setTimeStamp (m.getTimeStamp());
                slot->noteOffObject = noteOff;
                order.push_back (noteOff);
            }

            holder->noteOffObject = nullptr;
            slot = holder;
        }
        else if (isNoteRelease (m))
        {
            linkRelease (open, holder);
        }

        order.push_back (holder);
    }

    jassert ((int) order.size() == sequence.getNumEvents());
    std::copy (order.begin(), order.end(), sequence.begin());
    return Linked::done;
}
} // namespace

namespace corvane
{
void matchNoteOffPairs (juce::MidiMessageSequence& sequence)
{
    std::vector<Holder*> open (pairingSlots, nullptr);
    const StopCheck never;
    StopEvery stop { never };

    if (linkWithoutInserting (sequence, open, stop) == Linked::needsInserting)
        linkWithInserting (sequence, open, stop);
}

void matchNoteOffPairs (juce::MidiFile& file)
{
    matchNoteOffPairs (file, {});
}

bool matchNoteOffPairs (juce::MidiFile& file, const std::function<bool()>& shouldStop)
{
    std::vector<Holder*> open (pairingSlots, nullptr);
    StopEvery stop { shouldStop };

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        if (shouldStop && shouldStop())
            return false;

        const auto linked = linkWithoutInserting (*file.getTrack (t), open, stop);
        if (linked == Linked::stopped)
            return false;
        if (linked == Linked::done)
            continue;

        // MidiFile hands its tracks out read-only, but it owns them as
        // ordinary mutable objects (created with new), so changing one through
        // a cast is well defined. Rebuilding the file instead would copy every
        // event of every track twice.
        if (linkWithInserting (*const_cast<juce::MidiMessageSequence*> (file.getTrack (t)), open, stop) == Linked::stopped)
            return false;
    }
    return true;
}
} // namespace corvane
