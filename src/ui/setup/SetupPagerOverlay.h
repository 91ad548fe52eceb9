#pragma once

// The setup pager: a modal card over the whole window that asks one question
// per page (the plug-in overview, the import offer, the usage consent),
// with up to three buttons and, for two or more pages, a step header with
// one dot per page.
//
// Two forms. The page-list form shows the current page of the start-up
// pages' StartupPromptState (owned and walked by StartupPromptPages; the
// pager only reads it). The one-page form shows one page alone; the window
// uses it for the plug-in overview the General settings open again.
//
// The pager never decides what an answer means: every button and the Return
// key report an Action through onAction, and the owner changes the state
// and calls showCurrentPage, or ends the modal state. Escape means nothing
// here. The owner gives the pager the window's whole bounds.
//
// Buttons: left (subtle) reads "Skip this" on the overview of the page list
// and "Back" elsewhere, shown only while an earlier page is still open;
// middle (secondary) "Later" or "Not now"; primary "Continue", "Import",
// "Allow" or, alone with the overview, "Close". Message thread only.

#include "ui/services/StartupPromptState.h"
#include "ui/setup/SetupHostInfo.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class SetupPagerOverlay final : public juce::Component
{
public:
    enum class Action
    {
        back = 0,
        skip = 1,
        confirm = 2
    };

    using PageKind = StartupPromptState::PageKind;

    /** The body of one page; SetupPageContent.h. */
    class PageContent;

    /** Opens a web address (the consent page's privacy link). */
    using LinkOpener = std::function<void (const juce::String& url)>;

    /** Page-list form over the start-up pages' state, which must outlive the pager. */
    SetupPagerOverlay (const StartupPromptState* state, HostInfo host = {});
    /** One-page form. */
    explicit SetupPagerOverlay (PageKind page, HostInfo host = {});
    ~SetupPagerOverlay() override;

    /** Every button and Return report here; nothing is reported while empty. */
    std::function<void (Action)> onAction;

    /** Rebuilds the page and the buttons for the current page; does nothing
        when there is no current page (the previous page stays). */
    void showCurrentPage();

    /** Page-list form with two or more pages. */
    bool hasSteps() const noexcept;

    /** The page on screen's kind: the state's current page, or the one page. */
    std::optional<PageKind> currentPageKind() const;

    /** Centred in the overlay, at most 600 wide on the overview and 400
        elsewhere, as high as the header (114 with steps, 82 without) and the
        page (380 overview, 140 import offer, 168 consent), 10 px clear of
        each edge at most. */
    juce::Rectangle<int> getCardBounds() const;

    /** The privacy link's way out; the desktop's browser unless changed. */
    void setLinkOpener (LinkOpener opener);

    PageContent* getContent() const noexcept { return content.get(); }
    StyledButton& getLeftButton() noexcept { return leftButton; }
    StyledButton& getMiddleButton() noexcept { return middleButton; }
    StyledButton& getPrimaryButton() noexcept { return primaryButton; }

    /** "Step 2 of 3"; empty without steps. */
    juce::String getStepText() const;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    SetupPagerOverlay (const StartupPromptState* state, std::optional<PageKind> page, HostInfo host);

    void report (Action action);
    bool isPageList() const noexcept { return pageState != nullptr; }
    bool hasOpenPageBefore (int index) const;
    juce::Rectangle<int> getInnerBounds() const;
    int getPageHeight() const;

    const StartupPromptState* pageState = nullptr;
    std::optional<PageKind> singlePage;
    HostInfo host;
    LinkOpener linkOpener;
    std::unique_ptr<PageContent> content;
    StyledButton leftButton;
    StyledButton middleButton;
    StyledButton primaryButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupPagerOverlay)
};
