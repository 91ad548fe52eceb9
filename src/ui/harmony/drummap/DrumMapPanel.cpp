/*
 * Builds the drum-map panel, wires its controls to the window's callbacks, the host and
 * replaceable seams, and lays them out. A newly selected file is stored and the previews are
 * refreshed from it; a refresh left pending runs once the panel is on screen. The width decides
 * which controls move to rows of their own, and planRows makes that choice both for the layout and
 * for the height reported to the window. Delayed work goes through callLater, whose guard depends
 * on the destructor setting the destroyed flag first. Message thread only.
 */
#include "ui/harmony/drummap/DrumMapPanel.h"

#include "audition/AuditionLength.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/harmony/drummap/keyboard/PianoKeyboardSelectorPanel.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
constexpr int drumMapToggleKind = 2;   // getEnableToggleLabel's DrumMap
// How long a one-shot preview note sounds before soundPreviewNote's delayed call sends its
// note-off.
constexpr int drumMapNoteOffDelayMs = 500;

int drumMapTextWidth (const juce::String& text, float height)
{
    // Rounded up, since a width cut to whole pixels could lose the end of the last letter.
    return (int) std::ceil (makeUiFont (height, juce::Font::plain).getStringWidthFloat (text));
}

/** The seams a caller left empty get the real behaviour. */
DrumMapPanel::Seams completeDrumMapSeams (DrumMapPanel::Seams seams, juce::Component& owner)
{
    // The panel calls seams such as showMessage without testing them, so an empty one has to be
    // filled here. The exception is callAfterDelay, which callLater tests itself and replaces with
    // laterCalls.
    if (! seams.dragFilesOut)
        seams.dragFilesOut = [] (const juce::StringArray& files, juce::Component* source)
        {
            return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source);
        };
    if (! seams.dragThumbnailOut)
        seams.dragThumbnailOut = [] (NoteThumbnailComponent& thumbnail) { thumbnail.startDragExport(); };
    // Holds the owner by plain reference, which works because the panel passes itself as owner and
    // keeps the seam as its own member.
    if (! seams.revealFolder)
        seams.revealFolder = [&owner] (const juce::File& folder)
        {
            revealPathInFileManagerOrSay (folder.getFullPathName(), &owner);
        };

    // Turns null when the owner is deleted, so the dialog seams then pass a null parent and not a
    // dangling one.
    juce::Component::SafePointer<juce::Component> parent (&owner);
    if (! seams.showMessage)
        seams.showMessage = [parent] (const juce::String& title, const juce::String& message)
        {
            showMessageDialog (parent.getComponent(), title, message);
        };
    if (! seams.askConfirm)
        seams.askConfirm = [parent] (const juce::String& title, const juce::String& message, const juce::String& confirm,
                                     const juce::String& cancel, std::function<void (bool)> onResult)
        {
            showConfirmDialog (parent.getComponent(), title, message, confirm, cancel, std::move (onResult));
        };
    if (! seams.askText)
        seams.askText = [parent] (const juce::String& title, const juce::String& message, const juce::String& initial,
                                  const juce::String& ok, const juce::String& cancel,
                                  std::function<void (bool, juce::String)> onResult)
        {
            showTextInputDialog (parent.getComponent(), title, message, initial, ok, cancel, std::move (onResult));
        };
    if (! seams.showMenu)
        seams.showMenu = [] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)
        {
            // The menu returns at once and reports later; JUCE passes 0 to the callback when the
            // menu is dismissed without a choice.
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target), std::move (onChosen));
        };
    return seams;
}
} // namespace

