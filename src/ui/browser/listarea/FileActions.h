#pragma once

// FileActions: what the window does to the files it lists and what it hands
// to other programs. It owns the file menus (the right-click menu of the
// table and of a Galaxy point, Set Type from the type cell) and acts on
// their answers - reveal, copy the path, find similar or a random set (the
// file list area), the split of a file into stack rows and a random set in
// the stack (the drawer's tools), genre and transpose edits through the
// library, copies saved with the live transforms (the folder operations),
// the overlays' dialogs - and it owns the transpose steps and their
// coalescer, the render request of a file as the browser plays it, the
// low-disk warning, and the drags started inside the window with their way
// out of it as renders of what the browser plays. Message thread only; a menu's or an edit's answer
// that arrives later does nothing once the window is closing.

#include "ui/browser/editor/WindowContext.h"
#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/inspector/actions/TransposeCoalescer.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/pianoroll/export/MidiDragExport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FileActions
{
public:
    explicit FileActions (WindowContext& context);
    ~FileActions();

    /** Shutdown: a transpose step made just before closing is stored, not lost. */
    void flushTransposeSteps();

    // Drags started inside the window and their way out of it. A drag stays
    // an internal one while the pointer is over the window; once it leaves,
    // JUCE asks shouldDropFilesWhenDraggedExternally and the drag becomes
    // the system's file drag of what the browser plays: each file rendered
    // with its transforms and cut to its loop region.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&);
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&);
    /** The files handed to the other program for the payload's paths (never
        movable); true when there is at least one. Logs one line with the
        mouse, the window, the file count and how many were cut to a loop. */
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles);
    /** The render request of a library file as the browser plays it: the
        given chain, or the current transforms with the file's octave and
        semitone shift plus the extra ones; the library tempo (120 when
        unknown), the library's time signature or else the file's, an output
        name of the stem and the active shift and key texts, and the drum
        question while drums go to channel 10. */
    MidiDragExport::DragRenderSpec renderTransformedCopy (juce::int64 id, const juce::String& path, int extraOctaves,
                                                          int extraSemitones, const TransformChain* chain = nullptr);
    /** The same for a file whose library record the caller already holds
        (found false: not a library file). */
    MidiDragExport::DragRenderSpec renderTransformedCopy (const CorvaneDatabase::FileRecord& record, juce::int64 id,
                                                          const juce::String& path, int extraOctaves,
                                                          int extraSemitones, const TransformChain* chain = nullptr);
    /** A copy of `file` cut to the loop region stored for `path`, or `file`
        itself when there is no partial region or the cut fails. */
    juce::File dragPathWithLoopRegion (juce::int64 id, const juce::String& path, const juce::File& file);
    /** The file's length in beats for loop arithmetic: the audition's when it
        plays this id, else the pattern's, else the file's read from disk;
        0 when unknown. */
    double fileLengthForLoop (juce::int64 id, const juce::String& path, const NotePattern* pattern);
    /** The drag image of the named files, showing the notes of `id` cut to
        its loop region when it has one. */
    juce::ScaledImage makeDragImageForFile (const juce::StringArray& names, juce::int64 id);

    // The file menus.
    /** fromGalaxy: the menu of a Galaxy point (its place in the list and its
        neighbours on the map instead of its folder). */
    void showFileContextMenu (std::vector<CorvaneDatabase::BrowseRow> rows, juce::Point<int> screenPosition,
                              bool fromGalaxy);
    void showSetTypeMenu (std::vector<CorvaneDatabase::BrowseRow> rows, const juce::String& typeText, juce::Rectangle<int> bounds);
    /** A chosen item of the file menu (0: dismissed); entries and the genres
        offered are the copies the menu was built from. */
    void handleFileMenuResult (int result, const std::vector<FileMenuEntry>& entries, const juce::StringArray& genres);
    void showFileActionNotice (const juce::String& title, const juce::String& text);

    // Transpose.
    /** Adds the "Transpose" submenu (ids 100000..100005). */
    void showTransposeMenu (juce::PopupMenu& parent);
    /** Library ids only; one file steps at once through the coalescer, from
        100 files on the user is asked first. */
    void confirmTransposeFolder (std::vector<juce::int64> ids, int type, const juce::String& folderName);
    void runTransposeAction (const std::vector<juce::int64>& ids, int type);
    /** After a batch changed files: the rows and the playing file follow. */
    void applyTransposeResult (const std::vector<juce::int64>& ids);
    /** One step of one file, merged with quick steps before it. */
    void stepPitchShift (juce::int64 id, int octaveDelta, int semitoneDelta);

    /** The low-disk warning at the end of the start-up prompts. */
    void checkLowDiskSpaceNow();

    TransposeCoalescer* getTransposeCoalescer() const noexcept { return transposeCoalescer.get(); }

    // Made at the first single-file step and flushed at shutdown; no other
    // part touches it (tests look at it through getTransposeCoalescer).
    std::unique_ptr<TransposeCoalescer> transposeCoalescer;

private:
    WindowContext& ctx;

    std::vector<FileMenuEntry> fileMenuEntriesOf (const std::vector<CorvaneDatabase::BrowseRow>& rows) const;

    JUCE_DECLARE_NON_COPYABLE (FileActions)
};
