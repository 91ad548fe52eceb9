/*
 * Builds one settings page and keeps its controls in step with two sources: the stored settings
 * for language, search, tooltips and tool tab, and the running processor for remote control. A
 * user's change is written to its source first; for language and remote control the display is
 * then read back from there. Refreshing pushes stored values into the controls with callbacks
 * suppressed, so it does not count as a user's change. The chip wrap is computed by one shared
 * path, used both to report the page's height and to place the chips, and layout leaves behind the
 * rectangles that painting needs.
 */
#include "ui/settings/tabs/general/SettingsGeneralTab.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/InstalledFiles.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/remote/MasterRemote.h"
#include "services/LegacyConnectorPaths.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/keys/McpProgramFile.h"
#include "ui/settings/keys/SettingsKeys.h"
#include "ui/settings/mcp/McpPromptOverlay.h"
#include "ui/settings/mcp/McpSetupPrompts.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/overlays/ManualPdf.h"

// Where each chip of a block goes, relative to the block's top left, and the block's height: the chips flow from
// the left and wrap when the next would pass the line's end.
struct GeneralChipFlow
{
    // One rectangle per chip, in the order of the widths given, so index i here belongs to chip i
    // of the block.
    std::vector<juce::Rectangle<int>> bounds;
    // From the top of the first line to the bottom of the last, with no gap after it; 0 for a
    // block without chips.
    int height = 0;
};

