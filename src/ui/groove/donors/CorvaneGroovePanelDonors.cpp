// CorvaneGroovePanel: donors (a groove taken from a MIDI or .agr file and
// stored as a user preset) and lanes (the source file's notes with their
// colours and drum names, and which notes of the preview a lane stands for).

#include "ui/groove/CorvaneGroovePanel.h"

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/drums/DrumMapNoteNames.h"
#include "analysis/read/MidiTimeSignature.h"
#include "analysis/rhythm/AgrGrooveFile.h"
#include "analysis/rhythm/GrooveExtraction.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "midistack/MidiFileRef.h"
#include "platform/files/FileStamps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Wraps the path in a temporary cell so that the MidiStack loader can read it. It serves donor
// files and also the panel's own source file in refreshLanes. Callers take an empty sequence or a
// ticksPerQuarter below 1 as a failed read.
juce::MidiMessageSequence readDonorSequence (const juce::String& path, int& ticksPerQuarter)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    ticksPerQuarter = 0;
    return loadMergedSequence480 (cell, ticksPerQuarter);
}

/** The mapping file the drum-map settings name, or none when the name is
    not a bare file name (the name comes from saved state). */
juce::File namedMappingFile (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || name.containsChar ('\\'))
        return {};
    // getChildFile resolves ".." and separators, so a name like "../x" would land outside the
    // folder. Such a name gives an empty File instead, and refreshLanes then uses the General MIDI
    // names.
    return folder.getChildFile (name);
}
} // namespace

