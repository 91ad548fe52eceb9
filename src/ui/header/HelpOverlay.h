#pragma once

// The window's tour: a dimmed layer over the whole browser that outlines its
// four areas (top bar, library panel, browse area, tools area) with numbered
// call-outs, labels the folder and collection sections of the library panel
// and shows a "MIDI Routing" card with an "Open DAW setup" button. The
// routing drawing is shown only in the wide card, when the window has room
// for it; the compact card points to the DAW setup for it instead.
//
// The overlay keeps no layout of its own: the window hands it the rectangles
// of its areas (in the window's coordinates) with setAnchors, and again at
// every layout, so the outlines sit on the live components. An empty
// rectangle (before the first layout) draws no call-out.
//
// Closing belongs to the owner: any mouse press on the overlay outside its
// button and a plain Escape call onClose, in which the owner removes the
// overlay (it may delete the overlay from there). The button only calls
// onOpenDawSetup. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class HelpOverlay : public juce::Component
{
public:
    /** Any mouse press on the overlay and Escape; the owner removes the overlay here. */
    std::function<void()> onClose;
    /** The "Open DAW setup" button; the overlay stays open by itself. */
    std::function<void()> onOpenDawSetup;

    HelpOverlay();
    ~HelpOverlay() override;

    /** The four areas in the owner's coordinates and the vertical centre of
        the collections section header (-1 when it is hidden); repaints. */
    void setAnchors (juce::Rectangle<int> topBar, juce::Rectangle<int> library, juce::Rectangle<int> browse,
                     juce::Rectangle<int> tools, int collectionsY);

    juce::Rectangle<int> getTopBarArea() const noexcept { return topBarArea; }
    juce::Rectangle<int> getLibraryArea() const noexcept { return libraryArea; }
    juce::Rectangle<int> getBrowseArea() const noexcept { return browseArea; }
    juce::Rectangle<int> getToolsArea() const noexcept { return toolsArea; }
    int getCollectionsY() const noexcept { return collectionsY; }

    /** The wide card (with the drawing) needs height >= topBarBottom + 547
        and width >= 752. */
    static bool isWideLayout (int width, int height, int topBarBottom);
    /** The routing card in an overlay of that size: 712 x 401 wide, 600 x 134
        compact, centred across, kept below the top bar and 34 px above the
        bottom. */
    static juce::Rectangle<int> routingCardBoundsFor (int width, int height, int topBarBottom);

    bool isWideLayout() const;
    juce::Rectangle<int> getRoutingCardBounds() const;

    StyledButton& getDawSetupButton() noexcept { return dawSetupButton; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    enum class CalloutForm
    {
        oneLine,
        block
    };

    void drawCallout (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& number, const juce::String& title,
                      const juce::String& description, CalloutForm form) const;
    void drawLibrarySections (juce::Graphics& g) const;
    void drawRoutingCard (juce::Graphics& g) const;
    int topBarBottom() const noexcept { return topBarArea.getBottom(); }

    juce::Rectangle<int> topBarArea, libraryArea, browseArea, toolsArea;
    int collectionsY = -1;
    StyledButton dawSetupButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
