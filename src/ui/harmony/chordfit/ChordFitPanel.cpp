// The Chord Fit panel's shell: construction and destruction, the reference
// (its sources, chord detection, the recent list, its thumbnail), the
// mapping-mode cards, the settings flow, layout and painting. The preview
// half is in ChordFitPanelPreview.cpp.

#include "ui/harmony/chordfit/ChordFitPanel.h"

#include "CorvaneHarmonyImages.h"
#include "analysis/read/NoteOverview.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/harmony/chordfit/ChordFitPaths.h"
#include "ui/harmony/chordfit/ChordFitTexts.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"
#include "ui/widgets/thumbnails/ThumbnailLoopBinding.h"

#include <algorithm>
#include <utility>

namespace
{
// juce::File expects an absolute path and asserts on a relative one, so that test has to come
// first.
bool isChordFitMidiFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension ("mid;midi");
}

/** A drag from the library's rows: an object with a non-empty "paths" array. */
bool isChordFitLibraryDrag (const juce::var& description)
{
    // For a var that is not an object, getProperty returns the default given here, whose getArray
    // is null, so the lookup may come before the isObject test.
    const auto* paths = description.getProperty ("paths", {}).getArray();
    return description.isObject() && paths != nullptr && ! paths->isEmpty();
}
} // namespace

