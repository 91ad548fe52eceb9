/*
 * Links each sounding note-on to the release that ends it, per channel and note, and ends a note
 * that is struck again while still open. A first pass links in place and gives up when it meets
 * such a repeated note. Only then is the sequence copied, with the extra note-offs inserted. Both
 * passes share a table of open notes, which each pass clears before use.
 */
#include "analysis/NoteOffPairing.h"

#include <algorithm>
#include <vector>

namespace
{
using Holder = juce::MidiMessageSequence::MidiEventHolder;

// One slot for each channel and data byte; the highest key is 15 * 256 + 255 = 4095.
constexpr size_t pairingSlots = 16 * 256;

size_t pairingKey (const juce::MidiMessage& m)
{
    // Channel 10 is stored as 9, so its note 36 gets slot 9 * 256 + 36 = 2340. Callers pass only
    // note messages.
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
    // A note-on of velocity 0 ends a note, so it must be treated as a release and never open a
    // slot.
    return (raw[0] & 0xf0) == 0x80 || ((raw[0] & 0xf0) == 0x90 && raw[2] == 0);
}

/** Links in place (holders are mutable through a const sequence). Returns
    false, with links half made, as soon as a note-off would have to be
    inserted. */
bool linkWithoutInserting (const juce::MidiMessageSequence& sequence, std::vector<Holder*>& open)
{
    std::fill (open.begin(), open.end(), nullptr);

    for (auto* holder : sequence)
    {
        const auto& m = holder->message;

        if (isSoundingNoteOn (m))
        {
            auto& slot = open[pairingKey (m)];
            // The key is still open, so the earlier note needs a note-off that the sequence does
            // not have.
            if (slot != nullptr)
                return false;

            // Drops a link from an earlier matching; a note that is never released ends up with
            // none.
            holder->noteOffObject = nullptr;
            slot = holder;
        }
        else if (isNoteRelease (m))
        {
            auto& slot = open[pairingKey (m)];
            // A release without an open note is left in the sequence, unlinked.
            if (slot != nullptr)
            {
                slot->noteOffObject = holder;
                slot = nullptr;
            }
        }
    }

    return true;
}

/** A copy of `sequence` with the inserted note-offs and every link made.
    Events arrive in time order, so each addEvent appends. */
juce::MidiMessageSequence copyWithInserting (const juce::MidiMessageSequence& sequence, std::vector<Holder*>& open)
{
    // The slots may still point at holders of the source sequence after the abandoned first pass;
    // links in the copy must only reach holders of the copy.
    std::fill (open.begin(), open.end(), nullptr);
    juce::MidiMessageSequence result;

    for (const auto* source : sequence)
    {
        const auto& m = source->message;

        if (isSoundingNoteOn (m))
        {
            auto& slot = open[pairingKey (m)];

            if (slot != nullptr)
            {
                const auto* raw = m.getRawData();
                // Added before the new note-on, so at the shared time the old note ends first.
                // Note 60 struck at 0 and 240 and released at 480 becomes on 0, off 240, on 240,
                // off 480.
                auto* noteOff = result.addEvent (juce::MidiMessage ((int) (0x80 | (raw[0] & 0x0f)),
                                                                    (int) (raw[1] & 0x7f), 0, m.getTimeStamp()));
                slot->noteOffObject = noteOff;
            }

            slot = result.addEvent (m);
            slot->noteOffObject = nullptr;
        }
        else
        {
            auto* holder = result.addEvent (m);

            if (isNoteRelease (m))
            {
                auto& slot = open[pairingKey (m)];
                if (slot != nullptr)
                {
                    slot->noteOffObject = holder;
                    slot = nullptr;
                }
            }
        }
    }

    return result;
}
} // namespace

namespace corvane
{
void matchNoteOffPairs (juce::MidiMessageSequence& sequence)
{
    std::vector<Holder*> open (pairingSlots, nullptr);

    if (! linkWithoutInserting (sequence, open))
        sequence = copyWithInserting (sequence, open);
}

void matchNoteOffPairs (juce::MidiFile& file)
{
    std::vector<Holder*> open (pairingSlots, nullptr);
    std::vector<int> needsInserting;

    // Tracks are visited in ascending order, which keeps needsInserting sorted for the binary
    // search below.
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (! linkWithoutInserting (*file.getTrack (t), open))
            needsInserting.push_back (t);

    if (needsInserting.empty())
        return;

    // MidiFile hands its tracks out read-only, so it is rebuilt around the
    // tracks that gained note-offs.
    juce::MidiFile rebuilt;
    // The event times are carried over unchanged, so they need the same time format to keep their
    // meaning.
    rebuilt.setTicksPerQuarterNote (file.getTimeFormat());

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        if (std::binary_search (needsInserting.begin(), needsInserting.end(), t))
            rebuilt.addTrack (copyWithInserting (*file.getTrack (t), open));
        else
            rebuilt.addTrack (*file.getTrack (t));
    }

    file = std::move (rebuilt);
}
} // namespace corvane
