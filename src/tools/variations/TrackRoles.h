#pragma once

// Role classification of a file's channel parts: the drum kind of the file,
// the role of each part and the summary the split panel shows. Pure; any
// thread.
//
//     std::vector<TrackRoleCandidate> candidates;          // foundation/music/TrackRoleAssignment.h
//     for (const auto& part : splitByChannel (midiFile))
//         candidates.push_back ({ classifyTrackRole (part), part.noteCount });
//     auto rows = assignTrackRoles (candidates);

#include "tools/variations/ChannelPart.h"

#include <vector>

struct TrackSummary
{
    juce::String name;
    int channel = 1;
    int noteCount = 0;
    int program = -1;
};

struct FileTrackSummary
{
    std::vector<TrackSummary> tracks; // in part order
    int drumKind = 0;                 // detectDrumTrackKind of the parts
};

/** The largest number of notes sounding at once: note-ons with velocity above
    0 raise a counter, note-offs lower it (never below 0). */
int maxPolyphony (const juce::MidiMessageSequence& events);

/** 0 when the file is not a drum file, 1 when it is one (every part on
    channel 10, or a single part on channel 10 or playing like a drum rack:
    isDrumLikeTrack's five notes within an octave, on no pitched program),
    2 when it is a single part that plays chords of three or more notes. */
int detectDrumTrackKind (const std::vector<ChannelPart>& parts);

/** 0 drums, 1 bass, 2 chords or 3 melody, from the channel, the program, the
    part's name, its range and its polyphony, in that order of precedence.
    The range gives drums (a drum rack: isDrumLikeTrack's five notes within
    an octave) only to a part on no pitched program, and else the register. */
int classifyTrackRole (const ChannelPart& part);

/** The roles of the voices or pitch bands split from a part of role
    `sourceRole`, given their highest notes in the split's order, highest
    voice first. A voice alone keeps the part's role, and the voices of a
    drum part or a bass line are what the part is. Of a chord or melody
    part's voices the highest carries the tune (3), the lowest the bass (1)
    when its highest note lies in the bass register of classifyTrackRole,
    else the harmony (2), as every voice between does. A voice is judged by
    its part because a voice alone looks like what it is not: a top line
    within an octave passes for a drum rack, a lowest voice for a melody. */
std::vector<int> classifyVoiceRoles (int sourceRole, const std::vector<int>& highestNotes);

FileTrackSummary summariseTracks (const std::vector<ChannelPart>& parts);
