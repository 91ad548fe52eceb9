#pragma once

// How work that finishes later reaches the browser editor. Every closure that
// can outlive the editor holds a copy of the editor's destroyed flag and a
// weak reference to it; on arrival the flag is tested first, then the weak
// reference, and a failed test drops the closure silently. The flag is an
// atomic because worker jobs also read their copy to stop early.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <utility>

using EditorDestroyedFlag = std::shared_ptr<std::atomic<bool>>;

inline EditorDestroyedFlag makeEditorDestroyedFlag() { return std::make_shared<std::atomic<bool>> (false); }

/** Posts step(editor) to the message thread; it runs only when the flag is
    still false and the editor still exists. */
template <typename EditorType, typename Step>
void postToEditorIfAlive (EditorType& editor, EditorDestroyedFlag flag, Step step)
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<juce::Component> (&editor), flag = std::move (flag),
         step = std::move (step)]() mutable {
            if (flag == nullptr || flag->load())
                return;
            if (auto* target = dynamic_cast<EditorType*> (safe.getComponent()))
                step (*target);
        });
}

/** A hook handed to a panel, call-out or menu that may outlive the editor:
    calling it runs action(editor, args...) only when the flag is still false
    and the editor still exists, and does nothing otherwise. */
template <typename EditorType, typename Action>
auto guardedEditorHook (EditorType& editor, EditorDestroyedFlag flag, Action action)
{
    return [safe = juce::Component::SafePointer<EditorType> (&editor), flag = std::move (flag),
            action = std::move (action)] (auto&&... args) mutable {
        if (flag == nullptr || flag->load() || safe == nullptr)
            return;
        action (*safe, std::forward<decltype (args)> (args)...);
    };
}

/** A background pass that runs at most once at a time and keeps at most one
    rerun queued behind it. Message thread only. */
class SingleFlightPass
{
public:
    /** True when the caller should start the pass now; false when one is in
        flight (a rerun is then queued). */
    bool request() noexcept
    {
        if (inFlight)
        {
            rerunRequested = true;
            return false;
        }
        inFlight = true;
        rerunRequested = false;
        return true;
    }

    /** The pass-finished message: true when a queued rerun is due. */
    bool finished() noexcept
    {
        inFlight = false;
        return std::exchange (rerunRequested, false);
    }

    bool isInFlight() const noexcept { return inFlight; }
    bool isRerunRequested() const noexcept { return rerunRequested; }

private:
    bool inFlight = false;
    bool rerunRequested = false;
};
