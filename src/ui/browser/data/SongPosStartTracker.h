#pragma once

// Remembers the last browser audition start it logged, so that the line
// comparing the file's position with the host's song position is written
// once per start. Owned by the editor; message thread only.

#include <juce_core/juce_core.h>

#include <optional>

class SongPosStartTracker
{
public:
    /** The audition's start as the processor reports it. */
    struct Start
    {
        bool active = false;
        bool waiting = false; // armed, waiting for the next bar
        juce::int64 libraryId = 0;
        juce::String filePath;
        double fileBeat = 0.0;
        double fileLengthBeats = 0.0;
    };

    /** The host's transport position. */
    struct HostPosition
    {
        bool valid = false;
        bool playing = false;
        double songPpq = 0.0;
        bool timeSignatureKnown = false;
        int numerator = 4;
        int denominator = 4;
    };

    /** The "[SongPos] start ..." line when this is a start not logged yet. */
    std::optional<juce::String> formatStartLog (const Start& start, const HostPosition& host, const juce::String& mode);

private:
    bool active = false;
    juce::int64 libraryId = 0;
    juce::String filePath;
};
