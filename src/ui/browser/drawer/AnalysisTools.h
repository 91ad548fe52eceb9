#pragma once

// AnalysisTools: the drawer's reading tools, Analysis (tab 7), Hooks
// (tab 8) and Rhythm Transform (tab 9). It owns each panel with the host
// that answers it from the processor (the audition, the library, the stack)
// and the pattern source that feeds the Analysis tool's similar rows from
// the table's note cache. The drawer tells it where the tools sit and which
// one shows; the selection, the loop region and the playback update tell it
// what to show. The panels' hooks play the selected file and set its loop
// region through the audition, open the detail roll and reveal a file in the
// list. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/analysis/hooks/HooksPanelHost.h"
#include "ui/analysis/tab/AnalysisPanelHost.h"
#include "ui/browser/data/NotePatternCacheSource.h"
#include "ui/browser/drawer/hosts/ProcessorAnalysisHost.h"
#include "ui/browser/drawer/hosts/ProcessorHooksHost.h"
#include "ui/browser/drawer/hosts/ProcessorRhythmHost.h"
#include "ui/rhythm/panel/RhythmPanelHost.h"

class CorvaneAnalysisPanel;
class CorvaneHooksPanel;
class CorvaneRhythmTransformPanel;
class ProcessorAnalysisHost;
class ProcessorHooksHost;
class ProcessorRhythmHost;
struct AnalysisPlaybackState;
struct HooksPlaybackState;
struct RhythmPlaybackState;

#include <juce_gui_basics/juce_gui_basics.h>

class AnalysisTools
{
public:
    explicit AnalysisTools (WindowContext& context);
    ~AnalysisTools();

    // The Hooks tool.
    void buildHooksPanel();
    void layoutHooksPanel (juce::Rectangle<int> toolArea);
    void updateHooksShown();
    void showSelectedFileInHooks();
    /** The selected file's loop region changed: the source picture follows. */
    void refreshHooksLoopRegion();
    void updateHooksAudition (const HooksPlaybackState& state);

    // The Analysis tool.
    void buildAnalysisPanel();
    void layoutAnalysisPanel (juce::Rectangle<int> toolArea);
    void updateAnalysisShown();
    void showSelectedFileInAnalysis();
    void refreshAnalysisLoopRegion();
    void updateAnalysisAudition (const AnalysisPlaybackState& state);
    void refreshAnalysisThumbnails();

    // The Rhythm Transform tool.
    void buildRhythmPanel();
    void layoutRhythmPanel (juce::Rectangle<int> toolArea);
    void updateRhythmShown();
    void showSelectedFileInRhythm();
    void updateRhythmAudition (const RhythmPlaybackState& state);

    CorvaneHooksPanel* getHooksPanel() const noexcept { return hooksPanel.get(); }
    CorvaneAnalysisPanel* getAnalysisPanel() const noexcept { return analysisPanel.get(); }
    CorvaneRhythmTransformPanel* getRhythmPanel() const noexcept { return rhythmPanel.get(); }

private:
    WindowContext& ctx;
    // The Hooks (tab 8) and Rhythm Transform (tab 9) tools: built after
    // Split, placed under the strip while their tab is open, told whether
    // they show (a hidden tool does no work), given the selected file and
    // the playback state. Each host is declared before its panel, which
    // refers to it and so goes first.
    std::unique_ptr<ProcessorHooksHost> hooksHost;
    std::unique_ptr<CorvaneHooksPanel> hooksPanel;
    // The Analysis tool (tab 7), wired the same way; its similar rows'
    // pictures come from the note cache.
    std::unique_ptr<ProcessorAnalysisHost> analysisHost;
    std::unique_ptr<NotePatternCacheSource> analysisPatterns;
    std::unique_ptr<CorvaneAnalysisPanel> analysisPanel;
    std::unique_ptr<ProcessorRhythmHost> rhythmHost;
    std::unique_ptr<CorvaneRhythmTransformPanel> rhythmPanel;

    JUCE_DECLARE_NON_COPYABLE (AnalysisTools)
};
