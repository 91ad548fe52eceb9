/*
 * Keeps the groove controls, the host's groove settings and the painted state in step. A user edit
 * changes a knob or member first; commitSettings then builds a whole GrooveSettings from them,
 * hands it to the host and calls onGrooveChanged last. In the other direction syncFromProcessor
 * copies the host's values into the controls with the knob callbacks silenced, so a sync cannot
 * come back as an edit. applyGrooveEntry goes its own way because it replaces the template, which
 * commitSettings carries through unchanged. Layout has two stages: resized places the header and
 * sizes the scrolled page, then layoutContent places what is on the page and stores the rectangles
 * that painting uses.
 */
#include "ui/groove/CorvaneGroovePanel.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
juce::File folderOrDefault (const juce::File& given, juce::File (*standard) (const juce::File&))
{
    // A default-constructed File stands for "not given"; only then is the standard folder worked
    // out from the data root.
    return given != juce::File() ? given : standard (getAppDataRoot());
}

int captionWidth (const juce::String& text)
{
    // Rounds the text width up before adding 28 pixels for the sides, so a caption is never cut by
    // a fraction: a width of 40.2 gives 41 + 28 = 69.
    return (int) std::ceil (makeUiFont (13.0f, juce::Font::plain).getStringWidthFloat (text)) + 28;
}

juce::Random& rerollRandom()
{
    // One generator per thread, seeded from the clocks on first use, so that
    // successive Re-rolls draw successive values.
    thread_local juce::Random random;
    return random;
}
} // namespace

//==============================================================================
void CorvaneGroovePanel::ScrollContent::paint (juce::Graphics& g)
{
    owner->paintContent (g);
}

void CorvaneGroovePanel::ScrollContent::resized()
{
    owner->layoutContent();
}