//==============================================================================
ChordFitPanel::ChordFitPanel (ChordFitHost& chordFitHost, const CorvaneSettings& browseSettings,
                              NotePatternSource& patternSource, Seams panelSeams)
    : host (chordFitHost),
      settings (browseSettings),
      patterns (patternSource),
      seams (std::move (panelSeams)),
      helpButton ("?", StyledButton::subtle),
      browseButton (juce::translate ("Browse..."), StyledButton::secondary),
      useSelectedButton (juce::translate ("Use selected"), StyledButton::subtle),
      playTogetherButton (juce::translate ("Play Together"), StyledButton::primary),
      recentButton (juce::translate ("Recent reference files") + " v", StyledButton::secondary),
      enableToggle ({}, PillToggle::labelledSwitch)
{
    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (HelpPages::buildChordFitHelpPage().title);
    helpButton.onClick = [this] {
        const auto help = HelpPages::buildChordFitHelpPage();
        helpCard.setContent (help.title, help.intro, help.paragraphs);
        helpCard.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);
    helpCard.onShownOrDismissed = [this] {
        if (onWholeContentHeightChanged)
            onWholeContentHeightChanged();
    };

    enableToggle.setLabel (getEnableToggleLabel (1));
    enableToggle.setTooltip (juce::translate ("Turn chord adaptation on or off"));
    // The click is passed on and nothing else: this callback leaves `enabled` and the host's
    // settings alone. The owner can answer with setChordFitEnabled.
    enableToggle.onToggle = [this] (bool on) {
        if (onEnableChanged)
            onEnableChanged (on);
    };
    addAndMakeVisible (enableToggle);

    addStyledLabel (*this, titleLabel, juce::translate ("Chord Reference File"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    addStyledLabel (*this, fileNameLabel, juce::translate ("No file loaded"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    addStyledLabel (*this, hintLabel, juce::translate ("Drag a MIDI file onto the thumbnail to replace"),
                    juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    hintLabel.setMinimumHorizontalScale (1.0f);  // on a row of its own it wraps rather than squeezes
    addStyledLabel (*this, modeLabel, juce::translate ("Note mapping method"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    addStyledLabel (*this, previewLabel, juce::translate ("Preview: ChordFit-adapted melody"), juce::Colour (0xffe8e8e8), 13.0f,
                    juce::Font::bold);

    addAndMakeVisible (referenceThumbnail);
    referenceThumbnail.setShowKeyboard (true);
    referenceThumbnail.enableBarGrid();
    // The loop member is bound by reference, so a range marked on the thumbnail lands directly in
    // referenceLoop. The length is read through a callback because it changes with each reference.
    bindLoopSelection (referenceThumbnail, referenceLoop, [this] { return referencePlaying; },
                       [this] { return std::max (referenceLengthBeats, 0.0); });
    // The first file decides and is also the one that gets loaded, so further files in the same
    // drag have no effect.
    referenceThumbnail.onIsInterestedInFiles = [] (const juce::StringArray& files) {
        return ! files.isEmpty() && isChordFitMidiFile (files[0]);
    };
    referenceThumbnail.onFilesDropped = [this] (const juce::StringArray& files) {
        if (! files.isEmpty())
            loadReferenceChords (files[0], true);
    };
    referenceThumbnail.onIsInterestedInDragSource = [] (const SourceDetails& d) { return isChordFitLibraryDrag (d.description); };
    referenceThumbnail.onItemDropped = [this] (const SourceDetails& d) { handleLibraryDrop (d); };

    addAndMakeVisible (previewThumbnail);
    // The preview file is rewritten with every rebuild and deleted with the
    // panel: a drag hands out a copy of its own.
    previewThumbnail.dragsCopyOnly = true;
    previewThumbnail.setShowKeyboard (true);
    previewThumbnail.enableBarGrid();
    bindLoopSelection (previewThumbnail, previewLoop, [this] { return previewPlaying; },
                       [this] { return previewLengthBeats(); });

    browseButton.onClick = [this] { browseForReference(); };
    browseButton.setTooltip (juce::translate ("Browse for a chord reference MIDI file"));
    addAndMakeVisible (browseButton);
    useSelectedButton.onClick = [this] {
        if (selectedFile.found && selectedFile.filePath.isNotEmpty())
            loadReferenceChords (selectedFile.filePath, true);
    };
    useSelectedButton.setTooltip (juce::translate ("Use the currently selected library file as the chord reference"));
    addAndMakeVisible (useSelectedButton);
    playTogetherButton.onClick = [this] { togglePlayTogether(); };
    addAndMakeVisible (playTogetherButton);
    recentButton.onClick = [this] {
        recentDropdown.setVisible (! recentDropdown.isVisible());
        if (recentDropdown.isVisible())
            recentDropdown.toFront (false);
        // The toggle row is painted over the children and left out while the dropdown is open, so
        // the panel has to repaint both on opening and on closing.
        repaint();
    };
    addChildComponent (recentButton);
    recentDropdown.onPick = [this] (const juce::String& path) {
        if (chordFitFileExists (path))
            loadReferenceChords (path, true);
    };
    addChildComponent (recentDropdown);

    modeIcons[0] = juce::ImageCache::getFromMemory (CorvaneHarmonyImages::chord_mode_nearest_png,
                                                    CorvaneHarmonyImages::chord_mode_nearest_pngSize);
    modeIcons[1] = juce::ImageCache::getFromMemory (CorvaneHarmonyImages::chord_mode_scale_png,
                                                    CorvaneHarmonyImages::chord_mode_scale_pngSize);
    modeIcons[2] = juce::ImageCache::getFromMemory (CorvaneHarmonyImages::chord_mode_root_png,
                                                    CorvaneHarmonyImages::chord_mode_root_pngSize);

    refreshUseSelectedButton();
    // Comes last because it leads to resized() by way of refreshRecentList, and that places the
    // child components set up above.
    syncFromProcessor();
}

ChordFitPanel::~ChordFitPanel()
{
    // Set before anything else, so that a file chooser which answers from here on leaves the panel
    // alone.
    destroyedFlag->store (true);
    // The auditions are stopped before the files are deleted, so that none of them is still
    // playing a file as it goes.
    stopTogetherAudition();
    stopReferenceAudition();
    stopPreviewAudition();
    for (const auto* path : { &previewFile, &togetherFile })
        if (chordFitFileExists (*path))
            juce::File (*path).deleteFile();
}

//==============================================================================
void ChordFitPanel::syncFromProcessor()
{
    // Takes over the host's state without treating it as an edit: onSettingsChanged is not called
    // and the preview is not rebuilt here.
    const auto current = host.getChordFitSettings();
    enabled = current.enabled;
    enableToggle.followState (enabled);
    mappingMode = current.mappingMode;
    referencePath = current.referenceFile;
    chordData = current.chordData;
    recentRefs = BrowseSettings::getBrowseChordFitRecentRefs (settings);

    // A reference restored from a saved project comes without its chords.
    if (referencePath.isNotEmpty() && chordData == nullptr && chordFitFileExists (referencePath))
    {
        chordData = MidiAlgorithms::loadChordFitReference (juce::File (referencePath));
        // Stores the chords next to the path they belong to. If detection failed, chordData is
        // still null and is stored as null.
        host.setChordFitSettings (buildSettings());
    }
    refreshReferenceLabel();
    refreshRecentList();
    refreshPlayTogetherButton();
    repaint();
}

// Starts from the host's current settings because the setter stores every field; a field the panel
// does not know would otherwise fall back to its default. wrap and skipDrums are set to true
// whatever the host held.
ChordFitSettings ChordFitPanel::buildSettings()
{
    auto result = host.getChordFitSettings();
    result.enabled = enabled;
    result.mappingMode = mappingMode;
    result.wrap = true;
    result.skipDrums = true;
    result.referenceFile = referencePath;
    result.chordData = chordData;
    return result;
}

// The common end of an edit made in the panel. The host gets the new values first and the listener
// is called last, so it finds the settings already stored.
void ChordFitPanel::applySettings()
{
    enableToggle.followState (enabled);
    host.setChordFitSettings (buildSettings());
    refreshReferenceLabel();
    rebuildPreview();
    repaint();
    if (onSettingsChanged)
        onSettingsChanged();
}

// Brings the panel's own state and the activity record up to date, and does nothing when chord fit
// is already on. mouseDown follows it with applySettings, which carries the new value to the host.
void ChordFitPanel::ensureEnabled()
{
    if (enabled)
        return;
    enabled = true;
    enableToggle.setOn (true, true);
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.chordfit.enable", "Enabled ChordFit",
                             { "enabled" }, { "1" });
}

// Takes a state decided elsewhere: unlike applySettings, it neither writes to the host nor calls
// onSettingsChanged.
void ChordFitPanel::setChordFitEnabled (bool on)
{
    const bool changed = enabled != on;
    enabled = on;
    enableToggle.setOn (on, false);
    repaint();
    // The preview shows the file fitted only while chord fit is on.
    if (changed)
        rebuildPreview();
}

void ChordFitPanel::notify (const juce::String& title, const juce::String& message)
{
    if (seams.showMessage)
        seams.showMessage (title, message);
    else
        showMessageDialog (this, title, message);
}

//==============================================================================
void ChordFitPanel::loadReferenceChords (const juce::String& path, bool showError)
{
    // A file that no longer exists is passed over without a message, even with showError, which
    // concerns detection alone.
    if (! chordFitFileExists (path))
        return;

    // Detection fills a local first. If it finds nothing, the old reference stays in place with
    // its chords, its loop and its audition.
    auto candidate = MidiAlgorithms::loadChordFitReference (juce::File (path));
    if (candidate == nullptr)
    {
        if (showError)
            notify (juce::translate ("Chord Detection"),
                    juce::translate ("No chords could be detected in this file.\nPlease try a file with clear harmonic content."));
        return;
    }

    // The new reference is accepted from here on. The audition and the loop belong to the old file
    // and are dropped before its path is replaced.
    if (referencePlaying)
        stopReferenceAudition();
    referenceLoop = {};
    if (referenceThumbnail.getDragMode() == 0)
    {
        referenceThumbnail.setSelectionRange (0.0, 1.0, false);
        referenceThumbnail.repaint();
    }
    // The preview is fitted to the reference's chords, so a loop marked on the old result goes as
    // well.
    resetPreviewLoop();
    chordData = std::move (candidate);
    referencePath = path;

    // One entry per reference, newest first, five at most.
    recentRefs.removeString (path, false);
    // With a, b, c, d, e stored, loading c gives c, a, b, d, e. Loading f gives f, a, b, c, d, e,
    // and the cut below drops e.
    recentRefs.insert (0, path);
    if (recentRefs.size() > 5)
        recentRefs.removeRange (5, recentRefs.size() - 5);
    BrowseSettings::setBrowseChordFitRecentRefs (settings, recentRefs);
    refreshRecentList();
    // Path and chords are both set by now, so the host receives them as a matching pair.
    applySettings();
}

void ChordFitPanel::browseForReference()
{
    auto done = [flag = destroyedFlag, safe = juce::Component::SafePointer<ChordFitPanel> (this)] (const juce::File& file) {
        // The SafePointer is cleared in the Component base's destructor, which runs after the
        // panel's own. The flag covers the time between, when the pointer is still set but the
        // panel is being taken down.
        if (flag->load() || safe == nullptr)
            return;
        // A cancelled chooser returns an empty file, which ends here without a message.
        if (file != juce::File() && file.existsAsFile())
            safe->loadReferenceChords (file.getFullPathName(), true);
    };
    if (seams.chooseReferenceFile)
    {
        seams.chooseReferenceFile (std::move (done));
        return;
    }

    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    auto chooser = std::make_shared<juce::FileChooser> (juce::translate ("Select MIDI Chord Reference"),
                                                        music.isDirectory() ? music : juce::File(), "*.mid;*.midi");
    // launchAsync returns at once and the dialog closes if its FileChooser is deleted, so the
    // callback holds a share of the chooser to keep it alive.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, done] (const juce::FileChooser& c) { done (c.getResult()); });
}

void ChordFitPanel::handleLibraryDrop (const SourceDetails& details)
{
    const auto& description = details.description;
    // getProperty returns a var by value, but vars share their arrays by reference count. The
    // pointer therefore stays good for as long as the drag's description holds the property.
    const auto* paths = description.getProperty ("paths", {}).getArray();
    const auto firstPath = paths != nullptr && ! paths->isEmpty() ? paths->getFirst().toString() : juce::String();

    // The library's current path wins over what the drag carried.
    const auto* ids = description.getProperty ("dbIds", {}).getArray();
    if (ids != nullptr && ! ids->isEmpty())
    {
        // Going through text accepts an id sent as a number or as a string. Text without digits
        // becomes 0, which passes the test below, so the record's `found` flag has the last word.
        const auto id = ids->getFirst().toString().getLargeIntValue();
        if (id >= 0)
        {
            const auto record = host.getLibraryFileById (id);
            if (record.found && record.filePath.isNotEmpty())
            {
                loadReferenceChords (record.filePath, true);
                // Once the library has answered with a path, the dragged one is not tried, even if
                // no chords were found in the file.
                return;
            }
        }
    }
    // Reached for a drag without ids, with a negative id, or with an id the library cannot resolve
    // to a path.
    if (firstPath.isNotEmpty())
        loadReferenceChords (firstPath, true);
}

void ChordFitPanel::refreshRecentList()
{
    recentDropdown.setItems (recentRefs);
    recentButton.setEnabled (! recentRefs.isEmpty());
    recentButton.setVisible (! recentRefs.isEmpty());
    if (recentRefs.isEmpty())
        recentDropdown.setVisible (false);
    // The title's row depends on whether the button is visible, and the dropdown's height on the
    // number of entries, so each change of the list needs a new layout.
    resized();
}

void ChordFitPanel::refreshUseSelectedButton()
{
    const bool usable = selectedFile.found && selectedFile.filePath.isNotEmpty();
    useSelectedButton.setEnabled (usable);
    useSelectedButton.setButtonText (usable ? juce::translate ("Use selected") + " '" + chordFitFileNameOf (selectedFile.filePath) + "'"
                                            : juce::translate ("Use selected"));
}

void ChordFitPanel::setSelectedFile (const CorvaneDatabase::FileRecord& record)
{
    if (referencePlaying)
        stopReferenceAudition();
    selectedFile = record;
    // The loop was marked on the previous file's preview. The reference's own loop is kept, since
    // the reference has not changed.
    resetPreviewLoop();
    refreshUseSelectedButton();
    rebuildPreview();
}

void ChordFitPanel::onEditorTimer()
{
    // Makes up for a rebuild that was put off. visibilityChanged is not called when a parent is
    // shown again, so the timer has to notice that case.
    if (pendingRefresh && isShowing())
        rebuildPreview();
}

//==============================================================================
void ChordFitPanel::refreshReferenceLabel()
{
    fileNameLabel.setText (referencePath.isEmpty() ? juce::translate ("No file loaded") : chordFitFileNameOf (referencePath),
                           juce::dontSendNotification);
    // The reload below shows the file as it is, not a looped picture. Were the flag left up,
    // refreshReferenceThumbnail would go on ignoring the cache's reports.
    loopedBarsShown = false;
    referenceThumbnail.setTexts (referencePath, {});
    loadReferenceThumbnail();
    refreshReferenceMarkers();
}

void ChordFitPanel::refreshReferenceThumbnail()
{
    // The cache reports every pattern it loads, for any row. Another
    // reference was read from its file and has nothing to gain; a looped
    // picture was built from the file too, and reloading would show the
    // reference unlooped under a label that still says "(looped)".
    if (referencePath.isEmpty() || ! selectedFile.found || referencePath != selectedFile.filePath || loopedBarsShown)
        return;
    loadReferenceThumbnail();
}

void ChordFitPanel::loadReferenceThumbnail()
{
    // Dropped first, so that a file which cannot be read, or a cache that is not ready, does not
    // leave the previous reference on show.
    referencePattern.reset();
    if (referencePath.isEmpty())
    {
        referenceThumbnail.setPattern (nullptr);
        referenceThumbnail.sections.clear();
        referenceThumbnail.beatsPerBar = 4.0;
        referenceLengthBeats = 0.0;
        referenceThumbnail.setPlayhead (-1.0f, 0.0);
        referenceThumbnail.repaint();
        return;
    }

    // Any reference other than the selected file is read from disk on the spot. The selected one
    // goes through the cache, which may have nothing yet; the thumbnail then stays without notes
    // until refreshReferenceThumbnail runs.
    if (! selectedFile.found || referencePath != selectedFile.filePath)
    {
        if (juce::File::isAbsolutePath (referencePath))
            referencePattern = loadNoteOverview (juce::File (referencePath));
    }
    else
    {
        // The selected library file: the window's cache has (or loads) it.
        patterns.request (selectedFile.id, selectedFile.filePath, selectedFile.lastModified);
        if (const auto ready = patterns.getReady (selectedFile.id))
            referencePattern = *ready;
    }
    // With no notes to show, null is passed on, and showReferencePattern still draws the chord
    // sections from chordData.
    showReferencePattern (referencePattern.has_value() && ! referencePattern->notes.empty() ? &*referencePattern : nullptr);
}

void ChordFitPanel::showReferencePattern (const NotePattern* pattern)
{
    const double patternLength = pattern != nullptr ? pattern->lengthBeats : 0.0;
    double length = std::max (0.0, patternLength);
    double beatsPerBar = 4.0;
    if (chordData != nullptr && chordData->ticksPerQuarter > 0)
    {
        const double q = chordData->ticksPerQuarter;
        // The longer of the two lengths counts. 7680 ticks at 480 per quarter are 16 beats, so a
        // pattern of 14 beats still gets 16; a bar of 1440 ticks gives 1440 / 480 = 3 beats per
        // bar.
        length = std::max ((double) chordData->totalTicks / q, patternLength);
        beatsPerBar = chordData->ticksPerBar >= 1 ? (double) chordData->ticksPerBar / q : 4.0;
    }

    referenceThumbnail.setPattern (pattern);
    referenceThumbnail.beatsPerBar = beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    // The sections are cleared and filled again on every call, and the spans are asked for with
    // the final length, so that length must be settled before this point.
    referenceThumbnail.sections.clear();
    if (chordData != nullptr)
        for (const auto& span : MidiAlgorithms::chordSpans (*chordData, length))
            referenceThumbnail.sections.push_back ({ span.startBeat, span.endBeat, span.label, span.chordIndex });
    referenceLengthBeats = length;
    referenceThumbnail.setPlayhead (-1.0f, length);
    referenceThumbnail.repaint();
}

// The hooks keep a reference to `loop` and a pointer to the panel, so `loop` must live as long as
// the thumbnail does. Both callers pass a member.
void ChordFitPanel::bindLoopSelection (NoteThumbnailComponent& thumbnail, LoopRegion& loop, std::function<bool()> isActive,
                                       std::function<double()> lengthBeats)
{
    ThumbnailLoopHooks hooks;
    hooks.rememberRange = [&loop] (double a, double b) { loop = { a, b, true }; };
    // Switches the loop off but leaves its start and end in place, so readers must look at
    // `enabled` before they use them.
    hooks.forgetRange = [&loop] { loop.enabled = false; };
    hooks.isAuditionSource = std::move (isActive);
    hooks.playingLengthBeats = [this] { return host.playingLengthBeats(); };
    hooks.toolLengthBeats = std::move (lengthBeats);
    hooks.setAuditionLoop = [this] (double a, double b) { host.setAuditionLoopRegion (a, b); };
    hooks.resetAuditionLoop = [this] { host.resetAuditionLoopRegion(); };
    bindThumbnailLoopSelection (thumbnail, std::move (hooks));
}

//==============================================================================
bool ChordFitPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The panel takes drops itself as well as through the reference thumbnail, so a file let go
    // beside the thumbnail also becomes the reference.
    return ! files.isEmpty() && isChordFitMidiFile (files[0]);
}

void ChordFitPanel::fileDragEnter (const juce::StringArray&, int, int) { repaint(); }
void ChordFitPanel::fileDragExit (const juce::StringArray&) { repaint(); }

void ChordFitPanel::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadReferenceChords (files[0], true);
}

bool ChordFitPanel::isInterestedInDragSource (const SourceDetails& details)
{
    return isChordFitLibraryDrag (details.description);
}

void ChordFitPanel::itemDragEnter (const SourceDetails&) { repaint(); }
void ChordFitPanel::itemDragExit (const SourceDetails&) { repaint(); }
void ChordFitPanel::itemDropped (const SourceDetails& details) { handleLibraryDrop (details); }

//==============================================================================
void ChordFitPanel::mouseDown (const juce::MouseEvent& e)
{
    for (int card = 0; card < 3; ++card)
        if (modeCards[(size_t) card].contains (e.getPosition()))
        {
            // Enabling and the new mode both change the members first, so the single applySettings
            // call stores them together. A click on the card already chosen runs the same steps.
            ensureEnabled();
            mappingMode = chordFitModeIdentifier (card);
            applySettings();
            return;
        }
}

// The cards are painted areas and not components, so they have no tooltips of their own and are
// found by position.
juce::String ChordFitPanel::tooltipAt (juce::Point<int> position) const
{
    for (int card = 0; card < 3; ++card)
        if (modeCards[(size_t) card].contains (position))
            return chordFitModeTooltip (card);
    return {};
}

juce::String ChordFitPanel::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

void ChordFitPanel::visibilityChanged()
{
    // isShowing also looks at the parents, so a panel inside a hidden one counts as hidden. The
    // help card is closed then, and the panel does not come back covered by it.
    if (! isShowing())
        helpCard.dismiss();
    else if (pendingRefresh)
        rebuildPreview();
}

//==============================================================================
bool ChordFitPanel::recentButtonOnOwnRow (int innerW) const
{
    if (! recentButton.isVisible())
        return false;
    // With innerW = 280 the button gets min (220, 210) = 210 px and leaves the title 280 - 210 - 6
    // = 64; a wider title sends the button to its own row. resized() uses the same 220, 70 and 6,
    // so change them together.
    const int beside = std::min (220, std::max (0, innerW - 70));
    return beside < recentButton.getWidthForWholeText() || innerW - beside - 6 < labelTextWidth (titleLabel);
}

bool ChordFitPanel::hintOnOwnRow (int innerW) const
{
    // With innerW = 300 the hint may take min (260, 150) = 150 px beside the file name; a longer
    // text moves below it. resized() gives it the same width.
    return labelTextWidth (hintLabel) > std::min (260, std::max (0, innerW / 2));
}

int ChordFitPanel::getHeightForWholeContent() const
{
    const int innerW = std::max (0, getWidth() - 20);
    // 515 is what resized() uses up: its strips end at y = 505, and 10 px of margin follow. The
    // button's own row adds 4 + 16 = 20 and the hint's adds 2 + hintRowsHeight. A changed strip
    // there needs the same change here.
    return 515 + (recentButtonOnOwnRow (innerW) ? 20 : 0) + (hintOnOwnRow (innerW) ? 2 + hintRowsHeight : 0);
}

void ChordFitPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int innerW = std::max (0, w - 20), innerH = std::max (0, h - 20);
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    enableToggle.setBounds (10, 8, std::max (0, getEnableToggleRowWidth (*this)), 28);
    helpButton.setBounds (std::max (0, w - 28), 6, 22, 22);

    // Rows are cut from the top; each takes at most what is left.
    juce::Rectangle<int> area (10, 10, innerW, innerH);
    // Leaves room for the toggle, which reaches from y = 8 to 36; the first row starts at 10 + 32
    // = 42.
    area.removeFromTop (32);
    auto row = area.removeFromTop (16);
    if (recentButtonOnOwnRow (innerW))
    {
        titleLabel.setBounds (row);
        area.removeFromTop (4);
        const int recentWidth = std::min (innerW, recentButton.getWidthForWholeText());
        recentButton.setBounds (area.removeFromTop (16).removeFromRight (recentWidth));
    }
    else if (recentButton.isVisible())
    {
        recentButton.setBounds (row.removeFromRight (std::min (220, std::max (0, innerW - 70))));
        row.removeFromRight (6);
        titleLabel.setBounds (row);
    }
    else
    {
        // Until there are recent files the title has the row to itself.
        recentButton.setBounds (row.withWidth (0));
        titleLabel.setBounds (row);
    }
    area.removeFromTop (4);

    const int dropdownWidth = std::min (340, innerW);
    const int dropdownRows = recentDropdown.getItems().size();
    const int dropdownTop = recentButton.getBottom() + 4;
    // Hangs below the button and over the rows that follow, so the button must be placed first.
    // Five entries want 5 * 42 + 12 = 222 px, cut to what is left above a 10 px margin.
    recentDropdown.setBounds (w - dropdownWidth - 10, dropdownTop, dropdownWidth,
                              std::min (dropdownRows * 42 + 12, std::max (0, h - dropdownTop - 10)));

    referenceThumbnail.setBounds (area.removeFromTop (120));
    area.removeFromTop (5);
    row = area.removeFromTop (16);
    if (hintOnOwnRow (innerW))
    {
        fileNameLabel.setBounds (row);
        area.removeFromTop (2);
        // Both branches set the justification, because a change of width can switch the hint from
        // either place to the other.
        hintLabel.setJustificationType (juce::Justification::topLeft);
        hintLabel.setBounds (area.removeFromTop (hintRowsHeight));
    }
    else
    {
        hintLabel.setJustificationType (juce::Justification::centredLeft);
        hintLabel.setBounds (row.removeFromRight (std::min (260, std::max (0, innerW / 2))));
        row.removeFromRight (8);
        fileNameLabel.setBounds (row);
    }
    area.removeFromTop (8);
    row = area.removeFromTop (28);
    // The width follows the translated text, with 86 px as the least and the row as the most; the
    // "Use selected" button takes the rest.
    browseButton.setBounds (row.removeFromLeft (std::min (std::max (86, browseButton.getWidthForWholeText()), innerW)));
    row.removeFromLeft (6);
    useSelectedButton.setBounds (row);
    area.removeFromTop (14);
    modeLabel.setBounds (area.removeFromTop (16));
    area.removeFromTop (4);

    const auto cards = area.removeFromTop (44);
    // With innerW = 300 a card is (300 - 16) / 3 = 94 px wide. The third takes what is left, 300 -
    // 188 - 16 = 96, so the cards end flush with the other rows.
    const int cardWidth = std::max (0, (innerW - 16) / 3);
    modeCards[0] = { 10, cards.getY(), cardWidth, cards.getHeight() };
    modeCards[1] = { 10 + cardWidth + 8, cards.getY(), cardWidth, cards.getHeight() };
    modeCards[2] = { 10 + 2 * cardWidth + 16, cards.getY(), std::max (0, innerW - 2 * cardWidth - 16), cards.getHeight() };

    area.removeFromTop (14);
    previewLabel.setBounds (area.removeFromTop (16));
    area.removeFromTop (4);
    previewThumbnail.setBounds (area.removeFromTop (120));
    area.removeFromTop (6);
    playTogetherButton.setBounds (area.removeFromTop (28).withWidth (std::min (220, innerW)));

    // The new height is stored before the listener runs. If the listener resizes the panel, the
    // nested call finds the same height and stops there instead of calling back without end.
    if (const int whole = getHeightForWholeContent(); std::exchange (laidOutWholeHeight, whole) != whole
                                                      && onWholeContentHeightChanged)
        onWholeContentHeightChanged();
}

void ChordFitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
    // The selected card is found by identifier, so a mappingMode that matches none of the three
    // leaves them all unselected.
    for (int card = 0; card < 3; ++card)
        drawModeCard (g, modeCards[(size_t) card], chordFitModeTitle (card), chordFitModeSubtitle (card),
                      modeIcons[(size_t) card], mappingMode == chordFitModeIdentifier (card));
}

void ChordFitPanel::paintOverChildren (juce::Graphics& g)
{
    // This is drawn on top of the children, so the row would show through an open help card or
    // dropdown.
    if (helpCard.isVisible() || recentDropdown.isVisible())
        return;
    paintEnableToggleRow (g, *this, enabled);
}

namespace
{
// The card less 6 px at each side and 4 px at top and bottom: 94 x 44 leaves 82 x 36. A card too
// small for its margins gives 0 and not a negative size.
juce::Rectangle<int> modeCardContent (juce::Rectangle<int> r)
{
    return { r.getX() + 6, r.getY() + 4, std::max (0, r.getWidth() - 12), std::max (0, r.getHeight() - 8) };
}

int modeCardTextWidthBesideIcon (juce::Rectangle<int> r)
{
    const auto c = modeCardContent (r);
    // For a 94 x 44 card, 82 - 26 leaves 56 px, and the gap of 6 leaves 50 for the text. Both
    // subtractions stop at 0.
    int textWidth = c.getWidth() - std::min (c.getWidth(), ChordFitPanel::modeCardIconSize (r));
    return textWidth - std::min (6, textWidth);
}
} // namespace

int ChordFitPanel::modeCardIconSize (juce::Rectangle<int> card)
{
    const auto c = modeCardContent (card);
    // Keeps 50 px of width for text and 8 px of height free. A 94 x 44 card gives min (26, 32, 28)
    // = 26; one 76 px wide gives 64 - 50 = 14, which is under 16, so it has no icon.
    const int s = std::min ({ 26, c.getWidth() - 50, c.getHeight() - 8 });
    return s >= 16 ? s : 0;
}

bool ChordFitPanel::modeCardTitleFitsBesideIcon (juce::Rectangle<int> card, const juce::String& title)
{
    if (modeCardIconSize (card) == 0)
        return false;
    // Must stay the font that drawModeCard uses for the title, or the measured width says nothing
    // about the drawn one.
    const auto font = makeUiFont (11.0f, juce::Font::bold);
    return font.getStringWidthFloat (title) <= (float) modeCardTextWidthBesideIcon (card);
}

void ChordFitPanel::drawModeCard (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title,
                                  const juce::String& subtitle, const juce::Image& icon, bool selected)
{
    const auto rf = r.toFloat();
    g.setColour (juce::Colour (selected ? 0x2eff8c00 : 0xff141414));
    g.fillRoundedRectangle (rf, 5.0f);
    g.setColour (juce::Colour (selected ? 0xffff8c00 : 0xff3a3a3a));
    // The half-pixel inset keeps a 1 px outline on whole pixels inside the card, where it is drawn
    // sharp.
    g.drawRoundedRectangle ({ rf.getX() + 0.5f, rf.getY() + 0.5f, std::max (0.0f, rf.getWidth() - 1.0f),
                              std::max (0.0f, rf.getHeight() - 1.0f) },
                            5.0f, selected ? 1.6f : 1.0f);

    const auto c = modeCardContent (r);
    int textWidth = c.getWidth();
    // The title goes before the icon: where it would not fit beside it, the icon is left out and
    // the text has the full width.
    if (icon.isValid() && modeCardTitleFitsBesideIcon (r, title))
    {
        const int s = modeCardIconSize (r);
        const int column = std::min (c.getWidth(), s);
        textWidth = modeCardTextWidthBesideIcon (r);
        const juce::Rectangle<int> columnArea (c.getRight() - column, c.getY(), column, c.getHeight());
        const auto square = juce::Rectangle<int> (s, s).withCentre (columnArea.getCentre());
        g.setOpacity (selected ? 1.0f : 0.82f);
        g.drawImageWithin (icon, square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }

    g.setColour (juce::Colour (selected ? 0xffe8e8e8 : 0xff8a8a8a));
    // The subtitle needs 34 px of height and 56 of width. A 94 x 44 card with its icon has 36 px
    // of height but 50 of width, so it shows the title alone; without the icon it has 82 and shows
    // both.
    if (c.getHeight() >= 34 && textWidth >= 56)
    {
        // The two lines reach from mid - 16 to mid + 16, 32 px in all, which is why a content
        // height of 34 is enough.
        const int mid = c.getY() + c.getHeight() / 2;
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.drawFittedText (title, { c.getX(), mid - 16, textWidth, 16 }, juce::Justification::centredLeft, 1);
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawFittedText (subtitle, { c.getX(), mid + 2, textWidth, 14 }, juce::Justification::centredLeft, 1);
    }
    else
    {
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.drawFittedText (title, { c.getX(), c.getY(), textWidth, c.getHeight() }, juce::Justification::centredLeft, 1);
    }
}