//==============================================================================
void CorvaneGroovePanel::chooseDonorFile()
{
    // The choice arrives later, when the panel may be gone. The callback therefore holds a
    // SafePointer and its own copy of the flag, and tests both before it touches the panel.
    juce::Component::SafePointer<CorvaneGroovePanel> safe (this);
    auto flag = destroyedFlag;
    auto done = [safe, flag] (const juce::File& file)
    {
        if (flag->load() || safe == nullptr)
            return;
        // A cancelled chooser returns an empty File, which is dropped here. The -1 stands for "no
        // library id" and the 1 makes importDonor record the source as "browse".
        if (file != juce::File() && file.existsAsFile())
            safe->importDonor (file.getFullPathName(), -1, 1);
    };

    if (seams.chooseDonorFile)
    {
        seams.chooseDonorFile (std::move (done));
        return;
    }

    auto chooser = std::make_shared<juce::FileChooser> (juce::translate ("Select Groove Donor"),
                                                        juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                        "*.mid;*.midi;*.agr");
    // launchAsync returns at once, so the lambda keeps a shared pointer to the chooser. Without it
    // the chooser would be destroyed at the end of this function, before the user has picked a
    // file.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, done] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

// Resolves the path, turns the file into a groove template, stores that as a user preset and only
// then applies it. An unusable path or groove returns silently with the panel unchanged; a failed
// store is logged and shown to the user.
void CorvaneGroovePanel::importDonor (const juce::String& givenPath, juce::int64 libraryId, int source)
{
    auto path = givenPath;
    // The library's own path wins over the given one; an id the host does not know leaves the
    // given path in use.
    if (libraryId >= 0)
        if (const auto libraryPath = host.getLibraryFilePath (libraryId); libraryPath.isNotEmpty())
            path = libraryPath;
    if (path.isEmpty())
        return;

    if (! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    auto ext = file.getFileExtension().fromFirstOccurrenceOf (".", false, false).toLowerCase();

    GrooveTemplate groove;
    if (ext == "agr")
    {
        groove = agrNotesToSequence (file, baseGrid, 480);
    }
    else
    {
        int ticksPerQuarter = 0;
        const auto sequence = readDonorSequence (file.getFullPathName(), ticksPerQuarter);
        if (sequence.getNumEvents() == 0 || ticksPerQuarter <= 0)
            return;
        const auto metre = readFileTimeSignature (file);
        // The bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3, and 7/8 gives 3.5, which
        // rounds to 4. A very short bar such as 1/16 is raised to 1, and a zero numerator or
        // denominator falls back to 4.
        const double quotient = metre.denominator != 0 ? metre.numerator * 4.0 / metre.denominator : 0.0;
        const int beatsPerBar = std::isfinite (quotient) && quotient > 0.0 ? std::max (1, (int) std::lround (quotient)) : 4;
        groove = extractGrooveFromSequence (sequence, baseGrid, ticksPerQuarter, beatsPerBar);
    }
    if (! groove.isValid())
        return;

    // Both MIDI spellings are stored and recorded as "mid".
    if (ext == "midi")
        ext = "mid";

    const auto name = file.getFileNameWithoutExtension();
    const auto entry = grooveStore.importGroove (groove, name, ext, currentGrooveConfig());
    if (entry.file == juce::File())
    {
        CorvaneLog::log ("[Groove] importGroove addUserGroove write failed name=" + name);
        showError (juce::translate ("Error"), juce::translate ("Could not save groove preset"));
        return;
    }

    reloadLibraryList();
    applyGrooveEntry (entry);
    const juce::String sourceName = source == 1 ? "browse" : libraryId >= 0 ? "drop-library" : "drop-file";
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.donor.import", "Imported groove donor",
                             { "source", "ext" }, { sourceName, ext });

    dropZone.collapsed = false;
    dropZone.chevron.setOpen (true, false);
    resized();
    dropZone.repaint();
}

void CorvaneGroovePanel::clearDonorState()
{
    currentPresetKey.clear();
    dropZone.donorName.clear();
    dropZone.donorDescription.clear();
    dropZone.profileStrip.clearProfile();
    donorTemplate.reset();
    showDonor = false;
    updateDonorDisplays();
    refreshThumbnailButtons();   // the "donor" marker goes with the template
    dropZone.repaint();
}

void CorvaneGroovePanel::clearDonor()
{
    // The identity goes first because setGroovePresetIdentity clears the changed mark and
    // setGrooveSettings sets it. In this order the cleared groove ends up unnamed and changed;
    // swapped, it would count as unchanged.
    host.setGroovePresetIdentity ({}, {});

    auto settings = buildGrooveSettings();
    settings.grooveTemplate = GrooveTemplate();
    host.setGrooveSettings (settings);

    currentSourceExt.clear();
    clearDonorState();
    updateKnobEnablement();
    // An empty key differs from every key refreshLanes writes, since those contain a "|".
    previewKey.clear();

    reloadLibraryList();
    resized();
    // Called after the host has the new settings, so a listener that reads them back sees the
    // groove without its template.
    if (onGrooveChanged)
        onGrooveChanged();

    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.donor.clear", "Cleared groove donor");
    resized();
    dropZone.repaint();
    repaint();
}

//==============================================================================
bool CorvaneGroovePanel::refreshLanes (bool loadPreview)
{
    // The result is true only when the preview was handled here as well. False also covers lanes
    // that were rebuilt with loadPreview off, so it does not mean that nothing changed.
    if (! panelShowing())
    {
        // Read nothing now; the lanes go with their key, so none of another
        // file survives to the next showing (a source cleared meanwhile
        // gives the same empty key), and the panel owes a refresh.
        if (lanesKey.isNotEmpty() || ! laneList.lanes.empty())
        {
            lanesKey.clear();
            laneList.setLanes ({}, false);
            updateThumbnailNoteColours();
            resized();
        }
        hiddenRefreshPending = true;
        return false;
    }

    const auto drumMap = host.getDrumMapSettings();
    const juce::File source (sourceLoaded && juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File());
    // The lanes are rebuilt when the path, the file's modification time or the name of the active
    // mapping changes. Without a loaded source the key is empty.
    const auto key = sourceLoaded ? sourcePath + "|" + juce::String (corvane::platform::fileModificationTimeMs (source.getFullPathName())) + "|"
                                        + drumMap.activeFile
                                  : juce::String();
    if (key == lanesKey)
        return false;

    if (! sourceLoaded)
    {
        lanesKey = key;
        laneList.setLanes ({}, false);
        resized();
        return false;
    }
    if (! source.existsAsFile())
    {
        // The key stays empty here, so a file that comes back is read again on the next call.
        lanesKey.clear();
        laneList.setLanes ({}, false);
        resized();
        return false;
    }

    // Stored before the read, so a file that yields no notes is not read again on every call, only
    // once its key changes.
    lanesKey = key;
    int ticksPerQuarter = 0;
    const auto sequence = readDonorSequence (sourcePath, ticksPerQuarter);

    // The set merges repeated notes and sorts them: 42, 36, 42 becomes 36, 42, which gives two
    // lanes.
    std::set<int> notes;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (m.isNoteOn() && m.getVelocity() > 0)
            notes.insert (m.getNoteNumber());
    }

    // The lanes follow the drum map only where it plays: on the file's drum
    // notes, with the octave offset they alone give.
    const auto drums = findDrumNotes (sequence, ticksPerQuarter, sourcePath);
    const bool drumFile = drums.any();

    const auto mappingFile = namedMappingFile (drumMappingsFolder, drumMap.activeFile);
    std::set<int> mappedNotes;
    DrumNoteNamer mappingNames;
    if (drumFile)
    {
        // Without a mapping file, or when loading gives no namer, the General MIDI names take
        // over, so mappingNames can be called for every mapped note below.
        mappingNames = mappingFile != juce::File() ? loadDrumMapNoteNames (mappingFile, gmDrumNameForNote) : DrumNoteNamer();
        if (! mappingNames)
            mappingNames = gmDrumNameForNote;
        if (drumMap.mapping != nullptr)
            for (const auto& row : drumMap.mapping->rows)
                if (row.sourceInst.isNotEmpty())
                    mappedNotes.insert (row.sourceNote);
    }

    // Sorted by event, not by pitch: a note number played by both a drum part and a pitched part
    // lands in both sets. notesForLane relies on this to keep the pitched notes in the lane.
    drumLaneNotes.clear();
    otherLaneNotes.clear();
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            (drums.contains (holder->message) ? drumLaneNotes : otherLaneNotes).insert (holder->message.getNoteNumber());

    octaveShift = 0;
    if (transformChainProvider)
    {
        const auto chain = transformChainProvider();
        if (chain.drumMap.enabled && chain.drumMap.octaveEquivalence)
            octaveShift = detectDrumOctaveOffset (sequence, drums);
    }

    // Built from the highest note down to the lowest.
    std::vector<GrooveLane> lanes;
    const int n = (int) notes.size();
    int index = 0;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it, ++index)
    {
        GrooveLane lane;
        lane.note = *it;
        // Spreads the hues evenly around the colour circle. With 4 lanes they are 0.06, 0.31, 0.56
        // and 0.81; with 20 lanes the last is 1.01, which the floor wraps to 0.01. An empty set
        // never enters the loop, so n is not 0 here.
        double hue = (double) index / (double) n + 0.06;
        hue -= std::floor (hue);
        lane.colour = juce::Colour::fromHSV ((float) hue, 0.62f, 0.95f, 1.0f);
        if (drumFile)
        {
            // In a drum file a mapped note takes the mapping's name. An unmapped 38 gets its
            // General MIDI name, an unmapped 64 gets it with " ?" added, and an unmapped 90 stays
            // nameless.
            if (mappedNotes.count (lane.note) != 0)
                lane.name = mappingNames (lane.note);
            else if (lane.note >= 35 && lane.note <= 81)
            {
                lane.name = gmDrumNameForNote (lane.note);
                if (lane.note >= 60 && lane.name.isNotEmpty())
                    lane.name << " ?";
            }
        }
        lanes.push_back (std::move (lane));
    }

    CorvaneLog::log ("[GrooveLanes] " + source.getFileName() + " lanes=" + juce::String (n) + " range="
                     + juce::String (notes.empty() ? -1 : *notes.begin()) + ".."
                     + juce::String (notes.empty() ? -1 : *notes.rbegin()) + " names=" + (drumFile ? "1" : "0")
                     + " drumMap=" + (drumMap.activeFile.isNotEmpty() ? "1" : "0") + " octShift=" + juce::String (octaveShift));

    laneList.setLanes (std::move (lanes), drumFile);
    // Has to follow setLanes and the note sets and octave shift above, because it reads them all,
    // partly through notesForLane.
    updateThumbnailNoteColours();
    resized();

    if (! loadPreview)
        return false;
    // Drops the pattern so that the preview does not go on showing the previous file.
    if (sequence.getNumEvents() == 0 || ticksPerQuarter < 1)
    {
        clearPreviewPattern();
        refreshThumbnailButtons();
    }
    else
    {
        setPreviewSequence (sequence, ticksPerQuarter);
    }
    if (transformGeneration)
        previewKey = sourcePath + "|" + juce::String (transformGeneration());
    return true;
}

