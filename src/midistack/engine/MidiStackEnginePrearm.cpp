// MidiStackEngine: the scene pre-armed to start with the host's transport,
// and which of the stack and the Browser follows that transport.

#include "midistack/engine/MidiStackEngineInternal.h"

using corvane::stackengine::emptySnapshot;
using corvane::stackengine::isRowIndex;
using corvane::stackengine::ticksPerQuarter;

//==============================================================================
void MidiStackEngine::refreshStackPrearm()
{
    // Decides anew, from the current state, whether the scene waits for the host's start. One
    // combination of conditions publishes an armed clip to each row; any other outcome ends in
    // clearStackPrearm. Methods that change something the decision rests on call this last.
    CommandScope command (*this);
    const bool hostPlaying = host.readHostClock().playing;
    const bool loaded = hasLoadedStackCells();
    const bool auditionPlaying = host.getAuditionStatus().playing;
    const bool anythingPlays = isAnyStackRowAudible() || auditionPlaying;
    const bool standalone = host.isStandalone();
    const bool dawSync = host.isDawSyncEnabled();
    const bool autoFollow = host.isAutoFollowDawTransport();
    const bool havePosition = host.hostSuppliedPosition();
    const int source = getTransportFollowSource();
    const auto prefix = host.getFollowLogPrefix();

    // Arming needs all of these at once. A standalone run, a host that is already playing, an
    // empty stack, or a row or audition that can be heard each rule it out, because the armed
    // scene replaces what is in the row slots.
    if (! standalone && dawSync && autoFollow && source == 1 && havePosition && ! hostPlaying && loaded && ! anythingPlays)
    {
        StackScene scene;
        {
            // The scene is copied under the lock and rendered after it is released, so the loop
            // below works on a consistent set of cells. Emptying the reason lets the next refusal
            // be logged even if it matches the last one.
            const juce::ScopedLock sl (lock);
            lastBlockedReason = {};
            scene = activeScene();
        }
        const double sceneTicks = sceneLengthTicks (scene);
        const std::uint8_t domain = currentDomain() ? 1 : 0;
        int armed = 0;
        for (int r = 0; r < numRows; ++r)
        {
            const auto i = (size_t) r;
            std::unique_ptr<RowSnapshot> snapshot;
            double loop = 0.0;
            if (scene.participating[i])
            {
                snapshot = renderCell (scene.cells[i], r, scene.sourceKey[i], sceneTicks, chordFitContextForRow (r));
                snapshot->silenced = scene.silenced[i] ? 1 : 0;
                // This mark keeps the clip playable: publishClipToSlot clears playable on an
                // unmarked clip with launch position 0 while the stack is stopped. It is also what
                // sets rowArmed for the row.
                snapshot->preArmed = 1;
                ++armed;
                // The loop is counted in quarter notes. A snapped length in ticks is converted and
                // takes precedence; without one the rendered length is used.
                loop = scene.cells[i].snappedTicks > 0.0 ? scene.cells[i].snappedTicks / ticksPerQuarter : snapshot->length;
            }
            else
                snapshot = emptySnapshot (host.nextSnapshotId());
            snapshot->launchPosition = 0.0;
            // The anchor is given explicitly, so the row's playback record starts at 0 with this
            // loop instead of inheriting the playhead of an earlier clip. Rows outside the scene
            // go through here too, with an empty clip, which removes what they held before.
            publishClipToSlot (r, *snapshot, ClipAnchor { loop, 0.0, domain });
        }
        host.log (prefix + "Pre-armed MidiStack scene rows=" + juce::String (armed));
        return;
    }

    if (source == 1 && loaded)
    {
        auto flag = [] (bool b) { return juce::String (b ? "1" : "0"); };
        const auto reason = "standalone=" + flag (standalone) + " dawSync=" + flag (dawSync) + " autoFollow=" + flag (autoFollow)
                            + " haveHostPos=" + flag (havePosition) + " hostPlaying=" + flag (hostPlaying)
                            + " gridPlaying=" + flag (getScope() != StackScope::stopped)
                            + " auditionActive=" + flag (auditionPlaying);
        bool changed = false;
        {
            const juce::ScopedLock sl (lock);
            // Refreshes are frequent, so the text is compared with the last one and logged just
            // when a condition has changed.
            changed = reason != lastBlockedReason;
            if (changed)
                lastBlockedReason = reason;
        }
        if (changed)
            host.log (prefix + "MidiStack pre-arm blocked: " + reason);
    }
    else
    {
        const juce::ScopedLock sl (lock);
        lastBlockedReason = {};
    }
    clearStackPrearm();
}

void MidiStackEngine::clearStackPrearm()
{
    CommandScope command (*this);
    bool anyArmed = false;
    {
        const juce::ScopedLock sl (lock);
        for (bool armed : rowArmed)
            anyArmed |= armed;
    }
    // Without an armed row there is nothing to undo, and the slots are left untouched. This keeps
    // repeated refreshes from rendering the rows again each time.
    if (! anyArmed)
        return;
    // The re-rendered clips are not armed, so they stay silent while the
    // stack is stopped.
    for (int r = 0; r < numRows; ++r)
        republishStackSlot (r);
    host.log (host.getFollowLogPrefix() + "Cleared MidiStack transport-start arm");
}

bool MidiStackEngine::commitPrearmedStackScene()
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        bool anyArmed = false;
        for (bool armed : rowArmed)
            anyArmed |= armed;
        // The source and the armed rows are tested under one lock, so both belong to the same
        // moment. False tells the caller that no scene was started here.
        if (transportFollowSource != 1 || ! anyArmed)
            return false;
    }
    startPrearmedStackScene();
    return true;
}

void MidiStackEngine::setTransportFollowSource (int source)
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        transportFollowSource = source;
    }
    // When the source is anything but 2, a silent audition clip still waiting for the transport is
    // stopped, so that it does not start along with the stack. An audition that is already playing
    // is left alone.
    if (source != 2)
    {
        const auto audition = host.getAuditionStatus();
        if (audition.silentTransportStartClipArmed && ! audition.playing)
        {
            host.stopAudition();
            host.log (host.getFollowLogPrefix() + "Cleared silent Browser transport-start clip for non-Browser follow");
        }
    }
    refreshStackPrearm();
}

int MidiStackEngine::getTransportFollowSource() const
{
    const juce::ScopedLock sl (lock);
    return transportFollowSource;
}

bool MidiStackEngine::isRowArmed (int row) const
{
    if (! isRowIndex (row))
        return false;
    const juce::ScopedLock sl (lock);
    return rowArmed[(size_t) row];
}
