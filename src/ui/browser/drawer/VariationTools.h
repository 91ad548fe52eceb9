#pragma once

// VariationTools: the drawer's generating tools. It owns the Variations
// tool (tab 1) with the host that auditions, saves and sends its results,
// the Split tool (tab 2) with its processor host, and the AutoSplit overlay
// that places one file's parts on the stack's rows, with the host that
// answers it. The tools are given the selected file (through the inspector),
// a stack cell sent to them stays their source while the selection holds,
// and the window's timer ticks them. It asks the audition for start modes
// and loop regions, the stack host to send parts, and the processor's
// split, variations, stack and audition for the work. Message thread, but
// the Variations generation and the Split file work, which run on their
// panels' workers (the generation holds nothing of the window).

#include "ui/browser/editor/WindowContext.h"
#include "library/database/CorvaneDatabase.h"
#include "master/split/SplitResults.h"
#include "ui/browser/drawer/hosts/ProcessorSplitHost.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/variations/split/autosplit/AutoSplitHost.h"

class AutoSplitOverlay;
class ProcessorSplitHost;
class VariationResultsHost;
class VariationsPanel;
struct AutoSplitProposal;

#include <juce_gui_basics/juce_gui_basics.h>

class VariationTools
{
private:
    // The Variations results' answers from the processor (auditions, saves,
    // stack sends); defined in the .cpp.
    class VariationResultsProcessorHost;
    // A stack cell sent to Variations or Split stays the tool's source while
    // the list keeps the selection it had then; another selection ends it.
    struct StackSourceMark
    {
        bool fromStack = false;
        juce::int64 selectedIdThen = 0;
        /** True while the mark holds; a changed selection clears it. */
        bool holds (juce::int64 selectedNow)
        {
            if (fromStack && selectedNow != selectedIdThen)
                fromStack = false;
            return fromStack;
        }
    };

public:
    explicit VariationTools (WindowContext& context);
    ~VariationTools();

    // The Split tool.
    void buildSplitPanel();
    void layoutSplitPanel (juce::Rectangle<int> toolArea);
    /** Gives the panel the selected file; unless `evenWhenUnchanged`, only
        when it differs from the panel's source. */
    void updateSplitSource (bool evenWhenUnchanged);
    void tickSplitPanel();

    // The Variations tool.
    void buildVariationsPanel();
    void layoutVariationsPanel (juce::Rectangle<int> toolArea);
    void showSelectedFileInVariations();
    void tickVariationsPanel();

    // AutoSplit.
    /** The split of one library file into stack rows ("Split tracks
        automatically"): its channel parts go to the rows the processor
        proposes, through the AutoSplit overlay when two parts want one row
        or there are more parts than rows; a file with one part (or none)
        with notes goes whole to the row that part suits (the melody row
        without one). A file the library does not know, or whose length
        cannot be read, says "Split send failed". */
    void splitTracksIntoStack (juce::int64 fileId);
    /** Opens the AutoSplit overlay on a copy of `proposal`, unless one is
        open (then the proposal is dropped). `partsMode`: parts the user chose
        in the Split panel; otherwise the channel parts of the library file
        `source`. Send sends the edited choice and closes the overlay; Cancel
        and Escape close it. */
    void showAutoSplitOverlay (const CorvaneDatabase::FileRecord& source, const AutoSplitProposal& proposal,
                               bool partsMode);
    /** Sends every part of the proposal that holds notes and whose chosen
        row is a stack row to that row, all into one column, with the
        source's tempo and key, and says where they went. */
    void sendAutoSplitProposal (const CorvaneDatabase::FileRecord& source, const AutoSplitProposal& proposal,
                                const std::vector<int>& rows);
    /** A part preview of the overlay is about to start: the Split panel's
        own preview marks go. */
    void stopSplitPreviewsForAutoSplit();
    /** The 20 ms playback update's share: the overlay's preview follows the audition. */
    void updateAutoSplitPreview (bool playing, bool launchPending, float progress, double lengthBeats);
    /** Shutdown: the AutoSplit overlay goes at once; its own cancelled flag drops
        its late thumbnails and clicks, and a part preview it left playing stops. */
    void closeAutoSplitOverlay();

    AutoSplitOverlay* getAutoSplitOverlay() const noexcept;
    VariationsPanel* getVariationsPanel() const noexcept { return variationsPanel.get(); }
    SplitPanel* getSplitPanel() const noexcept { return splitPanel.get(); }

    // The AutoSplit overlay's slot (the overlays part shows it there) and
    // the tools' sources: the stack host sets the Variations source's id and
    // marks a stack cell it sent as the source. The overlay refers to the
    // AutoSplit host, which is declared after the slot and so goes first:
    // the window closes the overlay (closeAutoSplitOverlay) before that.
    std::unique_ptr<juce::Component> autoSplitOverlaySlot;
    juce::int64 variationsSourceId = 0;
    StackSourceMark variationsStackSource, splitStackSource;

private:
    WindowContext& ctx;
    SplitTransformState splitTransformState();

    // The Split tool: built after the tab strip, placed under it while tab 2
    // is open, given the selected file and ticked by the window's timer.
    std::unique_ptr<ProcessorSplitHost> splitHost;
    std::unique_ptr<SplitPanel> splitPanel;
    int splitTransformVersion = 0;
    std::unique_ptr<AutoSplitHost> autoSplitHost;
    // The Variations tool. Held by shared pointers so that this header needs
    // neither class whole; the panel goes before the host it refers to.
    std::shared_ptr<class VariationResultsHost> variationResultsHost;
    std::shared_ptr<class VariationsPanel> variationsPanel;

    JUCE_DECLARE_NON_COPYABLE (VariationTools)
};
