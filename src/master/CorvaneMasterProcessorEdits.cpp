// CorvaneMasterProcessor: the pattern every user edit of library files
// follows. The entry (message thread) checks the thread, records the request
// and starts one worker; the worker opens a connection of its own, does the
// work and posts the result; the completion (message thread) tells the rest
// of the system what changed and then calls the caller's completion.
//
// Workers hold a raw processor pointer guarded by a copy of shutdownFlag and
// touch nothing of the processor. They run on threads the processor owns
// and joins in its destructor, so none outlives the processor or the module.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneLog.h"

#include <algorithm>

void CorvaneMasterProcessor::stopAuditionOfAny (const std::vector<juce::int64>& ids)
{
    if (ids.empty())
        return;
    // The player still reads the old file's clip; renaming or deleting the
    // file under it would leave it playing something the library lost.
    const auto playing = getPlaybackState().dbId;
    if (playing > 0 && std::find (ids.begin(), ids.end(), playing) != ids.end())
        stopPlayback();
}

void CorvaneMasterProcessor::launchLibraryEdit (LibraryEdit edit, LibraryEditCompletion completion)
{
    lastLibraryActivityMs = nowMs();

    if (! isCallerOnMessageThread())
    {
        CorvaneLog::log (edit.name + " skipped: not on message thread");
        return;
    }

    if (! edit.accepted)
        return;

    CorvaneActivity::record (edit.event);
    stopAuditionOfAny (edit.stopsAuditionOf);

    struct Request
    {
        CorvaneMasterProcessor* processor;
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        juce::String databasePath;
        LibraryEdit edit;
        LibraryEditCompletion completion;
    };

    Request request { this, shutdownFlag, getLibraryDatabaseFile().getFullPathName(), std::move (edit),
                      std::move (completion) };

    libraryWorkers.launch ([request = std::move (request)]() mutable {
        if (request.shutdownFlag->load())
            return;

        LibraryEdit::Outcome outcome;
        {
            CorvaneDatabase db;
            if (! db.open (request.databasePath))
            {
                outcome.message = "Could not open the Corvane database.";
                CorvaneLog::log (request.edit.openFailedLog + request.databasePath);
            }
            else if (request.edit.work != nullptr)
            {
                outcome = request.edit.work (db);
            }
        }

        if (request.shutdownFlag->load())
            return;

        auto* processor = request.processor;
        auto flag = request.shutdownFlag;
        auto done = request.completion;
        if (! juce::MessageManager::callAsync ([processor, flag, outcome, done] {
                if (flag->load())
                    return;
                if (outcome.changed)
                {
                    if (! outcome.appliedTypes.empty() && processor->onFileTypesChanged != nullptr)
                        processor->onFileTypesChanged (outcome.appliedTypes);
                    processor->notifyLibraryChanged (true);
                }
                if (done != nullptr)
                    done (outcome.message.isEmpty(), outcome.message);
            }))
            CorvaneLog::log (request.edit.postFailedLog);
    });
}
