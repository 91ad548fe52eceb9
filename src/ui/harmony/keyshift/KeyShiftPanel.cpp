// The Key Shift panel: construction, the settings flow, layout and the mouse.
// Painting is in KeyShiftPanelPaint.cpp, the scale list in
// KeyShiftScaleList.cpp.

#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "analysis/harmony/KeyNameParsing.h"
#include "foundation/CorvaneActivity.h"
#include "ui/harmony/keyshift/KeyShiftTexts.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

// Turns clicks on the panel into edits of a local copy of the key-shift settings and hands that
// copy to the host. An edit runs ensureEnabled, changes a field and ends in pushSettings, which
// builds the record from the fields. The tab, key and option rectangles computed by resized are
// shared by mouse handling, tooltips and painting, so a new page, scroll offset or size has to
// pass through it before the next hit test. The constructor wires the child controls first and
// ends with syncFromProcessor, which loads the host's values over the defaults.
KeyShiftPanel::KeyShiftPanel (KeyShiftHost& keyShiftHost)
    : host (keyShiftHost),
      helpButton ("?", StyledButton::subtle),
      enableToggle ({}, PillToggle::labelledSwitch),
      transposeToggle (juce::translate ("Transpose"), PillToggle::labelledSwitch)
{
    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (HelpPages::buildKeyShiftHelpPage().title);
    helpButton.onClick = [this] {
        const auto help = HelpPages::buildKeyShiftHelpPage();
        helpCard.setContent (help.title, help.intro, help.paragraphs);
        helpCard.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    enableToggle.setLabel (getEnableToggleLabel (0));
    enableToggle.setTooltip (juce::translate ("Turn key shifting on or off"));
    enableToggle.onToggle = [this] (bool on) {
        if (onEnableChanged)
            onEnableChanged (on);
    };
    addAndMakeVisible (enableToggle);

    transposeToggle.setTooltip (juce::translate ("Move the clip from its source key to the target key"));
    // ensureEnabled comes first so that the record pushed at the end already has `enabled` set.
    // Using this pill while key shift is off therefore turns key shift on, even when the click
    // switches transposing off.
    transposeToggle.onToggle = [this] (bool on) {
        ensureEnabled();
        algorithm = on ? "transpose" : "quantize";
        pushSettings();
    };
    addAndMakeVisible (transposeToggle);

    // The list keeps no copy of the selection or the on/off state. It asks through these callbacks
    // at each paint, so repainting the panel is enough to bring it up to date.
    scaleList.getSelectedScale = [this] { return scaleType; };
    scaleList.isDimmed = [this] { return ! enabled; };
    scaleList.onScaleSelected = [this] (const juce::String& identifier) {
        ensureEnabled();
        scaleType = identifier;
        pushSettings();
    };
    // The false means the viewport does not own the list, which is a member of the panel and must
    // not be deleted by it.
    scaleViewport.setViewedComponent (&scaleList, false);
    scaleViewport.setScrollBarsShown (true, false);
    // resized takes the same 8 px off the list's width, so the bar does not cover the rows.
    scaleViewport.setScrollBarThickness (8);
    addAndMakeVisible (scaleViewport);

    syncFromProcessor();
}

KeyShiftPanel::~KeyShiftPanel()
{
    // Detaches the list while both objects are still alive, so the viewport holds no pointer to it
    // when the members are destroyed.
    scaleViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void KeyShiftPanel::setSelectedFile (const CorvaneDatabase::FileRecord& record)
{
    if (! record.found)
    {
        // Only the message goes; the source root, its validity and the host's settings stay as
        // they were.
        sourceKeyMessage.clear();
        return;
    }

    // A mode other than major or minor ("D dorian") or no key at all
    // ("Atonal") is not a source to transpose from.
    const auto key = parseKeyName (record.key);
    if (key.valid)
    {
        sourceRoot = std::clamp ((int) key.pitchClass, 0, 11);
        sourceKeyValid = true;
        sourceKeyMessage.clear();
    }
    else
    {
        // sourceRoot keeps its earlier value here. The false flag, sent as sourceKeyKnown, is what
        // marks that root as not read from a key.
        sourceKeyValid = false;
        sourceKeyMessage = juce::translate ("Source key could not be read - no shift");
    }
    // Goes to the host directly and not through pushSettings, so merely selecting a file does not
    // fire onSettingsChanged.
    host.setKeyShiftSettings (buildSettings());

    // Until the user picks a target, an idle key shift follows the file's key.
    if (! targetRootChosen && ! enabled && sourceKeyValid && targetRoot != sourceRoot)
    {
        // With target 0 and a file whose key parses to pitch class 2, the target becomes 2. The
        // record pushed above still carried the old target, hence the separate call to the host.
        targetRoot = sourceRoot;
        host.setKeyShiftTargetRoot (targetRoot);
    }
    repaint();
}

void KeyShiftPanel::clearSelectedFile()
{
    sourceKeyMessage.clear();
}

// Overwrites the mirrored settings but leaves the source-key message, the page and the scroll
// offset alone, since the host's record does not hold them.
void KeyShiftPanel::syncFromProcessor()
{
    const auto settings = host.getKeyShiftSettings();
    targetRootChosen = settings.targetRootChosen;
    enabled = settings.enabled;
    algorithm = settings.algorithm;
    targetRoot = settings.targetRoot;
    sourceRoot = settings.sourceRoot;
    sourceKeyValid = settings.sourceKeyKnown;
    scaleType = settings.scaleType;
    // The record has two note modes but the panel shows one, so the one belonging to the current
    // algorithm is taken. The next push writes it to both.
    noteMode = settings.algorithm == "transpose" ? settings.transposeScale : settings.foreignNotesMode;
    updateToggles();
}

void KeyShiftPanel::updateToggles()
{
    // A pill already in its state keeps sliding: ensureEnabled animates the
    // switch on just before the push that lands here.
    enableToggle.followState (enabled);
    transposeToggle.followState (algorithm == "transpose");
    // The constructor gets here before the panel has a size, so the layout waits for the first
    // real bounds.
    if (getWidth() > 0)
        resized();
}

void KeyShiftPanel::refreshFromProcessor()
{
    syncFromProcessor();
    repaint();
}

// Changes only the panel's own state and the pill. The host learns of it from the pushSettings
// that the caller has to run afterwards.
void KeyShiftPanel::ensureEnabled()
{
    if (enabled)
        return;
    enabled = true;
    enableToggle.setOn (true, true);
    enableToggle.repaint();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.keyshift.enable", "Enabled key shift",
                             { "enabled" }, { "1" });
}

KeyShiftSettings KeyShiftPanel::buildSettings() const
{
    KeyShiftSettings settings;
    settings.enabled = enabled;
    settings.algorithm = algorithm;
    settings.targetRoot = targetRoot;
    settings.sourceRoot = sourceRoot;
    settings.sourceKeyKnown = sourceKeyValid;
    settings.scaleType = scaleType;
    // One choice serves both: before and after transposing.
    settings.foreignNotesMode = noteMode;
    settings.transposeScale = noteMode;
    settings.targetRootChosen = targetRootChosen;
    return settings;
}

// The host gets the record before onSettingsChanged runs, so a listener is never called ahead of
// the push.
void KeyShiftPanel::pushSettings()
{
    host.setKeyShiftSettings (buildSettings());
    updateToggles();
    repaint();
    if (onSettingsChanged)
        onSettingsChanged();
}

// The order of the tests matters: an unreadable key is only mentioned when transposing, because
// quantising does not use the source key for this line. A shift of 1 takes the singular, and any
// other count, 0 included, takes the plural.
juce::String KeyShiftPanel::getShiftLineText() const
{
    if (algorithm != "transpose")
        return juce::translate ("No shift - scale only");
    if (sourceKeyMessage.isNotEmpty())
        return sourceKeyMessage;
    const int shift = KeyShiftLayout::shiftSemitones (std::clamp (sourceRoot, 0, 11), targetRoot);
    return juce::String (KeyShiftLayout::pitchClassName (sourceRoot)) + "  ->  +" + juce::String (shift)
           + (shift == 1 ? juce::translate (" semitone") : juce::translate (" semitones"));
}

//==============================================================================
void KeyShiftPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    if (helpCard.isVisible())
        helpCard.setBounds (0, 0, w, h);

    // Height is handed out from the top, each part taking no more than is left, so no height goes
    // negative. At 300 x 200 the inner area is 280 x 180: 32 for the header, 26 for the tabs and
    // 12 for the gap leave a content area of 110 starting at y 80.
    const int innerW = std::max (w - 20, 0);
    const int innerH = std::max (h - 20, 0);
    enableToggle.setBounds (10, 8, std::max (getEnableToggleRowWidth (*this), 0), 28);
    helpButton.setBounds (std::max (w - 28, 0), 6, 22, 22);

    const int header = std::min (innerH, 32);
    int left = innerH - header;
    const int tabsY = header + 10;
    const int tabH = std::min (left, 26);
    left -= tabH;

    const int tabsW = std::clamp (innerW, 0, 320);
    const int half = tabsW / 2;
    keysTab = { 10, tabsY, half, tabH };
    // The second tab takes the remainder, so an odd width such as 281 splits into 140 and 141
    // without a gap.
    scaleTab = { 10 + half, tabsY, tabsW - half, tabH };

    const int gap = std::min (left, 12);
    left -= gap;
    contentArea = { 10, tabsY + tabH + gap, innerW, left };

    // Both pages are emptied before the open one is laid out. mouseDown tests the target keys
    // without asking which page is open, and tooltipAt does the same with the options, so
    // rectangles left from the hidden page would still react.
    keysPage = {};
    scalePage = {};
    if (page == 0)
    {
        keysPage = KeyShiftLayout::layoutKeysPage ({ 10, contentArea.getY(), std::max (innerW - 6, 0), left }, scrollOffset);
        // The layout returns the offset it really used. Storing it keeps the wheel and the scroll
        // thumb in step with the keys after a resize.
        scrollOffset = keysPage.scrollOffset;
        contentHeight = keysPage.contentHeight;
        transposeToggle.setBounds (KeyShiftLayout::transposeToggleBounds (keysPage.sourceHeading,
                                                                          keyShiftTransposeLabelWidth()));
    }
    else
    {
        scalePage = KeyShiftLayout::layoutScalePage (contentArea);
        scaleViewport.setBounds (scalePage.listViewport);
        const int listWidth = std::max (contentArea.getWidth() - 8, 0);
        const int listHeight = scaleList.computeLayout (listWidth);
        // Keeps the list's x and y, which the viewport moves to scroll, so a relayout does not
        // jump back to the top.
        scaleList.setBounds (scaleList.getX(), scaleList.getY(), listWidth, listHeight);
    }

    // Scrolling can push the pill out of the page; it never shows half cut.
    transposeToggle.setVisible (page == 0 && contentArea.contains (transposeToggle.getBounds()));
    scaleViewport.setVisible (page == 1);
}

