/*
 * Shows one setup page at a time as a card over a dimmed window and turns button clicks and Return
 * into an Action for the owner. showCurrentPage is the centre: it reads the page kind, replaces
 * the content component, sets up the buttons and then lays everything out. The card's size follows
 * from the page kind and the step header, and resized and paint both start from getInnerBounds, so
 * their cuts for header and button strip have to stay the same. The page-list state is only read
 * here, so the owner must call showCurrentPage after changing it.
 */
#include "ui/setup/SetupPagerOverlay.h"

#include "platform/DesktopOpen.h"
#include "ui/setup/SetupPageContent.h"

namespace
{
constexpr int cardMargin = 10;
constexpr int overviewCardWidth = 600;
constexpr int pageCardWidth = 400;
// The two header heights are sums of the values below: 2 * 14 margin + 32 step header + 54 button
// strip = 114, and 82 without the step header. Change one of those and these must follow, or the
// page no longer gets the height pageHeightOf asks for.
constexpr int headerWithSteps = 114;
constexpr int headerWithoutSteps = 82;
constexpr int innerMarginX = 22;
constexpr int innerMarginY = 14;
constexpr int stepHeaderHeight = 32;
constexpr int buttonStripHeight = 54;
constexpr int buttonTop = 12;
constexpr int buttonHeight = 30;
constexpr int buttonWidth = 106;
constexpr int buttonGap = 8;
constexpr int dotHeight = 8;
constexpr int currentDotWidth = 18;
constexpr int dotWidth = 8;
constexpr int dotGap = 6;

// Also the height used while no page has been built.
constexpr int emptyPageHeight = 140;

int pageHeightOf (SetupPagerOverlay::PageKind kind)
{
    switch (kind)
    {
        case StartupPromptState::pluginOverview: return 380;
        case StartupPromptState::legacyImport: return 140;
        case StartupPromptState::usageConsent: return 168;
    }
    return emptyPageHeight;
}

bool isReturnKey (const juce::KeyPress& key) noexcept
{
    return key.getKeyCode() == juce::KeyPress::returnKey;
}

bool hasReturnModifier (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
}

// Turns the state's plain number into a page kind. A number that names no page gives nullopt,
// which showCurrentPage takes as nothing to show.
std::optional<SetupPagerOverlay::PageKind> asPageKind (int kind)
{
    switch (kind)
    {
        case StartupPromptState::pluginOverview:
        case StartupPromptState::legacyImport:
        case StartupPromptState::usageConsent: return static_cast<SetupPagerOverlay::PageKind> (kind);
        default: return std::nullopt;
    }
}
} // namespace

SetupPagerOverlay::SetupPagerOverlay (const StartupPromptState* state, HostInfo hostInfo)
    : SetupPagerOverlay (state, std::nullopt, std::move (hostInfo))
{
    // Checked in debug builds only, after the delegated constructor has run. With a null state and
    // no single page, currentPageKind is empty and no page is built.
    jassert (state != nullptr);
}

SetupPagerOverlay::SetupPagerOverlay (PageKind page, HostInfo hostInfo)
    : SetupPagerOverlay (nullptr, page, std::move (hostInfo))
{
}

SetupPagerOverlay::SetupPagerOverlay (const StartupPromptState* state, std::optional<PageKind> page, HostInfo hostInfo)
    : pageState (state), singlePage (page), host (std::move (hostInfo)),
      linkOpener ([] (const juce::String& url) { corvane::platform::openWithDesktop (url); }),
      leftButton ({}, StyledButton::subtle), middleButton ({}, StyledButton::secondary),
      primaryButton ({}, StyledButton::primary)
{
    for (auto* button : { &leftButton, &middleButton, &primaryButton })
    {
        addAndMakeVisible (*button);
        // Key listeners are asked before the button's own key handling, and a JUCE button takes
        // Return as a click whatever modifiers are held. The filter therefore swallows Shift, Ctrl
        // or Alt with Return before it can press the button.
        button->addKeyListener (&modifiedReturnFilter);
    }

    leftButton.onClick = [this]
    {
        // The kind is read at click time, so one handler serves every page: the overview has no
        // page to go back to and its left button skips.
        const bool onOverview = currentPageKind() == StartupPromptState::pluginOverview;
        report (isPageList() && ! onOverview ? Action::Back : Action::Skip);
    };
    middleButton.onClick = [this] { report (Action::Skip); };
    primaryButton.onClick = [this] { report (Action::Confirm); };

    setWantsKeyboardFocus (true);
    showCurrentPage();
}

SetupPagerOverlay::~SetupPagerOverlay()
{
    // The button callbacks capture this, and a component does not own its key listeners, so both
    // are detached before the members go.
    for (auto* button : { &leftButton, &middleButton, &primaryButton })
    {
        button->onClick = nullptr;
        button->removeKeyListener (&modifiedReturnFilter);
    }
    onAction = nullptr;
    content.reset();
}

void SetupPagerOverlay::report (Action action)
{
    if (onAction)
        onAction (action);
}