namespace
{
// One entry per language chip. The position in the table is also the chip's index, which
// syncLanguageChips relies on when it compares chip i with entry i.
struct GeneralLanguage
{
    // The value written to the settings when the chip is clicked, and compared with the stored one
    // to find the chip to accent.
    const char* code;
    const char* chip;
    // UTF-8 bytes, so it has to go through juce::String::fromUTF8 before it is shown.
    const char* tooltip;
};

// Language names are shown in their own language, never translated.
const GeneralLanguage generalLanguages[] {
    { "en", "EN", "English" },
    { "de", "DE", "Deutsch" },
    { "es", "ES", "Espa\xc3\xb1ol" },
    { "fr", "FR", "Fran\xc3\xa7" "ais" },
    { "it", "IT", "Italiano" },
    { "nl", "NL", "Nederlands" },
    { "pl", "PL", "Polski" },
    { "pt", "PT", "Portugu\xc3\xaas (Brasil)" },
    { "ja", "JA", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
    { "ru", "RU", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
    { "uk", "UK", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0" },
};

// Position of the "Prompt ideas" chip among the AI chips. It gets a translated label, opens the
// ideas overlay instead of a setup prompt, and stays enabled when the MCP program is not there.
constexpr int promptIdeasIndex = 7;

// The width is measured from the text already translated, so a longer translation gets a wider
// button; the height is fixed at 28.
void sizeRowButton (StyledButton& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setSize (measureSettingsButtonWidth (text), 28);
}

void setUpGeneralLabel (juce::Label& label)
{
    label.setFont (juce::Font (13.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff888888));
    label.setJustificationType (juce::Justification::topLeft);
    label.setBorderSize ({});
}

// Works on widths alone, so it can run before any chip has bounds. Example with eleven chips of
// 46, gap 6 and line step 32: the last chip starts at 520 and ends at 566, so a line width of 566
// holds them on one line (height 26), while 565 sends the last one to y 32 (height 58).
GeneralChipFlow flowGeneralChips (const std::vector<int>& widths, int lineWidth, int gap, int lineStep, int chipHeight)
{
    GeneralChipFlow flow;
    int x = 0, line = 0;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        // The chip's right edge is tested without the gap after it, so a chip that ends exactly at
        // the line width still fits. The first chip is exempt: one wider than the line would
        // otherwise leave an empty line above it.
        if (i > 0 && lineWidth < x + widths[i])
        {
            x = 0;
            line += lineStep;
        }
        flow.bounds.push_back ({ x, line, widths[i], chipHeight });
        x += widths[i] + gap;
    }
    flow.height = widths.empty() ? 0 : line + chipHeight;
    return flow;
}

// The x at which both chip blocks start; flow positions are relative to it.
constexpr int generalChipsLeft = 36;

// The width chips may fill for a given tab width. getContentHeight and resized both take it from
// here, since a different width in one of them would wrap differently and make the reported height
// wrong. It is held at 0 for a tab too narrow or not yet sized, which puts each chip on a line of
// its own.
int generalLineWidth (int tabWidth)
{
    return std::max (0, SettingsPageLayout (tabWidth, 0).getContentArea().getWidth() - 8);
}

void recordToggle (const char* name, const char* detail, bool enabled)
{
    CorvaneActivity::record (CorvaneActivity::Category::Settings, name, detail, { "enabled" }, { enabled ? "1" : "0" });
}

// The code goes into the event's name as well as its data: choosing German records
// "settings.language.set.de" with code "de".
void recordLanguage (const juce::String& code)
{
    CorvaneActivity::record (CorvaneActivity::Category::Settings, "settings.language.set." + code, "Changed UI language",
                             { "code" }, { code });
}
} // namespace

const juce::StringArray& SettingsGeneralTab::languageCodes()
{
    // Built from the table on the first call and kept, so the returned reference stays valid for
    // later callers.
    static const juce::StringArray codes = []
    {
        juce::StringArray made;
        for (const auto& language : generalLanguages)
            made.add (language.code);
        return made;
    }();
    return codes;
}

SettingsGeneralTab::SettingsGeneralTab (CorvaneMasterProcessor& processorToUse, std::function<void()> onCloseToUse,
                                        Seams seamsToUse)
    : processor (processorToUse), onClose (std::move (onCloseToUse)), seams (std::move (seamsToUse))
{
    // These two seams get a default here and are called later without a test. The others may stay
    // empty, and are tested where they are used, because calling an empty std::function throws.
    if (! seams.openManual)
        seams.openManual = [] { openManualPdf(); };
    if (! seams.legacyConnectorInstalled)
        seams.legacyConnectorInstalled = [] { return isLegacyConnectorInstalled(); };

    for (const auto& language : generalLanguages)
    {
        auto chip = std::make_unique<StyledButton> (language.chip, 1);
        chip->setButtonText (language.chip);
        chip->setTooltip (juce::String::fromUTF8 (language.tooltip));
        // The code is captured as a string of its own, so the callback does not depend on the loop
        // variable.
        chip->onClick = [this, code = juce::String (language.code)]
        {
            if (! suppressCallbacks)
                setLanguage (code);
        };
        addAndMakeVisible (*chip);
        languageChips.push_back (std::move (chip));
    }

    addSettingRow (languageRow, juce::translate ("Language"), juce::translate ("Restart to apply changes."), nullptr);
    languageHint.setText (juce::translate ("Reopen the plugin window to apply the new language."), juce::dontSendNotification);
    setUpGeneralLabel (languageHint);
    addAndMakeVisible (languageHint);

    addSettingRow (searchRow, juce::translate ("Search while typing"),
                   juce::translate ("Update the list on every keystroke. Off = search on Enter."),
                   &searchToggle);
    addSettingRow (tooltipsRow, juce::translate ("Tooltips"),
                   juce::translate ("Show hover help on controls."), &tooltipsToggle);
    addSettingRow (toolTabRow, juce::translate ("Open matching tool tab"),
                   juce::translate ("Turning on KeyShift, ChordFit, Groove or DrumMap in the Inspector opens its tab on the right."),
                   &toolTabToggle);

    sizeRowButton (manualButton, juce::translate ("Open"));
    manualButton.setTooltip (juce::translate ("Open the Corvane manual"));
    manualButton.setTitle (juce::translate ("Open the Corvane manual"));
    addSettingRow (manualRow, juce::translate ("Manual"),
                   juce::translate ("Opens the Corvane manual (PDF)."), &manualButton);
    sizeRowButton (aboutButton, juce::translate ("Open"));
    addSettingRow (aboutRow, juce::translate ("About Corvane"),
                   juce::translate ("Version, credits, and check for updates."), &aboutButton);

    // Asked once, at construction. Without the older plug-in the row and its button stay null for
    // the life of the tab, which getContentHeight and resized both take into account.
    if (seams.legacyConnectorInstalled())
    {
        pluginOverviewRow = std::make_unique<SettingRow>();
        pluginOverviewButton = std::make_unique<StyledButton> (juce::String(), 1);
        sizeRowButton (*pluginOverviewButton, juce::translate ("Show"));
        addSettingRow (*pluginOverviewRow, juce::translate ("Which plugin is which"),
                       juce::translate ("Overview of the Corvane 1 and 2 plugins."),
                       pluginOverviewButton.get());
        pluginOverviewButton->onClick = [this] { showPluginOverview(); };
    }

    addSettingRow (remoteRow, juce::translate ("Remote control (MCP)"),
                   juce::translate ("Let AI tools control this instance (play, output, state)."),
                   &remoteToggle);
    setUpGeneralLabel (remoteStatus);
    addAndMakeVisible (remoteStatus);

    addSettingRow (aiClientRow, juce::translate ("Connect an AI client"),
                   juce::translate ("Click a chip of your AI client to preview the prompt, then copy it into a new conversation."),
                   nullptr);
    // The AI chips are laid out directly below this row and belong to it, so no line is drawn
    // between them.
    aiClientRow.setShowsSeparator (false);
    for (int i = 0; i < McpSetupPrompts::numChips; ++i)
    {
        const auto label = i == promptIdeasIndex ? juce::translate ("Prompt ideas") : McpSetupPrompts::chipLabel (i);
        auto chip = std::make_unique<McpPromptChip> (label, i);
        // The raw pointer stays good after the move into the vector: the chip itself stays where
        // it is on the heap, and it owns the callback that holds the pointer.
        chip->onClick = [this, raw = chip.get()] { openClientPrompt (*raw); };
        addAndMakeVisible (*chip);
        aiClientChips.push_back (std::move (chip));
    }

    searchToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            SettingsKeys::setSearchLiveTyping (CorvaneSettings (seams.settingsFolder), on);
    };
    tooltipsToggle.onToggle = [this] (bool on)
    {
        if (suppressCallbacks)
            return;
        SettingsKeys::setTooltipsEnabled (CorvaneSettings (seams.settingsFolder), on);
        recordToggle ("settings.tooltips.set", "Toggled tooltips", on);
    };
    toolTabToggle.onToggle = [this] (bool on)
    {
        if (suppressCallbacks)
            return;
        SettingsKeys::setAutoRevealToolTab (CorvaneSettings (seams.settingsFolder), on);
        recordToggle ("settings.autorevealtooltab.set", "Toggled automatic tool tab reveal", on);
    };
    remoteToggle.onToggle = [this] (bool on)
    {
        if (! suppressCallbacks)
            setRemoteControlEnabled (on);
    };
    manualButton.onClick = [this] { seams.openManual(); };
    aboutButton.onClick = [this]
    {
        if (seams.showAbout)
            seams.showAbout();
    };

    // Comes last because it sets the accents, the toggles and the enabled state of the AI chips,
    // all of which must exist by then.
    refreshFromSettings();
}

SettingsGeneralTab::~SettingsGeneralTab() = default;

void SettingsGeneralTab::refreshFromSettings()
{
    // While this is true, the toggle callbacks and the language chips' clicks do nothing, so
    // showing a stored value neither writes it back nor records an activity. The former value
    // returns when the function ends.
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);
    const CorvaneSettings settings (seams.settingsFolder);
    syncLanguageChips();
    searchToggle.setOn (BrowseSettings::getSearchLiveTyping (settings), false);
    tooltipsToggle.setOn (BrowseSettings::getTooltipsEnabled (settings), false);
    toolTabToggle.setOn (BrowseSettings::getAutoRevealToolTab (settings), false);
    updateRemoteControlStatus();
}