//==============================================================================
CorvaneGroovePanel::CorvaneGroovePanel (GrooveHost& grooveHost, Seams panelSeams)
    : host (grooveHost),
      seams (std::move (panelSeams)),
      groovesFolder (folderOrDefault (seams.groovesFolder, ::getGroovesFolder)),
      drumMappingsFolder (folderOrDefault (seams.drumMappingsFolder, ::getDrumMappingsFolder)),
      grooveStore (groovesFolder),
      destroyedFlag (std::make_shared<std::atomic<bool>> (false)),
      helpButton ("?", StyledButton::subtle),
      rerollButton (juce::translate ("Re-roll"), StyledButton::secondary),
      resetButton (juce::translate ("Reset"), StyledButton::subtle),
      presetsButton (juce::translate ("Presets"), StyledButton::secondary),
      enableToggle (juce::translate ("Enable Groove"), PillToggle::labelledSwitch),
      scrollContent (*this)
{
    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.onClick = [this]
    {
        // The overlay gets its bounds here because resized() skips it while it is hidden; without
        // this it would open at the size the panel had when it was last shown.
        const auto page = HelpPages::buildGrooveHelpPage();
        helpOverlay.setContent (page.title, page.intro, page.paragraphs);
        helpOverlay.setBounds (getLocalBounds());
        helpOverlay.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpOverlay);

    // The false leaves ownership with the panel: the page is a member, so the viewport must not
    // delete it. The library list below is handed over the same way.
    mainViewport.setViewedComponent (&scrollContent, false);
    mainViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (mainViewport);

    const auto specs = grooveKnobSpecs();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        knob.name = specs[i].label;
        knob.minValue = specs[i].minValue;
        knob.maxValue = specs[i].maxValue;
        knob.defaultValue = specs[i].defaultValue;
        knob.accentColour = specs[i].colour;
        // The default goes in before the callback is attached, so building the knobs cannot reach
        // commitSettings and overwrite the host's settings before syncFromProcessor has read them.
        knob.setValue (specs[i].defaultValue);
        knob.onValueChange = [this] (int) { commitSettings(); };
        // Value changes commit but write no activity record; the record hangs on the end of the
        // drag, so the log does not fill with intermediate values.
        knob.onDragEnd = [this] { recordGrooveAdjust ("knob"); };
        knob.valueToText = grooveKnobValueText;
    }
    // Only three knobs live on the page itself. Timing and velocity become children of the drop
    // zone further down, because they act on the donor's template.
    for (auto index : { swingKnob, humanizeKnob, quantizeKnob })
        scrollContent.addAndMakeVisible (knobs[(size_t) index]);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setTooltip (specs[i].tooltip);

    previewHeader.setTitle (juce::translate ("Preview"));
    previewHeader.setCollapsed (previewCollapsed, false);
    previewHeader.onToggle = [this] { togglePreviewCollapsed(); };
    scrollContent.addAndMakeVisible (previewHeader);

    // Notes are clamped to the array's 128 slots and strengths to 0..100, so note 140 reads slot
    // 127 and a strength of 130 is stored as 100. Setting a strength changes only the array; the
    // host hears of it through onStrengthsChanged.
    laneList.getStrength = [this] (int note) { return (int) laneStrength[(size_t) juce::jlimit (0, 127, note)]; };
    laneList.setStrength = [this] (int note, int value)
    { laneStrength[(size_t) juce::jlimit (0, 127, note)] = (juce::uint8) juce::jlimit (0, 100, value); };
    laneList.onStrengthsChanged = [this] { commitSettings(); };
    laneList.onLaneSelected = [this] (int note) { selectLane (note); };
    // The list's preferred height feeds the page layout, so folding it has to lay out the whole
    // page again, not just the list.
    laneList.onCollapsedChanged = [this] (bool)
    {
        updateThumbnailNoteColours();
        resized();
        repaint();
    };
    scrollContent.addAndMakeVisible (laneList);

    scrollContent.addAndMakeVisible (thumbnail);
    setupThumbnail();

    addAndMakeVisible (rerollButton);
    rerollButton.setTooltip (juce::translate ("Re-roll the humanize randomness (new seed)"));
    rerollButton.onClick = [this] { reroll(); };
    addAndMakeVisible (resetButton);
    resetButton.setTooltip (juce::translate ("Reset the groove controls to their defaults"));
    resetButton.onClick = [this] { resetControls(); };
    scrollContent.addAndMakeVisible (presetsButton);
    presetsButton.setTooltip (juce::translate ("Save, load and manage groove presets"));
    presetsButton.onClick = [this] { if (onPresetsClicked) onPresetsClicked(); };

    addAndMakeVisible (enableToggle);
    enableToggle.setLabel (juce::translate ("Enable Groove"));
    enableToggle.setTooltip (juce::translate ("Turn the groove on or off"));
    enableToggle.onToggle = [this] (bool on) { if (onEnableChanged) onEnableChanged (on); };

    scrollContent.addAndMakeVisible (dropZone);
    dropZone.setTooltip (juce::translate ("Drop MIDI files or Ableton .agr groove files here to load or replace the groove donor"));
    dropZone.browseButton.setTooltip (juce::translate ("Choose a MIDI file or an Ableton .agr groove file as the groove donor"));
    dropZone.clearButton.setTooltip (juce::translate ("Unload the groove donor"));
    dropZone.chevron.setOpen (! dropZone.collapsed, false);
    dropZone.onFilesDropped = [this] (const juce::String& path, juce::int64 id) { importDonor (path, id, 0); };
    dropZone.onBrowse = [this] { chooseDonorFile(); };
    dropZone.onClear = [this] { clearDonor(); };
    // The drop zone's collapsed flag decides its height in dropZoneHeight, so everything on the
    // page may move.
    dropZone.onCollapseToggled = [this]
    {
        resized();
        repaint();
    };
    // The drop zone keeps plain pointers into the knob array. They stay valid because the array is
    // a member of fixed size, and the drop zone, declared after it, is destroyed first.
    dropZone.timingKnob = &knobs[(size_t) timingKnob];
    dropZone.velocityKnob = &knobs[(size_t) velocityKnob];
    dropZone.addAndMakeVisible (knobs[(size_t) timingKnob]);
    dropZone.addAndMakeVisible (knobs[(size_t) velocityKnob]);

    libraryViewport.setViewedComponent (&libraryList, false);
    libraryViewport.setScrollBarsShown (true, false);
    scrollContent.addAndMakeVisible (libraryViewport);
    libraryList.onLoad = [this] (const GrooveEntry& entry) { loadPreset (entry); };
    libraryList.onRename = [this] (const GrooveEntry& entry) { renameUserGroove (entry); };
    libraryList.onDelete = [this] (const GrooveEntry& entry) { deleteUserGroove (entry); };

    refreshThumbnailButtons();
    // Replaces the default knob values set above with the host's. It runs after the hooks are
    // wired, yet fires no onGrooveChanged, so opening the panel does not count as an edit.
    syncFromProcessor();
    reloadLibraryList();
}

