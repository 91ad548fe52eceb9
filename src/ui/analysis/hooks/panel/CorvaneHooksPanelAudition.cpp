// The Hooks panel's listening and drags: a card played and stopped through
// the host's audition, the audition followed so that exactly the card (or the
// source picture) that started it shows "stop" and a playhead, each card's
// own loop range (also on the running audition while that card plays), the
// detail piano roll of a card, the loop buttons, and drags of a card or the
// selected file into a DAW.

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"

#include "audition/AuditionLength.h"
#include "foundation/CorvaneLog.h"
#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/analysis/hooks/cards/HookDragFiles.h"
#include "ui/widgets/helpers/ExportEvents.h"

#include <cmath>

namespace
{
// The absolute-path test comes before the File is built, because JUCE asserts when a File is made
// from a relative path. An empty, relative or vanished path gives false, so callers need just this
// one test before they play or drag.
bool isExistingHookFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String auditionFlag (bool value)
{
    return value ? "1" : "0";
}
} // namespace

// The motif cards share one owner kind, so a motif must match by index as well. The gem and the
// loop suggestion have one card each, so the kind alone decides and auditionOwnerIndex can stay -1
// for the loop.
bool CorvaneHooksPanel::isAuditionOwner (int index) const
{
    if (index == loopIndex)
        return auditionOwner == HookAuditionOwner::loopSuggestion;
    if (index == gemIndex)
        return auditionOwner == HookAuditionOwner::hiddenGem;
    return auditionOwner == HookAuditionOwner::motif && auditionOwnerIndex == index;
}

// Three things must agree: the host is playing, this card owns the audition, and the host's path
// is the card's file. The owner tells apart two places that play the same path; the path drops the
// card once the host has moved on to another file.
bool CorvaneHooksPanel::isCardPlaying (int index)
{
    juce::String file;
    if (index == loopIndex)
        file = loopCard != nullptr ? loopCard->getData().dragFile : juce::String();
    else if (index >= 0 && index <= gemIndex)
        file = dragFileCache[(size_t) index];
    // Without this, a card that has no file would match a host that reports an empty path.
    if (file.isEmpty())
        return false;
    const auto state = host.playbackState();
    return state.playing && isAuditionOwner (index) && state.filePath == file;
}

// Loops in both cases: an enabled region sets the bounds, and without one the request keeps its
// default bounds. The caller claims the ownership and sets auditionPending beforehand.
void CorvaneHooksPanel::startCardAudition (const juce::String& file, const RollHostRules::LoopRegion& region)
{
    HooksAuditionRequest request;
    request.path = file;
    if (region.enabled)
    {
        request.loopStart = region.start;
        request.loopEnd = region.end;
    }
    request.loopEnabled = true;
    request.barAlignedLength = true;
    request.startMode = host.previewSyncMode();
    host.auditionFile (request);
}

// A click on the playing card stops it. Otherwise, if the card still has a result and an existing
// file, it claims the ownership, marks the start as pending and asks the host to play. Motifs and
// the gem are handled in the first block, the loop suggestion below it in the same way.
void CorvaneHooksPanel::toggleCardAudition (int index)
{
    if (index < 0 || source == nullptr)
        return;

    if (index <= gemIndex)
    {
        const auto state = host.playbackState();
        const auto& cached = dragFileCache[(size_t) index];
        if (isAuditionOwner (index) && state.playing && cached.isNotEmpty() && cached == state.filePath)
        {
            // The owner is dropped before the stop, so a status update arriving during
            // stopPlayback finds no card to mark as playing.
            auditionOwner = HookAuditionOwner::none;
            auditionOwnerIndex = -1;
            host.stopPlayback();
            return;
        }
        // The gem is not part of results.motifs, so hasGem answers for it. A motif index must lie
        // below the number of motifs found, which can be smaller than the number of cards.
        const bool inResults = index == gemIndex ? results.hasGem : index < (int) results.motifs.size();
        auto* card = getCard (index);
        if (! inResults || card == nullptr)
            return;
        const auto file = getCardDragFile (index);
        if (! isExistingHookFile (file))
            return;
        auditionOwner = index == gemIndex ? HookAuditionOwner::hiddenGem : HookAuditionOwner::motif;
        auditionOwnerIndex = index;
        // Set before the start, because updateAudition releases the owner when it sees the host
        // stopped with nothing pending, and that can be the state until playback begins.
        auditionPending = true;
        startCardAudition (file, card->loopRegion);
        CorvaneLog::log ("[Hooks] loop-play class=" + hookClassName (index));
        return;
    }

    if (index != loopIndex || ! results.hasLoop || selectedPath().isEmpty() || loopCard == nullptr)
        return;
    const auto file = loopCard->getData().dragFile;
    if (! isExistingHookFile (file))
        return;
    const auto state = host.playbackState();
    if (auditionOwner == HookAuditionOwner::loopSuggestion && state.playing && state.filePath == file)
    {
        auditionOwner = HookAuditionOwner::none;
        auditionOwnerIndex = -1;
        host.stopPlayback();
        return;
    }
    auditionOwner = HookAuditionOwner::loopSuggestion;
    auditionOwnerIndex = -1;
    auditionPending = true;
    startCardAudition (file, loopCard->loopRegion);
    CorvaneLog::log ("[Hooks] loop-suggestion play (slice temp) bars=1-" + juce::String (results.loopBars));
}

