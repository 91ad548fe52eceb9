// The Rhythm Transform panel's share of handing a row on: into the
// MidiStack (a companions row part by part, each into its own row), into
// the library, into the detail piano roll; sends and saves are recorded as
// activity events.

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneActivity.h"
#include "platform/files/DurableFile.h"

namespace
{
// An empty or relative string is turned away by the first test, because juce::File is meant to be
// built from absolute paths.
bool existingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

/** The folder with its parents. The pool's clean-up may be making the same
    folders at this moment; juce::File::createDirectory gives up on a parent
    another thread made first, so a few more tries finish the chain. */
bool makeFolderTree (const juce::File& folder)
{
    for (int attempt = 0; attempt < 8 && ! folder.isDirectory(); ++attempt)
        (void) folder.createDirectory();
    // The disk gives the answer, not createDirectory's result, so a folder that another thread
    // finished first counts as success.
    return folder.isDirectory();
}
} // namespace

// The host may know fewer labels than there are rows, so a row outside the list, including -1,
// gets the generic word and its number instead of an out-of-range lookup.
juce::String CorvaneRhythmTransformPanel::stackRowLabel (int row, const juce::StringArray& labels) const
{
    if (row >= 0 && row < labels.size())
        return labels[row];
    return juce::translate ("Row") + " " + juce::String (row);
}

void CorvaneRhythmTransformPanel::recordRhythmActivity (const juce::String& action, const juce::String& familyId,
                                                         const juce::String& itemId)
{
    // Rework items are recorded one by one, other families as a whole: item "x" of rework sent to
    // the stack ends in "send.rework_x", while item "x" of a family "y" ends in "send.y".
    const auto suffix = familyId == "rework" ? "rework_" + itemId : familyId;
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.rhythm." + action + "." + suffix,
                             "Rhythm Transform use");
}

// A plain row goes out as one file; a companions row is split by writeChannelPart and sent part by
// part. Both paths end in a status text, and an activity entry is recorded only once at least one
// file has landed. A key without a row does nothing.
void CorvaneRhythmTransformPanel::sendRowToStack (const juce::String& rowKey)
{
    auto* row = findRow (rowKey);
    if (row == nullptr)
        return;
    const auto labels = host.stackRowLabels();
    const auto& model = row->getModel();
    // Columns count from 0 in the placement and from 1 in the text: column 2 of a row labelled
    // "Drums" reads "Drums 3". The labels are captured by reference, which holds because the
    // lambda stays inside this call.
    const auto placementText = [this, &labels] (const RhythmStackPlacement& placed)
    { return stackRowLabel (placed.row, labels) + " " + juce::String (placed.column + 1); };

    if (! model.resultHasCompanions)
    {
        // The final true confines the file to row 0, so a full row is reported to the user and the
        // file does not spill into another row.
        const auto placed = host.sendFileToStackRow (juce::File (model.previewPath), 0, source.tempo, source.key, true);
        switch (placed.status)
        {
            case RhythmStackPlacement::placed:
            {
                const auto text = placementText (placed);
                row->getSendButton().flashSent ("-> " + text);
                setStatus (juce::translate ("Sent to") + " " + text);
                recordRhythmActivity ("send", model.familyId, model.itemId);
                break;
            }
            case RhythmStackPlacement::rowFull: setStatus (juce::translate ("That MidiStack row is full")); break;
            case RhythmStackPlacement::stackFull: setStatus (juce::translate ("Stack is full")); break;
            case RhythmStackPlacement::noRowOfItsKind:
                setStatus (juce::translate ("No free cell in a row that plays this part"));
                break;
            // The status is a plain int, so this branch takes the failed value and also any number
            // outside the enum.
            default: setStatus (juce::translate ("Variation send failed")); break;
        }
        return;
    }

    // A companions row: each companion part from its own channel of the
    // result file into the stack row it belongs to; the drums stay behind.
    const auto* family = findRhythmRowFamily (model.familyId);
    // The channels and target rows of the parts come from the family entry; without them there is
    // nothing to split the file by.
    if (family == nullptr || family->companions.empty())
    {
        setStatus (juce::translate ("Variation send failed"));
        return;
    }
    juce::StringArray summary;
    // These flags keep two kinds of miss apart, a part that could not be written or sent and a
    // part that found no free cell, because the closing text differs.
    bool failedPart = false, didNotFit = false;
    for (const auto& part : family->companions)
    {
        const auto partPath = writeChannelPart (juce::File (model.previewPath), part.channel, part.id);
        if (partPath.isEmpty())
        {
            failedPart = true;
            // One part that cannot be written does not hold back the others.
            continue;
        }
        const auto placed = host.sendFileToStackRow (juce::File (partPath), part.stackRow, source.tempo, source.key, true);
        if (placed.status == RhythmStackPlacement::placed)
            summary.add (placementText (placed));
        else if (placed.status == RhythmStackPlacement::stackFull || placed.status == RhythmStackPlacement::rowFull
                 || placed.status == RhythmStackPlacement::noRowOfItsKind)
            didNotFit = true;
        else
            failedPart = true;
    }

    // With nothing placed, a full stack outranks a failure in the text. With something placed it
    // is the other way round below: one part placed, one failed and one without a cell reads "the
    // rest could not be sent".
    if (summary.isEmpty())
    {
        setStatus (didNotFit ? juce::translate ("That MidiStack row is full") : juce::translate ("Variation send failed"));
        return;
    }
    // One entry stands for the whole send, however many parts landed, and a partial send counts
    // too.
    recordRhythmActivity ("send", model.familyId, model.itemId);
    const auto placedText = summary.joinIntoString (", ");
    if (failedPart)
        setStatus (juce::translate ("Sent to") + " " + placedText + " - " + juce::translate ("the rest could not be sent"));
    else if (didNotFit)
        setStatus (juce::translate ("Sent to") + " " + placedText + " - " + juce::translate ("the rest did not fit"));
    else
    {
        // The button flashes only when every part found its cell; a partial send shows in the
        // status line alone.
        row->getSendButton().flashSent ("-> " + placedText);
        setStatus (juce::translate ("Sent to") + " " + placedText);
    }
}

