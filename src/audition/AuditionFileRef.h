#pragma once

// Reading the file an audition names, in the form the clip builder needs:
// every track flattened into one sequence at 480 ticks per quarter note with
// program changes and bank selects kept.
//
// Any thread; stateless.

#include <juce_audio_basics/juce_audio_basics.h>

/** A file the caller wants read; an invalid reference reads nothing. */
struct AuditionFileRef
{
    bool valid = false;
    juce::String path;
};

/** The referenced file read with recovery (note-offs matched); false when the
    reference is invalid or the file cannot be read. */
bool loadMidiFileRef (const AuditionFileRef& ref, juce::MidiFile& file);

/** All tracks of the loaded file as one time-ordered sequence of channel
    messages (program changes and bank selects kept, meta and system messages
    dropped) at 480 ticks per quarter note; ticksPerQuarter is set to 480. An
    invalid reference, or a file in SMPTE time, gives an empty sequence. */
void buildFullSequenceFromFileRef (juce::MidiMessageSequence& out, const AuditionFileRef& ref, int& ticksPerQuarter,
                                   const juce::MidiFile& file);