void CorvaneHooksPanel::logAxisCheck (const HookCard& card, const HooksPlaybackState& state) const
{
    CorvaneLog::log ("[Hooks] S2 axis-check cls=" + juce::String (card.getIndex()) + " idleAxis="
                     + juce::String (card.getAxisBeats(), 3) + " playAxis=" + juce::String (state.lengthBeats, 3));
}

void CorvaneHooksPanel::updateCardAudition (HookCard& card, const HooksPlaybackState& state)
{
    const int index = card.getIndex();
    // The index range is tested before the cache is read, and && stops at the first false, so an
    // index outside the cache is not used.
    const bool plays = isAuditionOwner (index) && state.playing && index >= 0 && index <= gemIndex
                       && dragFileCache[(size_t) index].isNotEmpty() && dragFileCache[(size_t) index] == state.filePath;
    if (plays != card.isPlaying())
    {
        if (plays)
            logAxisCheck (card, state);
        card.setPlaying (plays);
    }
    card.setPlayhead (plays ? state.progress : -1.0f, plays ? state.lengthBeats : 0.0);
}

void CorvaneHooksPanel::updateAudition (const HooksPlaybackState& state)
{
    // sourcePlaying still holds the previous update's value here, so a change of the source
    // picture reaches the log one call later. Comparing signatures keeps a moving playhead from
    // logging a line on every update.
    const auto signature = auditionFlag (state.playing) + "/" + juce::String ((int) auditionOwner) + "/"
                           + auditionFlag (auditionPending) + "/" + auditionFlag (sourcePlaying);
    if (signature != auditionSignature)
    {
        auditionSignature = signature;
        CorvaneLog::log ("Hooks.updateAudition active=" + auditionFlag (state.playing) + " owner="
                         + juce::String ((int) auditionOwner) + " pending=" + auditionFlag (auditionPending)
                         + " topPlaying=" + auditionFlag (sourcePlaying));
    }

    for (auto& card : motifCards)
        updateCardAudition (*card, state);
    if (gemCard != nullptr)
        updateCardAudition (*gemCard, state);

    if (loopCard != nullptr)
    {
        const auto& file = loopCard->getData().dragFile;
        // The loop card's path is in its own data and not in dragFileCache, which is why it is not
        // passed to updateCardAudition.
        const bool plays = auditionOwner == HookAuditionOwner::loopSuggestion && state.playing
                           && isExistingHookFile (file) && file == state.filePath;
        if (plays != loopCard->isPlaying())
        {
            if (plays)
                logAxisCheck (*loopCard, state);
            loopCard->setPlaying (plays);
        }
        loopCard->setPlayhead (plays ? state.progress : -1.0f, plays ? state.lengthBeats : 0.0);
    }

    // After a click sets pending, an update with playing false keeps the owner, one with playing
    // true clears pending, and a later one with playing false releases the owner.
    if (state.playing)
        auditionPending = false;
    else if (! auditionPending)
    {
        // A start that has not shown up yet keeps its owner.
        auditionOwner = HookAuditionOwner::none;
        auditionOwnerIndex = -1;
    }

    const auto path = selectedPath();
    // The selected file is recognised by path or by library id. The id must be above 0, so that
    // two ids of 0 do not count as a match.
    const bool selectedPlays = state.playing && path.isNotEmpty()
                               && ((state.filePath.isNotEmpty() && state.filePath == path)
                                   || (state.active && sourceFile.id > 0 && state.libraryId == sourceFile.id));
    const bool nowSourcePlaying = auditionOwner == HookAuditionOwner::source && selectedPlays;
    if (nowSourcePlaying != sourcePlaying)
    {
        sourcePlaying = nowSourcePlaying;
        updateGutterMarkers();
    }
    auto& gutter = sourceThumbnail.getGutter();
    // Compared with the gutter's own flag and not with the previous sourcePlaying, so a gutter
    // that is out of step is corrected even when nothing changed in this call.
    if (gutter.isPlaying() != sourcePlaying)
    {
        gutter.setPlaying (sourcePlaying);
        gutter.repaint();
    }
    sourceThumbnail.setPlayhead (sourcePlaying ? state.progress : -1.0f, sourcePlaying ? state.lengthBeats : 0.0);
}