CorvaneGroovePanel::~CorvaneGroovePanel()
{
    // Deferred callbacks share ownership of the flag, so they can still read it once the panel is
    // gone and see that they must not touch it.
    destroyedFlag->store (true);
}

//==============================================================================
bool CorvaneGroovePanel::panelShowing() const
{
    return seams.isPanelShowing ? seams.isPanelShowing() : isShowing();
}

void CorvaneGroovePanel::showError (const juce::String& title, const juce::String& message)
{
    if (seams.showMessage)
        seams.showMessage (title, message);
    else
        showMessageDialog (this, title, message);
}

// Lifts the change callback out, sets the value and puts the callback back. Loading five values
// one by one would otherwise commit five times, the first four with a mixture of old and new
// knobs. Whoever calls this must commit afterwards if the host is to learn of the change.
void CorvaneGroovePanel::setKnobQuietly (int index, int value)
{
    auto& knob = knobs[(size_t) index];
    auto callback = std::move (knob.onValueChange);
    knob.onValueChange = nullptr;
    knob.setValue (value);
    knob.onValueChange = std::move (callback);
}

// Turns on the panel's own state and controls with the toggle animated, but does not write to the
// host. Both callers, applyGrooveEntry and mouseDown, send the settings themselves afterwards.
void CorvaneGroovePanel::enableWithAnimation()
{
    enabled = true;
    enableToggle.setOn (true, true);
    updateKnobEnablement();
    rerollButton.setEnabled (true);
    resetButton.setEnabled (true);
}

int CorvaneGroovePanel::dropZoneHeight() const
{
    return GrooveLayout::dropZoneHeight (dropZone.collapsed, dropZone.hasDonor());
}

//==============================================================================
void CorvaneGroovePanel::setGrooveEnabled (bool on)
{
    // Only mirrors the new state; nothing is sent to the host from here. Clearing previewKey makes
    // the next refreshPreviewIfStale rebuild the preview, which was drawn for the former state.
    enabled = on;
    enableToggle.setOn (on, false);
    updateKnobEnablement();
    rerollButton.setEnabled (on);
    resetButton.setEnabled (on);
    previewKey.clear();
    repaint();
}

void CorvaneGroovePanel::updateKnobEnablement()
{
    // Asks the host for the template instead of the panel's donorTemplate, so a new template must
    // reach the host before this runs. With the groove on and no template, swing, humanize and
    // quantize respond while timing and velocity stay locked; with the groove off, all five are
    // locked.
    const bool templateLoaded = host.getGrooveSettings().grooveTemplate.lengthSteps > 0;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const bool needsTemplate = i == (size_t) timingKnob || i == (size_t) velocityKnob;
        const bool interactive = enabled && (! needsTemplate || templateLoaded);
        if (knobs[i].interactive != interactive)
        {
            knobs[i].interactive = interactive;
            knobs[i].repaint();
        }
    }
}

void CorvaneGroovePanel::syncFromProcessorAndRepaint()
{
    syncFromProcessor();
    // The preview was drawn with the groove the remote edit replaced.
    previewKey.clear();
    refreshPreviewIfStale (false);
    repaint();
}

