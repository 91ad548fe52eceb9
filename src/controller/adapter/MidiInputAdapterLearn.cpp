// MIDI learn: arming a target, taking the next trigger for it, asking before
// a learnt trigger replaces other mappings, and the listeners the views
// follow learn through. Message thread throughout; the only step on the MIDI
// thread is the exchange of learnArmed in trigger, with the armed target and
// generation read under the same lock.

#include "controller/adapter/MidiInputAdapter.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"

#include <algorithm>

namespace corvane::controller
{
namespace
{
void recordLearnEvent (const juce::String& name, const juce::String& detail, const Mapping& target)
{
    const auto type = MidiInputAdapter::actionName (target.action);
    CorvaneActivity::record (CorvaneActivity::Category::Controller, name, detail, { "type", "row", "col" },
                             { type, juce::String (target.row), juce::String (target.col) });
}
} // namespace

void MidiInputAdapter::startLearn (int32_t action, int32_t row, int32_t col)
{
    const Mapping target { action, row, col };
    {
        // Armed together with its target and generation, so the trigger that
        // takes the arming reads all three as one.
        const juce::SpinLock::ScopedLockType held (lock);
        learnTarget = target;
        learnTargetGeneration = ++learnGeneration;
        learnArmed.store (true);
    }

    const auto name = actionName (action);
    CorvaneLog::log ("[MidiAdapter] Learning: " + name + " [" + juce::String (row) + "," + juce::String (col) + "]");
    recordLearnEvent ("learn.start", "Started MIDI learn for " + name, target);
}

void MidiInputAdapter::cancelLearn()
{
    ++learnGeneration;
    learnArmed.store (false);
    notifyLearnStateChanged();
}

MidiInputAdapter::LearnState MidiInputAdapter::getLearnState() const
{
    LearnState state;
    state.learnMode = learnMode.load();
    state.armed = learnArmed.load();
    const juce::SpinLock::ScopedLockType held (lock);
    state.action = learnTarget.action;
    state.row = learnTarget.row;
    state.col = learnTarget.col;
    return state;
}

void MidiInputAdapter::setLearnMode (bool on)
{
    if (! on)
    {
        ++learnGeneration;
        if (learnArmed.exchange (false))
            notifyLearnStateChanged();
    }
    learnMode.store (on);
    notifyLearnModeChanged();
}

void MidiInputAdapter::removeMappingsFor (int32_t action, int32_t row, int32_t col)
{
    const Mapping target { action, row, col };
    const juce::SpinLock::ScopedLockType held (lock);
    for (auto it = mappings.begin(); it != mappings.end();)
        it = it->second == target ? mappings.erase (it) : std::next (it);
}

//==============================================================================
void MidiInputAdapter::addListener (const void* owner, std::function<void()> onLearnStateChanged,
                                    std::function<void()> onLearnModeChanged)
{
    for (auto& listener : listeners)
        if (listener.owner == owner)
        {
            listener.onLearnStateChanged = std::move (onLearnStateChanged);
            listener.onLearnModeChanged = std::move (onLearnModeChanged);
            return;
        }
    listeners.push_back ({ owner, std::move (onLearnStateChanged), std::move (onLearnModeChanged) });
}

void MidiInputAdapter::removeListener (const void* owner)
{
    listeners.erase (std::remove_if (listeners.begin(), listeners.end(),
                                     [owner] (const Listener& l) { return l.owner == owner; }),
                     listeners.end());
}

// Over a copy: a callback may add or remove listeners, or end the adapter.
void MidiInputAdapter::notifyLearnStateChanged()
{
    const auto flag = destroyedFlag;
    const auto copy = listeners;
    for (const auto& listener : copy)
        if (listener.onLearnStateChanged && ! flag->load())
            listener.onLearnStateChanged();
}

void MidiInputAdapter::notifyLearnModeChanged()
{
    const auto flag = destroyedFlag;
    const auto copy = listeners;
    for (const auto& listener : copy)
        if (listener.onLearnModeChanged && ! flag->load())
            listener.onLearnModeChanged();
}

//==============================================================================
MappingKey MidiInputAdapter::resolveStoredKey (const MappingKey& key) const
{
    if (mappings.count (key) > 0)
        return key;
    auto anyChannel = key;
    anyChannel.channel = 0;
    return anyChannel;
}

// The stored keys a learnt trigger would take over from another target: the
// trigger itself (or its any-channel entry), and the same control under its
// other kind (a knob's direction against its button), in the order found.
std::vector<MappingKey> MidiInputAdapter::collectLearnConflicts (const MappingKey& key, const Mapping& target) const
{
    std::vector<MappingKey> found;
    const auto addIfOther = [&] (const MappingKey& candidate) {
        if (const auto* m = findMapping (candidate); m != nullptr && *m != target)
            found.push_back (resolveStoredKey (candidate));
    };

    if (const auto* m = findMapping (key); m != nullptr)
    {
        if (*m != target)
            found.push_back (resolveStoredKey (key));
        else if (key.channel != 0)
        {
            auto anyChannel = key;
            anyChannel.channel = 0;
            const auto it = mappings.find (anyChannel);
            if (it != mappings.end() && it->second != target)
                found.push_back (anyChannel);
        }
    }

    if (key.kind == MappingKey::CcDirection)
        addIfOther ({ MappingKey::CcButton, key.noteOrCc, key.channel, MappingKey::None });
    else if (key.kind == MappingKey::CcButton)
    {
        addIfOther ({ MappingKey::CcDirection, key.noteOrCc, key.channel, MappingKey::Up });
        addIfOther ({ MappingKey::CcDirection, key.noteOrCc, key.channel, MappingKey::Down });
    }
    return found;
}

void MidiInputAdapter::captureLearnedTrigger (const MappingKey& key, const Mapping& target, int64_t generation)
{
    if (destroyedFlag->load() || learnGeneration.load() != generation)
        return;

    std::vector<MappingKey> conflicts;
    MappingKey conflictKey;
    Mapping conflictMapping;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        conflicts = collectLearnConflicts (key, target);
        if (! conflicts.empty())
        {
            // The question names the first one found.
            conflictKey = conflicts.front();
            conflictMapping = mappings.at (conflictKey);
        }
    }
    std::sort (conflicts.begin(), conflicts.end());
    conflicts.erase (std::unique (conflicts.begin(), conflicts.end()), conflicts.end());