// 0.0 means "not playing" and makes the snapping in bindCardThumbnail fall back to the card's own
// axis.
double CorvaneHooksPanel::clipLengthWhilePlaying (int index)
{
    return isCardPlaying (index) ? host.playbackState().lengthBeats : 0.0;
}

// Positions are fractions of the clip from 0 to 1. The card keeps its region whether it plays or
// not: startCardAudition uses it at the next start, and a running audition gets it at once. The
// callbacks hold the panel and the card by reference, so both must exist whenever the thumbnail
// calls them.
void CorvaneHooksPanel::bindCardThumbnail (HookCard& card)
{
    auto& thumbnail = card.getThumbnail();
    thumbnail.onRangeSelected = [this, &card] (double start, double end)
    {
        card.loopRegion = { start, end, true };
        card.getThumbnail().setSelectionRange (start, end, true);
        if (isCardPlaying (card.getIndex()))
            host.setAuditionLoopRegion (start, end);
    };
    thumbnail.onSelectionCleared = [this, &card]
    {
        card.loopRegion = {};
        card.getThumbnail().setSelectionRange (0.0, 1.0, false);
        card.getThumbnail().repaint();
        if (isCardPlaying (card.getIndex()))
            host.clearAuditionLoopRegion();
    };
    thumbnail.snapPosition = [this, &card] (double x)
    {
        const double playing = clipLengthWhilePlaying (card.getIndex());
        const double beats = playing > 0.0 ? playing : card.getAxisBeats();
        // Snaps to whole beats: with 16 beats, 0.30 becomes 4.8, rounds to 5 and gives 0.3125. The
        // limit matters for uneven lengths: with 7.5 beats, 1.0 rounds to 8 and would give about
        // 1.07. Without a known length the position stays as it is.
        return beats > 0.0 ? juce::jlimit (0.0, 1.0, std::round (beats * x) / beats) : x;
    };
}

void CorvaneHooksPanel::openCardDetailRoll (int index)
{
    if (! onOpenDetailRoll)
        return;
    HookCard* card = nullptr;
    juce::String file;
    if (index == loopIndex)
    {
        card = loopCard.get();
        if (card != nullptr)
            file = card->getData().dragFile;
    }
    else if (index >= 0 && index <= gemIndex)
    {
        card = getCard (index);
        // Asking hasNotes first avoids fetching a drag file for a card that the test below would
        // turn away anyway.
        if (card != nullptr && card->hasNotes())
            file = getCardDragFile (index);
    }
    if (card == nullptr || ! card->hasNotes() || ! isExistingHookFile (file))
        return;

    // The roll may outlive the card: it then reads the whole card and
    // changes nothing.
    RollHostRules::LoopAccessor accessor;
    juce::Component::SafePointer<HookCard> weak (card);
    accessor.getLoopRegion = [weak] { return weak != nullptr ? weak->loopRegion : RollHostRules::LoopRegion {}; };
    accessor.setLoopRegion = [weak] (double start, double end, bool enabled)
    {
        if (weak == nullptr)
            return;
        weak->loopRegion = { start, end, enabled };
        weak->getThumbnail().setSelectionRange (start, end, enabled);
    };
    // Copied once when the roll opens, unlike the loop region, which is read from the card on each
    // call.
    accessor.lengthBeats = card->getAxisBeats();
    onOpenDetailRoll (card->getData().pattern, juce::File (file), card->getData().displayName, accessor);
}

