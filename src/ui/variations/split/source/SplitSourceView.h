#pragma once

// The Split panel's source: the file being split, its collapsible header,
// its thumbnail with play, detail and drag markers, its name and summary,
// and its stored loop region. The split brings back the source's picture
// (the rest of the file as track 0, part i as track i + 1); the thumbnail
// shows it drawn through the chain each part plays with, rendered on the
// panel's worker under a generation of its own. Message thread only.

#include "analysis/read/NotePattern.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SplitSourceView
{
public:
    explicit SplitSourceView (SplitPanelContext& context);

    /** A new source (none when `file` is empty), with its picture forgotten. */
    void setFile (const juce::File& file);
    /** The name shown (the file's when empty) and the info line under it. */
    void showTexts (const juce::String& displayName, const juce::String& summary);
    const juce::File& getFile() const noexcept { return sourceFile; }
    juce::String getSummary() const { return subtitleLabel.getText(); }

    /** The split's picture of the source, coloured by part. */
    void takeSplitPicture (NotePattern pattern, const std::vector<SplitPartRecord>& parts);
    /** Draws the picture again through the parts' current chains. */
    void renderLanes();
    const NotePattern& getPattern() const noexcept { return sourcePattern; }
    const NotePattern& getShownPattern() const noexcept { return shownSourcePattern; }

    void setCollapsed (bool shouldBeCollapsed);
    bool isCollapsed() const noexcept { return collapsed; }

    /** Shows the stored loop region (or the whole file) and keeps it for the
        source's preview. */
    void refreshLoopRegion();
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }

    /** Whether the source's own preview plays, as its play marker shows. */
    void showPreviewPlaying (bool playing);
    bool isPreviewPlaying() const noexcept { return previewPlaying; }
    void setPlayhead (float fraction, double lengthBeats) { thumbnail.setPlayhead (fraction, lengthBeats); }
    void openInPianoRoll();

    /** Takes the header, and unless collapsed the thumbnail row, off the top of `top`. */
    void layout (juce::Rectangle<int>& top, bool compact);

    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }

private:
    void updateGutterMarkers();
    /** Edges snap to whole beats of the source, rounded up to whole bars. */
    double snapToBeats (double x) const;

    SplitPanelContext& ctx;
    juce::File sourceFile;
    juce::TextButton header;
    bool collapsed = false;
    NoteThumbnailComponent thumbnail;
    juce::Label titleLabel, subtitleLabel;
    NotePattern sourcePattern;        // as the split read it
    NotePattern shownSourcePattern;   // through the parts' chains
    int renderGeneration = 0;
    bool previewPlaying = false;
    double loopStart = 0.0, loopEnd = 1.0;

    JUCE_DECLARE_NON_COPYABLE (SplitSourceView)
};
