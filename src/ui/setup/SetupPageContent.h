#pragma once

// The body of one setup page: a title, a text and, on the consent page, the
// privacy link; the plug-in overview also draws its two setups (which one
// the detected DAW wants is highlighted, and a click picks the other to see
// the plug-ins it needs), the table of the four plug-ins a DAW may list and
// a footnote. Nothing of the overview's selection is saved. The answers are
// the pager's buttons; the page has none of its own. Message thread only.

#include "ui/setup/SetupPagerOverlay.h"

class SetupPagerOverlay::PageContent final : public juce::Component
{
public:
    PageContent (PageKind kind, HostInfo host);
    ~PageContent() override;

    PageKind getKind() const noexcept { return kind; }
    const HostInfo& getHost() const noexcept { return host; }

    /** The overview column shown as the chosen setup (-1 none, 0 "Radude
        alone", 1 "Radude + Receiver") and the one under the pointer. */
    int getSelectedColumn() const noexcept { return selectedColumn; }
    int getHoverColumn() const noexcept { return hoverColumn; }

    /** The overview's three areas, set by resized (empty on other pages). */
    juce::Rectangle<int> getDiagramBounds() const noexcept { return diagramArea; }
    juce::Rectangle<int> getTableBounds() const noexcept { return tableArea; }
    juce::Rectangle<int> getFooterBounds() const noexcept { return footerArea; }

    juce::Label& getTitleLabel() noexcept { return title; }
    juce::Label& getBodyLabel() noexcept { return body; }
    juce::HyperlinkButton& getPrivacyLink() noexcept { return privacyLink; }

    void setLinkOpener (LinkOpener opener) { linkOpener = std::move (opener); }

    /** The maker's privacy notice, which the consent page's link opens. */
    static juce::String privacyPolicyUrl();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    const PageKind kind;
    const HostInfo host;
    int selectedColumn = -1;
    int hoverColumn = -1;
    juce::Label title;
    juce::Label body;
    juce::HyperlinkButton privacyLink;
    LinkOpener linkOpener;
    juce::Rectangle<int> diagramArea, tableArea, footerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageContent)
};