juce::String SettingsGeneralTab::getResetDescription() const
{
    return juce::translate ("Resets interface language to System default, search-while-typing off, tooltips on, matching tool tab on, remote control off.");
}

void SettingsGeneralTab::resetToDefaults()
{
    const CorvaneSettings settings (seams.settingsFolder);
    // "auto" is not the code of any chip, so while it is the current language no chip is accented.
    SettingsKeys::setUiLanguage (settings, "auto");
    recordLanguage ("auto");
    SettingsKeys::setSearchLiveTyping (settings, false);
    SettingsKeys::setTooltipsEnabled (settings, true);
    SettingsKeys::setAutoRevealToolTab (settings, true);
    processor.remote().setRemoteControlEnabled (false);
    // Reads everything back, so the controls and the remote status line show the state just
    // written.
    refreshFromSettings();
}

int SettingsGeneralTab::getContentHeight() const
{
    // The overlay asks before it lays the tab out, so the wrap is worked out here for the width the tab has now
    // (or, before it has one, the width of what holds it): 851 holds one line of language chips and none of AI chips.
    const int width = getWidth() > 0 ? getWidth() : (getParentComponent() != nullptr ? getParentWidth() : 0);
    const int lineWidth = generalLineWidth (width);
    const auto blocks = chipBlocks (lineWidth);
    // The 851 already counts 26 for the language block, so only the excess is added: two lines are
    // 58 high and add 32. The AI block is added whole. The 851 also includes the overview row,
    // hence one row height less when that row was not made. A change to the spacing in resized has
    // to be matched here.
    return 851 + (blocks.first.height - 26) + blocks.second.height
           - (pluginOverviewRow != nullptr ? 0 : SettingsPageLayout::rowHeight);
}