void CorvaneGroovePanel::syncFromProcessor()
{
    const auto settings = host.getGrooveSettings();
    enabled = settings.enabled;
    baseGrid = settings.base;
    seed = settings.seed;
    laneStrength = settings.laneStrength;
    // Strengths the list remembers belong to the values just replaced, and would bring back old
    // numbers if they were kept.
    laneList.rememberedStrengths.clear();
    laneList.repaint();

    // The array must follow the knob indices, since the loop assigns by position. The setting
    // called random lands on the humanize knob, which is also where currentGrooveConfig reads it
    // from.
    const int values[] = { settings.swing, settings.timing, settings.velocity, settings.random, settings.quantize };
    for (int i = 0; i < grooveKnobCount; ++i)
        setKnobQuietly (i, values[i]);

    enableToggle.setOn (enabled, false);
    updateKnobEnablement();
    rerollButton.setEnabled (enabled);
    resetButton.setEnabled (enabled);
    resized();

    if (settings.grooveTemplate.isValid())
    {
        donorTemplate = settings.grooveTemplate;
        dropZone.profileStrip.setProfile (settings.grooveTemplate);
        const auto name = host.getGroovePresetName();
        // A template without a preset name still counts as a donor and gets a placeholder name.
        // The description receives no file extension because the host's settings carry none.
        dropZone.donorName = name.isNotEmpty() ? name : juce::translate ("(unsaved)");
        dropZone.donorDescription = describeGrooveTemplate (settings.grooveTemplate, {});
    }
    else
    {
        donorTemplate.reset();
        // The donor marker is switched off with the template, as there is no profile left to draw
        // behind the notes.
        showDonor = false;
        dropZone.profileStrip.clearProfile();
        dropZone.donorName.clear();
        dropZone.donorDescription.clear();
    }
    updateDonorDisplays();
    refreshThumbnailButtons();
}

//==============================================================================
GrooveConfig CorvaneGroovePanel::currentGrooveConfig() const
{
    // The knobs are the only store for these five amounts; base, seed and lane strengths come from
    // members. Enabled state and template are not part of a GrooveConfig, so buildGrooveSettings
    // adds the first and takes the second from the host.
    GrooveConfig config;
    config.swing = knobs[(size_t) swingKnob].getValue();
    config.timing = knobs[(size_t) timingKnob].getValue();
    config.velocity = knobs[(size_t) velocityKnob].getValue();
    config.random = knobs[(size_t) humanizeKnob].getValue();
    config.quantize = knobs[(size_t) quantizeKnob].getValue();
    config.base = baseGrid;
    config.seed = seed;
    config.laneStrength = laneStrength;
    return config;
}

GrooveSettings CorvaneGroovePanel::buildGrooveSettings()
{
    // Starts from the host's copy so that what the panel does not edit, above all the template,
    // survives the write. Starting from an empty GrooveSettings would unload the donor on every
    // knob move.
    auto settings = host.getGrooveSettings();
    const auto config = currentGrooveConfig();
    settings.enabled = enabled;
    settings.swing = config.swing;
    settings.base = baseGrid;
    settings.timing = config.timing;
    settings.velocity = config.velocity;
    settings.random = config.random;
    settings.quantize = config.quantize;
    settings.seed = seed;
    settings.laneStrength = laneStrength;
    return settings;
}

void CorvaneGroovePanel::commitSettings()
{
    updateDonorDisplays();
    updateTransformsActive();
    host.setGrooveSettings (buildGrooveSettings());
    // A commit can change the layout: moving humanize from 0 to 1 turns on humanizeOn, which the
    // page layout takes into account for the seed line.
    resized();
    dropZone.repaint();
    repaint();
    // Comes last so that a listener reading the host finds the new settings there.
    if (onGrooveChanged)
        onGrooveChanged();
}

void CorvaneGroovePanel::updateDonorDisplays()
{
    // The strip takes its amounts from the knobs, so call this after the knobs have their new
    // values.
    dropZone.profileStrip.setTimingAmount (knobs[(size_t) timingKnob].getValue());
    dropZone.profileStrip.setVelocityAmount (knobs[(size_t) velocityKnob].getValue());
    refreshDonorBackground();
}

void CorvaneGroovePanel::recordGrooveAdjust (const juce::String& control)
{
    const auto config = currentGrooveConfig();
    // Keys and values are matched by position and must stay the same length, so the optional
    // control is added to both. The base is logged as its label, and the seed is left out.
    juce::StringArray keys { "swing", "timing", "velocity", "random", "quantize", "base" };
    juce::StringArray values { juce::String (config.swing), juce::String (config.timing), juce::String (config.velocity),
                               juce::String (config.random), juce::String (config.quantize), grooveGridLabel (baseGrid) };
    if (control.isNotEmpty())
    {
        keys.add ("control");
        values.add (control);
    }
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.adjust", "Adjusted groove", keys, values);
}

