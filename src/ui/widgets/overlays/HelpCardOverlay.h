#pragma once

// The help card of a tool panel: a dimmed layer over the whole panel with a
// centred card (title, introduction, bulleted paragraphs in a scrolling body)
// and a "Manual (PDF)" link below. The panel adds it hidden, fills it from a
// HelpPage with setContent, calls show, and dismisses it when the panel stops
// being visible. Escape (without modifiers) and a click in the dimmed area
// dismiss it; the keyboard focus goes back where it was. Message thread only.
//
// Card: at most 560 px wide, 16 px clear of the panel's edges, as high as its
// content plus 125 px (22 margin, 38 title, 43 footer, 22 margin) or the panel
// less 32 px. A card of 144 px or less has no footer and no link.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

struct HelpPage
{
    juce::String title;
    juce::String intro;
    juce::StringArray paragraphs;
};

class HelpCardOverlay : public juce::Component
{
public:
    /** The scrolled text: introduction, then one bullet per paragraph. */
    class Body : public juce::Component
    {
    public:
        ~Body() override;

        void setText (juce::String introText, juce::StringArray paragraphTexts);
        const juce::String& getIntro() const noexcept { return intro; }
        const juce::StringArray& getParagraphs() const noexcept { return paragraphs; }

        /** The height the text takes at a width. */
        int measureHeight (int width) const;

        /** Lays the text out at a width for painting; returns its height. */
        int layOut (int width);

        void paint (juce::Graphics& g) override;

    private:
        juce::String intro;
        juce::StringArray paragraphs;
        juce::TextLayout introLayout;
        std::vector<juce::TextLayout> paragraphLayouts;
        int introBlockHeight = 0;
    };

    HelpCardOverlay();
    ~HelpCardOverlay() override;

    void setContent (juce::String title, juce::String intro, juce::StringArray paragraphs);
    void show();
    void dismiss();

    /** Called after the card was shown and after it was dismissed: a panel
        that a view scrolls fits itself to the view while the card covers it. */
    std::function<void()> onShownOrDismissed;

    const juce::String& getTitle() const noexcept { return title; }
    juce::Rectangle<int> getCardBounds() const;
    bool hasFooter() const;
    juce::Viewport& getViewport() noexcept { return viewport; }
    Body& getBody() noexcept { return body; }
    juce::HyperlinkButton& getManualLink() noexcept { return manualLink; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    juce::String title;
    Body body;
    juce::Viewport viewport;
    juce::HyperlinkButton manualLink;
    juce::WeakReference<juce::Component> focusToRestore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpCardOverlay)
};
