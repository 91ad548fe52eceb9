#pragma once

// InspectorContext: what the parts of one inspector panel share. The panel
// builds it before any part and hands each part a reference at construction;
// it outlives every part.
//
// - `panel` is the parent of every control a part makes and what a part
//   repaints; `shell()` is the little a part asks of the panel itself.
// - `callbacks` are the window's, set on the panel (an empty one is skipped).
// - `shown` is the file on show. Only the panel writes it (setFile,
//   clearFile, setRating and the notes it takes); the parts read it.
// - The parts reach each other through the accessors below; none includes
//   the panel's header, and a part's constructor reaches no sibling.
//
// Message thread only.

#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/panel/InspectorCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class NoteThumbnailComponent;
class InspectorAuditionControls;
class InspectorNotes;
class InspectorPicture;
class InspectorTransformChips;

/** The file the panel shows. */
struct InspectorShownFile
{
    CorvaneDatabase::FileRecord record;
    bool shown = false;   // a library file is on show
    int rating = 0;
    juce::int64 lastModified = 0;
};

/** What the parts ask of the panel: a new layout pass after a change of what
    the control bar holds. The panel implements it. */
class InspectorShell
{
public:
    virtual ~InspectorShell() = default;
    virtual void layoutChildren() = 0;
};

class InspectorContext
{
public:
    InspectorContext (juce::Component& panelToUse, InspectorShell& shellToUse, InspectorCallbacks& callbacksToUse,
                      NoteThumbnailComponent& thumbnailToUse)
        : panel (panelToUse), callbacks (callbacksToUse), thumbnail (thumbnailToUse), shellRef (shellToUse)
    {
    }

    juce::Component& panel;
    InspectorCallbacks& callbacks;
    /** The note picture with its gutter of play, detail and drag markers. */
    NoteThumbnailComponent& thumbnail;
    InspectorShownFile shown;

    InspectorShell& shell() const noexcept { return shellRef; }

    InspectorNotes& notes() const noexcept { return *parts.notes; }
    InspectorTransformChips& chips() const noexcept { return *parts.chips; }
    InspectorAuditionControls& controls() const noexcept { return *parts.controls; }
    InspectorPicture& picture() const noexcept { return *parts.picture; }

    /** The panel fills these as it makes its parts. */
    struct Parts
    {
        InspectorNotes* notes = nullptr;
        InspectorTransformChips* chips = nullptr;
        InspectorAuditionControls* controls = nullptr;
        InspectorPicture* picture = nullptr;
    };
    Parts parts;

private:
    InspectorShell& shellRef;

    JUCE_DECLARE_NON_COPYABLE (InspectorContext)
};