void CorvaneGroovePanel::applyGrooveEntry (const GrooveEntry& entry)
{
    // Same order as the knob indices, as in syncFromProcessor.
    const int values[] = { entry.config.swing, entry.config.timing, entry.config.velocity, entry.config.random,
                           entry.config.quantize };
    for (int i = 0; i < grooveKnobCount; ++i)
        setKnobQuietly (i, values[i]);
    baseGrid = entry.config.base;
    seed = entry.config.seed;
    laneStrength = entry.config.laneStrength;
    laneList.rememberedStrengths.clear();

    enableWithAnimation();
    resized();

    // buildGrooveSettings still brings the host's previous template along, so the entry's own is
    // put in its place before the write. This is also why commitSettings cannot be used here.
    auto settings = buildGrooveSettings();
    settings.grooveTemplate = entry.grooveTemplate;
    settings.enabled = true;
    host.setGrooveSettings (settings);
    // Needed a second time: the call inside enableWithAnimation still saw the previous template in
    // the host. Without this one, loading a first template would leave timing and velocity locked.
    updateKnobEnablement();
    // A built-in entry is passed with an empty path, so that no preset file is named for it as the
    // one to save over.
    host.setGroovePresetIdentity (entry.name, entry.builtIn ? juce::String() : entry.file.getFullPathName());

    currentSourceExt = entry.sourceExt;
    // Has to be set before setGrooves below, which passes it on as the key of the current entry.
    currentPresetKey = grooveLibraryKey (entry);

    dropZone.donorName = entry.name;
    dropZone.donorDescription = describeGrooveTemplate (entry.grooveTemplate, entry.sourceExt);
    dropZone.profileStrip.setProfile (entry.grooveTemplate);
    donorTemplate = entry.grooveTemplate;

    updateDonorDisplays();
    dropZone.repaint();
    previewKey.clear();
    repaint();
    libraryList.setGrooves (grooveStore.getBuiltIns(), grooveStore.getPresets(), currentPresetKey);
    refreshThumbnailButtons();

    // Opens the drop zone so the donor and its two knobs are in view. The zone is now taller,
    // hence the second layout pass; the one above still used the former collapsed state.
    dropZone.collapsed = false;
    dropZone.chevron.setOpen (true, false);
    resized();
    dropZone.repaint();

    if (onGrooveChanged)
        onGrooveChanged();
}

void CorvaneGroovePanel::reloadLibraryList()
{
    // Reads the store again before filling the list, and passes the current key along so that the
    // loaded entry is still the current one after the reload.
    grooveStore.reload();
    libraryList.setGrooves (grooveStore.getBuiltIns(), grooveStore.getPresets(), currentPresetKey);
    resized();
}

//==============================================================================
void CorvaneGroovePanel::reroll()
{
    // The seed is any 64-bit value and may be negative. It has to change before the commit, which
    // copies it into the settings.
    seed = rerollRandom().nextInt64();
    commitSettings();
    recordGrooveAdjust ("reroll");
}

void CorvaneGroovePanel::resetControls()
{
    const auto specs = grooveKnobSpecs();
    // Defaults are clamped to the knob's own range, and set quietly so that the single
    // commitSettings below sends all the values together.
    for (int i = 0; i < grooveKnobCount; ++i)
        setKnobQuietly (i, juce::jlimit (specs[(size_t) i].minValue, specs[(size_t) i].maxValue, specs[(size_t) i].defaultValue));
    // Base, seed and strengths return to the values a new panel starts with. The loaded template
    // and the enabled state stay as they are, because commitSettings keeps both.
    baseGrid = 1;
    seed = 0;
    laneStrength = GrooveSettings::allLanesAt (100);
    laneList.rememberedStrengths.clear();
    laneList.repaint();
    commitSettings();
    recordGrooveAdjust ("reset");
}