// First the language block, then the AI block. Language chips share a width of 46, while AI chips
// vary with their labels. The line steps are chip height plus gap (26 + 6 and 23 + 5), so chips
// stand equally far apart across and down.
std::pair<GeneralChipFlow, GeneralChipFlow> SettingsGeneralTab::chipBlocks (int lineWidth) const
{
    std::vector<int> languageWidths (languageChips.size(), 46), aiWidths;
    for (const auto& chip : aiClientChips)
        aiWidths.push_back (chip->getIdealWidth());
    return { flowGeneralChips (languageWidths, lineWidth, 6, 32, 26), flowGeneralChips (aiWidths, lineWidth, 5, 28, 23) };
}

void SettingsGeneralTab::setLanguage (const juce::String& code)
{
    // Stored before the chips are synced, because syncLanguageChips reads the current language
    // from the settings rather than taking the code.
    SettingsKeys::setUiLanguage (CorvaneSettings (seams.settingsFolder), code);
    syncLanguageChips();
    recordLanguage (code);
    showMessageDialog (this, juce::translate ("Restart required"), juce::translate ("Restart Corvane to apply the new language."));
}

void SettingsGeneralTab::syncLanguageChips()
{
    const auto current = BrowseSettings::getUiLanguage (CorvaneSettings (seams.settingsFolder));
    for (size_t i = 0; i < languageChips.size(); ++i)
        languageChips[i]->setAccent (current == generalLanguages[i].code);
}

// The switch and the status text are refreshed from what the processor then reports, not from the
// requested value.
void SettingsGeneralTab::setRemoteControlEnabled (bool enabled)
{
    processor.remote().setRemoteControlEnabled (enabled);
    recordToggle ("settings.remoteControl.set", "Toggled remote control", enabled);
    updateRemoteControlStatus();
}

void SettingsGeneralTab::updateRemoteControlStatus()
{
    auto& remote = processor.remote();
    remoteToggle.setOn (remote.isRemoteControlEnabled(), false);

    juce::String status;
    // Three states: off, on with a listening port, and on without a listener. In the last one the
    // switch still shows on, and only this text tells the difference.
    if (! remote.isRemoteControlEnabled())
        status = juce::translate ("Off");
    else if (remote.isLoopbackListening())
        status = juce::translate ("Listening on port {port}").replace ("{port}", juce::String (remote.getLoopbackPort()));
    else
        status = juce::translate ("Enabled, listener unavailable");
    remoteStatus.setText (status, juce::dontSendNotification);

    const auto program = mcpProgramFile();
    // Setup prompts contain the program's path, so their chips are enabled only while that file
    // exists. The check is repeated at each refresh and each remote switch, so a program that
    // appears or goes while the page is open shows at the next of these.
    const bool available = program != juce::File() && program.existsAsFile();
    for (auto& chip : aiClientChips)
        chip->setEnabled (available || chip->clientIndex == promptIdeasIndex);
}

