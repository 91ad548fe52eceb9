#pragma once

// InspectorHost: the inspector of the selected file. It owns the panel and
// its collapse chevron, the inspector's width and collapse (kept in the
// settings) and the debounce that hears the selected file again after a
// burst of groove edits. The panel reports what the user does; the hooks
// here play and seek through the audition, rate and annotate through the
// table, switch the live transforms in the processor and open the detail
// roll, then push the outcome back into the panel. It also answers the
// tools' question of what the selected file is (its row or its record).
// Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "analysis/read/NotePattern.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/panel/InspectorPanel.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/widgets/controls/ChevronToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InspectorHost
{
public:
    explicit InspectorHost (WindowContext& context);
    ~InspectorHost();

    // Building and layout.
    void buildInspector();
    void buildCollapseToggle();
    /** The inspector's width and collapse as the settings hold them. */
    void readLayoutSettings();
    /** Places the inspector in the browser column and the chevron in its slot. */
    void layoutInspector (juce::Rectangle<int> area);

    // Collapse and width.
    void setInspectorCollapsed (bool collapsed);
    void startCollapsePulse();
    void syncCollapseToggle();
    /** The inspector drag bar's width change, clamped to 330..1200 and saved. */
    void setInspectorWidth (int width);
    void beginInspectorDrag();
    void dragInspector (int delta);
    void endInspectorDrag();

    // The selected file.
    /** Hands the selected file (or none) to the inspector. */
    void showSelectedFileInInspector();
    /** What the library knows of a listed file, as the panels take it. */
    static CorvaneDatabase::FileRecord fileRecordOfRow (const CorvaneDatabase::BrowseRow& row);
    /** The list's row of the selected file, or nullptr when none is selected
        or the file is not listed. */
    const CorvaneDatabase::BrowseRow* selectedBrowseRow() const;
    /** The selected file's record (from its row, else from the library when
        it is not listed), or an empty one: what the tools are given. */
    CorvaneDatabase::FileRecord selectedFileRecord() const;
    /** The tempo field's value: what the selected file plays at now. */
    double selectedFileTempoShown() const;
    /** The file the inspector's drag marker drags: none unless it exists as a file. */
    juce::File inspectorDragFile() const;

    // The panel's speed, tempo and transform chips.
    /** The inspector's speed chip: a typed tempo ends, the factor is kept within 0.25..4. */
    void setAuditionSpeedFromInspector (double factor);
    /** The inspector's tempo field: 0 ends a typed tempo, else 20..1000 BPM. */
    void setAuditionTempoFromInspector (double bpm);
    /** Switches key shift on or off (also the roll's key-shift button). */
    void setKeyShiftEnabled (bool enabled);
    /** Switch one live transform of the previews on or off (only its enabled
        flag changes), raise the transform version, show the state in the
        inspector and record the change. */
    void setChordFitEnabled (bool on);
    void setDrumMapEnabled (bool on);
    void setGrooveEnabled (bool on);

    // The groove refresh.
    /** A groove edit of the selected file: the preview takes it 120 ms after
        the last edit of a burst, at the latest 250 ms after its first. */
    void scheduleGrooveRefresh (juce::int64 fileId);
    /** Called by the timer: applies a groove refresh whose time has come. */
    void applyDueGrooveRefresh (double now);

    InspectorPanel& getInspector() noexcept { return inspector; }
    bool isInspectorCollapsed() const noexcept { return inspectorCollapsed; }
    ChevronToggleButton& getCollapseButton() noexcept { return inspectorCollapseButton; }
    ChevronToggleButton* getInspectorCollapseButton() noexcept { return &inspectorCollapseButton; }
    int getInspectorWidth() const noexcept { return inspectorWidth; }
    bool isGrooveRefreshPending() const noexcept { return grooveRefresh.pending; }

    // The inspector's width, chevron and collapse. The sidebar's drag sets
    // the width when it takes room from the inspector; the rest is read and
    // written here only.
    int inspectorWidth = 400;
    ChevronToggleButton inspectorCollapseButton { "Inspector collapse" };
    bool inspectorCollapsed = false;

private:
    WindowContext& ctx;
    void startInspectorDrag();
    /** The pattern as the selected file sounds: with its octave and semitone shift. */
    NotePattern shiftedForSelection (const NotePattern& pattern) const;
    /** After a switch and its replay: the inspector, the tab strip, the list's title and the event. */
    void noteTransformSwitched (const char* name, const char* label, bool on);
    /** A chip switched on opens its tool's tab when the user wants that. */
    void revealToolAfterChip (int tab, bool on);

    InspectorRules::GrooveRefreshDebounce grooveRefresh;
    // The panel of the selected file. This part is the window's last, so it
    // goes first: the note the panel may still send while it goes reaches
    // rows and the library that are all still there.
    InspectorPanel inspector;
    int inspectorDragStartWidth = 400;

    JUCE_DECLARE_NON_COPYABLE (InspectorHost)
};