DrumMapPanel::DrumMapPanel (DrumMapHost& drumMapHost, const CorvaneSettings& browseSettings, Seams panelSeams)
    : host (drumMapHost),
      settings (browseSettings),
      createButton (juce::translate ("+ Create New Mapping"), StyledButton::primary),
      helpButton ("?", StyledButton::subtle),
      enableToggle (getEnableToggleLabel (drumMapToggleKind), PillToggle::labelledSwitch),
      addRowButton (juce::translate ("Add row"), StyledButton::secondary),
      saveButton (juce::translate ("Save"), StyledButton::secondary),
      saveAsButton (juce::translate ("Save As"), StyledButton::secondary),
      moreButton ("...", StyledButton::secondary),
      hideUnusedToggle (juce::translate ("Hide unused notes"), PillToggle::labelledSwitch),
      table ("DrumMapTable", this)
{
    // Done before any control is wired, so that no callback can meet a seam that is still empty.
    seams = completeDrumMapSeams (std::move (panelSeams), *this);

    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (HelpPages::buildDrumMapHelpPage().title);
    helpButton.onClick = [this] { showHelp(); };

    addAndMakeVisible (helpButton);
    addChildComponent (helpOverlay);
    // Showing or dismissing the help can change the height the panel needs, so the window is told
    // both times.
    helpOverlay.onShownOrDismissed = [this] {
        if (onWholeContentHeightChanged)
            onWholeContentHeightChanged();
    };
    for (auto* child : std::initializer_list<juce::Component*> { &createButton, &mappingChooser, &enableToggle, &addRowButton,
                                                                 &saveButton, &saveAsButton, &moreButton, &hideUnusedToggle,
                                                                 &table })
        addAndMakeVisible (*child);

    addStyledLabel (*this, originalLabel, juce::translate ("Original"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    addStyledLabel (*this, mappingLabel, juce::translate ("Mapping"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    addAndMakeVisible (originalThumbnail);
    addAndMakeVisible (mappingThumbnail);
    addAndMakeVisible (statusLabel);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setFont (makeUiFont (11.0f, juce::Font::plain));
    // Starts hidden, and is added after the thumbnails so that it lies in front of the mapping
    // picture it covers.
    addChildComponent (drumNotesNotice);
    drumNotesNotice.setText (juce::translate ("This file has no drum notes: the mapping leaves it as it is."),
                             juce::dontSendNotification);
    drumNotesNotice.setJustificationType (juce::Justification::centred);
    drumNotesNotice.setFont (makeUiFont (12.0f, juce::Font::plain));
    // Keeps the letters at full width where a label would otherwise squeeze them to fit.
    drumNotesNotice.setMinimumHorizontalScale (1.0f);
    drumNotesNotice.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    drumNotesNotice.setColour (juce::Label::backgroundColourId, juce::Colour (0xd9202020));
    // The picture under it keeps its clicks and drags.
    drumNotesNotice.setInterceptsMouseClicks (false, false);

    setUpThumbnails();
    updateOriginalMarkers();
    updateMappingMarkers();

    mappingChooser.setTitle (juce::translate ("DrumMap file"));
    // The chooser does not own this object, so the destructor takes it off again before the member
    // goes.
    mappingChooser.setLookAndFeel (&comboLookAndFeel);
    mappingChooser.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    mappingChooser.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    mappingChooser.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e8e8));
    mappingChooser.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffe8e8e8));
    mappingChooser.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xffff8c00));
    // Comes after setLookAndFeel, because the font being measured is the one that look supplies.
    measureChooserPrompts();

    enableToggle.setTooltip (juce::translate ("Apply this drum mapping to audition, preview, and drag output when DrumMap is enabled."));
    hideUnusedToggle.setTooltip (juce::translate ("Hide source-note rows that do not occur in the inspected MIDI file"));
    // The stored state goes in before onToggle is assigned, so restoring it cannot run
    // setHideUnused.
    hideUnusedToggle.setOn (BrowseSettings::getDrumMapHideUnused (settings), false);
    hideUnusedToggle.onToggle = [this] (bool on) { setHideUnused (on); };

    setUpTable();
    addAndMakeVisible (sequencerStrip);

    mappingChooser.onChange = [this] { chooseMappingItem (mappingChooser.getSelectedId()); };
    // The list is refreshed each time before it opens, and the active mapping is selected again
    // afterwards so that the tick matches the mapping in use.
    mappingChooser.onBeforePopup = [this]
    {
        refreshMappingList();
        selectActiveMapping();
    };
    createButton.onClick = [this] { openCreateMappingOverlay(); };
    // Runs before refreshMappingList below, so presets written on a first start are already in
    // their folder when the list is read.
    host.seedFactoryDrumPresets();
    // Passes the wish on and leaves drumMapEnabled alone; that changes when setDrumMapEnabled is
    // called.
    enableToggle.onToggle = [this] (bool on)
    {
        if (onEnableChanged)
            onEnableChanged (on);
    };
    addRowButton.onClick = [this] { addRow(); };
    saveButton.onClick = [this] { saveMapping(); };
    saveAsButton.onClick = [this] { saveMappingAs(); };
    moreButton.onClick = [this] { showMappingMenu(); };
    moreButton.setTooltip (juce::translate ("Rename or delete this mapping, or show where mappings are stored"));

    refreshMappingList();
    syncFromProcessor();

    // The header tells its listeners about the columns, the restored layout
    // and the sort asynchronously. Construction ends once those echoes have
    // arrived, so that they neither hand the mapping to the processor nor
    // save the layout that was just read.
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    // Queued behind the header's own messages, so it runs after them. The callback holds its own
    // share of the flag and can read it even when the panel is gone. The flag is needed beside the
    // SafePointer because that pointer turns null only in the Component destructor, after this
    // class's destructor body has run.
    juce::MessageManager::callAsync ([safe, flag = destroyed]
    {
        if (flag->load())
            return;
        if (auto* panel = safe.getComponent())
            panel->constructing = false;
    });
}

