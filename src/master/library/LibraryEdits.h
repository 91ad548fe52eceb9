#pragma once

// LibraryEdits: every edit the user makes of library files: rename and
// delete, genre, type, key and tempo (in the library and in the files), the
// drum-folder marks, the transposition offsets, ratings, notes and play
// tracking, with the editor's callbacks that report the quieter ones.
//
// The pattern every edit follows: the entry (message thread) stamps library
// activity, checks the thread, records the request and starts one worker on
// the library's worker threads; the worker opens a connection of its own,
// does the work and posts the result; the completion (message thread) tells
// the rest of the system what changed and then calls the caller's
// completion. Workers touch nothing of the processor; their completions are
// guarded by the context's shutdown flag, and the library joins the workers
// before the processor goes. The drum, offset and rating writes follow the
// same shape but record no activity event where they say so and report
// through the callbacks instead of a completion.

#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class MasterContext;
class MasterLibrary;

class LibraryEdits
{
public:
    using LibraryEditCompletion = std::function<void (bool success, const juce::String& message)>;
    using FileTypeUpdate = std::pair<juce::int64, juce::String>;

    LibraryEdits (MasterContext& context, MasterLibrary& owner) : ctx (context), library (owner) {}

    struct LibraryEdit
    {
        struct Outcome
        {
            bool changed = false;
            juce::String message;   // empty on success
            /** A type edit's pairs, handed to onFileTypesChanged before the
                change is announced. */
            std::vector<FileTypeUpdate> appliedTypes;
        };

        juce::String name;                 // "renameFile": the guard's log line
        juce::String openFailedLog;        // followed by the library path
        juce::String postFailedLog;
        CorvaneActivity::Event event;      // recorded before any work
        bool accepted = true;              // false: dropped without a trace
        /** Library ids the edit touches on disk: an audition of one of
            them is stopped before the worker starts. */
        std::vector<juce::int64> stopsAuditionOf;
        /** Worker thread: the edit's work on the worker's connection. */
        std::function<Outcome (CorvaneDatabase&)> work;
    };
    /** Stamps activity, checks the thread, records the event and starts the
        worker. The completion runs at most once, later, on the message thread. */
    void launchLibraryEdit (LibraryEdit edit, LibraryEditCompletion completion);
    void renameFile (juce::int64 dbId, const juce::String& oldPath, const juce::String& newName,
                     LibraryEditCompletion completion);
    void deleteFiles (const std::vector<juce::int64>& ids, const juce::StringArray& paths,
                      LibraryEditCompletion completion);

    using TempoRewriteCompletion = std::function<void (int failedCount, int totalCount, const juce::String& firstError,
                                                       const juce::String& firstErrorPath,
                                                       const juce::StringArray& rewrittenFolders)>;
    void clearFilesGenre (const std::vector<juce::int64>& ids, LibraryEditCompletion completion);
    void setFilesGenre (const std::vector<juce::int64>& ids, const juce::String& genre, LibraryEditCompletion completion);
    void updateFileTypes (const std::vector<FileTypeUpdate>& updates, LibraryEditCompletion completion);
    void updateFileKeyBatch (const std::vector<juce::int64>& ids, const juce::String& key, LibraryEditCompletion completion);
    void updateFileTempoBatch (const std::vector<juce::int64>& ids, int bpm, LibraryEditCompletion completion);
    void updateFileTempoInFiles (const std::vector<juce::int64>& ids, int bpm, TempoRewriteCompletion completion);

    struct DetectedFileKey
    {
        juce::String key;   // empty when the file cannot be read
        bool unsure = false;
    };
    /** Any thread: the key of the MIDI file at path, from its notes and name. */
    static DetectedFileKey detectKeyForFile (const juce::String& path);

