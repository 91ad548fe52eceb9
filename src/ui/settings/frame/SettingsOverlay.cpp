/*
 * Builds the card and its tabs, restores the stored tab and routes each way of closing through
 * closeOverlayIfModal. A click in the sidebar goes to selectTab and is then written to the
 * settings, while the restore calls selectTab alone. Layout runs from the overlay to the card to
 * the active tab, and it is repeated when either the size or the tab changes. Settings objects are
 * made from the folder at each use, so none is held while the overlay is open.
 */
#include "ui/settings/frame/SettingsOverlay.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/keys/SettingsKeys.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
constexpr int settingsCardMaxWidth = 1020;
constexpr int settingsCardMaxHeight = 760;
constexpr int settingsFooterHeight = 60;
constexpr int settingsSidebarWidth = 220;
constexpr int settingsTooltipDelayMs = 700;

// Functions rather than constants, so the words are looked up when the buttons are built and not
// at program start, before a translation may be in place.
juce::String settingsResetButtonText() { return juce::translate ("Reset to Defaults"); }
juce::String settingsCloseButtonText() { return juce::translate ("Close"); }
} // namespace

void closeOverlayIfModal (juce::Component* component)
{
    // While another modal component, such as a confirmation, is on top, this does nothing and the
    // overlay stays open.
    if (component != nullptr && juce::Component::getCurrentlyModalComponent() == component)
        component->exitModalState (0);
}

//==============================================================================
SettingsOverlay::SettingsOverlay (const SettingsTabFactories& factories, const juce::File& settingsFolder)
{
    setWantsKeyboardFocus (true);

    // The callback is copied into the card and into the context given to the tab factories, so a
    // copy could be called after the overlay is gone. The pointer is null by then, and
    // closeOverlayIfModal ignores null.
    juce::Component::SafePointer<SettingsOverlay> self (this);
    body = std::make_unique<Body> (factories, settingsFolder, [self] { closeOverlayIfModal (self.getComponent()); });
    addAndMakeVisible (*body);

    // Read once: switching tooltips in the General tab takes effect at the
    // next opening, not while this overlay is open.
    if (BrowseSettings::getTooltipsEnabled (CorvaneSettings (settingsFolder)))
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, settingsTooltipDelayMs);
}

SettingsOverlay::~SettingsOverlay()
{
    tooltipWindow.reset();
    body.reset();
}

bool SettingsOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        closeOverlayIfModal (this);
        return true;
    }
    return false;
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x94));
}

void SettingsOverlay::resized()
{
    // Leaves at least 12 pixels around the card until the maximum size applies. A 1280 x 800
    // window gives a card of 1020 x 760 at (130, 20); one of 800 x 600 gives 776 x 576 at (12,
    // 12).
    const int w = std::min (std::max (0, getWidth() - 24), settingsCardMaxWidth);
    const int h = std::min (std::max (0, getHeight() - 24), settingsCardMaxHeight);
    body->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

//==============================================================================
SettingsOverlay::Body::Body (const SettingsTabFactories& factories, const juce::File& folder, std::function<void()> close)
    : settingsFolder (folder)
{
    // Must be set before the tab context is built below, since the context takes a copy of it.
    onClose = std::move (close);

    sidebar = std::make_unique<Sidebar>();
    sidebar->onTabSelected = [this] (int index)
    {
        selectTab (index);
        // Stored here and not in selectTab, so that only a pick in the sidebar writes the setting.
        SettingsKeys::setSettingsActiveTab (CorvaneSettings (settingsFolder), index);
    };
    addAndMakeVisible (*sidebar);

    viewport = std::make_unique<juce::Viewport> ("SettingsContent");
    // Vertical bar only, and no scrolling in a direction whose bar is hidden. layoutActiveTab
    // therefore fits the tab to the visible width.
    viewport->setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (*viewport);

    const SettingsTabContext context { onClose };
    // Both an empty factory and one that returns null leave a null entry. The indices don't shift,
    // so the stored tab number and the sidebar items keep their meaning.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (factories[i])
            tabs[i] = factories[i] (context);

    resetButton = std::make_unique<StyledButton> (settingsResetButtonText(), StyledButton::secondary);
    resetButton->onClick = [this] { confirmResetActiveTab(); };
    addAndMakeVisible (*resetButton);

    closeButton = std::make_unique<StyledButton> (settingsCloseButtonText(), StyledButton::secondary);
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);

    for (auto& tab : tabs)
        if (tab != nullptr)
            tab->refreshFromSettings();

    // If the stored index has no tab, selectTab returns early: activeTab stays -1 and the viewport
    // stays empty until the user picks a tab. The card has no size yet, so the real layout comes
    // with the first resized.
    selectTab (SettingsKeys::getSettingsActiveTab (CorvaneSettings (settingsFolder)));
}

SettingsOverlay::Body::~Body()
{
    // The viewport shows a tab it does not own; let go of it before the tabs go.
    viewport->setViewedComponent (nullptr, false);
    onClose = nullptr;
    closeButton.reset();
    resetButton.reset();
    for (auto& tab : tabs)
        tab.reset();
    viewport.reset();
    sidebar.reset();
}

