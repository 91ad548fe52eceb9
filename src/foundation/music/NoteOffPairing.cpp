#include "foundation/music/NoteOffPairing.h"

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

/** Links in place (holders are mutable through a const sequence). Returns
    false, with links half made, as soon as a note-off would have to be
    inserted. */
bool linkWithoutInserting (const juce::MidiMessageSequence& sequence, std::vector<Holder*>& open)
{
    std::fill (open.begin(), open.end(), nullptr);

    for (auto* holder : sequence)
    {
        corvane::WorkCount::add();
        const auto& m = holder->message;

        if (isSoundingNoteOn (m))
        {
            auto& slot = open[pairingKey (m)];
            if (slot != nullptr)
                return false;

            holder->noteOffObject = nullptr;
            slot = holder;
        }
        else if (isNoteRelease (m))
        {
            linkRelease (open, holder);
        }
    }

    return true;
}

/** Pairs `sequence` in place, inserting the missing note-offs. The new
    holders are appended (a timestamp no earlier than the last event keeps
    addEvent from searching) and the pointer array is then put into its final
    order in one pass, so the cost is linear and only the new note-offs are
    allocated. */
void linkWithInserting (juce::MidiMessageSequence& sequence, std::vector<Holder*>& open)
{
    std::fill (open.begin(), open.end(), nullptr);

    const int numEvents = sequence.getNumEvents();
    const double lastTime = sequence.getEndTime();

    // Original holders, each preceded by the note-off inserted for it (if any).
    std::vector<Holder*> order;
    order.reserve ((size_t) numEvents + 16);

    for (int i = 0; i < numEvents; ++i)
    {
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
}
} // namespace

namespace corvane
{
void matchNoteOffPairs (juce::MidiMessageSequence& sequence)
{
    std::vector<Holder*> open (pairingSlots, nullptr);

    if (! linkWithoutInserting (sequence, open))
        linkWithInserting (sequence, open);
}

void matchNoteOffPairs (juce::MidiFile& file)
{
    matchNoteOffPairs (file, {});
}

bool matchNoteOffPairs (juce::MidiFile& file, const std::function<bool()>& shouldStop)
{
    std::vector<Holder*> open (pairingSlots, nullptr);

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        if (shouldStop && shouldStop())
            return false;

        if (linkWithoutInserting (*file.getTrack (t), open))
            continue;

        // MidiFile hands its tracks out read-only, but it owns them as
        // ordinary mutable objects (created with new), so changing one through
        // a cast is well defined. Rebuilding the file instead would copy every
        // event of every track twice.
        linkWithInserting (*const_cast<juce::MidiMessageSequence*> (file.getTrack (t)), open);
    }
    return true;
}
} // namespace corvane