DrumMapPanel::~DrumMapPanel()
{
    // First of all, so that a delayed call which arrives from here on returns without touching the
    // panel.
    destroyed->store (true);

    table.getHorizontalScrollBar().removeListener (this);
    // The header keeps a pointer to its look, so it is detached while that object still exists.
    table.getHeader().setLookAndFeel (nullptr);

    // A CallOutBox is dismissed by a posted message and can outlive this panel. Its look is
    // detached first so that it does not draw with one that has been destroyed.
    if (auto* box = keyboardCallout.getComponent())
    {
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }
    createOverlay.reset();

    // A running timer means a layout change is still waiting to be saved; it is stored now, since
    // the timer will not fire again.
    if (isTimerRunning())
    {
        stopTimer();
        storeTableLayout();
    }

    // A one-shot note whose 500 ms note-off has not come yet would hang on.
    for (const auto note : owedNoteOffs)
        host.queuePreviewNote (0x89, note, 0);
    owedNoteOffs.clear();

    // Removes the temporary files of the last preview and the last row drag. Either path may be
    // empty, or its file already gone.
    for (const auto& path : { previewFile, lastRowDragFile })
        if (path.isNotEmpty() && juce::File (path).existsAsFile())
            juce::File (path).deleteFile();

    // A look must not be destroyed while a component still uses it, so the chooser lets go of it
    // before the members are torn down.
    mappingChooser.setLookAndFeel (nullptr);
    table.getHeader().removeListener (this);
}

//==============================================================================
// What the window calls

void DrumMapPanel::setSelectedFile (const CorvaneDatabase::FileRecord& record)
{
    // The record is copied first because the refresh works from currentFile, not from an argument.
    currentFile = record;
    refreshPreview();
}

// Does nothing while the panel is off screen: the flag stays set and a later call, or
// visibilityChanged, does the work.
void DrumMapPanel::refreshIfPending()
{
    if (refreshPending && isShowing())
        refreshPreview();
}

void DrumMapPanel::setDrumMapEnabled (bool on)
{
    drumMapEnabled = on;
    enableToggle.setOn (on, false);
    // paintOverChildren draws the toggle's row from drumMapEnabled, so the panel itself has to
    // repaint and not just the pill.
    repaint();
}

