/*
 * Shows a run's results as rows or tiles and carries out what the user asks of each card.
 * addResult wires a card's buttons and thumbnail back to this list, which passes work to the host
 * and reports outcomes through onSummary. For a preview, togglePreview starts an audition and
 * repeated updatePreviewPlayback calls then move the playhead and notice the end. The preview
 * state names its card by a raw pointer into cards, so it must be cleared before that card goes.
 */
#include "ui/variations/cards/VariationResultsList.h"

#include "foundation/DragFileFolders.h"
#include "foundation/music/RoleWords.h"
#include "platform/files/DurableFile.h"
#include "platform/files/NoReplaceRename.h"
#include "ui/variations/cards/ResultRowColumns.h"

#include <algorithm>

namespace
{
// The absolute-path test comes before the juce::File is built, because that constructor asserts on
// a relative path in debug builds. A folder or an empty path gives false.
bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

/** Copies source into folder under name, or under "<stem>_<n><ext>" when
    that is taken. The copy is made under a random hidden name and renamed
    to a name nobody holds, so whatever already lies there (a link another
    user planted, an earlier drag's file) is neither followed nor replaced.
    An empty File on failure. */
juce::File copyUnderFreeName (const juce::File& source, const juce::File& folder, const juce::String& name)
{
    const auto temporary = folder.getChildFile ("." + juce::Uuid().toString() + ".part");
    if (! corvane::platform::DurableFile::copyWhole (source, temporary))
        return {};
    // This File only splits the name and touches no disk. "take.mid" is tried as it is, then as
    // "take_1.mid" and so on up to "take_99.mid".
    const auto probe = juce::File::createFileWithoutCheckingPath ("/" + name);
    for (int n = 0; n < 100; ++n)
    {
        const auto candidate = n == 0 ? name
                                      : probe.getFileNameWithoutExtension() + "_" + juce::String (n)
                                            + probe.getFileExtension();
        const auto target = folder.getChildFile (candidate);
        // A name holding a path separator would lead out of the folder, so the search stops here.
        if (target.getParentDirectory() != folder)
            break;
        const auto outcome = corvane::platform::NoReplaceRename::rename (temporary, target);
        if (outcome == corvane::platform::NoReplaceRename::Outcome::renamed)
            return target;
        if (outcome == corvane::platform::NoReplaceRename::Outcome::failed)
            break;
    }
    // Reached after a failure, a name outside the folder or 100 refused names; the hidden copy
    // must not stay behind in the drag folder.
    temporary.deleteFile();
    return {};
}
} // namespace

// The algorithm id is tested first, since those methods go to a fixed row whatever the source was;
// for the rest the roles decide. Row 0 takes drums, 1 bass, 2 chords, harmony and pads, 3 melody
// and arpeggios. Row 3 is also the answer for empty or unknown roles.
int stackRowForResult (const juce::String& algorithmId, const juce::String& roles)
{
    if (algorithmId == "drum_mutation" || algorithmId == "drums_ai")
        return 0;
    if (algorithmId == "bassfromchord")
        return 1;
    if (algorithmId == "melodyvariationy" || algorithmId == "melodyvariationmarkov"
        || algorithmId == "melody_ai_chords" || algorithmId == "melody_ai_attention")
        return 3;

    // The other methods keep the source's part: the first role that names a
    // stack row wins. Drums name the drum row only for a file of drums
    // alone: a song's kit does not make its bass, chords and lead drum
    // sounds, also where the song's other parts named no role. Bass names
    // the bass row only for a bass part (with drums at most): a song's or
    // an arrangement's tune and chords on the bass patch are no bass line.
    const auto parts = juce::StringArray::fromTokens (roles, ";", "");
    // The whole list is read before a row is chosen, because a later role can rule out an earlier
    // one. "bass;melody" sets melodic, so bass is passed over and melody gives row 3; "bass;drums"
    // leaves both flags false and gives row 1. "song;bass" matches nothing and ends in row 3.
    bool song = false, melodic = false;
    for (const auto& part : parts)
    {
        const auto role = part.trim().toLowerCase();
        song = song || role == "song";
        melodic = melodic || role == "chord" || role == "harmony" || role == "pad" || role == "melody" || role == "arpeggios";
    }
    const bool drumsAlone = classificationListIsDrumsOnly (roles) && ! song;
    const bool bassPart = ! song && ! melodic;
    for (const auto& part : parts)
    {
        const auto role = part.trim().toLowerCase();
        if (role == "drums" && drumsAlone)
            return 0;
        if (role == "bass" && bassPart)
            return 1;
        if (role == "chord" || role == "harmony" || role == "pad")
            return 2;
        if (role == "melody" || role == "arpeggios")
            return 3;
    }
    return 3;
}