SettingsTabBase* SettingsOverlay::Body::getTab (int index) const
{
    return index >= 0 && index < settingsTabCount ? tabs[(size_t) index].get() : nullptr;
}

void SettingsOverlay::Body::selectTab (int index)
{
    auto* tab = getTab (index);
    if (tab == nullptr)
        return;

    activeTab = index;
    // The false keeps ownership with the tabs array; otherwise the viewport would delete the tab
    // when the next one is shown.
    viewport->setViewedComponent (tab, false);
    for (int i = 0; i < sidebar->getNumItems(); ++i)
        sidebar->getItem (i)->setSelected (i == index);
    layoutActiveTab();
}

void SettingsOverlay::Body::layoutActiveTab()
{
    auto* tab = getTab (activeTab);
    if (tab == nullptr)
        return;

    // In a full-size card the viewport is 800 x 700. A tab needing 900 with a bar 8 thick becomes
    // 792 x 900 and scrolls; one needing 500 is stretched to 800 x 700.
    const int vw = std::max (0, viewport->getWidth());
    const int vh = std::max (0, viewport->getHeight());
    const int contentHeight = tab->getContentHeight();
    if (contentHeight > vh)
        tab->setSize (std::max (0, vw - viewport->getScrollBarThickness()), contentHeight);
    else
        tab->setSize (vw, vh);
}

void SettingsOverlay::Body::confirmResetActiveTab()
{
    auto* tab = getTab (activeTab);
    if (tab == nullptr)
        return;

    // An empty description is how a tab says that it has nothing to reset.
    const auto description = tab->getResetDescription();
    if (description.isEmpty())
    {
        showMessageDialog (this, juce::translate ("Reset to Defaults"),
                           juce::translate ("This tab has no settings to reset."));
        return;
    }

    // The translated name goes in through a placeholder, so a translation can put it anywhere in
    // the sentence.
    const auto tabName = translateSettingsTabName (settingsTabTable[(size_t) activeTab].name);
    // The answer comes through a callback, and the tab may have been deleted by then. Holding the
    // tab itself, not activeTab, also means the reset goes to the tab the question named.
    juce::Component::SafePointer<SettingsTabBase> weakTab (tab);
    showConfirmDialog (this, juce::translate ("Reset {tab} Settings").replace ("{tab}", tabName),
                       description + juce::translate ("\n\nReset to defaults?"), juce::translate ("Reset"),
                       juce::translate ("Cancel"), [weakTab] (bool confirmed)
                       {
                           if (confirmed && weakTab != nullptr)
                               weakTab->resetToDefaults();
                       });
}

void SettingsOverlay::Body::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A card lower than 60 is all footer, which leaves the sidebar and viewport a height of zero,
    // not a negative one.
    const int footer = std::min (h, settingsFooterHeight);
    const int contentHeight = h - footer;

    const int buttonY = contentHeight + 14;
    const int buttonHeight = std::max (0, footer - 28);
    // Buttons are placed from the right, each taking at most what is left, so on a narrow card
    // Reset shrinks before Close. With widths of 64 and 130 in a 1020 card, Close starts at x =
    // 932 and Reset at 794.
    int space = std::max (0, w - 48);
    const int closeWidth = std::min (measureSettingsButtonWidth (closeButton->getButtonText()), space);
    closeButton->setBounds (24 + space - closeWidth, buttonY, closeWidth, buttonHeight);
    space -= closeWidth;
    space -= std::min (space, 8);
    const int resetWidth = std::min (measureSettingsButtonWidth (resetButton->getButtonText()), space);
    resetButton->setBounds (24 + space - resetWidth, buttonY, resetWidth, buttonHeight);

    const int sidebarWidth = std::min (w, settingsSidebarWidth);
    sidebar->setBounds (0, 0, sidebarWidth, contentHeight);
    viewport->setBounds (sidebarWidth, 0, w - sidebarWidth, contentHeight);

    // A new viewport size can change whether the tab needs the scroll bar, so its size is worked
    // out again.
    layoutActiveTab();
}

void SettingsOverlay::Body::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (juce::Colour (0xff2a2a2a));
    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillRect (0, h - settingsFooterHeight, w, settingsFooterHeight);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (0, h - settingsFooterHeight, w, 1);

    // The note gets what the buttons leave, less 24: the gap of 8 between them and 16 before
    // Reset. With widths of 64 and 130 in a 1020 card it is 754 wide and ends at x = 778.
    const int buttonsWidth = measureSettingsButtonWidth (closeButton->getButtonText())
                             + measureSettingsButtonWidth (resetButton->getButtonText());
    g.setColour (juce::Colour (0xff666666));
    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.drawText (juce::translate ("Settings are saved to settings.json in the Corvane data folder."),
                juce::Rectangle<int> (24, h - settingsFooterHeight, std::max (0, std::max (0, w - 48) - buttonsWidth - 24),
                                      settingsFooterHeight),
                juce::Justification::centredLeft, true);
}
