// The MidiStack grid as a drop target: cells dragged inside the grid, files
// dragged from the browser's panels and MIDI files dropped from the desktop.
// Members of MidiStackGridComponent.

#include "ui/midistack/grid/MidiStackGridComponent.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace
{
juce::String dropCellWords (int row, int column)
{
    return "cell=[" + juce::String (row) + "," + juce::String (column) + "]";
}
} // namespace

//==============================================================================
void MidiStackGridComponent::highlightDropCell (juce::Point<int> point)
{
    const auto [r, c] = getLayout().cellAt (point);
    // Drag moves repeat within one cell, so an unchanged target skips the repaint. The part is
    // compared too: a hover left on one part of this same cell must still give way to the
    // whole-cell highlight.
    if (r == view.hoverRow && c == view.hoverColumn && view.hoverPart == CellPart::none)
        return;
    view.hoverRow = r;
    view.hoverColumn = c;
    view.hoverPart = CellPart::none;
    repaintWholeGrid();
}

bool MidiStackGridComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // The two accepted kinds of drag are the two that itemDropped tells apart, so a new kind has
    // to be added in both places.
    return isCellDragDescription (details.description) || hasDraggedPaths (details.description);
}

void MidiStackGridComponent::itemDragEnter (const SourceDetails& details)
{
    highlightDropCell (details.localPosition);
}

void MidiStackGridComponent::itemDragMove (const SourceDetails& details)
{
    highlightDropCell (details.localPosition);
}

void MidiStackGridComponent::itemDragExit (const SourceDetails&)
{
    clearHover();
}

void MidiStackGridComponent::itemDropped (const SourceDetails& details)
{
    const auto p = details.localPosition;
    const auto [r, c] = getLayout().cellAt (p);
    CorvaneLog::log ("Grid itemDropped at " + juce::String (p.x) + ", " + juce::String (p.y) + " -> "
                     + dropCellWords (r, c));
    // The highlight is cleared before the checks below, so a drop that ends up loading nothing
    // leaves none behind.
    clearHover();
    repaintWholeGrid();
    if (r < 0)
        return;
    if (isCellDragDescription (details.description))
    {
        // The key is read at the moment of the drop, not at the start of the drag: Command on
        // macOS, Ctrl elsewhere.
        const auto copy = juce::ModifierKeys::getCurrentModifiers().isCommandDown() ? CopyModifier::held
                                                                                   : CopyModifier::notHeld;
        dropCellText (details.description.toString(), { r, c }, copy);
        return;
    }
    const auto dragged = firstDraggedLibraryFile (details.description);
    if (dragged.path.isEmpty())
        return;
    CellLoadRequest request { r, c, dragged.path, dragged.dbId };
    request.filesLeftOut = dragged.others;
    // Only a file with a database id of 1 or more can have its loop region looked up. Otherwise
    // the request keeps its default loop values.
    if (dragged.dbId >= 1 && getFileLoopRegion)
        std::tie (request.loopStartBeats, request.loopLengthBeats) = getFileLoopRegion (dragged.dbId);
    loadIntoCellWithConfirm (request);
}

//==============================================================================
bool MidiStackGridComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return firstStackMidiFile (files).isNotEmpty();
}

void MidiStackGridComponent::fileDragEnter (const juce::StringArray&, int x, int y)
{
    CorvaneLog::log ("Grid fileDrag: enter at (" + juce::String (x) + "," + juce::String (y) + ")");
    highlightDropCell ({ x, y });
}

void MidiStackGridComponent::fileDragMove (const juce::StringArray&, int x, int y)
{
    highlightDropCell ({ x, y });
}

void MidiStackGridComponent::fileDragExit (const juce::StringArray&)
{
    clearHover();
}

void MidiStackGridComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    const auto [r, c] = getLayout().cellAt ({ x, y });
    clearHover();
    repaintWholeGrid();
    CorvaneLog::log ("Grid fileDrag: dropped at (" + juce::String (x) + "," + juce::String (y) + ") -> "
                     + dropCellWords (r, c) + " files=" + juce::String (files.size()));
    if (r < 0)
        return;
    const auto path = firstStackMidiFile (files);
    if (path.isEmpty())
        return;
    // A desktop file has no database id (-1) and no loop region. One file is loaded, so a count of
    // 3 gives 2 left out for the later notice.
    loadIntoCellWithConfirm ({ r, c, path, -1, 0.0, 0.0, CellFileOrigin::outside, countStackMidiFiles (files) - 1 });
}

//==============================================================================
void MidiStackGridComponent::loadIntoCellWithConfirm (const CellLoadRequest& request)
{
    // Must come before the snapshot is read, which happens with the same row and column on the
    // next line.
    if (! isCellInGrid ({ request.row, request.column }))
        return;
    // A cell in state 0 is loaded without asking, and so is any cell once the user has turned the
    // question off.
    if (snapshot.cell (request.row, request.column).state == 0 || CorvaneSettings().getStackReplaceConfirmDismissed())
    {
        loadIntoCell (request);
        return;
    }
    // The question is answered later; the grid may be gone by then.
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    // The request is copied into the callback: the drop handlers pass a local or a temporary that
    // no longer exists when the answer comes.
    askReplaceCell ([safe, request, destroyed = getDestroyedFlag()] (bool confirmed, bool dontAskAgain) {
        if (! confirmed)
            return;
        // Remembered only together with a yes; after a no the tick is ignored. It is stored before
        // the grid is checked, so the choice is kept even when the grid has gone.
        if (dontAskAgain)
            CorvaneSettings().setStackReplaceConfirmDismissed (true);
        // A SafePointer turns null only in the Component base destructor, after this class's own
        // members are gone, so the flag is tested as well.
        if (destroyed->load() || safe == nullptr)
            return;
        safe->loadIntoCell (request);
    });
}

void MidiStackGridComponent::loadIntoCell (const CellLoadRequest& request)
{
    // A drag's text comes from outside: only an absolute path names a file.
    if (! juce::File::isAbsolutePath (request.path))
    {
        CorvaneLog::log ("Grid drop skipped: not an absolute path");
        return;
    }
    const juce::File file (request.path);
    // The origin picks the host call. The one for outside files takes neither an id nor a loop, so
    // those request fields matter only for library files.
    const bool loaded = request.origin == CellFileOrigin::outside
                            ? host.loadOutsideFileIntoStackCell (request.row, request.column, file)
                            : host.loadFileIntoStackCell (request.row, request.column, file, request.dbId,
                                                          request.loopStartBeats, request.loopLengthBeats);
    // Only a successful load drops what is kept for the cell's variations; after a failure they
    // stay.
    if (loaded)
        variations.forgetCell (request.row, request.column);
    // Runs after a failed load too, whereas the notice about files left out needs a success and
    // comes last.
    afterStackEdit();
    if (loaded && request.filesLeftOut > 0 && onStatusNotice)
        onStatusNotice (filesLeftOutNotice (request.path, request.filesLeftOut));
}
