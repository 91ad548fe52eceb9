#pragma once

// The "Playback" page of the settings: how auditions start, loop and stop,
// how launches are quantised and how the Radude follows a DAW's transport.
// The standalone program shows the file-tempo and focus rows; the plug-in
// shows the DAW-sync section instead (its two rows are built in both and
// only hidden in the standalone program, so a reset still writes them).
//
// Showing the page changes nothing: refreshFromSettings only reads into the
// controls (with suppressCallbacks set), and the processor is told only when
// the user changes a control or resets the tab. The rows the processor runs
// (looping, launch quantisation, file tempo, the two DAW switches) read its
// getters, so they show what plays even when another instance rewrote
// "settings.json"; the other rows read the file. Re-applying the DAW-follow
// switches on opening would stop an audition that waits for the host's
// start, just because the page was looked at.
// Message thread only.

#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/settings/widgets/LaunchQuantizationChips.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CorvaneMasterProcessor;

class SettingsPlaybackTab : public SettingsTabBase
{
public:
    /** standaloneProgram picks the rows of the standalone program (file
        tempo, focus) or of the plug-in (DAW sync). */
    explicit SettingsPlaybackTab (CorvaneMasterProcessor& processor,
                                  bool standaloneProgram = juce::JUCEApplicationBase::isStandaloneApp());
    ~SettingsPlaybackTab() override;

    void refreshFromSettings() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    /** 492 in the standalone program, 540 in the plug-in. */
    int getContentHeight() const override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Row 8 ("DAW controls ...") is usable only while row 7 is on. */
    void updateDawControlsRowEnabled();

    // The controls, for the window's tests.
    PillToggle& getLoopToggle() noexcept { return loopToggle; }
    PillToggle& getAutoPlayToggle() noexcept { return autoPlayToggle; }
    LaunchQuantizationChips& getQuantizationChips() noexcept { return quantizationChips; }
    /** Null in the plug-in. */
    PillToggle* getFileTempoToggle() const noexcept { return fileTempoToggle.get(); }
    PillToggle* getFocusLostToggle() const noexcept { return focusLostToggle.get(); }
    PillToggle& getStopOnDragToggle() noexcept { return stopOnDragToggle; }
    PillToggle& getDawSyncToggle() noexcept { return dawSyncToggle; }
    PillToggle& getDawControlsToggle() noexcept { return dawControlsToggle; }
    SettingRow& getDawSyncRow() noexcept { return dawSyncRow; }
    SettingRow& getDawControlsRow() noexcept { return dawControlsRow; }
    /** The rows in display order, absent rows left out (hidden ones kept). */
    juce::Array<SettingRow*> getRows();

private:
    static int contentHeightFor (bool standalone);

    CorvaneMasterProcessor& processor;
    const bool standalone;

    // Each control is declared after its row, so it goes first.
    SettingRow loopRow;
    PillToggle loopToggle { {}, PillToggle::switchStyle };
    SettingRow autoPlayRow;
    PillToggle autoPlayToggle { {}, PillToggle::switchStyle };
    SettingRow quantizationRow;
    LaunchQuantizationChips quantizationChips;
    std::unique_ptr<SettingRow> fileTempoRow;
    std::unique_ptr<PillToggle> fileTempoToggle;
    std::unique_ptr<SettingRow> focusLostRow;
    std::unique_ptr<PillToggle> focusLostToggle;
    SettingRow stopOnDragRow;
    PillToggle stopOnDragToggle { {}, PillToggle::switchStyle };
    SettingRow dawSyncRow;
    PillToggle dawSyncToggle { {}, PillToggle::switchStyle };
    SettingRow dawControlsRow;
    PillToggle dawControlsToggle { {}, PillToggle::switchStyle };

    juce::Rectangle<int> dawSectionCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPlaybackTab)
};