void CorvaneHooksPanel::setLoopToSuggestion()
{
    if (results.hasLoop && onSetLoopRegion)
        onSetLoopRegion (0.0, results.loopFraction);
}

// Turns the gem's ticks into fractions of the file's length in beats. The start comes from the
// results; the end has to be searched for, as the note that ends last need not be the last in the
// list.
void CorvaneHooksPanel::setLoopToHiddenGem()
{
    if (! results.hasGem || source == nullptr || ! onSetLoopRegion || results.gemNotes.empty())
        return;
    const int ppq = source->ticksPerQuarter;
    const double total = roundUpToMultipleOr (filePattern.contentEndBeats, filePattern.lengthBeats, filePattern.beatsPerBar);
    // Written as a negated comparison so that a NaN length is rejected along with zero and
    // negative ones.
    if (ppq <= 0 || ! (total > 0.0))
        return;

    juce::int64 endTick = -1;
    for (const int index : results.gemNotes)
        if (index >= 0 && index < (int) source->notes.size())
        {
            const auto& n = source->notes[(size_t) index];
            // The cast applies to startTick before the addition, so the sum is made in 64 bits and
            // cannot overflow an int.
            endTick = std::max (endTick, (juce::int64) n.startTick + n.durationTicks);
        }
    if (endTick < 0)
        return;

    // With 480 ticks per quarter and a total of 16 beats, ticks 3840 to 5760 are beats 8 to 12 and
    // give 0.5 to 0.75. Limiting can push both ends to 1.0, and such an empty range is not sent.
    const double start = juce::jlimit (0.0, 1.0, results.gemStartTick / (double) ppq / total);
    const double end = juce::jlimit (0.0, 1.0, (double) endTick / (double) ppq / total);
    if (start < end)
        onSetLoopRegion (start, end);
}

bool CorvaneHooksPanel::startDrag (const juce::String& file)
{
    if (startExternalDrag)
        return startExternalDrag (file);
    // The false tells JUCE that the receiving program may not move the file, just copy it.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file }, false, this);
}

// Collects the card's notes, writes them to a file, lets the thumbnail choose what to offer for
// its selection and starts the drag. The export event is recorded after the drag has started, so a
// failed write or drag does not count.
void CorvaneHooksPanel::dragHookToDaw (int index)
{
    if (source == nullptr || index < 0)
        return;
    const auto stem = hookFileStem (selectedPath());
    HookCard* card = nullptr;
    std::vector<NoteEvent> notes;
    juce::String name;
    if (index == loopIndex)
    {
        if (! results.hasLoop || loopCard == nullptr)
            return;
        card = loopCard.get();
        notes = notesBeforeTick (*source, results.loopLengthTicks);
        name = hookLoopFileName (stem);
    }
    else if (index == gemIndex ? results.hasGem
                               : index < gemIndex && index < (int) results.motifs.size()
                                     && ! results.motifs[(size_t) index].occurrences.empty())
    {
        card = getCard (index);
        if (card == nullptr)
            return;
        notes = cardNotes (index);
        name = hookDragFileName (stem, index);
    }
    else
        return;

    // A new file for every drag: the DAW may keep the one it got.
    const auto written = writeHookNotesFile (notes, *source, name);
    if (written.isEmpty())
        return;
    // The thumbnail may answer with another path than the one just written, so the existence test
    // is made on its answer.
    const auto offered = card->getThumbnail().getDragFileForSelection (written);
    if (! isExistingHookFile (offered) || ! startDrag (offered))
        return;
    recordDragExportEvent (index == loopIndex ? "hooks-loop" : "hooks-motif", 1);
    if (index == loopIndex)
        CorvaneLog::log ("[Hooks] loop drag bars=1-" + juce::String (results.loopBars) + " events="
                         + juce::String ((int) notes.size()));
    else
        CorvaneLog::log ("[Hooks] motif drag class=" + hookClassName (index) + " events=" + juce::String ((int) notes.size()));
}

// Takes the same thumbnail step as a card drag, but starts from the selected path without writing
// a new file first.
void CorvaneHooksPanel::dragSourceToDaw()
{
    const auto path = selectedPath();
    if (! hasFile || path.isEmpty())
        return;
    const auto offered = sourceThumbnail.getDragFileForSelection (path);
    if (! isExistingHookFile (offered) || ! startDrag (offered))
        return;
    recordDragExportEvent ("hooks", 1);
}
