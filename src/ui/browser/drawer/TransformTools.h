#pragma once

// TransformTools: the drawer's transform tools, Key Shift (tab 3), Chord
// Fit (tab 4), Drum Map (tab 5) and Groove (tab 6). It owns each panel with
// the host through which it edits the processor's settings of its
// transform, the file the tools were last given, and the counts of remote
// edits last taken. After an edit the audition hears the playing file again
// and the inspector, the tab strip and the Pattern column follow; the
// window feeds the tools the selected file (through the inspector), the
// playback state and the loop region, and its slow tick picks up edits
// made by remote commands. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/data/NotePatternCacheSource.h"
#include "ui/browser/drawer/hosts/ProcessorChordFitHost.h"
#include "ui/browser/drawer/hosts/ProcessorDrumMapHost.h"
#include "ui/browser/drawer/hosts/ProcessorGrooveHost.h"
#include "ui/browser/drawer/hosts/ProcessorKeyShiftHost.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

class ChordFitPanel;
class CorvaneGroovePanel;
class DrumMapPanel;
class KeyShiftPanel;
class ProcessorChordFitHost;
class ProcessorDrumMapHost;
class ProcessorGrooveHost;
class ProcessorKeyShiftHost;

#include <juce_gui_basics/juce_gui_basics.h>

class TransformTools
{
public:
    explicit TransformTools (WindowContext& context);
    ~TransformTools();

    // Building and layout.
    void buildTransformPanels();
    void layoutTransformPanels (juce::Rectangle<int> toolArea);
    /** The tab was chosen (or restored at start): the first time it is
        Chord Fit's, the last reference comes back when the settings have none. */
    void loadLastChordFitReferenceOnFirstShow();
    /** The window's size changed: overlays the tools put over it follow. */
    void coverWindowWithTransformOverlays();

    // What the window tells the tools.
    /** The selected file for the four tools, when it differs from the one
        they were last given; while the rows reload they keep it. */
    void showSelectedFileInTransformTools();
    /** The tools' switches follow the processor's (a chip, the Split pill,
        a remote command switched one). */
    void syncTransformPanelSwitches();
    /** The playback fan-out's share: what of each tool plays. */
    void updateTransformPanelsPlayback();
    /** The selected file's loop region was set or cleared. */
    void refreshTransformPanelsLoopRegion();
    /** The slow timer tick: refreshes put off while a panel was hidden. */
    void tickTransformPanels();

    // Edits made outside the window (remote commands).
    /** What the processor reported before the window opened is not news. */
    void takeRemoteChangesAsSeen();
    /** The slow tick's share: a remote key-shift or groove edit reloads its
        panel, unless a mouse button is held on it (then the next slow tick
        looks again); the tools' switches follow the processor's. */
    void reloadPanelsAfterRemoteEdits();

    // Asked of the tools from elsewhere in the window.
    /** "Use as ChordFit reference": the file's chords become the reference
        (a notice when it has none); nothing without the Chord Fit panel. */
    void useAsChordFitReference (const juce::String& path);
    /** The Groove tool's preset menu; shown only while the Groove panel exists. */
    void showGroovePresetMenu();
    // The drawer strip's texts for the two tools that name what they apply.
    juce::String describeChordFitForDrawer() const;
    juce::String describeDrumMapForDrawer() const;

    KeyShiftPanel* getKeyShiftPanel() const noexcept { return keyShiftPanel.get(); }
    ChordFitPanel* getChordFitPanel() const noexcept { return chordFitPanel.get(); }
    DrumMapPanel* getDrumMapPanel() const noexcept { return drumMapPanel.get(); }
    CorvaneGroovePanel* getGroovePanel() const noexcept { return groovePanel.get(); }

    // The processor's remote-edit counts as last taken; what it reported
    // before the window opened is taken as seen. Read and written here only.
    juce::uint32 grooveChangeSeen = 0, keyShiftChangeSeen = 0;

private:
    WindowContext& ctx;
    void buildKeyShiftPanel();
    void buildChordFitPanel();
    /** Sizes a panel in its view: the view's size while its rows fit it or
        its help card covers it, else as tall as they need beside the
        scroll bar. */
    void fitPanelToView (juce::Viewport& view, juce::Component& panel, const HelpCardOverlay& help,
                         const std::function<int()>& wholeHeight);
    /** Fits each scrolled tool to its view while the view shows; the whole
        height is asked at the width the panel is given. */
    void refitChordFitPanel();
    void refitDrumMapPanel();
    void buildDrumMapPanel();
    void buildGroovePanel();

    // The four tools. Each host (and Chord Fit's pattern source) is declared
    // before the panel that refers to it, which so goes first.
    std::unique_ptr<ProcessorKeyShiftHost> keyShiftHost;
    std::unique_ptr<KeyShiftPanel> keyShiftPanel;
    std::unique_ptr<ProcessorChordFitHost> chordFitHost;
    std::unique_ptr<NotePatternCacheSource> chordFitPatterns;
    /** Scrolls a tool panel by the wheel and its scroll bar only: the arrow
        and page keys go on to the window, which walks the file list with
        them, also after a click on one of the panel's buttons. */
    class ToolPanelView : public juce::Viewport
    {
    public:
        ToolPanelView() { setWantsKeyboardFocus (false); }
        bool keyPressed (const juce::KeyPress&) override { return false; }
    };
    // Chord Fit's and Drum Map's rows can be taller than a short drawer:
    // the drawer scrolls them.
    ToolPanelView chordFitView, drumMapView;
    bool fittingPanel = false;
    std::unique_ptr<ChordFitPanel> chordFitPanel;
    std::unique_ptr<ProcessorDrumMapHost> drumMapHost;
    std::unique_ptr<DrumMapPanel> drumMapPanel;
    std::unique_ptr<ProcessorGrooveHost> grooveHost;
    std::unique_ptr<CorvaneGroovePanel> groovePanel;
    // The file the tools were last given, and what of its record they read.
    juce::String transformToolsFileKey;
    juce::int64 transformToolsFileId = 0;

    JUCE_DECLARE_NON_COPYABLE (TransformTools)
};
