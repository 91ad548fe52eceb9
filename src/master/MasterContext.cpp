/*
 * Decides between an inline call and a queued one by asking JUCE's message manager, without
 * creating it.
 */
#include "master/MasterContext.h"

bool MasterContext::isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

void MasterContext::callOnMessageThread (std::function<void()> fn) const
{
    if (isMessageThread())
    {
        fn();
        return;
    }
    // Captures the shared flag rather than this, so a queued call can outlive the context.
    juce::MessageManager::callAsync ([flag = shutdownFlag, fn = std::move (fn)]
    {
        if (! flag->load())
            fn();
    });
}