// Empty while the mapping is switched off, even if one is loaded. The name loses its folder and
// its last extension: "presets/GM.v2.json" has its last separator at 7, leaving "GM.v2.json" and
// then "GM.v2".
juce::String DrumMapPanel::getActiveMappingName() const
{
    if (! drumMapEnabled || activeMappingName.isEmpty())
        return {};
    // Both kinds of slash count, whichever comes last. With neither, both searches give -1, and
    // adding 1 starts the name at 0.
    const auto name = activeMappingName.substring (std::max (activeMappingName.lastIndexOfChar ('\\'),
                                                             activeMappingName.lastIndexOfChar ('/')) + 1);
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? name : name.substring (0, dot);
}

// Shows the stored loop of the current file on both pictures, since they cover the same stretch of
// music. Without a file or a stored loop, both go back to the full range 0 to 1, unselected.
void DrumMapPanel::refreshThumbnailLoopRegion()
{
    if (currentFile.found && currentFile.filePath.isNotEmpty())
    {
        if (const auto region = host.loopRegionFor (currentFile.filePath))
        {
            originalThumbnail.setSelectionRange (region->first, region->second, true);
            mappingThumbnail.setSelectionRange (region->first, region->second, true);
            return;
        }
    }
    // A selection being dragged is the user's, not ours to reset.
    for (auto* thumbnail : { &originalThumbnail, &mappingThumbnail })
        if (thumbnail->getDragMode() == 0)
        {
            thumbnail->setSelectionRange (0.0, 1.0, false);
            thumbnail->repaint();
        }
}

//==============================================================================
// Pieces of construction

void DrumMapPanel::showHelp()
{
    // Built again at each opening, so the card follows the current translation.
    const auto page = HelpPages::buildDrumMapHelpPage();
    helpOverlay.setContent (page.title, page.intro, page.paragraphs);
    helpOverlay.show();
}

void DrumMapPanel::setUpThumbnails()
{
    for (auto* thumbnail : { &originalThumbnail, &mappingThumbnail })
    {
        // Captured by value in the callbacks below, so one loop can wire both pictures and each
        // still knows its side.
        const bool mappedSide = thumbnail == &mappingThumbnail;
        thumbnail->setShowKeyboard (false);
        thumbnail->enableBarGrid();
        thumbnail->onClick = [this, mappedSide] (double position)
        {
            // Taken by reference and looked up at the click, so the window may set or replace
            // these callbacks after the panel is built.
            auto& callback = mappedSide ? onSeekMapping : onSeekOriginal;
            if (callback)
                callback (position);
        };
        thumbnail->onRangeSelected = [this] (double start, double end)
        {
            if (onRangeSelected)
                onRangeSelected (start, end);
        };
        thumbnail->onSelectionCleared = [this]
        {
            if (onRangeCleared)
                onRangeCleared();
        };
        thumbnail->snapPosition = [this, mappedSide] (double x) { return snapThumbnailPosition (x, mappedSide); };
    }
}

// Needs the length in beats that the picture spans. If this side is playing, the host's clip
// length is used; otherwise its pattern is rounded up to whole bars, so 14.5 beats at 4 per bar
// count as 16.
double DrumMapPanel::snapThumbnailPosition (double x, bool mappedSide) const
{
    const bool plays = mappedSide ? mappedPlaying : originalPlaying;
    auto length = plays ? host.playingClipLengthBeats() : 0.0;
    // Written as a negated test so that a NaN length also falls back to the pattern. Without a
    // usable pattern the length stays as it was.
    if (! (length > 0.0))
    {
        const auto& pattern = mappedSide ? mappedPattern : originalPattern;
        // A pattern without a positive bar length is taken to have four beats to the bar.
        if (pattern.has_value() && pattern->lengthBeats > 0.0)
            length = roundUpToMultiple (pattern->lengthBeats, pattern->beatsPerBar > 0.0 ? pattern->beatsPerBar : 4.0);
    }
    return snapToWholeBeats (x, length);
}

