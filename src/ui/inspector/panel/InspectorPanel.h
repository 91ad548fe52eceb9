#pragma once

// The band of the browser window that shows the selected library file: its
// note picture with play, detail and drag markers, name and folder, facts,
// rating stars, notes, and a control bar with the four live transforms, the
// audition speed and tempo, Autoplay and the MIDI controller button. It can
// fold into a one-line strip.
//
// The panel owns no library or audition logic: the window hands it a file
// and the audition state through setters and hears every user action back
// through the callbacks (InspectorCallbacks; an empty one is skipped). The
// panel keeps the file on show, its rating and playing state, the fold and
// what the mouse is over; it lays out and routes clicks to its parts, each
// with the state it owns, all sharing one InspectorContext:
//
// - InspectorNotes: the Comments editor. Notes are sent when the editor
//   loses the focus, when another file is shown, when the layout hides them
//   and when the panel goes, so a note typed just before the window closes
//   is kept.
// - InspectorTransformChips: the four live-transform chips.
// - InspectorAuditionControls: Autoplay, speed, tempo and the MIDI button.
// - InspectorPicture: the note picture and range, with the range job that
//   reads the file on the part's own thread and posts its result back.
// - InspectorFace: what the panel paints around its controls.
//
// Message thread only, except the note-range job.

#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/panel/InspectorAuditionControls.h"
#include "ui/inspector/panel/InspectorCallbacks.h"
#include "ui/inspector/panel/InspectorContext.h"
#include "ui/inspector/panel/InspectorFace.h"
#include "ui/inspector/panel/InspectorLayout.h"
#include "ui/inspector/panel/InspectorNotes.h"
#include "ui/inspector/panel/InspectorPicture.h"
#include "ui/inspector/panel/InspectorTransformChips.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InspectorPanel : public juce::Component,
                       public juce::TooltipClient,
                       public InspectorCallbacks,
                       private InspectorShell
{
public:
    using MidiLearnIconButton = InspectorAuditionControls::MidiLearnIconButton;

    InspectorPanel();
    ~InspectorPanel() override;

    void setFile (const CorvaneDatabase::FileRecord& record, int rating, juce::int64 lastModified);
    void clearFile();
    bool hasShownFile() const noexcept { return ctx.shown.shown; }
    const CorvaneDatabase::FileRecord& getFile() const noexcept { return ctx.shown.record; }

    /** The window writes the rating after the library took it (clamped to 0..5). */
    void setRating (int stars);
    int getRating() const noexcept { return ctx.shown.rating; }

    void setPlaying (bool isPlaying);
    bool isPlaying() const noexcept { return play.playing; }
    void setArmed (bool isArmed) { play.armed = isArmed; }
    /** Why a press of play would not be heard (the built-in synthesiser
        could not open), said by the play button's tooltip; empty: it would. */
    void setPlayUnavailableText (const juce::String& why);
    const juce::String& getPlayUnavailableText() const noexcept { return playUnavailableText; }

    /** Notes of the shown file from elsewhere (an edit in another view):
        typing still in the editor is sent first, then the editor shows them. */
    void setNotesText (const juce::String& text);
    const juce::String& getStoredNotes() const noexcept { return notes.getStored(); }
    /** Sends what the notes editor holds when it differs from the notes last
        received or sent. */
    void commitNotes() { notes.commit(); }

    void setCollapsed (bool shouldCollapse);
    bool isCollapsed() const noexcept { return collapsed; }

    // The audition controls (InspectorAuditionControls).
    void setAutoplay (bool on) { controls.setAutoplay (on); }
    void setSpeedIndex (int index) { controls.setSpeedIndex (index); }
    int getSpeedIndex() const noexcept { return controls.getSpeedIndex(); }
    void setTempo (double bpm) { controls.setTempo (bpm); }
    double getShownTempo() const noexcept { return controls.getShownTempo(); }
    void setTempoFieldShown (bool shown) { controls.setTempoFieldShown (shown); }
    /** The field is wanted; it shows when the control bar has room for it. */
    bool isTempoFieldShown() const noexcept { return controls.isTempoFieldShown(); }
    void setTempoHighlight (bool custom) { controls.setTempoHighlight (custom); }
    void setTempoSource (bool standalone, bool usesFileTempo) { controls.setTempoSource (standalone, usesFileTempo); }

    // The transform chips (InspectorTransformChips).
    /** The chips' states as the window knows them (no callbacks). */
    void setTransformStates (bool keyShift, bool chordFit, bool groove, bool drumMap);
    void setKeyShiftTarget (bool active, const juce::String& targetKey) { chips.setKeyShiftTarget (active, targetKey); }
    bool isTransformOn (int chip) const { return chips.isOn (chip); }
    /** A click on a chip: flips it and reports the new state. */
    void toggleTransform (int chip) { chips.toggle (chip); }
    juce::String getTransformTooltip (int chip) const { return chips.getTooltip (chip); }
    static juce::Path makeTransformIconPath (int type, juce::Rectangle<float> bounds)
    {
        return InspectorTransformChips::makeIconPath (type, bounds);
    }

    // The picture and range (InspectorPicture).
    /** A pattern the cache finished: shown when the picture still has none. */
    void refreshPattern() { picture.refreshPattern(); }
    void refreshNoteRange() { picture.refreshNoteRange(); }
    const juce::String& getRangeText() const noexcept { return picture.getRangeText(); }

    void layoutChildren() override;

    InspectorMeasures measure() const;
    InspectorLayout computeLayout() const;
    CollapsedLayout computeCollapsedLayout() const;

    juce::String getTooltip() override;
    juce::String getTempoTooltip() { return controls.getTempoLabel().getTooltip(); }

    /** "Bars", "Key", "Tempo", "Range" with their values. */
    juce::StringPairArray buildFacts() const { return InspectorFace::buildFacts (getFile(), getRangeText()); }
    juce::String buildFactsLine() const { return InspectorFace::buildFactsLine (getFile(), getRangeText()); }

    NoteThumbnailComponent thumbnail;

    // Children the window and the tests reach.
    SpeedCycleChip& getSpeedChip() noexcept { return controls.getSpeedChip(); }
    juce::Label& getTempoLabel() noexcept { return controls.getTempoLabel(); }
    juce::TextEditor& getNotesEditor() noexcept { return notes.getEditor(); }
    PillToggle& getAutoplayToggle() noexcept { return controls.getAutoplayToggle(); }
    MidiLearnIconButton& getMidiLearnButton() noexcept { return controls.getMidiLearnButton(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layoutCollapsedChildren();
    void refreshThumbnailMarkers();
    void openDetailFromThumbnail();
    void updateHover (juce::Point<int> p);
    void clearHover();
    void refreshHoverFromMouse();
    void handleRatingClick (juce::Point<int> p, juce::Rectangle<int> stars);

    // The context first: the parts hold it and go before it.
    InspectorContext ctx { *this, *this, *this, thumbnail };
    InspectorAuditionControls controls { ctx };
    InspectorTransformChips chips { ctx };
    InspectorNotes notes { ctx };
    InspectorPicture picture { ctx };
    InspectorFace face { ctx };

    InspectorPlayState play;
    juce::String playUnavailableText;
    bool collapsed = false;
    InspectorHover hover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspectorPanel)
};