    // Without a question (no editor) conflicts are replaced silently.
    const auto ask = onLearnConflict;
    if (conflicts.empty() || ! ask)
    {
        finishLearn (key, target, generation, conflicts);
        return;
    }

    const auto flag = destroyedFlag;
    ask (key, target, conflictKey, conflictMapping,
         [this, flag, key, target, generation, conflicts] (bool accepted) {
             if (flag->load())
                 return;
             if (accepted)
                 finishLearn (key, target, generation, conflicts);
             else if (learnGeneration.load() == generation)
                 notifyLearnStateChanged();
         });
}

void MidiInputAdapter::finishLearn (const MappingKey& key, const Mapping& target, int64_t generation,
                                    const std::vector<MappingKey>& conflicts)
{
    if (destroyedFlag->load() || learnGeneration.load() != generation)
        return;

    // A target keeps one trigger.
    removeMappingsFor (target.action, target.row, target.col);
    {
        const juce::SpinLock::ScopedLockType held (lock);
        for (const auto& conflict : conflicts)
            mappings.erase (conflict);
        mappings[key] = target;
    }

    config.mappingsDirty = true;
    saveMappings();
    // A user preset follows its table; a built-in one now differs from it.
    if (isUserPresetId (config.preset))
        copyToUserPreset (userPresetNameOf (config.preset));

    recordLearnEvent ("learn.finish", "Mapped MIDI trigger to " + actionName (target.action), target);
    notifyLearnStateChanged();
}
} // namespace corvane::controller
