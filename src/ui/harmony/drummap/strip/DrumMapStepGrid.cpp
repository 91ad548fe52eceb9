/*
 * Turns note-ons into per-row step velocities and paints them as a lane of squares. The grid
 * builder and the unmapped flags both ask resolveMappedSource with the same arguments, so the two
 * views agree on which pitches are mapped. The functions keep no state between calls; a caller
 * builds the grid first and then hands one row's velocities to the painter.
 */
#include "ui/harmony/drummap/strip/DrumMapStepGrid.h"

#include <cmath>

int drumMapSourceKey (int note, const DrumMapLookup& lookup, int octaveOffset)
{
    const auto resolved = resolveMappedSource (note, lookup, octaveOffset, true);
    if (resolved >= 0)
        return resolved;
    // With offset 12 an unresolved note 40 lights key 28, and note 5 is clamped to 0.
    return octaveOffset == 0 ? note : juce::jlimit (0, 127, note - octaveOffset);
}

DrumStepGrid buildDrumStepGrid (const juce::MidiMessageSequence& sequence, int ticksPerQuarter,
                                const DrumMapLookup& lookup, int octaveOffset, double axisBeats,
                                const DrumNotes& drums)
{
    DrumStepGrid grid;
    if (ticksPerQuarter <= 0)
        return grid;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn() || ! drums.contains (m))
            continue;
        const auto key = drumMapSourceKey (m.getNoteNumber(), lookup, octaveOffset);
        grid.usedSourceNotes.insert (key);
        // The key is already recorded here, so the used set is complete even without an axis. The
        // negated test also turns away NaN.
        if (! (axisBeats > 0.0))
            continue;
        const auto beats = m.getTimeStamp() / (double) ticksPerQuarter;
        // At 480 ticks per quarter and a 16-beat axis, tick 960 is beat 2 and falls in step 4;
        // notes at or past the end collect in step 31.
        const auto step = juce::jlimit (0, drumMapStepCount - 1, (int) std::floor (beats / axisBeats * drumMapStepCount));
        auto found = grid.velocities.find (key);
        if (found == grid.velocities.end())
            found = grid.velocities.emplace (key, DrumStepVelocities {}).first;
        auto& cell = found->second[(size_t) step];
        cell = std::max<std::uint8_t> (cell, (std::uint8_t) m.getVelocity());
    }
    return grid;
}

std::vector<std::uint8_t> unmappedNoteFlags (const NotePattern& pattern, const DrumMapLookup& lookup, int octaveOffset,
                                             const DrumNotes& drums)
{
    std::vector<std::uint8_t> flags;
    flags.reserve (pattern.notes.size());
    for (const auto& note : pattern.notes)
    {
        // One flag is pushed per note, in order, so flag i belongs to pattern.notes[i].
        const bool mapped = drums.containsNoteOnChannel (note.channel)
                            && resolveMappedSource (note.noteNumber, lookup, octaveOffset, true) >= 0;
        flags.push_back (mapped ? 0 : 1);
    }
    return flags;
}

int drumMapPlayheadStep (bool playing, double axisBeats, double position)
{
    if (! playing || ! (axisBeats > 0.0) || ! (position >= 0.0))
        return -1;
    // position is a fraction of the axis, not beats: 0.5 gives step 16. axisBeats only decides
    // whether there is a step.
    return juce::jlimit (0, drumMapStepCount - 1, (int) std::floor (position * drumMapStepCount));
}

double snapToWholeBeats (double x, double lengthBeats)
{
    if (! (lengthBeats > 0.0))
        return x;
    // For 16 beats, 0.27 becomes round (4.32) / 16 = 0.25. With 4.5 beats, x = 1 would round to 5
    // / 4.5, hence the clamp.
    return juce::jlimit (0.0, 1.0, std::round (lengthBeats * x) / lengthBeats);
}

void paintDrumStepLane (juce::Graphics& g, juce::Rectangle<int> area, const DrumStepVelocities* velocities,
                        int playheadStep, double beatsPerBar, double axisBeats)
{
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();
    const auto x0 = (float) area.getX();
    const auto y0 = (float) area.getY();

    if (beatsPerBar > 0.0 && axisBeats > 0.0)
    {
        g.setColour (juce::Colour (0x8c8a8a8a));
        // The small tolerance keeps rounding from adding a tick at the lane's end: 16 beats in
        // bars of 4 give ticks at 4, 8 and 12 only.
        for (int k = 1; k * beatsPerBar < axisBeats - 0.000000001; ++k)
        {
            const auto x = area.getX() + juce::roundToInt (w * k * beatsPerBar / axisBeats);
            g.fillRect (x, area.getBottom(), 1, 5);
        }
    }

    const auto d = w / (float) drumMapStepCount;
    // A 320 x 20 lane has 10 px steps and 8 px squares. Lanes too small for a square still keep
    // the bar ticks drawn above.
    const auto s = std::min (h - 2.0f, d - 2.0f);
    if (! (s > 0.0f))
        return;
    for (int j = 0; j < drumMapStepCount; ++j)
    {
        const juce::Rectangle<float> square (x0 + (float) j * d + (d - s) / 2.0f, y0 + (h - s) / 2.0f, s, s);
        const auto v = velocities != nullptr ? (*velocities)[(size_t) j] : (std::uint8_t) 0;
        if (v > 0)
        {
            g.setColour (j == playheadStep ? juce::Colour (0xffff8c00)
                                           : juce::Colour::greyLevel (0.2f + 0.6f * (float) v / 127.0f));
            g.fillRect (square);
        }
        else
        {
            // The cast picks the 0..255 overload of withAlpha; the float one expects 0..1.
            g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) (j == playheadStep ? 76 : 46)));
            g.drawRect (square, 1.0f);
        }
    }
}