bool SetupPagerOverlay::hasSteps() const noexcept
{
    return pageState != nullptr && pageState->pages.size() >= 2;
}

std::optional<SetupPagerOverlay::PageKind> SetupPagerOverlay::currentPageKind() const
{
    if (pageState != nullptr)
        return asPageKind (pageState->currentKind());
    return singlePage;
}

bool SetupPagerOverlay::hasOpenPageBefore (int index) const
{
    if (pageState == nullptr)
        return false;
    // Only entries that exist in done are read, and an index of 0 or less finds nothing. With done
    // = { true, false }, index 2 gives true because page 1 is open, while index 1 gives false.
    const int end = juce::jmin (index, (int) pageState->done.size());
    for (int i = 0; i < end; ++i)
        if (! pageState->done[(size_t) i])
            return true;
    return false;
}

void SetupPagerOverlay::setLinkOpener (LinkOpener opener)
{
    // Kept as well as passed on, because each page built later gets its own copy in
    // showCurrentPage.
    linkOpener = std::move (opener);
    if (content != nullptr)
        content->setLinkOpener (linkOpener);
}

void SetupPagerOverlay::showCurrentPage()
{
    const auto kind = currentPageKind();
    if (! kind.has_value())
        return;

    // The old page leaves the child list first; it is destroyed by the assignment below, once the
    // new page has been constructed.
    if (content != nullptr)
        removeChildComponent (content.get());
    content = std::make_unique<PageContent> (*kind, host);
    content->setLinkOpener (linkOpener);
    addAndMakeVisible (*content);

    const bool overview = *kind == StartupPromptState::pluginOverview;
    // isPageList is tested first because pageState is null in the one-page form. There both side
    // buttons stay hidden and only the primary one shows.
    leftButton.setVisible (isPageList() && (overview || hasOpenPageBefore (pageState->currentPage)));
    middleButton.setVisible (isPageList() && ! overview);

    switch (*kind)
    {
        case StartupPromptState::pluginOverview:
            leftButton.setButtonText (juce::translate ("Skip this"));
            middleButton.setButtonText ({});
            primaryButton.setButtonText (isPageList() ? juce::translate ("Continue") : juce::translate ("Close"));
            break;
        case StartupPromptState::legacyImport:
            leftButton.setButtonText (juce::translate ("Back"));
            middleButton.setButtonText (juce::translate ("Later"));
            primaryButton.setButtonText (juce::translate ("Import"));
            break;
        case StartupPromptState::usageConsent:
            leftButton.setButtonText (juce::translate ("Back"));
            middleButton.setButtonText (juce::translate ("Not now"));
            primaryButton.setButtonText (juce::translate ("Allow"));
            break;
    }

    // Called directly because the overlay's own size has not changed, so JUCE would not call it,
    // while the card size and the visible buttons may have. It must follow the visibility changes
    // above, which it reads.
    resized();
    repaint();
    // Focus returns to the primary button on each page, so Return confirms even after another
    // button was clicked to get here.
    primaryButton.grabKeyboardFocus();
}

int SetupPagerOverlay::getPageHeight() const
{
    // Taken from the page that was built, not from the state: when the state has no current page,
    // the old page stays and keeps its height.
    return content != nullptr ? pageHeightOf (content->getKind()) : emptyPageHeight;
}

juce::Rectangle<int> SetupPagerOverlay::getCardBounds() const
{
    const bool overview = content != nullptr && content->getKind() == StartupPromptState::pluginOverview;
    // In an 800 x 600 window the overview with steps is 600 wide and 114 + 380 = 494 high, placed
    // at 100, 53. In a window 500 wide it shrinks to 480 and starts at x = 10. The inner jmax
    // keeps the size at zero in a window smaller than its margins.
    const int width = juce::jmin (juce::jmax (getWidth() - 2 * cardMargin, 0), overview ? overviewCardWidth : pageCardWidth);
    const int header = hasSteps() ? headerWithSteps : headerWithoutSteps;
    const int height = juce::jmin (juce::jmax (getHeight() - 2 * cardMargin, 0), header + getPageHeight());
    return { getWidth() / 2 - width / 2, getHeight() / 2 - height / 2, width, height };
}

juce::Rectangle<int> SetupPagerOverlay::getInnerBounds() const
{
    const auto card = getCardBounds();
    return { card.getX() + innerMarginX, card.getY() + innerMarginY, juce::jmax (card.getWidth() - 2 * innerMarginX, 0),
             juce::jmax (card.getHeight() - 2 * innerMarginY, 0) };
}

juce::String SetupPagerOverlay::getStepText() const
{
    if (! hasSteps())
        return {};
    // currentPage counts from 0, so 1 reads as step 2; without a current page the step is 0. The
    // placeholders are filled in after translation, so a language can order them freely.
    const int current = pageState->hasCurrentPage() ? pageState->currentPage + 1 : 0;
    return juce::translate ("Step %CURRENT% of %TOTAL%")
        .replace ("%CURRENT%", juce::String (current))
        .replace ("%TOTAL%", juce::String ((int) pageState->pages.size()));
}