juce::String describeSaveOutcome (int attempted, int saved, int failed, const juce::String& firstFailure)
{
    if (attempted == 1)
        return failed == 0 ? TRANS ("Saved to library") : TRANS ("Save failed") + ": " + firstFailure;
    auto text = TRANS ("Saved") + " " + juce::String (saved) + " " + TRANS ("of") + " " + juce::String (attempted);
    if (failed > 0)
        text << "; " << juce::String (failed) << " " << TRANS ("failed") << ": " << firstFailure;
    return text;
}

VariationResultsList::VariationResultsList (VariationResultsHost& hostToUse)
    : host (hostToUse),
      dragFolderProvider ([] { return DragFileFolders::makePerDragFolder (true); })
{
}

VariationResultsList::~VariationResultsList()
{
    previewingCard = nullptr;
    cards.clear();
}

VariationCard* VariationResultsList::getCard (int index) const
{
    return juce::isPositiveAndBelow (index, (int) cards.size()) ? cards[(size_t) index].get() : nullptr;
}

// Builds the card and connects it before it is shown. The lambdas hold the raw pointer c, which
// stays valid as long as they do: they live inside the card, and a growing vector moves the
// unique_ptr, not the card.
void VariationResultsList::addResult (VariationCardResult r)
{
    auto card = std::make_unique<VariationCard> (r.path, r.fileName, r.methodName, r.label, r.saveName,
                                                 std::move (r.pattern), r.algorithmId);
    auto* c = card.get();
    c->setListForm (viewMode == ViewMode::list);
    c->onPreviewClicked = [this, c] { togglePreview (*c); };
    c->onOpenDetailRoll = [this] (const NotePattern& p, const juce::File& f, const juce::String& n,
                                  ThumbLoopAccessor a) {
        if (onOpenDetailRoll)
            onOpenDetailRoll (p, f, n, std::move (a));
    };
    c->onSendToStack = [this, c] { sendResultToStack (*c); };
    c->onSave = [this, c] { saveResult (*c); };
    c->onUseAsSource = [this, c] { useResultAsSource (*c); };
    c->onSelectionChanged = [this] (bool) {
        if (onSelectionChanged)
            onSelectionChanged();
    };
    // The card's own loop: drawn on its thumbnail on whole beats of its bars,
    // and handed to the audition while this card is the one playing.
    auto& thumbnail = c->getThumbnail();
    // x is a fraction of the clip. With 16 beats, 0.30 becomes round (4.8) / 16 = 0.3125. The
    // player's measure is preferred while this card previews; until it is known the thumbnail's
    // length serves, and with neither the position stays unsnapped.
    thumbnail.snapPosition = [this, c] (double x) {
        const double beats = previewingCard == c && previewBeats > 0.0 ? previewBeats
                                                                       : c->getThumbnail().lengthOverrideBeats;
        return beats > 0.0 ? juce::jlimit (0.0, 1.0, std::round (beats * x) / beats) : x;
    };
    // The region is stored on the card in either case, so a loop drawn while it is silent is used
    // by the next togglePreview. The host hears of it only for the previewing card, as its loop
    // belongs to whatever plays now.
    thumbnail.onRangeSelected = [this, c] (double start, double end) {
        c->setLoopRegion ({ start, end, true });
        if (previewingCard == c)
            host.setAuditionLoopRegion (start, end);
    };
    thumbnail.onSelectionCleared = [this, c] {
        c->setLoopRegion ({});
        if (previewingCard == c)
            host.resetAuditionLoopRegion();
    };
    addAndMakeVisible (c);
    cards.push_back (std::move (card));
    resized();
}

void VariationResultsList::clearResults()
{
    // Must come first: previewingCard may point at one of the cards about to be destroyed.
    stopPreview();
    while (! cards.empty())
    {
        removeChildComponent (cards.back().get());
        cards.pop_back();
    }
    repaint();
}

void VariationResultsList::setViewMode (ViewMode mode)
{
    if (mode == viewMode)
        return;
    viewMode = mode;
    for (auto& c : cards)
        c->setListForm (mode == ViewMode::list);
    resized();
    repaint();
}

// Has to agree with resized, which places the cards. Three list rows need 50 * 3 + 20 = 170
// pixels, the 20 being the title band. Five tiles in two columns need (5 + 2 - 1) / 2 = 3 tile
// rows, so 3 * 158 = 474. The column count must be at least 1.
int VariationResultsList::getContentHeight (int width) const
{
    const int n = (int) cards.size();
    if (viewMode == ViewMode::list)
        return 50 * n + 20;
    const int columns = numResultTileColumns (width);
    return ((n + columns - 1) / columns) * 158;
}

void VariationResultsList::setSourcePath (const juce::String& path)
{
    for (auto& c : cards)
        c->setIsSource (path.isNotEmpty() && c->getPath() == path);
}

