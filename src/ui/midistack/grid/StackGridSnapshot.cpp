/*
 * Answers questions about a snapshot or playback picture from the copied data alone, without a
 * lock or a call to the stack, and gives out-of-range rows a neutral answer instead of an error.
 */
#include "ui/midistack/grid/StackGridSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

const MidiStack::Cell& StackGridSnapshot::cell (int row, int column) const
{
    // Static, so the reference returned for an out-of-range position stays valid after the call.
    static const MidiStack::Cell none;
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return none;
    return cells[(size_t) (row * 4 + column)];
}

juce::String StackGridSnapshot::rowReceiverUuid (int row) const
{
    // The map is ordered by uuid, so when two Receivers name one row the lower uuid wins.
    for (const auto& [uuid, routedRow] : receiverRouting)
        if (routedRow == row)
            return uuid;
    return {};
}

bool StackGridSnapshot::rowUsesSynth (int row) const
{
    if (row < 0 || row > 3)
        return false;
    return rows[(size_t) row].onSynth || (! pluginBuild && rowReceiverUuid (row).isEmpty());
}

bool StackGridSnapshot::rowIsEmpty (int row) const
{
    for (int c = 0; c < 4; ++c)
        if (cell (row, c).state != 0)
            return false;
    return true;
}

bool StackGridSnapshot::isReceiverLive (const juce::String& uuid) const
{
    for (const auto& r : liveReceivers)
        if (r.uuid == uuid)
            return true;
    return false;
}

juce::int64 cellPatternKey (const MidiStack::Cell& cell)
{
    if (cell.dbId > 0)
        return cell.dbId;
    const auto hash = cell.filePath.hashCode64();
    if (hash == 0)
        return -1;
    // The most negative value has no positive counterpart; it stays negative.
    return hash == std::numeric_limits<juce::int64>::min() ? hash : -std::llabs (hash);
}

double rowPlayFraction (const GridPlaybackPicture& picture, int row)
{
    if (row < 0 || row > 3)
        return -1.0;
    const auto& status = picture.rows[(size_t) row];
    const double clock = picture.clockBeats;
    if (! status.active || status.lengthBeats <= 0.0 || status.launchBeat > clock
        || status.internalClock != picture.clockInternal)
        return -1.0;
    // Clock 18, origin 4 and length 8 give 14, wrapped to 6, so 0.75. An origin still ahead of the
    // clock counts as 0.
    return juce::jlimit (0.0, 1.0, std::fmod (std::max (0.0, clock - status.originBeat), status.lengthBeats) / status.lengthBeats);
}
