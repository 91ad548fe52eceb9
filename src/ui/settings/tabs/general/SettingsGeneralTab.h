#pragma once

// The first page of the settings: the interface language, three browser
// behaviours, the manual and the About box, an overview of the plug-ins when
// a previous-generation plug-in is installed, and remote control by AI tools
// (the switch, its live status and one chip per AI client that shows the
// setup prompt). A language choice is stored at once but only takes effect
// when the window is built again; the remote switch acts on the running
// processor. Message thread only.

#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/settings/mcp/McpPromptChip.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CorvaneMasterProcessor;
struct GeneralChipFlow;

class SettingsGeneralTab : public SettingsTabBase
{
public:
    /** What the tab asks of the rest of the program; empty members take the
        real one, or do nothing where no real one exists yet. */
    struct Seams
    {
        /** Shows the first-run pager as an overview of the plug-ins (after the settings have closed); empty: Show does nothing. */
        std::function<void()> showPluginOverview;
        /** Shows the About box over the window; nothing until it is built. */
        std::function<void()> showAbout;
        /** Opens the manual; default openManualPdf. */
        std::function<void()> openManual;
        /** Whether a previous-generation plug-in is installed; default isLegacyConnectorInstalled. */
        std::function<bool()> legacyConnectorInstalled;
        /** The CorvaneMCP program; default getMcpProgramFile of the data root. */
        std::function<juce::File()> mcpProgramFile;
        /** The folder of "settings.json"; empty: the data root. */
        juce::File settingsFolder;
    };

    SettingsGeneralTab (CorvaneMasterProcessor& processor, std::function<void()> onClose, Seams seams = {});
    ~SettingsGeneralTab() override;

    void refreshFromSettings() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The codes of the language chips, in chip order (no "auto"). */
    static const juce::StringArray& languageCodes();

    StyledButton& getLanguageChip (int index) { return *languageChips.at ((size_t) index); }
    PillToggle& getSearchToggle() noexcept { return searchToggle; }
    PillToggle& getTooltipsToggle() noexcept { return tooltipsToggle; }
    PillToggle& getToolTabToggle() noexcept { return toolTabToggle; }
    PillToggle& getRemoteToggle() noexcept { return remoteToggle; }
    StyledButton& getManualButton() noexcept { return manualButton; }
    StyledButton& getAboutButton() noexcept { return aboutButton; }
    StyledButton* getPluginOverviewButton() noexcept { return pluginOverviewButton.get(); }
    juce::Label& getRemoteStatus() noexcept { return remoteStatus; }
    juce::Label& getLanguageHint() noexcept { return languageHint; }
    McpPromptChip& getAiClientChip (int index) { return *aiClientChips.at ((size_t) index); }
    SettingRow& getAboutRow() noexcept { return aboutRow; }
    SettingRow& getAiClientRow() noexcept { return aiClientRow; }
    juce::Rectangle<int> getRemoteCaptionBounds() const noexcept { return remoteCaptionBounds; }
    juce::Rectangle<int> getBottomRuleBounds() const noexcept { return bottomRuleBounds; }

private:
    void setLanguage (const juce::String& code);
    void syncLanguageChips();
    void setRemoteControlEnabled (bool enabled);
    void updateRemoteControlStatus();
    void showPluginOverview();
    void openClientPrompt (const McpPromptChip& chip);
    juce::File mcpProgramFile() const;
    /** The language and AI-client chip blocks flowed into lines of lineWidth. */
    std::pair<GeneralChipFlow, GeneralChipFlow> chipBlocks (int lineWidth) const;

    CorvaneMasterProcessor& processor;
    std::function<void()> onClose;
    Seams seams;

    std::vector<std::unique_ptr<StyledButton>> languageChips;
    SettingRow languageRow;
    juce::Label languageHint;
    SettingRow searchRow;
    PillToggle searchToggle { {}, 0 };
    SettingRow tooltipsRow;
    PillToggle tooltipsToggle { {}, 0 };
    SettingRow toolTabRow;
    PillToggle toolTabToggle { {}, 0 };
    SettingRow manualRow;
    StyledButton manualButton { {}, 1 };
    SettingRow aboutRow;
    StyledButton aboutButton { {}, 1 };
    std::unique_ptr<SettingRow> pluginOverviewRow;
    std::unique_ptr<StyledButton> pluginOverviewButton;
    SettingRow remoteRow;
    PillToggle remoteToggle { {}, 0 };
    juce::Label remoteStatus;
    SettingRow aiClientRow;
    std::vector<std::unique_ptr<McpPromptChip>> aiClientChips;

    juce::Rectangle<int> remoteCaptionBounds, bottomRuleBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsGeneralTab)
};