void SetupPagerOverlay::resized()
{
    const auto inner = getInnerBounds();
    auto rest = inner;
    if (hasSteps())
        rest.removeFromTop (juce::jmin (inner.getHeight(), stepHeaderHeight));
    // The strip is cut from a copy, so rest still spans page and buttons; the page's height at the
    // end is rest less the strip. With an inner height of 466 and steps, rest is 434 and the page
    // gets 434 - 54 = 380.
    auto strip = rest;
    strip = strip.removeFromBottom (juce::jmin (rest.getHeight(), buttonStripHeight));
    const int y = strip.getY() + juce::jmin (strip.getHeight(), buttonTop);

    int leftWidth = 0;
    if (leftButton.isVisible())
    {
        leftWidth = juce::jmin (inner.getWidth(), buttonWidth);
        leftButton.setBounds (inner.getX(), y, leftWidth, buttonHeight);
    }
    // Width is handed out left, primary, then middle, so a narrow card squeezes the middle button
    // first. With the usual 400 - 44 = 356, left and primary take 106 each, 144 remain, and the
    // middle one still gets its full 106 after the gap.
    const int primaryWidth = juce::jmin (inner.getWidth() - leftWidth, buttonWidth);
    primaryButton.setBounds (inner.getRight() - primaryWidth, y, primaryWidth, buttonHeight);
    if (middleButton.isVisible())
    {
        const int remaining = inner.getWidth() - leftWidth - primaryWidth;
        const int middleWidth = juce::jmax (juce::jmin (remaining - buttonGap, buttonWidth), 0);
        middleButton.setBounds (primaryButton.getX() - buttonGap - middleWidth, y, middleWidth, buttonHeight);
    }

    if (content != nullptr)
        content->setBounds (inner.getX(), rest.getY(), inner.getWidth(), rest.getHeight() - strip.getHeight());
}

void SetupPagerOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));

    const auto card = getCardBounds();
    if (card.isEmpty())
        return;

    const auto cardF = card.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, cardF.getY(), juce::Colour (0xff1a1a1a), 0.0f,
                                             cardF.getBottom(), false));
    g.fillRoundedRectangle (cardF, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // Pulled in by half a pixel so that the 1 px line, which is drawn centred on its path, stays
    // inside the card.
    g.drawRoundedRectangle (cardF.reduced (0.5f), 12.0f, 1.0f);

    // Nothing of the card's inside spills over a card too small for it.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (card);

    const auto inner = getInnerBounds();
    auto rest = inner;
    if (hasSteps())
    {
        const auto header = rest.removeFromTop (juce::jmin (inner.getHeight(), stepHeaderHeight));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (juce::Font (12.0f));
        g.drawText (getStepText(), inner.getX(), inner.getY(), inner.getWidth(), stepHeaderHeight,
                    juce::Justification::centredLeft, true);

        const int count = (int) pageState->pages.size();
        const int current = pageState->currentPage;
        // The row is measured first because it is aligned to the right edge. Three pages take 18 +
        // 8 + 8 for the dots and 2 * 6 for the gaps, 46 in all.
        int rowWidth = 0;
        for (int i = 0; i < count; ++i)
            rowWidth += (i == current ? currentDotWidth : dotWidth) + (i > 0 ? dotGap : 0);
        float x = (float) (inner.getRight() - rowWidth);
        const float top = (float) (header.getY() + header.getHeight() / 2 - dotHeight / 2);
        for (int i = 0; i < count; ++i)
        {
            const int width = i == current ? currentDotWidth : dotWidth;
            // Orange marks the current page, the lighter grey the pages before it and the darker
            // grey those after it. This goes by position, not by the state's done flags.
            g.setColour (juce::Colour (i == current ? 0xffff8c00 : (i < current ? 0xff6a6a6a : 0xff3a3a3a)));
            g.fillRoundedRectangle (x, top, (float) width, (float) dotHeight, 4.0f);
            x += (float) (width + dotGap);
        }
    }

    if (inner.getWidth() > 0)
    {
        // The same cut as the button strip in resized, so the line sits exactly between page and
        // buttons.
        const int stripTop = rest.getBottom() - juce::jmin (rest.getHeight(), buttonStripHeight);
        g.setColour (juce::Colour (0xff303030));
        g.fillRect (inner.getX(), stripTop, inner.getWidth(), 1);
    }
}

bool SetupPagerOverlay::ModifiedReturnFilter::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning true marks the key as used, which keeps it from the button and from the overlay
    // behind it.
    return isReturnKey (key) && hasReturnModifier (key);
}

bool SetupPagerOverlay::keyPressed (const juce::KeyPress& key)
{
    // Reached when the focused component has not used the key itself; a focused button turns plain
    // Return into its own click. Other keys return false and travel on.
    if (isReturnKey (key) && ! hasReturnModifier (key))
    {
        report (Action::Confirm);
        return true;
    }
    return false;
}
