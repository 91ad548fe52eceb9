#pragma once

// The band of the browser window that shows the selected library file: its
// note picture with play, detail and drag markers, name and folder, facts,
// rating stars, notes, and a control bar with the four live transforms, the
// audition speed and tempo, Autoplay and the MIDI controller button. It can
// fold into a one-line strip.
//
// The panel owns no library or audition logic: the window hands it a file
// and the audition state through setters and hears every user action back
// through the callbacks below (an empty callback is skipped). Notes are sent
// when their editor loses the focus, when another file is shown, when the
// layout hides them and when the panel goes, so a note typed just before the
// window closes is kept. Message thread only, except the note-range job,
// which reads the file on the panel's own thread and posts its result back.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/panel/InspectorLayout.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SpeedCycleChip.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class InspectorPanel : public juce::Component, public juce::TooltipClient
{
public:
    /** The button that opens the MIDI controller panel. */
    class MidiLearnIconButton : public juce::Button
    {
    public:
        MidiLearnIconButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    // File actions.
    std::function<void()> onPlayStop;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&)> onOpenDetail;
    std::function<void (double)> onThumbnailClick;
    std::function<void (double, double)> onLoopRegionSet;
    std::function<void()> onLoopRegionCleared;
    std::function<double (double)> snapPosition;
    std::function<void (juce::int64, int)> onRatingChanged;
    std::function<void (juce::int64, const juce::String&)> onNotesChanged;
    std::function<TransformChain()> getTransformChain;
    std::function<int()> getTransformRevision;
    std::function<void()> onDragFile;
    std::function<void (const juce::String&)> onRevealFile;

    // Controls.
    std::function<void (bool)> onAutoplayChanged, onDrumMapToggled, onGrooveToggled, onChordFitToggled, onKeyShiftToggled;
    std::function<void (double)> onSpeedChanged;
    std::function<void (juce::Rectangle<int>)> onMidiLearnClicked;
    std::function<void (double)> onTempoEdited;

    // The window's pattern cache and star painter (both live above this module).
    std::function<void (juce::int64, const juce::String&, juce::int64)> requestPattern;
    std::function<std::shared_ptr<const NotePattern> (juce::int64)> getReadyPattern;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, int rating, float scale, int hoverStar)> paintStars;

    InspectorPanel();
    ~InspectorPanel() override;

    void setFile (const CorvaneDatabase::FileRecord& record, int rating, juce::int64 lastModified);
    void clearFile();
    bool hasShownFile() const noexcept { return hasFile; }
    const CorvaneDatabase::FileRecord& getFile() const noexcept { return currentFile; }

    /** The window writes the rating after the library took it (clamped to 0..5). */
    void setRating (int stars);
    int getRating() const noexcept { return rating; }

    void setPlaying (bool isPlaying);
    bool isPlaying() const noexcept { return playing; }
    void setArmed (bool isArmed) { armed = isArmed; }
    /** Why a press of play would not be heard (the built-in synthesiser
        could not open), said by the play button's tooltip; empty: it would. */
    void setPlayUnavailableText (const juce::String& why);
    const juce::String& getPlayUnavailableText() const noexcept { return playUnavailableText; }

    /** Notes of the shown file from elsewhere (an edit in another view):
        typing still in the editor is sent first, then the editor shows them. */
    void setNotesText (const juce::String& text);
    const juce::String& getStoredNotes() const noexcept { return storedNotes; }
    /** Sends what the notes editor holds when it differs from the notes last
        received or sent. */
    void commitNotes();

    void setCollapsed (bool shouldCollapse);
    bool isCollapsed() const noexcept { return collapsed; }

    void setAutoplay (bool on);
    void setSpeedIndex (int index);
    int getSpeedIndex() const noexcept { return speedIndex; }
    void setTempo (double bpm);
    double getShownTempo() const noexcept { return shownTempo; }
    void setTempoFieldShown (bool shown);
    /** The field is wanted; it shows when the control bar has room for it. */
    bool isTempoFieldShown() const noexcept { return tempoFieldShown; }
    void setTempoHighlight (bool custom);
    void setTempoSource (bool standalone, bool usesFileTempo);

    /** The transform chips' states as the window knows them (no callbacks). */
    void setTransformStates (bool keyShift, bool chordFit, bool groove, bool drumMap);
    void setKeyShiftTarget (bool active, const juce::String& targetKey);
    bool isTransformOn (int chip) const;
    /** A click on a chip: flips it and reports the new state. */
    void toggleTransform (int chip);

    /** A pattern the cache finished: shown when the picture still has none. */
    void refreshPattern();

    void layoutChildren();
    void refreshNoteRange();
    const juce::String& getRangeText() const noexcept { return rangeText; }

    InspectorMeasures measure() const;
    InspectorLayout computeLayout() const;
    CollapsedLayout computeCollapsedLayout() const;

    juce::String getTooltip() override;
    juce::String getTempoTooltip() { return tempoLabel.getTooltip(); }
    juce::String getTransformTooltip (int chip) const;

    /** "Bars", "Key", "Tempo", "Range" with their values. */
    juce::StringPairArray buildFacts() const;
    juce::String buildFactsLine() const;

    static juce::Path makeTransformIconPath (int type, juce::Rectangle<float> bounds);

    NoteThumbnailComponent thumbnail;

    // Children the window and the tests reach.
    SpeedCycleChip& getSpeedChip() noexcept { return speedChip; }
    juce::Label& getTempoLabel() noexcept { return tempoLabel; }
    juce::TextEditor& getNotesEditor() noexcept { return notesEditor; }
    PillToggle& getAutoplayToggle() noexcept { return autoplayToggle; }
    MidiLearnIconButton& getMidiLearnButton() noexcept { return midiLearnButton; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct RangeResult
    {
        int generation = 0;
        juce::String key, range;
        juce::int64 id = 0;
        bool anyTransform = false;
        std::shared_ptr<const NotePattern> pattern;
    };
    static void computeRange (const juce::String& path, const TransformChain& chain, RangeResult& job);

    void hideNotesEditor (bool commitFirst);
    void layoutCollapsedChildren();
    void refreshThumbnailMarkers();
    void openDetailFromThumbnail();
    void updateTempoTooltip();
    void showSpeedMenu();
    void updateHover (juce::Point<int> p);
    void clearHover();
    void refreshHoverFromMouse();
    void handleRatingClick (juce::Point<int> p, juce::Rectangle<int> stars);
    void showPattern (std::shared_ptr<const NotePattern> pattern, bool transformed = false);
    void applyRange (const RangeResult& r);
    bool fileTempoCaptionShown() const;
    PillToggle& chipToggle (int chip);
    const PillToggle& chipToggle (int chip) const;

    void paintFull (juce::Graphics& g, const InspectorLayout& l);
    void paintCollapsed (juce::Graphics& g, const CollapsedLayout& l);
    void paintFactsColumn (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintFactsRow (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintFolderPath (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintTransformChips (juce::Graphics& g, const InspectorLayout& l) const;
    void paintTempoBox (juce::Graphics& g, juce::Rectangle<int> area) const;

    CorvaneDatabase::FileRecord currentFile;
    bool hasFile = false;
    int rating = 0;
    juce::int64 lastModified = 0;
    juce::String storedNotes;
    std::shared_ptr<const NotePattern> shownPattern;
    bool shownPatternTransformed = false;   // the range job's picture with the live transforms

    bool playing = false, armed = false;
    juce::String playUnavailableText;
    bool keyShiftActive = false;
    juce::String keyShiftTargetKey;

    PillToggle autoplayToggle, drumMapToggle, grooveToggle, chordFitToggle, keyShiftToggle;
    juce::TextEditor notesEditor;
    SpeedCycleChip speedChip;
    juce::Label tempoLabel;
    MidiLearnIconButton midiLearnButton;

    bool collapsed = false;
    int speedIndex = 2;
    bool tempoFieldShown = false, tempoCustom = false, tempoCustomSet = false;
    int tempoMode = 1;
    bool tempoModeSet = false;
    double shownTempo = 120.0;
    int hoverChip = -1, hoverStar = -1;
    bool hoverFolder = false, hoverPlay = false, pressedPlay = false;
    // Set while the focus loss that hiding the notes editor caused is yet to
    // be reported (the editor reports it from a posted message).
    bool notesCommitSuppressed = false;

    juce::String rangeText { "-" };
    juce::String rangeKeyRequested, rangeKeyApplied;
    int rangeGeneration = 0;
    juce::ThreadPool rangePool { 1 };
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspectorPanel)
};