// Runs a call on the panel after a delay, or drops it if the panel has gone by then. The call
// receives the panel as an argument, so it need not capture a pointer that could dangle.
void DrumMapPanel::callLater (int ms, std::function<void (DrumMapPanel&)> call)
{
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    auto guarded = [safe, flag = destroyed, call = std::move (call)]
    {
        if (flag->load())
            return;
        if (auto* panel = safe.getComponent())
            call (*panel);
    };
    // A supplied seam takes over the waiting; without one the panel's own laterCalls does it. Both
    // receive the guarded call.
    if (seams.callAfterDelay)
        seams.callAfterDelay (ms, std::move (guarded));
    else
        laterCalls.callAfter (ms, std::move (guarded));
}

// Plays a note-on at velocity 100 on MIDI channel 10, the General MIDI drum channel, and schedules
// its note-off. A note outside 0 to 127 does not fit a data byte and is ignored, so nothing is
// owed for it.
void DrumMapPanel::soundPreviewNote (int note)
{
    if (note < 0 || note > 127)
        return;
    host.queuePreviewNote (0x99, note, 100);
    // Noted as owed whether or not the ring took the note-on, so the destructor can send the
    // note-off if the delay has not run out.
    owedNoteOffs.insert (note);
    callLater (drumMapNoteOffDelayMs, [note] (DrumMapPanel& panel) { panel.sendOwedNoteOff (note); });
}

void DrumMapPanel::sendOwedNoteOff (int note)
{
    // Erased by iterator, which removes a single entry. The note-off goes out even when no entry
    // is found.
    if (const auto owed = owedNoteOffs.find (note); owed != owedNoteOffs.end())
        owedNoteOffs.erase (owed);
    host.queuePreviewNote (0x89, note, 0);
}

void DrumMapPanel::showMessage (const juce::String& title, const juce::String& message)
{
    seams.showMessage (title, message);
}

//==============================================================================
// Layout and painting

namespace
{
// The wider of the two measures wins, so the button is never narrower than its whole text needs.
int chooserButtonWidth (const StyledButton& b)
{
    return std::max (getTextButtonWidth (b.getButtonText(), juce::Font::plain), b.getWidthForWholeText());
}
} // namespace

void DrumMapPanel::measureChooserPrompts()
{
    // The prompts in the box's own font (which follows its height), its
    // label's borders and the arrow's 30 px. A chosen mapping's name
    // shortens like any name the user gave.
    mappingChooser.setSize (std::max (1, mappingChooser.getWidth()), 28);
    // The box was just given the 28 px height that resized gives its row, so this is the font the
    // prompts are drawn in.
    const auto font = mappingChooser.getLookAndFeel().getComboBoxFont (mappingChooser);
    float widest = 0.0f;
    for (const auto& text : { juce::translate ("Choose a mapping or a preset"), juce::translate ("Unsaved mapping") })
        widest = std::max (widest, font.getStringWidthFloat (text));
    chooserPromptWidth = (int) std::ceil (widest) + 12 + 30;
}

// Decides which controls share a row at width w without moving anything. At 400 px e is 384 and
// strip is 346; with a pill of 150 the create button has 188 beside it, and needing more sends it
// to its own row.
DrumMapPanel::RowPlan DrumMapPanel::planRows (int w) const
{
    RowPlan plan;
    const int e = std::max (0, w - 16);
    // The strip starts at 10 and so ends at w - 44, which leaves 16 px before the help button at w
    // - 28.
    const int strip = std::max (0, w - 54);
    plan.pill = std::min (strip, getEnableToggleRowWidth (*this));
    plan.createOwnRow = strip - plan.pill - 8 < createButton.getWidthForWholeText();
    // What remains for the chooser after its three buttons and the 6 px gap before each, 18 in
    // all. It can be negative, which also sends the buttons to their own row.
    plan.chooserBeside = e - chooserButtonWidth (saveButton) - chooserButtonWidth (saveAsButton) - chooserButtonWidth (moreButton) - 18;
    plan.buttonsOwnRow = plan.chooserBeside < chooserPromptWidth;
    plan.hideUnusedWidth = drumMapTextWidth (hideUnusedToggle.getLabel(), 11.0f) + 44;
    plan.addRowWidth = std::max (drumMapTextWidth (addRowButton.getButtonText(), 13.0f) + 30, addRowButton.getWidthForWholeText());
    plan.bottomTwoRows = plan.addRowWidth + 8 + plan.hideUnusedWidth > e;
    return plan;
}