juce::File SettingsGeneralTab::mcpProgramFile() const
{
    return seams.mcpProgramFile ? seams.mcpProgramFile() : getMcpProgramFile (getAppDataRoot());
}

void SettingsGeneralTab::showPluginOverview()
{
    // Until something can show the overview, the settings stay open rather than close onto nothing.
    if (! seams.showPluginOverview)
        return;
    // Copies: closing the overlay deletes this tab.
    const auto close = onClose;
    const auto overview = seams.showPluginOverview;
    // From here on only the two local copies may be used, no member. The settings close first, and
    // the overview is shown afterwards.
    if (close)
        close();
    overview();
}

void SettingsGeneralTab::openClientPrompt (const McpPromptChip& chip)
{
    if (chip.clientIndex == promptIdeasIndex)
    {
        McpPromptOverlay::showPromptIdeas (this);
        return;
    }
    const auto bundle = getInstalledShareFolder().getChildFile ("MCPB").getChildFile ("Corvane.mcpb");
    const auto prompt = McpSetupPrompts::buildSetupPrompt (chip.clientIndex, mcpProgramFile().getFullPathName(),
                                                           bundle.getFullPathName());
    // An empty prompt opens no overlay, so the click then has no effect.
    if (prompt.isNotEmpty())
        McpPromptOverlay::showSetupPrompt (this, chip.label, prompt);
}

void SettingsGeneralTab::paint (juce::Graphics& g)
{
    std::vector<SettingsSectionCaption> later;
    // The caption's bounds are set by resized; until then they are empty and the caption is left
    // out.
    if (! remoteCaptionBounds.isEmpty())
        later.push_back ({ juce::translate ("Remote Control"), remoteCaptionBounds });
    paintSettingsPage (g, juce::translate ("General"), juce::translate ("Interface language and shared settings."),
                       juce::translate ("Settings"), later);
    if (bottomRuleBounds.getWidth() >= 1 && bottomRuleBounds.getHeight() >= 1)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (bottomRuleBounds);
    }
}

void SettingsGeneralTab::resized()
{
    SettingsPageLayout layout (getWidth(), getHeight());
    const auto blocks = chipBlocks (generalLineWidth (getWidth()));
    // Takes the block's origin from the layout's current position, moves each chip there from its
    // relative place, then advances the layout by the block's height so that what follows starts
    // below the last line.
    const auto place = [&layout] (auto& chips, const GeneralChipFlow& flow)
    {
        const juce::Point<int> origin (generalChipsLeft, layout.getNextY());
        for (size_t i = 0; i < chips.size(); ++i)
            chips[i]->setBounds (flow.bounds[i] + origin);
        layout.skip (flow.height);
    };

    // The layout hands out space from top to bottom, so the order of these calls is the order on
    // the page.
    languageRow.setBounds (layout.takeRow());
    layout.skip (6);
    place (languageChips, blocks.first);
    layout.skip (6);
    languageHint.setBounds (layout.takeHint());
    layout.skip (6);
    for (auto* row : { &searchRow, &tooltipsRow, &toolTabRow, &manualRow, &aboutRow })
        row->setBounds (layout.takeRow());
    if (pluginOverviewRow != nullptr)
        pluginOverviewRow->setBounds (layout.takeRow());

    // Kept for paint, which draws the caption itself, as it does the rule at the bottom; neither
    // is a component.
    remoteCaptionBounds = layout.takeSection();
    remoteRow.setBounds (layout.takeRow());
    remoteStatus.setBounds (layout.takeHint());
    aiClientRow.setBounds (layout.takeRow());
    place (aiClientChips, blocks.second);
    layout.skip (6);
    bottomRuleBounds = layout.takeRow (1);
}