// Merges all tracks of the result into one, keeping a single channel (1 to 16), and writes it as a
// file in the session folder. Returns the full path, or an empty string on any failure, which the
// caller takes as a failed part.
juce::String CorvaneRhythmTransformPanel::writeChannelPart (const juce::File& resultFile, int channel,
                                                            const juce::String& partId) const
{
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (resultFile, midi, true).ok)
        return {};
    const auto timeFormat = midi.getTimeFormat();
    // A positive time format is ticks per quarter note; a negative one is SMPTE time, which
    // setTicksPerQuarterNote below cannot carry over.
    if (timeFormat <= 0)
        return {};

    // Every meta and system event, and the channel messages of this channel;
    // without one of those the part has nothing to play.
    juce::MidiMessageSequence events;
    bool partHasEvents = false;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& m = holder->message;
            // The end marker of a short track would land in the middle of the merged one;
            // juce::MidiFile writes a closing marker of its own.
            if (m.isEndOfTrackMetaEvent())
                continue;
            // Status bytes below 0xf0 carry a channel in their low half: 0x99 is a note-on for
            // channel 10 and is dropped for a part on channel 2, while a tempo event, starting
            // with 0xff, goes into every part.
            const bool channelMessage = m.getRawDataSize() > 0 && m.getRawData()[0] < 0xf0;
            if (channelMessage && m.getChannel() != channel)
                continue;
            partHasEvents = partHasEvents || channelMessage;
            events.addEvent (m);
        }
    if (! partHasEvents)
        return {};
    // The events were gathered track by track, so they are put in time order before each note-on
    // is matched with the note-off that follows it.
    events.sort();
    events.updateMatchedPairs();

    juce::MidiFile part;
    part.setTicksPerQuarterNote (timeFormat);
    part.addTrack (events);
    // The bytes are built in memory first, so the target is not touched until the part is known to
    // be complete.
    juce::MemoryOutputStream bytes;
    if (! part.writeTo (bytes, 0))
        return {};

    // The same name every time: the stack compares a copy's bytes, never
    // its name, so an older part of that name is never taken for this one.
    const auto target = session.getFolder().getChildFile (resultFile.getFileNameWithoutExtension() + " " + partId
                                                          + ".mid");
    // The older part goes first, so that a failure below cannot leave it behind to be mistaken for
    // the new result.
    target.deleteFile();
    if (! makeFolderTree (session.getFolder())
        || ! corvane::platform::DurableFile::replaceWithDataUnforced (target, bytes.getData(), bytes.getDataSize()))
    {
        target.deleteFile();
        return {};
    }
    return target.getFullPathName();
}

void CorvaneRhythmTransformPanel::saveRowToLibrary (const juce::String& rowKey)
{
    auto* row = findRow (rowKey);
    if (row == nullptr)
        return;
    const auto& model = row->getModel();
    if (! existingFile (model.previewPath))
    {
        setStatus (juce::translate ("The variation file no longer exists."));
        return;
    }
    const auto sourceStem = juce::File::isAbsolutePath (source.filePath)
                                ? juce::File (source.filePath).getFileNameWithoutExtension()
                                : juce::String();
    // A source "break.mid" and a row titled "X" give the library name "break X".
    const auto name = sourceStem + " " + rhythmRowTitle (model);
    // The saved mark and the activity entry wait for the host's true, so a failed copy leaves the
    // row as it was.
    if (host.saveVariationToLibrary (juce::File (model.previewPath), name))
    {
        row->setSaved (true);
        setStatus (juce::translate ("Saved to library"));
        recordRhythmActivity ("save", model.familyId, model.itemId);
    }
    else
    {
        setStatus (juce::translate ("Save failed"));
    }
}

// Opens whichever version the row is showing. It needs a listener and a row of status 0, even for
// the source, and a missing file or an empty pattern ends quietly without a status text.
void CorvaneRhythmTransformPanel::openRowInDetailView (const juce::String& rowKey)
{
    const auto* row = findRow (rowKey);
    if (! onOpenInDetailView || row == nullptr || row->getModel().status != 0)
        return;
    if (row->isShowingSource())
    {
        if (! sourcePattern.notes.empty() && sourceFileExists())
        {
            const juce::File file (source.filePath);
            onOpenInDetailView (sourcePattern, file, file.getFileNameWithoutExtension());
        }
        // Leaving here keeps a row that shows its source from opening the result instead when the
        // source cannot be opened.
        return;
    }
    const auto& model = row->getModel();
    if (! model.pattern.notes.empty() && existingFile (model.previewPath))
        onOpenInDetailView (model.pattern, juce::File (model.previewPath), rhythmRowTitle (model));
}