// Adds up the heights and gaps that resized takes, so a change to a row there has to be made here
// too. The result holds for the current width and must be asked for again when that changes.
int DrumMapPanel::getHeightForWholeContent() const
{
    // The fixed rows, the ones moved under others, and a table that shows
    // its header and a few rows.
    const auto plan = planRows (getWidth());
    // A moved control costs one 28 px row and its 6 px gap, 34 together.
    const int moved = 34 * ((plan.createOwnRow ? 1 : 0) + (plan.buttonsOwnRow ? 1 : 0) + (plan.bottomTwoRows ? 1 : 0));
    // The fixed parts come to 220 px plus the table's minimum; one moved row makes that 254.
    return 8 + 28 + 6 + 28 + 6 + 18 + 3 + 75 + 6 + minimumTableHeight + 6 + 28 + 8 + moved;
}

void DrumMapPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int e = std::max (0, w - 16);

    if (helpOverlay.isVisible())
        helpOverlay.setBounds (0, 0, w, h);
    helpButton.setBounds (std::max (0, w - 28), 6, 22, 22);

    auto content = juce::Rectangle<int> (8, 8, e, std::max (0, h - 16));
    // Hands out the next rows from the top, never more than is left. In a panel that is too low
    // the later rows shrink to nothing and do not overlap the earlier ones.
    auto take = [&content] (int height) { return content.removeFromTop (std::min (height, content.getHeight())); };

    const auto plan = planRows (w);
    // Top row: the enable pill, then the create button, clear of the help
    // button; the button moves under the pill where beside it its text would be cut.
    {
        const auto row = take (28);
        const int strip = std::max (0, w - 54);
        enableToggle.setBounds (10, row.getY(), plan.pill, row.getHeight());
        if (! plan.createOwnRow)
        {
            createButton.setBounds (10 + plan.pill + 8, row.getY(), std::max (0, strip - plan.pill - 8), row.getHeight());
        }
        else
        {
            take (6);
            const int create = createButton.getWidthForWholeText();
            // Shifted from the content's left edge at 8 to 10, in line with the pill. The limit e
            // - 2 makes up for that shift and keeps the right edge inside the content.
            createButton.setBounds (take (28).withX (10).withWidth (std::min (create, std::max (0, e - 2))));
        }
    }
    take (6);

    // The chooser and its three buttons; where beside them its prompt would
    // be cut, the chooser takes the row and the buttons follow under it at the right.
    {
        auto row = take (28);
        const std::pair<juce::Component*, int> buttons[] { { &saveButton, chooserButtonWidth (saveButton) },
                                                           { &saveAsButton, chooserButtonWidth (saveAsButton) },
                                                           { &moreButton, chooserButtonWidth (moreButton) } };
        if (! plan.buttonsOwnRow)
        {
            mappingChooser.setBounds (row.removeFromLeft (plan.chooserBeside));
            for (auto [button, width] : buttons)
            {
                row.removeFromLeft (std::min (6, row.getWidth()));
                button->setBounds (row.removeFromLeft (std::min (width, row.getWidth())));
            }
        }
        else
        {
            mappingChooser.setBounds (row);
            take (6);
            row = take (28);
            // Placed from the right edge inwards, hence backwards: the "..." button goes
            // outermost, and the three still read Save, Save As, "..." from left to right.
            for (auto it = std::rbegin (buttons); it != std::rend (buttons); ++it)
            {
                it->first->setBounds (row.removeFromRight (std::min (it->second, row.getWidth())));
                row.removeFromRight (std::min (6, row.getWidth()));
            }
        }
    }
    take (6);

    // The labels over the thumbnails, with the validation summary at the right.
    {
        const auto row = take (18);
        // Keeps 66 px free at the right for the 60 px status label and a gap of 6.
        const int a = std::max (0, e - 66);
        const int left = std::max (0, (a - 32) / 2);
        originalLabel.setBounds (8, row.getY(), left, row.getHeight());
        mappingLabel.setBounds (8 + left + 32, row.getY(), std::max (0, a - left - 32), row.getHeight());
        statusLabel.setBounds (8 + e - 60, row.getY() - 1, 60, 20);
    }
    take (3);

    {
        const auto row = take (75);
        const int g = std::max (0, e - 72);
        const int t = std::max (0, (g - 32) / 2);
        originalThumbnail.setBounds (8, row.getY(), t, row.getHeight());
        // Remembered for paint, which draws the arrow in the 32 px between the two pictures.
        arrowArea = { 8 + t, row.getY(), 32, row.getHeight() };
        mappingThumbnail.setBounds (8 + t + 32, row.getY(), std::max (0, g - t - 32), row.getHeight());
        drumNotesNotice.setBounds (mappingThumbnail.getBounds().withSizeKeepingCentre (
            std::max (0, mappingThumbnail.getWidth() - 12), std::min (mappingThumbnail.getHeight(), 36)));
    }
    take (6);

    // The table takes what the bottom row leaves; where the add button and
    // the switch do not both fit whole, the switch takes a row under the button.
    const auto toggleRow = plan.bottomTwoRows ? content.removeFromBottom (std::min (28, content.getHeight()))
                                              : juce::Rectangle<int>();
    // The switch's row was cut off the bottom first, so this gap and the button's row come to lie
    // above it.
    if (plan.bottomTwoRows)
        content.removeFromBottom (std::min (6, content.getHeight()));
    const auto bottom = content.removeFromBottom (std::min (28, content.getHeight()));
    content.removeFromBottom (std::min (6, content.getHeight()));
    table.setBounds (content);
    {
        auto row = bottom;
        const int addWidth = plan.bottomTwoRows ? plan.addRowWidth
                                                : std::min (plan.addRowWidth, std::max (0, e - plan.hideUnusedWidth - 8));
        addRowButton.setBounds (row.removeFromLeft (std::min (addWidth, row.getWidth())));
        row.removeFromLeft (std::min (8, row.getWidth()));
        if (plan.bottomTwoRows)
            row = toggleRow;
        hideUnusedToggle.setBounds (row.removeFromLeft (std::min (plan.hideUnusedWidth, row.getWidth())));
    }

    // Lies over the table, from 22 to 34 px below its top, and was added after it so that it draws
    // in front. It is placed after the table because it takes its position from there.
    sequencerStrip.setBounds (table.getX(), table.getY() + 22, table.getWidth(), 12);
    updateStripColumn();
}

