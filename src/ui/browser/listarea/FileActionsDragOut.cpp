// FileActions: drags out of the window. Inside the window a drag is an
// internal one carrying the payload of paths and library ids; when it
// leaves, each file is replaced by what the browser plays (its render with
// the live transforms, moved to channel 10 when asked) and cut to its loop
// region, and JUCE turns the drag into the system's file drag.
//
// Message thread only: the renders run synchronously while the pointer
// leaves the window, as the other program asks for the files at once.

#include "ui/browser/listarea/FileActions.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/read/NotePatternRanges.h"
#include "foundation/CorvaneLog.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/drag/DragCacheWriter.h"
#include "ui/browser/drag/DragImage.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

namespace
{
// A stored region this close to both ends is the whole file: nothing to cut.
bool isWholeFileRegion (float start, float end) { return start <= 0.0001f && end >= 0.9999f; }

// Cuts at the last dot only, so "Loops/bass.v2.mid" gives "bass.v2". A dot in first place doesn't
// count as the start of an extension: ".mid" stays ".mid" rather than becoming an empty name.
juce::String fileStemOf (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

/** "3/4" -> 3, 4; nothing unless both parts are positive numbers. */
std::optional<TimeSignature> parseTimeSignatureText (const juce::String& text)
{
    const auto numerator = text.upToFirstOccurrenceOf ("/", false, false).trim();
    const auto denominator = text.fromFirstOccurrenceOf ("/", false, false).trim();
    // The slash test is needed because without one both halves would not come out as a clean pair.
    // An empty half passes containsOnly, as in "/4", but then reads as 0 and is refused by the
    // positive check below. "3/4/4" fails here, since its second half is "4/4".
    if (! text.containsChar ('/') || ! numerator.containsOnly ("0123456789") || ! denominator.containsOnly ("0123456789"))
        return std::nullopt;
    TimeSignature signature { numerator.getIntValue(), denominator.getIntValue() };
    if (signature.numerator <= 0 || signature.denominator <= 0)
        return std::nullopt;
    return signature;
}
} // namespace

void FileActions::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto* source = details.sourceComponent.get();
    const auto mouse = juce::Desktop::getMousePosition();
    CorvaneLog::log ("drag started: source=" + (source != nullptr ? source->getName() : juce::String ("?")) + " mouse="
                     + juce::String (mouse.x) + ", " + juce::String (mouse.y));
    // The folder tree stays armed from here until dragOperationEnded disarms it, so the two calls
    // belong together.
    ctx.sidebar().armFolderTreeForDrag (details);
}
void FileActions::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    CorvaneLog::log ("drag ended");
    ctx.sidebar().disarmFolderTreeDrag();
}
// For each path of the payload the steps run in a fixed order: find the library record, render
// with the live transforms, then cut the result to the loop region. A description that is not an
// object, or has no "paths" array, adds no files.
bool FileActions::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                                juce::StringArray& files, bool& canMoveFiles)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The files are renders and copies the other program must not take away.
    canMoveFiles = false;
    const auto& description = details.description;
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    int loopFiltered = 0;
    if (paths != nullptr)
    {
        for (int i = 0; i < paths->size(); ++i)
        {
            auto path = (*paths)[i].toString();
            // Ids are matched to paths by position, so the index must be that of the payload even
            // when earlier entries were skipped.
            const auto id = dragPayloadIdAt (description, i);
            const auto record = id >= 1 ? ctx.processor.library().getLibraryFileById (id) : CorvaneDatabase::FileRecord();
            // The payload may name a shifted cache copy: the library's path
            // is the source the render starts from.
            if (record.found && record.filePath.isNotEmpty())
                path = record.filePath;
            if (path.isEmpty())
                continue;

            // Passing the record already fetched saves a second library lookup. The extra shifts
            // are 0 because the file's own shift is added inside renderTransformedCopy.
            const auto rendered = MidiDragExport::prepareDragFile (renderTransformedCopy (record, id, path, 0, 0));
            const juce::File renderedFile (rendered);
            // An empty result or a missing render falls back to the source file itself, which is
            // one more reason why canMoveFiles must stay false.
            const auto file = rendered.isNotEmpty() && renderedFile.existsAsFile() ? renderedFile : juce::File (path);
            // The region is looked up by the source path, while the cut is made from the rendered
            // file. Swapping the two arguments' roles would lose the region, as it is not stored
            // under the render's name.
            const auto handed = dragPathWithLoopRegion (id, path, file);
            if (handed != file)
                ++loopFiltered;
            files.add (handed.getFullPathName());
        }
    }

    const auto mouse = juce::Desktop::getMousePosition();
    const auto bounds = ctx.window.getScreenBounds();
    // The mouse position and the window bounds are only logged; the answer depends on the file
    // list alone.
    CorvaneLog::log ("Browse drag -> external conversion check: mouse=" + juce::String (mouse.x) + ", "
                     + juce::String (mouse.y) + " editor=" + bounds.toString() + " inside="
                     + (bounds.contains (mouse) ? "yes" : "no") + " files=" + juce::String (files.size())
                     + " loopFiltered=" + juce::String (loopFiltered));
    return ! files.isEmpty();
}
MidiDragExport::DragRenderSpec FileActions::renderTransformedCopy (juce::int64 id, const juce::String& path,
                                                                           int extraOctaves, int extraSemitones,
                                                                           const TransformChain* chain)
{
    const auto record = id >= 1 ? ctx.processor.library().getLibraryFileById (id) : CorvaneDatabase::FileRecord();
    return renderTransformedCopy (record, id, path, extraOctaves, extraSemitones, chain);
}
// The chain decides everything that is played: when the caller gives one, the table's shift, the
// extra steps and the live transforms are left out of it. Tempo, time signature, name and drum
// question are filled in either way.
MidiDragExport::DragRenderSpec FileActions::renderTransformedCopy (const CorvaneDatabase::FileRecord& record,
                                                                           juce::int64 id, const juce::String& path,
                                                                           int extraOctaves, int extraSemitones,
                                                                           const TransformChain* chain)
{
    MidiDragExport::DragRenderSpec spec;
    spec.sourcePath = path;
    spec.dbId = id;

    // The shift the table shows for the file, plus what the caller adds.
    TransformChain tableShift;
    if (ctx.fileList().getActiveModel() != nullptr && id >= 1)
        makeTransposeChain (tableShift, *ctx.fileList().getActiveModel(), id, extraOctaves);
    else
        tableShift.semitones = 12 * juce::jlimit (-4, 4, extraOctaves);
    // Extra semitones are added after the octave limit and are not limited here: 48 plus 3 gives
    // 51.
    const int shift = tableShift.semitones + extraSemitones;

    auto& transforms = ctx.processor.transforms();
    const auto keyShiftSettings = transforms.getKeyShiftSettings();
    if (chain != nullptr)
    {
        spec.transforms = *chain;
    }
    else
    {
        spec.transforms.semitones = shift;
        spec.transforms.keyShift = transforms.getKeyShiftParams();
        const auto key = parseKeyName (record.key);
        // The source key belongs to the file, not to the live settings, so it is set per record.
        // When the key text can't be parsed, the root is left as it was and marked as unknown.
        spec.transforms.keyShift.sourceKeyKnown = key.valid;
        if (key.valid)
            spec.transforms.keyShift.sourceRoot = key.pitchClass;
        spec.transforms.chordFit = transforms.getChordFitParams();
        spec.transforms.groove = transforms.getGrooveSettings();
        spec.transforms.drumMap = transforms.getDrumMapTable();
    }
    // Must follow the filling of the chain, as it reads the finished transforms.
    spec.transformsActive = spec.transforms.isActive();

    spec.tempoBpm = record.tempo > 0 ? (double) record.tempo : 120.0;
    const auto signature = parseTimeSignatureText (record.timeSignature);
    // The file is read from disk only when the library text gives no usable signature.
    const auto timeSignature = signature.has_value() ? *signature : readFileTimeSignature (juce::File (path));
    spec.timeSigNumerator = timeSignature.numerator;
    spec.timeSigDenominator = timeSignature.denominator;

    // The suffix uses the shift that is really rendered, so a given chain names the file by its
    // own semitones.
    spec.outputName = fileStemOf (path) + dragCacheSuffix (chain != nullptr ? chain->semitones : shift);
    const auto keyText = describeKeyShiftTarget (keyShiftSettings, true);
    if (keyText.isNotEmpty() && spec.transforms.keyShift.enabled)
        spec.outputName << " " << keyText;

    spec.drumRequest = ctx.processor.audition().makeDrumChannelQuery (path, record.classification);
    return spec;
}
juce::File FileActions::dragPathWithLoopRegion (juce::int64 id, const juce::String& path, const juce::File& file)
{
    if (ctx.fileList().loopRegions == nullptr || path.isEmpty())
        return file;
    const auto region = ctx.fileList().getLoopRegions().getRegion (path);
    if (! region.has_value() || isWholeFileRegion (region->first, region->second))
        return file;
    // No pattern is at hand here, so unless the audition is playing this id the length is read
    // from disk.
    const auto length = fileLengthForLoop (id, path, nullptr);
    if (length <= 0.0)
        return file;
    const auto cut = MidiDragExport::writeLoopFilteredFile (file.getFullPathName(), region->first, region->second,
                                                            length, {});
    return cut != juce::File() && cut.existsAsFile() ? cut : file;
}
double FileActions::fileLengthForLoop (juce::int64 id, const juce::String& path, const NotePattern* pattern)
{
    if (id >= 1)
    {
        const auto state = ctx.processor.audition().getPlaybackState();
        if (state.active && state.dbId == id && state.lengthBeats > 0.0)
            return state.lengthBeats;
    }
    // A given pattern settles the answer even if its length is 0; the disk is not tried after it.
    if (pattern != nullptr)
        return pattern->lengthBeats;
    return path.isEmpty() ? 0.0 : loadNoteOverview (juce::File (path)).lengthBeats;
}
juce::ScaledImage FileActions::makeDragImageForFile (const juce::StringArray& names, juce::int64 id)
{
    const auto pattern = id >= 1 ? ctx.table().getNoteCache().getReady (id) : nullptr;
    if (pattern == nullptr || ctx.fileList().loopRegions == nullptr)
        return makeDragImage (names, pattern.get(), 0.0);

    juce::String path;
    if (ctx.fileList().getActiveModel() != nullptr)
        for (int row : ctx.fileList().getActiveModel()->findRowsForFile (id))
            if (const auto* r = ctx.fileList().getActiveModel()->getRow (row); r != nullptr && r->filePath.isNotEmpty())
            {
                path = r->filePath;
                break;
            }
    // The file may have no row in the active list, for example when it is filtered out, so the
    // library supplies the path that the region is stored under.
    if (path.isEmpty())
        path = ctx.processor.library().getLibraryFileById (id).filePath;

    const auto region = path.isNotEmpty() ? ctx.fileList().getLoopRegions().getRegion (path) : std::nullopt;
    // The length is only worked out when there is a region, and the pattern passed along keeps
    // this from reading the file during a drag.
    const auto length = region.has_value() ? fileLengthForLoop (id, path, pattern.get()) : 0.0;
    if (! region.has_value() || isWholeFileRegion (region->first, region->second) || length <= 0.0)
        return makeDragImage (names, pattern.get(), 0.0);

    // Regions are stored as fractions of the file: 0.25 to 0.5 of 16 beats is beats 4 to 8, so the
    // image is drawn 4 beats long. Whole patterns pass 0.0 instead.
    const auto start = region->first * length, end = region->second * length;
    const auto slice = slicePatternRange (*pattern, start, end);
    return makeDragImage (names, &slice, end - start);
}