//==============================================================================
void CorvaneGroovePanel::resized()
{
    if (helpOverlay.isVisible())
        helpOverlay.setBounds (getLocalBounds());

    // The header is worked out from the caption widths, so translated button texts get the room
    // they need.
    GrooveLayout::HeaderInputs in;
    in.width = getWidth();
    in.height = getHeight();
    in.toggleWidth = getEnableToggleRowWidth (*this);
    in.resetWidth = captionWidth (resetButton.getButtonText());
    in.rerollWidth = captionWidth (rerollButton.getButtonText());
    const auto header = GrooveLayout::layOutHeader (in);

    helpButton.setBounds (header.helpButton);
    enableToggle.setBounds (header.toggle);
    baseLabelBounds = header.baseLabel;
    segmentBounds = header.segments;
    resetButton.setBounds (header.reset);
    rerollButton.setBounds (header.reroll);
    mainViewport.setBounds (header.viewport);

    // Keeps the width at 1 or more while the viewport has no size yet.
    const int width = std::max (1, mainViewport.getMaximumVisibleWidth());
    GrooveLayout::ContentInputs content;
    content.width = width;
    content.laneListHeight = laneList.getPreferredHeight();
    content.previewCollapsed = previewCollapsed;
    content.humanizeOn = knobs[(size_t) humanizeKnob].getValue() > 0;
    content.dropZoneHeight = dropZoneHeight();
    // The page is at least as tall as the viewport: content of 480 in a viewport of 600 gives 600,
    // while content of 750 gives 750 and scrolls.
    const int height = std::max (mainViewport.getMaximumVisibleHeight(), GrooveLayout::contentHeight (content));
    // JUCE calls resized() only when a size really changes. With an equal size the inner layout is
    // therefore run by hand; otherwise setSize triggers it through ScrollContent::resized, so it
    // is not run twice.
    if (scrollContent.getWidth() == width && scrollContent.getHeight() == height)
        layoutContent();
    else
        scrollContent.setSize (width, height);
}

void CorvaneGroovePanel::layoutContent()
{
    // Must be filled from the same state as in resized(), which took the page height from it; if
    // the two drift apart, the parts no longer fit the height.
    GrooveLayout::ContentInputs content;
    content.width = scrollContent.getWidth();
    content.laneListHeight = laneList.getPreferredHeight();
    content.previewCollapsed = previewCollapsed;
    content.humanizeOn = knobs[(size_t) humanizeKnob].getValue() > 0;
    content.dropZoneHeight = dropZoneHeight();
    const auto layout = GrooveLayout::layOutContent (content, scrollContent.getHeight());

    laneList.setBounds (layout.laneList);
    previewHeader.setBounds (layout.previewHeader);
    thumbnail.setBounds (layout.thumbnail);
    // The layout's three knob slots are in this order. Timing and velocity are missing because
    // they sit inside the drop zone.
    const int placed[] = { swingKnob, humanizeKnob, quantizeKnob };
    for (size_t i = 0; i < 3; ++i)
        knobs[(size_t) placed[i]].setBounds (layout.knobs[i]);
    // Seed line and library row are painted, not components, so their rectangles are kept for
    // paintContent. They are in the page's coordinates, whereas segmentBounds is in the panel's.
    seedBounds = layout.seed;
    libraryRowBounds = layout.libraryRow;
    presetsButton.setBounds (layout.presetsButton);
    dropZone.setBounds (layout.dropZone);
    libraryViewport.setBounds (layout.libraryViewport);
    // Only the width follows the viewport; the list keeps its own height, which may exceed the
    // viewport and scroll.
    libraryList.setSize (std::max (1, libraryViewport.getMaximumVisibleWidth()), std::max (1, libraryList.getHeight()));
}

//==============================================================================
juce::String CorvaneGroovePanel::presetDisplayText()
{
    // A changed preset "Funk" shows as "Funk *", changed settings without a name as "(unsaved) *",
    // and no name without changes as an empty text, which paintContent skips.
    const auto name = host.getGroovePresetName();
    const bool dirty = host.isGroovePresetDirty();
    if (name.isEmpty() && ! dirty)
        return {};
    return (name.isEmpty() ? juce::translate ("(unsaved)") : name) + (dirty ? " *" : "");
}

