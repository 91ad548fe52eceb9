// The Hooks panel's searches: when one starts, the job on the worker, and
// what a result changes on the message thread.

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"

#include "audition/AuditionLength.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/FileStamps.h"
#include "ui/analysis/hooks/job/HookRequestKeys.h"

// Fires once per start: the timer is stopped first, and a panel that is hidden or has no file by
// then starts no search.
void CorvaneHooksPanel::timerCallback()
{
    stopTimer();
    if (isShown && hasFile)
        scheduleExtraction();
}

// Starts a search unless file and settings are those of the last request. The file key takes in
// the modification time, so a file saved again under the same path counts as new.
void CorvaneHooksPanel::scheduleExtraction()
{
    const auto path = selectedPath();
    if (path.isEmpty())
        return;
    const auto fileKey = hookFileKey (path, corvane::platform::fileModificationTimeMs (path));
    const auto settingsNow = currentSettings();
    const auto key = hookRequestKey (fileKey, settingsNow);
    if (key == lastRequestKey)
        return;

    extractionPending = true;
    lastRequestKey = key;
    emptyLabel.setVisible (false);
    // Each request takes a new number; a result that arrives with an older one is dropped, so a
    // slow search cannot overwrite a newer one.
    const int generation = ++extractionGeneration;
    ++searchesStarted;

    HookExtractionRequest request;
    request.path = path;
    // When only the settings changed, the notes already read are searched again without opening
    // the file.
    request.cachedSource = fileKey == sourceKey ? source : nullptr;
    request.settings = settingsNow;
    request.readSource = seams.readSource;

    // The job holds copies and shared pointers only; the panel pointer is
    // used on the message thread, after the destroyed flag said it lives.
    worker.post ([request = std::move (request), destroyed = destroyedFlag, generation,
                  panel = this] (const std::atomic<bool>& cancel)
                 {
                     auto result = runHookExtraction (request, cancel);
                     if (! result.has_value())
                         return;
                     juce::MessageManager::callAsync ([panel, destroyed, generation, found = std::move (*result)]
                                                      {
                                                          // The flag must be tested first: once it is set,
                                                          // panel points to a destroyed object and its
                                                          // generation must not be read.
                                                          if (destroyed->load() || panel->extractionGeneration != generation)
                                                              return;
                                                          panel->applyExtractionResult (found);
                                                      });
                 });
}

void CorvaneHooksPanel::applyExtractionResult (HookExtractionResult result)
{
    // Playback of a card belongs to the old result, whose notes and card index are about to go;
    // playback of the source itself goes on.
    if (auditionOwner != HookAuditionOwner::none && auditionOwner != HookAuditionOwner::source)
    {
        host.stopPlayback();
        auditionOwner = HookAuditionOwner::none;
        auditionOwnerIndex = -1;
    }
    // Cached drag files hold the notes of the old cards.
    dragFileCache = {};

    extractionPending = false;
    resultValid = result.source != nullptr && result.source->valid;
    source = result.source;
    // The generation matched, so lastRequestKey is still the key of the request that gave this
    // result.
    sourceKey = hookFileKeyOfRequest (lastRequestKey);
    results = std::move (result);

    filePattern = source != nullptr ? buildHookNotePattern (source->notes, source->ticksPerQuarter, source->beatsPerBar)
                                    : NotePattern {};
    sourceThumbnail.setPattern (filePattern.notes.empty() ? nullptr : &filePattern);

    std::vector<int> marks;
    if (source != nullptr && (! results.motifs.empty() || results.hasGem))
    {
        // One mark per note, -1 for none. Motifs mark before the gem and the first mark stays, so
        // a note in motifs 0 and 2 keeps 0. The indices fit the thumbnail's pattern because
        // buildHookNotePattern keeps one note per source note in the same order.
        marks.assign (source->notes.size(), -1);
        const auto markNote = [&marks] (int index, int mark)
        {
            if (index >= 0 && index < (int) marks.size() && marks[(size_t) index] == -1)
                marks[(size_t) index] = mark;
        };
        for (size_t k = 0; k < std::min<size_t> (results.motifs.size(), 4); ++k)
            for (const auto& occurrence : results.motifs[k].occurrences)
                for (const int index : occurrence.noteIndices)
                    markNote (index, (int) k);
        for (const int index : results.gemNotes)
            markNote (index, gemIndex);
    }
    const bool marked = ! marks.empty();
    sourceThumbnail.setNoteMarks (std::move (marks), marked);

    if (sourceThumbnail.focusGroup != -1)
    {
        sourceThumbnail.focusGroup = -1;
        sourceThumbnail.repaint();
    }
    if (! sourceThumbnail.selectedNotes.empty())
    {
        sourceThumbnail.selectedNotes.clear();
        sourceThumbnail.repaint();
    }
    updateGutterMarkers();

    results.loopFraction = 0.0;
    if (results.hasLoop && ! filePattern.notes.empty() && source != nullptr)
    {
        // The loop's share of the whole length in beats: 2 bars of 4 beats in a 32-beat total give
        // 8 / 32 = 0.25. A total of zero gives -1, which ends as 0 and turns the loop off.
        const double total = roundUpToMultipleOr (filePattern.lengthBeats, filePattern.beatsPerBar, filePattern.beatsPerBar);
        const double fraction = total > 0.0 ? results.loopBars * source->beatsPerBar / total : -1.0;
        results.loopFraction = fraction < 0.0 ? 0.0 : std::min (fraction, 1.0);
        results.hasLoop = results.loopFraction > 0.0;
    }
    else
        results.hasLoop = false;

    buildCards();
    emptyLabel.setVisible (filePattern.notes.empty());

    CorvaneLog::log ("[Hooks] valid=" + juce::String (resultValid ? "1" : "0") + " notes="
                     + juce::String (source != nullptr ? (int) source->notes.size() : 0)
                     + " patterns=" + juce::String ((int) results.motifs.size()));
    resized();
    repaint();
}

void CorvaneHooksPanel::dropResults()
{
    // A search still running finds a different generation when it reports back, and its result is
    // dropped.
    ++extractionGeneration;
    extractionPending = false;
    resultValid = false;
    // Forgotten with the results it named: kept, it would stop the next
    // showing of the same file from searching again.
    lastRequestKey.clear();
    filePattern = NotePattern {};
    source = nullptr;
    sourceKey.clear();
    results = HookExtractionResult {};
    clearCards();
    dragFileCache = {};
    sourceThumbnail.setPattern (nullptr);
    sourceThumbnail.setNoteMarks ({}, false);
    sourceThumbnail.focusGroup = -1;
    sourceThumbnail.selectedNotes.clear();
    emptyLabel.setVisible (hasFile);
}
