// The detail roll's drag file: prepared in the background whenever the state
// changes, kept with the request it was made for, and used at drag time when
// it still matches; otherwise written on the spot.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/DetailRollInternal.h"
#include "ui/pianoroll/roll/DragOut.h"
#include "ui/widgets/helpers/ExportEvents.h"

namespace
{
// An empty or relative path is turned down before a juce::File is built from it, because that
// constructor expects an absolute path. A directory or a missing file also gives false.
bool dragPathIsFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

// An empty writer selects prepareDetailRollDragFile, so the member stays callable afterwards. Jobs
// already queued keep the writer they copied.
void DetailPianoRollOverlay::setDragFileWriter (DragFileWriter writer)
{
    dragFileWriter = writer != nullptr ? std::move (writer) : DragFileWriter (prepareDetailRollDragFile);
}

DetailRollRequest DetailPianoRollOverlay::buildDetailRollRequest() const
{
    DetailRollRequest request;
    request.sourcePath = sourcePath;
    request.octaveShift = octaveShift;
    request.semitoneShift = semitoneShift;
    // A loop that counts as the whole file leaves the request's loop fields at their defaults.
    if (loopActive && ! DetailRoll::isWholeFileRegion (loopStart, loopEnd))
    {
        request.loopActive = true;
        request.loopStart = loopStart;
        request.loopEnd = loopEnd;
    }
    request.lengthBeats = getLengthBeats();
    request.previewRevision = getPreviewRevision ? getPreviewRevision() : -1;

    if (makeDragRenderSpec)
    {
        // In library mode the browser's render request already carries the saved shift.
        const bool saved = libraryMode();
        // With octaveShift 1 and semitoneShift 2 the spec is asked for with 0 and 0 in library
        // mode, otherwise with 1 and 2; the request's own shift fields hold 1 and 2 either way.
        request.renderSpec = makeDragRenderSpec (libraryFileId, sourcePath, saved ? 0 : octaveShift, saved ? 0 : semitoneShift);
    }
    else
    {
        request.renderSpec.sourcePath = sourcePath;
        request.renderSpec.transformsActive = false;
    }
    // The key is derived from the finished spec, so this has to follow both branches.
    request.drumRequestKey = MidiDragExport::drumRequestKey (request.renderSpec);
    return request;
}

void DetailPianoRollOverlay::requestDragFilePreparation()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto request = buildDetailRollRequest();
    if (request.sourcePath.isEmpty())
        return;
    // The file is looked up again because it may have been removed from disk since it was
    // accepted.
    if (preparedValid && preparedRequest == request && dragPathIsFile (preparedDragFile))
        return;
    if (preparationInFlight && pendingRequest == request)
        return;

    // Copied before the job takes the request by move. It names only the newest job; older ones
    // still run and are sorted out on delivery.
    pendingRequest = request;
    preparationInFlight = true;

    // The job works on its own copies and reads no member, since the overlay may be destroyed
    // while it runs. The shared flag outlives the overlay and is tested before the write and again
    // on the message thread.
    dragFilePool->addJob ([overlay = juce::Component::SafePointer<DetailPianoRollOverlay> (this), flag = destroyedFlag,
                           writer = dragFileWriter, job = std::move (request)]() mutable {
        if (flag->load())
            return;
        LoadResult result { overlay, flag, job, writer (job) };
        juce::MessageManager::callAsync ([result = std::move (result)] {
            if (result.destroyed->load() || result.overlay == nullptr)
                return;
            result.overlay->deliverPreparedDragFile (result);
        });
    });
}

// Example: request A is queued, then B. When A arrives, the pending request is B, so the in-flight
// mark stays, A does not match the current state, and the new call returns early because B is
// under way.
void DetailPianoRollOverlay::deliverPreparedDragFile (const LoadResult& result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A stale result leaves the job queued after it in flight: asking again
    // for the state shown would queue that job's request a second time.
    if (result.request == pendingRequest)
        preparationInFlight = false;
    if (buildDetailRollRequest() == result.request)
    {
        if (dragPathIsFile (result.path))
            acceptPreparedDragFile (result.request, result.path);
        // A matching result without a usable file ends here too, so a failing writer is not asked
        // again in a loop.
        return;
    }
    requestDragFilePreparation();
}

// Path and request are stored together, so the validity test can tell which state the file belongs
// to.
void DetailPianoRollOverlay::acceptPreparedDragFile (const DetailRollRequest& request, const juce::String& path)
{
    preparedDragFile = path;
    preparedRequest = request;
    preparedValid = true;
}

void DetailPianoRollOverlay::startDragOut()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! dragPathIsFile (sourcePath))
        return;

    const auto request = buildDetailRollRequest();
    juce::String file;
    if (preparedValid && preparedRequest == request && dragPathIsFile (preparedDragFile))
    {
        file = preparedDragFile;
    }
    else
    {
        // This write runs on the message thread and blocks it until the file is done; the result
        // is kept for the next drag of the same state.
        file = dragFileWriter (request);
        if (! dragPathIsFile (file))
            return;
        acceptPreparedDragFile (request, file);
    }

    auto& target = dragOut != nullptr ? *dragOut : DragOut::system();
    target.dragFiles (juce::StringArray (file), nullptr);
    recordDragExportEvent ("detailroll", 1);
}