// Draws the arrow between the pictures. For an area from x 148 to 180 the shaft runs from 152 to
// 169, and the head opens at 164 with its tip at 171. Before the first layout the area is empty
// and nothing is drawn.
void DrumMapPanel::paint (juce::Graphics& g)
{
    const auto a = arrowArea.toFloat();
    if (a.getWidth() - 8.0f <= 0.0f || a.getHeight() <= 0.0f)
        return;
    const auto cy = a.getY() + a.getHeight() / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (a.getX() + 4.0f, cy);
    arrow.lineTo (a.getRight() - 11.0f, cy);
    arrow.startNewSubPath (a.getRight() - 16.0f, cy - 6.0f);
    arrow.lineTo (a.getRight() - 9.0f, cy);
    arrow.lineTo (a.getRight() - 16.0f, cy + 6.0f);
    g.setColour (juce::Colour (0xd98a8a8a));
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void DrumMapPanel::paintOverChildren (juce::Graphics& g)
{
    // This runs after the children have painted, so without the early return the toggle's row
    // would be drawn on top of the open help card.
    if (helpOverlay.isVisible())
        return;
    paintEnableToggleRow (g, *this, drumMapEnabled);
}

void DrumMapPanel::visibilityChanged()
{
    // isShowing also counts hidden parents, so a panel that is visible inside a hidden window does
    // not refresh. Help is closed on hiding, so the panel does not come back with the card still
    // open.
    if (! isShowing())
        helpOverlay.dismiss();
    else if (refreshPending)
        refreshPreview();
}
