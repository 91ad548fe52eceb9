#pragma once

// The drawer's Key Shift tool: edits the program-wide key-shift settings
// (on/off, quantise onto a scale or transpose from the file's key, target
// key, scale, foreign notes) that auditions, previews, drags, splits and the
// MidiStack apply. The panel transforms nothing itself.
//
// Design: the panel mirrors the host's settings (syncFromProcessor) and
// pushes the whole record back after every edit (pushSettings), then tells
// the window through onSettingsChanged. Any edit while key shift is off
// switches it on first (ensureEnabled, which records
// "transform.keyshift.enable" once); a click on the enable pill only tells
// the window (onEnableChanged), which switches key shift and writes
// `enabled` back. While no target has been picked (targetRootChosen false)
// and key shift is off, the target follows the selected file's key.
//
// Two pages behind two tabs: Keys (source and target keyboards and the
// shift line, scrolled by the wheel when the drawer is low) and Scale (the
// foreign-notes switch and the scale list in a viewport). Geometry is
// KeyShiftLayout's. Message thread only; no timers or jobs of its own.

#include "library/database/CorvaneDatabase.h"
#include "ui/harmony/keyshift/KeyShiftHost.h"
#include "ui/harmony/keyshift/KeyShiftLayout.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class KeyShiftPanel : public juce::Component, public juce::TooltipClient
{
public:
    /** The fourteen scales in four headed groups, laid out in as many
        150 px columns as the width holds. */
    class ScaleList : public juce::Component
    {
    public:
        std::function<juce::String()> getSelectedScale;
        std::function<bool()> isDimmed;
        std::function<void (const juce::String&)> onScaleSelected;

        ScaleList();
        ~ScaleList() override;

        /** Lays the rows out for a width; returns the height they need. */
        int computeLayout (int width);

        const juce::Rectangle<int>& getRowBounds (int row) const { return rows[(size_t) row]; }
        const juce::Rectangle<int>& getHeaderBounds (int group) const { return headers[(size_t) group]; }
        int getHoverRow() const noexcept { return hoverRow; }
        void clearHover() { hoverRow = -1; }

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        int rowAt (juce::Point<int> p) const;

        std::array<juce::Rectangle<int>, KeyShiftLayout::numScales> rows;
        std::array<juce::Rectangle<int>, KeyShiftLayout::numScaleGroups> headers;
        int hoverRow = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleList)
    };

    /** `host` must outlive the panel. */
    explicit KeyShiftPanel (KeyShiftHost& host);
    ~KeyShiftPanel() override;

    /** After every push of the settings. */
    std::function<void()> onSettingsChanged;
    /** The enable pill was clicked; the window switches key shift and writes
        `enabled` back. */
    std::function<void (bool)> onEnableChanged;
    /** Whether key shift is on; the window writes it (then updateToggles). */
    bool enabled = false;

    /** The browser's selection: reads the file's key and stores the source
        key; the target follows it while none was picked and key shift is off. */
    void setSelectedFile (const CorvaneDatabase::FileRecord& record);
    /** No selection: only the source-key message goes. */
    void clearSelectedFile();
    /** Copies the host's settings into the panel, then updateToggles. */
    void syncFromProcessor();
    /** The pills follow `enabled` and the algorithm without animation. */
    void updateToggles();
    /** syncFromProcessor and a repaint (after a remote change). */
    void refreshFromProcessor();

    // What the panel shows, for the window's summaries and for tests.
    const juce::String& getAlgorithm() const noexcept { return algorithm; }
    int getTargetRoot() const noexcept { return targetRoot; }
    int getSourceRoot() const noexcept { return sourceRoot; }
    const juce::String& getScaleType() const noexcept { return scaleType; }
    const juce::String& getNoteMode() const noexcept { return noteMode; }
    bool isTargetRootChosen() const noexcept { return targetRootChosen; }
    int getPage() const noexcept { return page; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getContentHeight() const noexcept { return contentHeight; }
    const KeyShiftLayout::KeysPage& getKeysPage() const noexcept { return keysPage; }
    const KeyShiftLayout::ScalePage& getScalePage() const noexcept { return scalePage; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    juce::Rectangle<int> getKeysTab() const noexcept { return keysTab; }
    juce::Rectangle<int> getScaleTab() const noexcept { return scaleTab; }
    /** The shift line's text: the shift, the source-key message or "No shift - scale only". */
    juce::String getShiftLineText() const;
    juce::String tooltipAt (juce::Point<int> position) const;

    PillToggle& getEnableToggle() noexcept { return enableToggle; }
    PillToggle& getTransposeToggle() noexcept { return transposeToggle; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    ScaleList& getScaleList() noexcept { return scaleList; }
    juce::Viewport& getScaleViewport() noexcept { return scaleViewport; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    void ensureEnabled();
    void pushSettings();
    KeyShiftSettings buildSettings() const;
    void updateHover (juce::Point<int> position);
    void resetHover();
    void switchPage (int newPage);

    void paintTabs (juce::Graphics& g);
    void paintKeysPage (juce::Graphics& g);
    void paintScalePage (juce::Graphics& g);
    void paintForeignNotes (juce::Graphics& g);
    void paintModeSegments (juce::Graphics& g);

    KeyShiftHost& host;

    juce::String algorithm { "quantize" };
    int targetRoot = 0;
    int sourceRoot = 0;
    juce::String scaleType { "major" };
    juce::String noteMode { "constrain" };
    bool sourceKeyValid = true;
    bool targetRootChosen = false;
    juce::String sourceKeyMessage;
    int page = 0;   // 0 Keys, 1 Scale
    int scrollOffset = 0;   // the Keys page's, in pixels
    int contentHeight = 0;  // the Keys page's full height

    juce::Rectangle<int> keysTab, scaleTab, contentArea;
    KeyShiftLayout::KeysPage keysPage;
    KeyShiftLayout::ScalePage scalePage;
    int hoverSourceKey = -1, hoverTargetKey = -1;
    int hoverKind = 0;   // 0 none, 1 a foreign-notes option, 2 a tab
    int hoverIndex = -1;

    StyledButton helpButton;
    HelpCardOverlay helpCard;
    PillToggle enableToggle;
    PillToggle transposeToggle;
    ScaleList scaleList;
    juce::Viewport scaleViewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyShiftPanel)
};