void KeyShiftPanel::switchPage (int newPage)
{
    if (page == newPage)
        return;
    page = newPage;
    // The hover indices refer to the page being left, so they are dropped before the new page is
    // laid out and painted.
    resetHover();
    scaleList.clearHover();
    resized();
    repaint();
}

//==============================================================================
void KeyShiftPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (keysTab.contains (p) || scaleTab.contains (p))
    {
        switchPage (keysTab.contains (p) ? 0 : 1);
        return;
    }
    // Scrolled keys can lie outside the content area, where painting clips them; a click there
    // must not reach them.
    if (! contentArea.contains (p))
        return;

    // A click works while key shift is off and turns it on, although updateHover shows no key
    // highlight in that state. Picking a target also sets targetRootChosen, which stops
    // setSelectedFile from moving it.
    if (const int key = hitTestOctaveKey (keysPage.targetKeys, p); key >= 0)
    {
        ensureEnabled();
        targetRoot = key;
        targetRootChosen = true;
        pushSettings();
        return;
    }
    if (algorithm == "transpose")
        if (const int key = hitTestOctaveKey (keysPage.sourceKeys, p); key >= 0)
        {
            ensureEnabled();
            sourceRoot = key;
            pushSettings();
            return;
        }

    if (page == 1)
        for (size_t i = 0; i < scalePage.options.size(); ++i)
            if (scalePage.options[i].contains (p))
            {
                ensureEnabled();
                noteMode = KeyShiftLayout::modeOptionMode ((int) i);
                pushSettings();
                return;
            }
}