    // Drum folders: no completion; the prefixes are refreshed afterwards.
    void setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum);
    void addDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);
    void removeDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);

    // Transposition offsets.
    using TransposeDone = std::function<void (int moved)>;   // moved -1: the write failed
    using TransposeWrite = std::function<int (CorvaneDatabase&)>;
    void updateFileSemitone (juce::int64 dbId, int semitones);
    void updateFileOctave (juce::int64 dbId, int octaves);
    void resetTranspose (std::vector<juce::int64> ids, bool octave, TransposeDone done);
    void shiftTranspose (std::vector<juce::int64> ids, int octaveDelta, int semitoneDelta, TransposeDone done);
    void runTransposeWrite (const std::vector<juce::int64>& ids, TransposeWrite write, const juce::String& label,
                            TransposeDone done);
    int countFilesAtOffsetLimit (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta);

    /** The ids that name a file (above 0), each once, in the order given. */
    static std::vector<juce::int64> distinctFileIds (const std::vector<juce::int64>& ids);

    // Ratings, notes and plays: the callbacks below settle the result.
    void setFileRating (juce::int64 dbId, int stars);
    void setFilesRating (std::vector<juce::int64> ids, int stars);
    /** Writes of one file's notes land in the order sent. */
    void updateFileDescription (juce::int64 dbId, const juce::String& note);
    void trackPlayback (std::vector<juce::int64> ids);
    void trackPlaybackOfFile (juce::int64 dbId);

    //==========================================================================
    // The editor's callbacks (installed and cleared on the message thread).

    void setFileTypesChangedCallback (std::function<void (const std::vector<FileTypeUpdate>&)> fn) { onFileTypesChanged = std::move (fn); }
    void setFileRatingStoredCallback (std::function<void (juce::int64, int)> fn) { onFileRatingStored = std::move (fn); }
    void setFileRatingFailedCallback (std::function<void (juce::int64, int)> fn) { onFileRatingFailed = std::move (fn); }
    void setPlaybackTrackedCallback (std::function<void()> fn) { onPlaybackTracked = std::move (fn); }
    void setFileDescriptionStoredCallback (std::function<void (juce::int64, const juce::String&)> fn) { onFileDescriptionStored = std::move (fn); }
    void setFileDescriptionFailedCallback (std::function<void (juce::int64, const juce::String&)> fn) { onFileDescriptionFailed = std::move (fn); }
    void setFileOctaveStoredCallback (std::function<void (juce::int64)> fn) { onFileOctaveStored = std::move (fn); }
    void setFileSemitoneStoredCallback (std::function<void (juce::int64)> fn) { onFileSemitoneStored = std::move (fn); }
    /** A single-file offset write that did not change its row (the file is
        gone from the library, or the write failed): the window shows what
        the library holds instead of what it sent. */
    void setFileOctaveFailedCallback (std::function<void (juce::int64)> fn) { onFileOctaveFailed = std::move (fn); }
    void setFileSemitoneFailedCallback (std::function<void (juce::int64)> fn) { onFileSemitoneFailed = std::move (fn); }

private:
    void launchDrumFolderEdit (const char* openFailedLog, const char* postFailedLog,
                               std::function<bool (CorvaneDatabase&)> statement);
    void launchOffsetWrite (const char* name, const char* openFailedLog, const char* postFailedLog,
                            const char* writeFailedLog, juce::int64 dbId, int value, bool octave);
    void launchDescriptionWrite (juce::int64 dbId, const juce::String& note);
    /** A file's notes write was answered: the note that waited for it goes next. */
    void descriptionWriteEnded (juce::int64 dbId);

    MasterContext& ctx;
    MasterLibrary& library;

    std::function<void()> onPlaybackTracked;
    std::function<void (const std::vector<FileTypeUpdate>&)> onFileTypesChanged;
    std::function<void (juce::int64, int)> onFileRatingStored, onFileRatingFailed;
    std::function<void (juce::int64, const juce::String&)> onFileDescriptionStored, onFileDescriptionFailed;
    std::function<void (juce::int64)> onFileOctaveStored, onFileSemitoneStored;
    std::function<void (juce::int64)> onFileOctaveFailed, onFileSemitoneFailed;

    /** Files whose notes write is on its way, each with the note sent since
        (the latest only), which is written once that write is answered. */
    std::map<juce::int64, std::optional<juce::String>> descriptionWrites;

    JUCE_DECLARE_NON_COPYABLE (LibraryEdits)
};
