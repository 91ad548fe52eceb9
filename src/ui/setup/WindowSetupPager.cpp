#include "ui/setup/WindowSetupPager.h"

WindowSetupPager::WindowSetupPager (juce::Component& parentToCover, std::shared_ptr<std::atomic<bool>> destroyed,
                                    HostDetector detector)
    : parent (parentToCover), ownerDestroyed (std::move (destroyed)), detectHost (std::move (detector))
{
    parent.addComponentListener (this);
}

WindowSetupPager::~WindowSetupPager()
{
    alive->store (false);
    parent.removeComponentListener (this);
    if (watchedWindow != nullptr && watchedWindow != &parent)
        watchedWindow->removeComponentListener (this);
    // A pager still modal leaves the modal stack with its component; its end
    // callbacks hold this object's alive flag and find it cleared.
    overviewPager.reset();
    firstRunPager.reset();
}

HostInfo WindowSetupPager::currentHost() const
{
    return detectHost ? detectHost() : HostInfo {};
}

void WindowSetupPager::prepare (SetupPagerOverlay& pager)
{
    if (linkOpener)
        pager.setLinkOpener (linkOpener);
    parent.addAndMakeVisible (pager);
}

void WindowSetupPager::runModal (SetupPagerOverlay& pager, std::function<void (int result)> onClosed)
{
    pager.setBounds (parent.getLocalBounds());
    pager.toFront (true);
    pager.grabKeyboardFocus();
    pager.enterModalState (true, juce::ModalCallbackFunction::create ([self = alive, onClosed = std::move (onClosed)] (int result)
    {
        if (self->load() && onClosed)
            onClosed (result);
    }), false);
    // The primary button answers Return from the start. A hidden window lets
    // no component take the keyboard, and a window blocked by a modal pager
    // whose focus comes back gives it to nothing unless a part of the window
    // held it before: the window's coming to the front hands it over then.
    pager.getPrimaryButton().grabKeyboardFocus();
    auto* window = parent.getTopLevelComponent();
    if (window != watchedWindow.getComponent())
    {
        if (watchedWindow != nullptr && watchedWindow != &parent)
            watchedWindow->removeComponentListener (this);
        watchedWindow = window;
        window->addComponentListener (this);
    }
}

bool WindowSetupPager::createPager (const StartupPromptState& state, std::function<void (int)> onAction)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (firstRunPager != nullptr)
        return false;
    firstRunPager = std::make_unique<SetupPagerOverlay> (&state, currentHost());
    firstRunPager->onAction = [onAction = std::move (onAction)] (SetupPagerOverlay::Action action)
    {
        if (onAction)
            onAction (static_cast<int> (action));
    };
    prepare (*firstRunPager);
    return true;
}

bool WindowSetupPager::enterPagerModal (std::function<void (int)> onClosed)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (firstRunPager == nullptr)
        return false;
    runModal (*firstRunPager, std::move (onClosed));
    return firstRunPager->isCurrentlyModal (true);
}

void WindowSetupPager::showCurrentPage()
{
    if (firstRunPager != nullptr)
        firstRunPager->showCurrentPage();
}

void WindowSetupPager::endPagerModal (int result)
{
    if (firstRunPager == nullptr)
        return;
    firstRunPager->exitModalState (result);
    firstRunPager->setVisible (false);
}

void WindowSetupPager::deletePager()
{
    firstRunPager.reset();
}

void WindowSetupPager::showPluginOverviewAsync()
{
    juce::MessageManager::callAsync ([this, self = alive, destroyed = ownerDestroyed]
    {
        if (self->load() && ! (destroyed != nullptr && destroyed->load()))
            showPluginOverviewNow();
    });
}

void WindowSetupPager::showPluginOverviewNow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (overviewPager != nullptr)
        return;
    overviewPager = std::make_unique<SetupPagerOverlay> (StartupPromptState::pluginOverview, currentHost());
    auto& pager = *overviewPager;
    // Whatever the answer, the overview closes.
    pager.onAction = [this, self = alive] (SetupPagerOverlay::Action)
    {
        if (self->load() && overviewPager != nullptr && overviewPager->isCurrentlyModal (false))
            overviewPager->exitModalState (0);
    };
    prepare (pager);
    runModal (pager, [this] (int) { closeOverview(); });
}

void WindowSetupPager::closeOverview()
{
    overviewPager.reset();
}

void WindowSetupPager::componentBroughtToFront (juce::Component& window)
{
    // A window merely shown or raised while another program has the focus
    // leaves the keyboard there: taking it would move the X focus.
    auto* peer = window.getPeer();
    if (peer == nullptr || ! peer->isFocused())
        return;
    for (auto* pager : { overviewPager.get(), firstRunPager.get() })
        if (pager != nullptr && pager->isCurrentlyModal (true))
        {
            // The pager itself holds it when the button's grab failed as the
            // pager opened.
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (focused == nullptr || ! pager->isParentOf (focused))
                pager->getPrimaryButton().grabKeyboardFocus();
            return;
        }
}

void WindowSetupPager::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;
    for (auto* pager : { firstRunPager.get(), overviewPager.get() })
        if (pager != nullptr)
            pager->setBounds (parent.getLocalBounds());
}