void CorvaneGroovePanel::paint (juce::Graphics& g)
{
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (juce::translate ("Base"), baseLabelBounds, juce::Justification::centredLeft, true);

    // Before the first layout, or when the header has no room for them, the segments are empty and
    // there is nothing to draw.
    if (segmentBounds[0].isEmpty())
        return;

    // The union of the first and the last segment spans the whole row, so one rounded background
    // lies behind all five.
    const auto all = segmentBounds[0].getUnion (segmentBounds[4]).toFloat();
    g.setColour (juce::Colour (0xff161618));
    g.fillRoundedRectangle (all, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (all.reduced (0.5f), 8.0f, 1.0f);

    const auto& segments = grooveGridSegments();
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const bool selected = segments[i].grid == baseGrid;
        const auto r = segmentBounds[i];
        // The selected segment is drawn in layers: a shadow shifted down by one pixel, then the
        // gradient face over it. The 2-pixel inset leaves the background visible around the face.
        if (selected)
        {
            const auto face = r.reduced (2).toFloat();
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
            g.fillRoundedRectangle (face.translated (0.0f, 1.0f), 6.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff46464e), face.getY(), juce::Colour (0xff3a3a42),
                                                               face.getBottom()));
            g.fillRoundedRectangle (face, 6.0f);
        }
        g.setColour (juce::Colour (selected ? 0xffe8e8e8 : 0xff8a8a8a));
        g.drawText (segments[i].label, r, juce::Justification::centred, false);
    }
}

void CorvaneGroovePanel::paintOverChildren (juce::Graphics& g)
{
    // This runs after the children are painted, so the row would be drawn on top of an open help
    // card if it were not skipped.
    if (! helpOverlay.isVisible())
        paintEnableToggleRow (g, *this, enabled);
}

void CorvaneGroovePanel::paintContent (juce::Graphics& g)
{
    // Matches humanizeOn in the layout: the seed shows only while humanize is at least 1.
    if (! seedBounds.isEmpty() && knobs[(size_t) humanizeKnob].getValue() >= 1)
    {
        g.setFont (makeUiFont (10.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (juce::translate ("Seed") + " " + grooveSeedDigits (seed), seedBounds, juce::Justification::centred, false);
    }

    if (libraryRowBounds.isEmpty())
        return;
    // Ends the title 6 pixels before the Presets button: with the button at x 200 the text stops
    // at 194. The max keeps the right edge from falling left of the row's start when space is
    // short.
    auto title = libraryRowBounds.withRight (std::max (libraryRowBounds.getX(), presetsButton.getX() - 6));
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (juce::translate ("Groove Library"), title, juce::Justification::centredLeft, true);

    const auto preset = presetDisplayText();
    if (preset.isNotEmpty())
    {
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (preset, title, juce::Justification::centredRight, true);
    }
}

juce::String CorvaneGroovePanel::getTooltip()
{
    // The grid segments are painted by the panel and are not components, so it has to find the one
    // under the mouse itself.
    const auto p = getMouseXYRelative();
    for (const auto& r : segmentBounds)
        if (r.contains (p))
            return juce::translate ("Grid the groove is anchored to");
    return {};
}

void CorvaneGroovePanel::mouseDown (const juce::MouseEvent& e)
{
    // Converted to the panel's coordinates, the ones segmentBounds uses; -1 below means that the
    // click hit no segment.
    const auto p = e.getEventRelativeTo (this).getPosition();
    int segment = -1;
    for (int i = 0; i < (int) segmentBounds.size(); ++i)
        if (segmentBounds[(size_t) i].contains (p))
            segment = i;
    if (segment < 0)
        return;

    // Remembered before enableWithAnimation sets the flag, because the check further down needs
    // the state at the time of the click.
    const bool wasEnabled = enabled;
    if (! wasEnabled)
    {
        enableWithAnimation();
        CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.enable", "Enabled Groove",
                                 { "enabled" }, { "1" });
    }
    const auto grid = grooveGridSegments()[(size_t) segment].grid;
    // Clicking the selected segment changes nothing while the groove is on. While it was off, the
    // same click goes on to the commit, since the host still has to learn that the groove is now
    // enabled.
    if (grid == baseGrid && wasEnabled)
        return;
    baseGrid = grid;
    commitSettings();
    recordGrooveAdjust ("base");
}

void CorvaneGroovePanel::visibilityChanged()
{
    if (! isVisible())
    {
        // Closes the help card with the panel, so that it is not still open when the panel comes
        // back.
        helpOverlay.dismiss();
        return;
    }
    // Being visible is not enough: a hidden parent still keeps the panel off the screen, and then
    // the refresh waits for a later call.
    if (! panelShowing())
        return;
    // The file or the transforms may have moved on while hidden.
    hiddenRefreshPending = true;
    // No forced rebuild is needed, as the pending flag set above already marks the skipped refresh
    // as owed.
    refreshPreviewIfStale (false);
}