void VariationResultsList::summary (const juce::String& text)
{
    if (onSummary)
        onSummary (text);
}

//==============================================================================
void VariationResultsList::togglePreview (VariationCard& card)
{
    if (previewingCard == &card)
    {
        stopPreview();
        return;
    }
    if (previewingCard != nullptr)
        stopPreview();

    host.auditionResult (card.getPath(), card.getLoopRegion(), false);
    previewingCard = &card;
    previewingPath = card.getPath();
    previewStarted = false;
    previewBeats = 0.0;
    card.setPlaying (true);
}

// Does nothing when no card previews, so clearResults and useResultAsSource do not cut off
// playback that was begun elsewhere.
void VariationResultsList::stopPreview()
{
    if (previewingCard == nullptr)
        return;
    host.stopPlayback();
    endPreviewState();
}

// Resets the list's side only and leaves the player alone, which updatePreviewPlayback needs when
// another file has taken over. The pointer is already null when setPlaying runs, so anything that
// call triggers sees no preview.
void VariationResultsList::endPreviewState()
{
    previewStarted = false;
    if (auto* card = std::exchange (previewingCard, nullptr))
        card->setPlaying (false);
    previewingPath.clear();
}

void VariationResultsList::updatePreviewPlayback (bool playing, const juce::String& playingPath, float fraction,
                                                  double beats)
{
    if (previewingCard == nullptr)
        return;

    // Another audition took the player (the browser, the stack): the card
    // no longer plays, whatever the processor reports.
    if (playing && playingPath.isNotEmpty() && playingPath != previewingPath)
    {
        endPreviewState();
        return;
    }
    // A tick with playing false before the first true one means the audition is still waiting to
    // start. The ticks false, true, false therefore keep the preview, confirm it and then end it.
    if (playing)
        previewStarted = true;
    if (previewStarted && ! playing)
    {
        endPreviewState();
        return;
    }
    if (playing)
    {
        previewBeats = beats;
        previewingCard->setPlayhead (fraction, beats);
    }
}

//==============================================================================
bool VariationResultsList::saveOne (VariationCard& card, juce::String& failure)
{
    if (! namesExistingFile (card.getPath()))
    {
        failure = TRANS ("The variation file no longer exists.");
        return false;
    }
    const auto result = host.saveVariationToLibrary (card.getPath(), card.getSaveName());
    if (result.failed())
    {
        failure = result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : TRANS ("Save failed");
        return false;
    }
    // Marked only after success, so the next save tries a failed card again and passes over a
    // saved one.
    card.markSaved();
    return true;
}

void VariationResultsList::saveResult (VariationCard& card)
{
    if (card.isSaved())
        return;
    juce::String failure;
    if (saveOne (card, failure))
        summary (TRANS ("Saved to library"));
    else if (! namesExistingFile (card.getPath()))
        summary (failure);
    else
        summary (TRANS ("Save failed") + ": " + failure);
}

void VariationResultsList::saveSelectedResults()
{
    saveCards (true);
}

void VariationResultsList::saveAllResults()
{
    saveCards (false);
}

void VariationResultsList::saveCards (bool selectedOnly)
{
    // One line for the whole batch: a failure must not hide behind a later
    // card's success.
    int attempted = 0, saved = 0, failed = 0;
    juce::String firstFailure;
    for (auto& c : cards)
    {
        // Cards already saved are neither attempted nor counted. With five cards, one saved before
        // and one failing now, the line starts "Saved 3 of 4; 1 failed"; with nothing to attempt
        // no line is sent.
        if (c->isSaved() || (selectedOnly && ! c->isSelected()))
            continue;
        ++attempted;
        juce::String failure;
        if (saveOne (*c, failure))
            ++saved;
        else if (++failed == 1)
            firstFailure = failure;
    }
    if (attempted > 0)
        summary (describeSaveOutcome (attempted, saved, failed, firstFailure));
}

void VariationResultsList::sendResultToStack (VariationCard& card)
{
    const int row = stackRowForResult (card.getAlgorithmId(), sourceRoles);
    const auto placement = host.sendFileToStackRow (card.getPath(), row, sourceTempo, sourceKey);
    if (placement.status == 1 || placement.status == 4)
    {
        summary (placement.status == 1 ? TRANS ("Stack is full") : TRANS ("No free cell in a row that plays this part"));
        return;
    }
    if (placement.status != 0)
    {
        summary (TRANS ("Variation send failed"));
        return;
    }
    // The row shown is the one the host reports, not the one requested. Columns count from zero,
    // so column 2 is shown as 3.
    const auto labels = host.getStackRowLabels();
    const auto rowName = juce::isPositiveAndBelow (placement.row, labels.size()) ? labels[placement.row]
                                                                                : "Row " + juce::String (placement.row);
    const auto where = rowName + " " + juce::String (placement.column + 1);
    card.flashSent ("-> " + where);
    summary (TRANS ("Sent to") + " " + where);
    if (onSentToStack)
        onSentToStack();
}

