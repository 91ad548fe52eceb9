/*
 * Keeps two pictures of the source: the pattern as the split delivered it, and a copy with the
 * transform chains applied. A new file clears both, a split result fills the first, and a worker
 * job computes the second and hands it back to the message thread. A generation number shared by
 * these steps lets only the newest job's result reach the thumbnail. Loop edges, markers and the
 * layout are worked out from the same members, and user actions are passed on through the panel
 * context.
 */
#include "ui/variations/split/source/SplitSourceView.h"

#include "analysis/transform/PatternTransform.h"
#include "ui/variations/split/SplitPartTransforms.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/preview/SplitListening.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

SplitSourceView::SplitSourceView (SplitPanelContext& context) : ctx (context)
{
    auto& panel = ctx.panel;
    header.setButtonText (TRANS ("Original MIDI File"));
    header.onClick = [this] { setCollapsed (! collapsed); };
    panel.addAndMakeVisible (header);
    sourcePattern.beatsPerBar = 4.0;
    // The thumbnail works in fractions of its width, from 0 to 1, so the snapping takes and
    // returns a fraction too.
    thumbnail.snapPosition = [this] (double x) { return snapToBeats (x); };
    thumbnail.onRangeSelected = [this] (double start, double end)
    {
        // The callback is tested on each selection, not here at construction, so it may be set or
        // cleared later.
        if (ctx.callbacks.onLoopSelectionChanged)
            ctx.callbacks.onLoopSelectionChanged (start, end, true);
    };
    thumbnail.onSelectionCleared = [this]
    {
        if (ctx.callbacks.onLoopSelectionCleared)
            ctx.callbacks.onLoopSelectionCleared();
    };
    panel.addAndMakeVisible (thumbnail);
    addStyledLabel (panel, subtitleLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    // Wraps below its first line rather than squeezing the letters.
    subtitleLabel.setJustificationType (juce::Justification::topLeft);
    subtitleLabel.setMinimumHorizontalScale (1.0f);
    addStyledLabel (panel, titleLabel, TRANS ("No file selected"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::plain);
    updateGutterMarkers();
}

void SplitSourceView::setFile (const juce::File& file)
{
    sourceFile = file;
    // A render job still running for the previous file now holds an old generation, so its result
    // is dropped instead of appearing under the new file.
    ++renderGeneration;
    sourcePattern = {};
    sourcePattern.beatsPerBar = 4.0;
    shownSourcePattern = {};
    thumbnail.setPattern (nullptr);
    // Looks the region up by path, so it has to follow the assignment of sourceFile.
    refreshLoopRegion();
}

void SplitSourceView::showTexts (const juce::String& displayName, const juce::String& summary)
{
    if (sourceFile == juce::File())
    {
        titleLabel.setText (TRANS ("No file selected"), juce::dontSendNotification);
        subtitleLabel.setText ({}, juce::dontSendNotification);
        thumbnail.setTexts ({}, {});
        return;
    }
    // Tests again whether the file exists on disk, which decides whether the markers are enabled.
    updateGutterMarkers();
    titleLabel.setText (displayName.isNotEmpty() ? displayName : sourceFile.getFileName(), juce::dontSendNotification);
    subtitleLabel.setText (summary, juce::dontSendNotification);
    thumbnail.setTexts (sourceFile.getFullPathName(), titleLabel.getText());
}

void SplitSourceView::takeSplitPicture (NotePattern pattern, const std::vector<SplitPartRecord>& parts)
{
    // An empty result leaves the picture shown so far in place.
    if (parts.empty() || pattern.notes.empty())
        return;
    sourcePattern = std::move (pattern);
    // Colours are indexed by track: grey comes first for track 0, then one colour for each part in
    // order, so part 0 colours track 1.
    std::vector<juce::Colour> colours { juce::Colour (0xff6a6a6a) };
    for (const auto& part : parts)
        colours.push_back (getSplitPartColour (part.channel));
    thumbnail.setTrackColours (colours);
    // The untransformed picture is shown at once and stays until the job started below delivers
    // the transformed one.
    thumbnail.setPattern (&sourcePattern);
    renderLanes();
}

void SplitSourceView::renderLanes()
{
    if (sourcePattern.notes.empty())
        return;
    // The source picture holds the rest of the file as track 0 and part i as
    // track i + 1: each is drawn through the chain its part plays with.
    auto& transforms = ctx.transforms();
    // The chain for track 0 goes in first, then one for each card, so the cards must be in the
    // same order as the split's parts for each track to meet its own chain.
    std::vector<TransformChain> chains { transforms.makePartTransformChain (false) };
    for (auto* card : ctx.cards().getCards())
        chains.push_back (transforms.makePartTransformChain (transforms.isDrumPart (card->getPart())));
    auto base = transforms.makePartTransformChain (false);
    const auto generation = ++renderGeneration;
    auto flag = ctx.alive;
    // The job gets its own copies of the pattern and the chains, so it reads no members while the
    // message thread may be changing them.
    ctx.worker.addJob ([this, flag, generation, pattern = sourcePattern, chains = std::move (chains), base = std::move (base)]
    {
        auto shown = applyTransformChainToPattern (pattern, [&] (int track)
        {
            // With three cards there are four chains, for tracks 0 to 3; track 4 would fall back
            // to the base chain.
            return juce::isPositiveAndBelow (track, chains.size()) ? chains[(size_t) track] : base;
        });
        juce::MessageManager::callAsync ([this, flag, generation, shown = std::move (shown)]() mutable
        {
            // The flag must be tested first: once it reads dead, this view may be gone, and even
            // reading renderGeneration would touch freed memory. A differing generation means a
            // newer render or another file has replaced this job.
            if (flag->dead || generation != renderGeneration)
                return;
            shownSourcePattern = std::move (shown);
            thumbnail.setPattern (&shownSourcePattern);
        });
    });
}

void SplitSourceView::setCollapsed (bool shouldBeCollapsed)
{
    // Set before the panel is laid out, because layout() reads it to choose what is visible and
    // how much height is taken.
    collapsed = shouldBeCollapsed;
    ctx.shell().layoutPanel();
    ctx.panel.repaint();
}

double SplitSourceView::snapToBeats (double x) const
{
    const auto bar = sourcePattern.beatsPerBar > 0.0 ? sourcePattern.beatsPerBar : 4.0;
    // With 30 beats in bars of 4 the grid spans 32 beats, so 0.3 lies at beat 9.6, snaps to beat
    // 10 and returns 0.3125.
    const auto beats = std::ceil (sourcePattern.lengthBeats / bar) * bar;
    // Without a length there is no grid, and dividing by zero below would give no usable fraction.
    if (beats <= 0.0)
        return x;
    return juce::jlimit (0.0, 1.0, std::round (beats * x) / beats);
}

void SplitSourceView::refreshLoopRegion()
{
    std::optional<std::pair<double, double>> region;
    if (ctx.callbacks.loopRegionFor && sourceFile != juce::File())
        region = ctx.callbacks.loopRegionFor (sourceFile.getFullPathName());
    loopStart = region ? region->first : 0.0;
    loopEnd = region ? region->second : 1.0;
    if (region)
    {
        thumbnail.setSelectionRange (region->first, region->second, true);
        return;
    }
    // While the mouse is held down the selection is left alone, so a refresh does not wipe out a
    // drag in progress; the stored loop bounds have already been updated by then.
    if (! thumbnail.isMouseButtonDown())
    {
        thumbnail.setSelectionRange (0.0, 1.0, false);
        thumbnail.repaint();
    }
}

void SplitSourceView::showPreviewPlaying (bool playing)
{
    previewPlaying = playing;
    thumbnail.getGutter().setPlaying (playing);
    if (! playing)
        thumbnail.setPlayhead (-1.0f, 0.0);
    // The first marker's icon and tooltip depend on previewPlaying, so the markers are rebuilt
    // after it has changed.
    updateGutterMarkers();
}

void SplitSourceView::updateGutterMarkers()
{
    const bool usable = sourceFile != juce::File() && sourceFile.existsAsFile();
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = previewPlaying ? "stop" : "play";
    markers[0].tooltip = previewPlaying ? TRANS ("Stop") : TRANS ("Play");
    markers[0].onClick = [this] { ctx.listening().sourcePlayStopClicked(); };
    markers[1].id = "expand";
    markers[1].tooltip = TRANS ("Open detailed piano roll");
    markers[1].onClick = [this] { openInPianoRoll(); };
    markers[2].id = "drag";
    markers[2].tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    markers[2].onDrag = [this] { thumbnail.startDragExport(); };
    for (auto& marker : markers)
    {
        marker.description = marker.tooltip;
        marker.enabled = usable;
    }
    thumbnail.setGutterMarkers (std::move (markers));
}

void SplitSourceView::openInPianoRoll()
{
    auto& open = ctx.callbacks.onOpenPianoRoll;
    if (! open || sourcePattern.notes.empty())
        return;
    // Passes the untransformed pattern with a chain beside it; the shown pattern already has its
    // chains applied. One chain serves the whole file here, built as a drum chain only in the
    // byDrums mode.
    open (sourcePattern, sourceFile, sourceFile.getFileNameWithoutExtension(), ThumbLoopAccessor {},
          ctx.transforms().makePartTransformChain (ctx.modes().getMode() == SplitMode::byDrums));
}

void SplitSourceView::layout (juce::Rectangle<int>& top, bool compact)
{
    const auto gap = compact ? 4 : 6;
    header.setBounds (top.removeFromTop (juce::jmin (22, top.getHeight())));
    thumbnail.setVisible (! collapsed);
    titleLabel.setVisible (! collapsed);
    subtitleLabel.setVisible (! collapsed);
    if (collapsed)
        return;
    top.removeFromTop (juce::jmin (gap, top.getHeight()));
    const auto w = top.getWidth();
    // Leaves the text a third of the width, up to a cap. At 600 wide and not compact, 600 - 200 -
    // 10 gives 390; at 900 the result of 690 is cut to 440, and at very small widths a negative
    // result becomes 0.
    const auto thumbWidth = juce::jlimit (0, compact ? 300 : 440, w - juce::jmin (w / 3, compact ? 120 : 200) - (compact ? 4 : 10));
    auto row = top.removeFromTop (juce::jmin (top.getHeight(), compact ? 56 : 78));
    thumbnail.setBounds (row.removeFromLeft (thumbWidth));
    row.removeFromLeft (compact ? 4 : 10);
    titleLabel.setBounds (row.removeFromTop (compact ? 18 : 20));
    row.removeFromTop (compact ? 1 : 2);
    // A long summary beside a narrow thumbnail wraps onto the lines below.
    subtitleLabel.setBounds (row);
}
