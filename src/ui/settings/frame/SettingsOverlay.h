#pragma once

// The settings screen: a modal overlay over the whole browser window, a
// dimmed backdrop with a centred card (SettingsOverlay::Body) of at most
// 1020 x 760. The card holds the sidebar of seven tabs in two groups, a
// scrolling viewport ("SettingsContent") showing one tab, and a footer with
// the note on where settings are kept, "Reset to Defaults" and "Close".
//
// Who owns what: the window creates the overlay on demand, adds it over its
// whole area, makes it modal and deletes it when the modal state ends. The
// card owns its tabs, created once per opening by the window's factories
// (the tabs reach the program through what the factories capture) and
// refreshed once; the viewport only shows the active one. The overlay closes
// itself only by ending its modal state (closeOverlayIfModal): its "Close"
// button, Escape, and the close callback the factories hand to their tabs.
//
// The active tab is restored from "settingsActiveTab" at every opening and
// stored when the user picks a tab; the restore writes nothing. "Reset to
// Defaults" asks first and then resets only the tab shown. Message thread.

#include "ui/settings/frame/Sidebar.h"
#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/settings/frame/SettingsTabTable.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** What a tab factory is given besides what it captures itself. */
struct SettingsTabContext
{
    /** Ends the overlay's modal state (the General and Maintenance tabs
        close it before they hand over to another screen or a job). */
    std::function<void()> closeOverlay;
};

/** Makes one tab; may return null, and that tab is then never shown. */
using SettingsTabFactory = std::function<std::unique_ptr<SettingsTabBase> (const SettingsTabContext&)>;
/** The factories in tab order (SettingsTabIndex). */
using SettingsTabFactories = std::array<SettingsTabFactory, settingsTabCount>;

/** Ends the component's modal state with result 0 when it is the current
    top modal component; otherwise does nothing. */
void closeOverlayIfModal (juce::Component* component);

class SettingsOverlay : public juce::Component
{
public:
    class Body;

    /** settingsFolder holds the "settings.json" read and written here (empty:
        the data root, as in the program). Reads "tooltipsEnabled" once: the
        overlay's tooltip window (700 ms) exists only when it was on. */
    explicit SettingsOverlay (const SettingsTabFactories& factories, const juce::File& settingsFolder = {});
    ~SettingsOverlay() override;

    Body& getBody() noexcept { return *body; }
    bool hasTooltipWindow() const noexcept { return tooltipWindow != nullptr; }

    /** Escape without Shift, Ctrl or Alt closes the overlay; other keys are
        left to others. */
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<Body> body;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;   // destroyed before the card

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};

class SettingsOverlay::Body : public juce::Component
{
public:
    /** Builds the sidebar, the viewport, the tabs (in index order, each given
        a copy of onClose), the buttons; refreshes every tab, then selects the
        stored tab. */
    Body (const SettingsTabFactories& factories, const juce::File& settingsFolder, std::function<void()> onClose);
    ~Body() override;

    /** Ignored outside 0..6 and for a tab that was not made. Shows the tab,
        marks its sidebar item and lays it out; does not store the choice. */
    void selectTab (int index);
    int getActiveTab() const noexcept { return activeTab; }

    /** "Reset to Defaults" for the tab shown: a notice when it has nothing to
        reset, else a question; a confirmed reset reaches the tab only while
        it still exists. */
    void confirmResetActiveTab();

    /** Sizes the active tab: its content height when taller than the
        viewport (then narrowed by the scroll bar), else the viewport's size. */
    void layoutActiveTab();

    Sidebar& getSidebar() noexcept { return *sidebar; }
    juce::Viewport& getViewport() noexcept { return *viewport; }
    SettingsTabBase* getTab (int index) const;
    StyledButton& getResetButton() noexcept { return *resetButton; }
    StyledButton& getCloseButton() noexcept { return *closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Destroyed in reverse: the close callback, "Close", "Reset to
    // Defaults", the tabs, the viewport, the sidebar.
    std::unique_ptr<Sidebar> sidebar;
    std::unique_ptr<juce::Viewport> viewport;
    std::array<std::unique_ptr<SettingsTabBase>, settingsTabCount> tabs;
    std::unique_ptr<StyledButton> resetButton;
    std::unique_ptr<StyledButton> closeButton;
    std::function<void()> onClose;

    juce::File settingsFolder;
    int activeTab = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Body)
};