// Translates a lane's source note into the pitches it has in the preview, where the drum map may
// have replaced it. With no active mapping, or for a note no drum part plays, that is the note
// itself.
std::vector<int> CorvaneGroovePanel::notesForLane (int note) const
{
    if (! transformChainProvider)
        return { note };
    const auto chain = transformChainProvider();
    if (! chain.drumMap.enabled || chain.drumMap.lookup.empty() || drumLaneNotes.count (note) == 0)
        return { note };

    auto notes = [&]() -> std::vector<int>
    {
        const int sourceKey = resolveMappedSource (note, chain.drumMap.lookup, octaveShift, chain.drumMap.octaveEquivalence);
        // No mapping covers the note. A positive octave shift is still taken off: with a shift of
        // 12, note 36 becomes 24, and note 5 is clamped to 0.
        if (sourceKey < 0)
            return { octaveShift > 0 ? juce::jlimit (0, 127, note - octaveShift) : note };
        const auto found = chain.drumMap.lookup.find (sourceKey);
        if (found != chain.drumMap.lookup.end() && ! found->second.empty())
            return found->second;
        return { note };
    }();
    // A pitched part that plays the lane's note keeps it.
    if (otherLaneNotes.count (note) != 0 && std::find (notes.begin(), notes.end(), note) == notes.end())
        notes.push_back (note);
    return notes;
}