void VariationResultsList::useResultAsSource (VariationCard& card)
{
    stopPreview();
    if (! namesExistingFile (card.getPath()))
    {
        summary (TRANS ("The variation file no longer exists."));
        return;
    }
    // Marks by identity, not by path as setSourcePath does, so exactly one card carries the mark
    // when the panel is told.
    for (auto& c : cards)
        c->setIsSource (c.get() == &card);
    if (onUseAsSource)
        onUseAsSource (card.getPath());
    summary (TRANS ("Recycled as source"));
}

//==============================================================================
int VariationResultsList::getNumSelected() const
{
    return (int) std::count_if (cards.begin(), cards.end(), [] (const auto& c) { return c->isSelected(); });
}

bool VariationResultsList::isEverythingSelected() const
{
    return ! cards.empty() && getNumSelected() == (int) cards.size();
}

void VariationResultsList::toggleSelectAll()
{
    // The target is fixed before the loop, since the answer changes as cards are selected. With
    // two of five selected this call selects all five and the next clears them.
    const bool target = ! isEverythingSelected();
    for (auto& c : cards)
        c->setSelected (target);
    if (onSelectionChanged)
        onSelectionChanged();
}

juce::StringArray VariationResultsList::collectDragFiles()
{
    // Gathers full paths in card order. A card whose file is gone, whose name comes out empty or
    // whose copy fails is left out, and the others still go.
    juce::StringArray files;
    juce::File folder;
    for (auto& c : cards)
    {
        if (! c->isSelected() || ! namesExistingFile (c->getPath()))
            continue;
        const juce::File own (c->getPath());
        auto name = DragFileFolders::legalDragFileName (c->getSaveName().isNotEmpty() ? c->getSaveName()
                                                                                      : own.getFileName());
        if (name.isEmpty())
            continue;
        if (! name.containsChar ('.'))
            name << ".mid";

        // Asked for at the first card that needs it, so a drag of nothing creates no folder. The
        // cards of one drag share it, so two results that both come out as "a.mid" arrive as
        // "a.mid" and "a_1.mid".
        if (folder == juce::File())
            folder = dragFolderProvider ? dragFolderProvider() : juce::File();
        if (folder == juce::File() || ! folder.isDirectory())
            return files;

        // The card's own file may already carry the name in this folder: it
        // is dragged as it is, never touched.
        const auto target = folder.getChildFile (name);
        if (target == own)
        {
            files.add (own.getFullPathName());
            continue;
        }
        const auto copy = copyUnderFreeName (own, folder, name);
        if (copy != juce::File())
        {
            DragFileFolders::noteHandedOut (copy);
            files.add (copy.getFullPathName());
        }
    }
    return files;
}

//==============================================================================
void VariationResultsList::paint (juce::Graphics& g)
{
    if (viewMode != ViewMode::list)
        return;
    // The band takes the same 20 pixels that resized leaves above the first list row.
    const auto band = getLocalBounds().withHeight (std::min (getHeight(), 20));
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (band);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (band.withTop (band.getBottom() - 1).withHeight (1));

    const auto c = computeResultRowColumns (band);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (10.0f));
    const auto title = [&g] (const char* text, juce::Rectangle<int> area, juce::Justification j) {
        g.drawFittedText (TRANS (text), area, j, 1, 0.75f);
    };
    title ("Preview", c.preview, juce::Justification::centredLeft);
    title ("Name / Method", c.nameMethod, juce::Justification::centredLeft);
    title ("Src", c.src, juce::Justification::centred);
    title ("Reuse", c.reuse, juce::Justification::centred);
    title ("Save", c.save, juce::Justification::centred);
    title ("Stack", c.stack, juce::Justification::centred);
    title ("Sel", c.sel, juce::Justification::centred);
    title ("Drag", c.drag, juce::Justification::centred);
}

void VariationResultsList::resized()
{
    const int w = getWidth();
    if (viewMode == ViewMode::list)
    {
        for (size_t i = 0; i < cards.size(); ++i)
            cards[i]->setBounds (0, 20 + 50 * (int) i, w, VariationCard::listRowHeight);
        return;
    }
    const int columns = numResultTileColumns (w);
    // Gaps of 8 lie only between columns: at width 400 with two columns, (400 - 16 + 8) / 2 = 196,
    // so the tiles start at 0 and 204 and the last ends at 400. The max keeps a very narrow list
    // from giving a negative width.
    const int cardWidth = std::max (0, (w - 8 * columns + 8) / columns);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const int column = (int) i % columns, row = (int) i / columns;
        cards[i]->setBounds (column * (cardWidth + 8), row * 158, cardWidth, VariationCard::tileHeight);
    }
}