void KeyShiftPanel::updateHover (juce::Point<int> p)
{
    const bool inContent = contentArea.contains (p);
    // -1 stands for no key. Keys light up only when key shift is on, and source keys only when
    // transposing as well.
    const int target = enabled && inContent ? hitTestOctaveKey (keysPage.targetKeys, p) : -1;
    const int source = enabled && inContent && algorithm == "transpose" ? hitTestOctaveKey (keysPage.sourceKeys, p) : -1;

    int kind = 0, index = -1;
    if (keysTab.contains (p) || scaleTab.contains (p))
    {
        kind = 2;
        index = keysTab.contains (p) ? 0 : 1;
    }
    else if (page == 1 && inContent)
    {
        for (int i = 0; i < (int) scalePage.options.size(); ++i)
            if (scalePage.options[(size_t) i].contains (p))
            {
                kind = 1;
                index = i;
                break;
            }
    }

    // Mouse moves arrive often, so a repaint is requested only when one of the four values
    // differs.
    if (target != hoverTargetKey || source != hoverSourceKey || kind != hoverKind || index != hoverIndex)
    {
        hoverTargetKey = target;
        hoverSourceKey = source;
        hoverKind = kind;
        hoverIndex = index;
        repaint();
    }
}

void KeyShiftPanel::resetHover()
{
    hoverKind = 0;
    hoverIndex = -1;
    hoverSourceKey = -1;
    hoverTargetKey = -1;
}

