/*
 * Detects the moment an audition begins sounding and formats one log line for it, with file and
 * song positions in beats and bars. Each call compares the reported start with the one remembered
 * from the call before, so it has to see stops as well as starts.
 */
#include "ui/browser/data/SongPosStartTracker.h"

#include <cmath>

std::optional<juce::String> SongPosStartTracker::formatStartLog (const Start& start, const HostPosition& host,
                                                                 const juce::String& mode)
{
    const bool now = start.active && ! start.waiting;
    const bool isNewStart = now && (! active || libraryId != start.libraryId || filePath != start.filePath);
    // Stored even when nothing is logged: a stop clears the flag, so restarting the same file
    // counts as new.
    active = now;
    libraryId = start.libraryId;
    filePath = start.filePath;
    if (! isNewStart)
        return std::nullopt;

    // Beats are quarter notes: 6/8 gives 6 * 4 / 8 = 3 per bar, so file beat 7 lies in bar floor(7
    // / 3) + 1 = 3.
    const double beatsPerBar = host.timeSignatureKnown && host.denominator > 0
                                   ? (double) host.numerator * 4.0 / (double) host.denominator
                                   : 4.0;
    juce::String line = "[SongPos] start dbId=" + juce::String (start.libraryId);
    if (start.filePath.isNotEmpty())
        line << " file='" << start.filePath.fromLastOccurrenceOf ("/", false, false) << "'";
    line << " mode=" << mode;
    line << " fileBeat=" << juce::String (start.fileBeat, 2) << "/" << juce::String (start.fileLengthBeats, 2);
    line << " fileBar=" << (juce::int64) (std::floor (start.fileBeat / beatsPerBar) + 1.0) << "/"
         << (juce::int64) std::llround (start.fileLengthBeats / beatsPerBar);
    // Rounding down keeps positions before the song's start in order: -1 in 4/4 is bar 0.
    if (host.valid && host.playing)
        line << " songPpq=" << juce::String (host.songPpq, 2) << " songBar="
             << (juce::int64) (std::floor (host.songPpq / beatsPerBar) + 1.0);
    else
        line << " song=stopped";
    return line;
}
