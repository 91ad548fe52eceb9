#pragma once

// The results of a Variations run: one VariationCard per generated file in a
// list (rows or tiles, as the panel's view mode says), and what the user can
// do with them: preview one result, save it (or the selected ones, or all)
// into the library, send it to the MidiStack, reuse it as the next source,
// select results and drag the selected ones out. Message thread only.
//
// The list owns its cards. It reaches the processor only through the
// VariationResultsHost it is given, so tests drive it with a fake. Preview
// state: at most one card previews at a time; previewStarted separates an
// audition that was asked for but has not begun (a start synchronised to
// the host waits here) from one that has played and ended.

#include "ui/variations/cards/VariationCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** What the results need from the processor. */
struct VariationResultsHost
{
    struct Placement
    {
        int row = -1;
        int column = -1;
        int status = 3;   // 0 placed, 1 the stack is full, 4 the rows that play this part are full, other values failures
    };

    virtual ~VariationResultsHost() = default;
    /** Plays the file from its start within the loop; lengthFromNotes measures
        the clip by its notes, as the source thumbnail draws it. */
    virtual void auditionResult (const juce::String& path, const VariationLoopRegion& loop, bool lengthFromNotes) = 0;
    virtual void stopPlayback() = 0;
    /** The loop range of what plays now, fractions 0..1 of its file. */
    virtual void setAuditionLoopRegion (double start, double end) = 0;
    virtual void resetAuditionLoopRegion() = 0;
    /** Copies the file into the current generation session under a unique
        form of name and adds it to the library; the reason when it fails. */
    virtual juce::Result saveVariationToLibrary (const juce::String& path, const juce::String& name) = 0;
    /** The source's tempo (BPM, 0 unknown) and key go with the file to the row. */
    virtual Placement sendFileToStackRow (const juce::String& path, int row, int tempo, const juce::String& key) = 0;
    virtual juce::StringArray getStackRowLabels() = 0;
};

/** A result as the panel delivers it. */
struct VariationCardResult
{
    juce::String path;
    juce::String fileName;
    juce::String methodName;
    juce::String label;
    juce::String saveName;
    juce::String algorithmId;
    NotePattern pattern;
};

/** The MidiStack row a result of this algorithm goes to; roles is the
    source's ";"-separated role text, used for the algorithms that keep the
    source's part (the drum row only when the source is drums alone, the bass
    row only when it is a bass part, not a song or an arrangement). */
int stackRowForResult (const juce::String& algorithmId, const juce::String& roles);

/** "Saved to library", "Save failed: <reason>" for one card, or for several
    "Saved 3 of 4; 1 failed: <reason>" (the first failure's reason). */
juce::String describeSaveOutcome (int attempted, int saved, int failed, const juce::String& firstFailure);

class VariationResultsList : public juce::Component
{
public:
    enum class ViewMode { cards = 0, list = 1 };

    /** Raised with every outcome text for the panel's summary line. */
    std::function<void (const juce::String&)> onSummary;
    std::function<void (const juce::String& path)> onUseAsSource;
    std::function<void()> onSelectionChanged;
    std::function<void()> onSentToStack;
    VariationCard::OpenDetailRoll onOpenDetailRoll;

    explicit VariationResultsList (VariationResultsHost& host);
    ~VariationResultsList() override;

    // The results.
    void addResult (VariationCardResult result);
    void clearResults();
    int getNumCards() const noexcept { return (int) cards.size(); }
    VariationCard* getCard (int index) const;
    void setViewMode (ViewMode mode);
    ViewMode getViewMode() const noexcept { return viewMode; }
    /** The height the cards need at the given width. */
    int getContentHeight (int width) const;
    /** Marks the card whose file is the panel's source (none for empty). */
    void setSourcePath (const juce::String& path);
    /** The source's role text, for the stack row of role-keeping methods. */
    void setSourceRoles (const juce::String& roles) { sourceRoles = roles; }
    /** The source's tempo and key, sent with a result to the MidiStack. */
    void setSourceTempoAndKey (int tempo, const juce::String& key)
    {
        sourceTempo = tempo;
        sourceKey = key;
    }

    // Preview.
    void togglePreview (VariationCard& card);
    void stopPreview();
    bool isPreviewing() const noexcept { return previewingCard != nullptr; }
    /** The playback monitor's tick: whether the processor plays, which file,
        and where. A card follows only the file it started. */
    void updatePreviewPlayback (bool playing, const juce::String& playingPath, float fraction, double beats);

    // Save, send, reuse.
    void saveResult (VariationCard& card);
    void saveSelectedResults();
    void saveAllResults();
    void sendResultToStack (VariationCard& card);
    void useResultAsSource (VariationCard& card);

    // Selection and drag.
    int getNumSelected() const;
    void toggleSelectAll();
    bool isEverythingSelected() const;
    /** The selected results' files as they should leave the window, copied
        under their save names into the per-user drag folder. */
    juce::StringArray collectDragFiles();
    /** The folder collectDragFiles copies into; tests point it elsewhere. */
    void setDragFolderProvider (std::function<juce::File()> provider) { dragFolderProvider = std::move (provider); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void saveCards (bool selectedOnly);
    bool saveOne (VariationCard& card, juce::String& failure);
    void summary (const juce::String& text);
    void endPreviewState();

    VariationResultsHost& host;
    std::vector<std::unique_ptr<VariationCard>> cards;
    ViewMode viewMode = ViewMode::cards;
    juce::String sourceRoles, sourceKey;
    int sourceTempo = 0;
    VariationCard* previewingCard = nullptr;
    juce::String previewingPath;
    bool previewStarted = false;
    double previewBeats = 0.0;   // the previewing card's clip as the player measures it, 0 until it plays
    std::function<juce::File()> dragFolderProvider;
};