void CorvaneGroovePanel::selectLane (int note)
{
    // Kept even when there is no preview yet; a negative note means no selection.
    selectedLane = note;
    if (note < 0 || ! previewPattern.has_value())
    {
        if (! thumbnail.selectedNotes.empty())
        {
            thumbnail.selectedNotes.clear();
            thumbnail.repaint();
        }
        return;
    }

    const auto targets = notesForLane (note);
    // Runs parallel to the pattern's notes, one entry each in the same order, so it fits only the
    // pattern it was built from. Target 38 with notes 36, 38, 38 gives 0, 1, 1.
    std::vector<std::uint8_t> mask;
    mask.reserve (previewPattern->notes.size());
    for (const auto& n : previewPattern->notes)
        mask.push_back (std::find (targets.begin(), targets.end(), (int) n.noteNumber) != targets.end() ? 1 : 0);

    auto colour = juce::Colour (0xffff8c00);
    for (const auto& lane : laneList.lanes)
        if (lane.note == note)
            colour = lane.colour;
    thumbnail.selectedNotes = std::move (mask);
    thumbnail.selectedNoteColour = colour;
    thumbnail.repaint();
}

void CorvaneGroovePanel::updateThumbnailNoteColours()
{
    // When two lanes lead to the same pitch, the later one sets the colour, which is the lower
    // note. A collapsed list leaves the map empty and so removes the overrides.
    std::map<int, juce::Colour> colours;
    if (! laneList.collapsed)
        for (const auto& lane : laneList.lanes)
            for (const int pitch : notesForLane (lane.note))
                colours[pitch] = lane.colour;
    thumbnail.noteColourOverrides = std::move (colours);
    thumbnail.repaint();
}

void CorvaneGroovePanel::updateTransformsActive()
{
    bool active = false;
    if (transformChainProvider)
    {
        const auto chain = transformChainProvider();
        // Counts only the transpose, key shift and chord fit; an enabled drum map does not make
        // this true, nor does a chord fit without chords.
        active = chain.semitones != 0 || chain.keyShift.enabled || (chain.chordFit.enabled && chain.chordFit.hasChords());
    }
    laneList.setTransformsActive (active);
}
