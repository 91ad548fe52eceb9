#pragma once

// MasterSplit: the processor's side of the Split tool. It reads a library
// file with the robust loader, cuts it into channel parts, drum lanes or
// voices (tools/split), writes the parts into the data root's "transforms"
// folder through the cached part writer and answers with SplitPartDto
// records; it mixes chosen part files into one preview file and proposes
// which stack row each channel part of a file would fill (AutoSplit).
//
// It holds no state and touches no other part of the processor: every
// operation is a static function of its arguments, the files and the
// process-wide logs.
//
// Threads. analyseSplitSource, applySplit, mixSplitParts and
// proposeAutoSplit are the message thread's. Called elsewhere,
// analyseSplitSource and applySplit log "Split skipped: not on message
// thread", mixSplitParts logs "split: mix failed: not on message thread",
// and proposeAutoSplit returns an empty proposal without a line. The work
// behind them reads and writes only files, so the ...AnyThread forms,
// splitLibraryFile and splitMidiFile run on any thread; the Split panel's
// worker uses those.
//
// Failures. Every failure is one log line ("Split skipped: ...",
// "split: mix failed: ...") and an empty result, never an exception. Part
// files of a split that failed half way stay in the folder; a failed mix
// leaves the source's earlier mix file as it was.

#include "analysis/read/NotePattern.h"
#include "library/database/CorvaneDatabase.h"
#include "master/split/SplitResults.h"
#include "tools/split/SplitOptions.h"
#include "tools/split/SplitPart.h"
#include "tools/variations/TrackRoles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class MasterSplit
{
public:
    using FileRecord = CorvaneDatabase::FileRecord;

    //==========================================================================
    // Message thread.

    /** The name, channel, note count and program of each channel part of
        the source, and the file's drum kind; empty on any failure. */
    static FileTrackSummary analyseSplitSource (const FileRecord& source);

    /** Splits the source in `mode` (0 channel, 1 drum, 2 voice; any other
        mode finds no parts) and returns the written parts; a split by pitch
        range makes at most 15 bands, one per MIDI channel besides the drum kit's. `preview`, when
        given, receives the notes of the result as the panel draws them.
        Records the activity event "transform.split.apply". */
    static std::vector<SplitPartDto> applySplit (const FileRecord& source, int mode, SplitOptions options,
                                                 NotePattern* preview);

    /** The channel parts of the source with a stack row proposed for each;
        an empty proposal off the message thread, for a record that was not
        found or a file whose length cannot be computed. */
    static AutoSplitProposal proposeAutoSplit (const FileRecord& source);

    /** Mixes the part files (in this order) into the source's one preview
        file in "transforms", "split_mix_preview_<id>.mid" or, for a source
        without a library id, "split_mix_preview_path_<stand-in id in
        hexadecimal>.mid", which each mix of that source replaces. The
        mix's full path, empty on failure. */
    static juce::String mixSplitParts (const FileRecord& source, const juce::StringArray& partFilePaths);

    //==========================================================================
    // Any thread.

    static FileTrackSummary analyseSplitSourceAnyThread (const FileRecord& source);
    static std::vector<SplitPartDto> applySplitAnyThread (const FileRecord& source, int mode, SplitOptions options,
                                                          NotePattern* preview);

    /** The split proper. `skipped` (may be null) is set only when the data
        folders or a part file could not be written; a source that cannot be
        read or has no parts in the mode gives an empty list with it clear.
        maxParts < 0 writes every part. */
    static std::vector<SplitPartDto> splitLibraryFile (const FileRecord& source, SplitOptions options, bool* skipped,
                                                       int maxParts, NotePattern* preview);

    /** Reads the source and collects its channel parts; false (logged) when
        the file is missing, unreadable, SMPTE-timed or has no parts. */
    static bool splitMidiFile (const FileRecord& source, juce::MidiFile& midiOut,
                               juce::MidiMessageSequence& globalEventsOut, int& ticksPerQuarterOut,
                               std::vector<SplitPart>& partsOut);

    /** classifyTrackRole of a split part: 0 drums, 1 bass, 2 chords, 3 melody.
        The lanes of a drum split are drums without asking it, and voices
        take their roles from the part they were split from
        (classifyVoiceRoles). */
    static int classifyPartRole (const SplitPart& part);

private:
    MasterSplit() = delete;
};