void KeyShiftPanel::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void KeyShiftPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverKind != 0 || hoverIndex != -1 || hoverSourceKey != -1 || hoverTargetKey != -1)
    {
        resetHover();
        repaint();
    }
}

void KeyShiftPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The Scale page gets a limit of 0, so its wheel events are passed on. On the Keys page a
    // deltaY of -0.5 moves 30 px down; with 300 px of content in 250, an offset of 40 would reach
    // 70 and is held at 50.
    const int maxScroll = page == 0 ? std::max (contentHeight - contentArea.getHeight(), 0) : 0;
    const int next = std::clamp (scrollOffset - juce::roundToInt (wheel.deltaY * 60.0f), 0, maxScroll);
    if (maxScroll < 1 || next == scrollOffset)
    {
        // Nothing to scroll here: the drawer or the window may scroll instead.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    scrollOffset = next;
    resized();
    // The keys have moved under a resting pointer, so the hover is worked out again from the new
    // layout.
    updateHover (e.getPosition());
    repaint();
}

void KeyShiftPanel::visibilityChanged()
{
    if (isShowing())
        return;
    // Once hidden, the panel gets no mouse exit to rely on, so the card and highlights are cleared
    // here and do not reappear with it.
    helpCard.dismiss();
    resetHover();
    scaleList.clearHover();
}

juce::String KeyShiftPanel::tooltipAt (juce::Point<int> p) const
{
    // No page test is needed, because resized leaves the options empty while the Keys page is
    // open. An empty result means no tooltip.
    if (contentArea.contains (p))
        for (size_t i = 0; i < scalePage.options.size(); ++i)
            if (scalePage.options[i].contains (p))
                return keyShiftModeOptionTooltip ((int) i);
    return {};
}

juce::String KeyShiftPanel::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}
