/*
 * Turns the host's playing state into starts and stops of the audition and the MidiStack, one
 * polling tick at a time. Each tick takes a snapshot of the transport, captures the stack's
 * running rows on a rising edge, and asks the edge detector for a decision. It then runs the start
 * or stop, and last moves a pending takeover forward. The capture must come before the decision is
 * acted on, because a start may change the very rows it records. Settings changes reach the same
 * state through the switch setters, which drop waiting auditions and refresh the stack's pre-arm.
 */
#include "master/audition/DawTransportFollow.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/music/AuditionTargetNames.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"

namespace
{
constexpr double stalledHostSeconds = 0.25;
// Milliseconds, while the follow clock gives seconds, so the code that uses it multiplies the
// clock by 1000 first.
constexpr double takeoverPatienceMs = 2000.0;

juce::String followFlagText (bool b) { return b ? "1" : "0"; }
} // namespace

DawTransportFollow::DawTransportFollow (MasterContext& context, MasterAudition& owner) : ctx (context), audition (owner) {}

DawTransportFollow::~DawTransportFollow() = default;

void DawTransportFollow::loadDawFollowSwitches()
{
    CorvaneSettings settings;
    dawSyncEnabled = settings.getDawSyncEnabled();
    autoFollowDAWTransport = settings.getAutoFollowDAWTransport();
}

//==============================================================================
void DawTransportFollow::setTransportFollowSource (int source)
{
    transportFollowSource.store (source);
    ctx.stack().getStackEngine().setTransportFollowSource (source);
}

void DawTransportFollow::setDawSyncEnabled (bool enabled)
{
    // The setting is written before the member, so a later refreshDawFollowSettings that reads the
    // same value back sees no change and leaves the stack alone. Only switching off cancels an
    // audition that waits for the host; the pre-arm is refreshed either way.
    CorvaneSettings().setDawSyncEnabled (enabled);
    dawSyncEnabled = enabled;
    if (! enabled)
        audition.stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}

void DawTransportFollow::setAutoFollowDawTransport (bool enabled)
{
    CorvaneSettings().setAutoFollowDAWTransport (enabled);
    autoFollowDAWTransport = enabled;
    if (! enabled)
        audition.stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}

void DawTransportFollow::refreshDawFollowSettings()
{
    // Only a switch that changed acts: reading the same values again must
    // leave a waiting audition and the stack's armed launch as they are.
    CorvaneSettings settings;
    const bool sync = settings.getDawSyncEnabled();
    const bool followHost = settings.getAutoFollowDAWTransport();
    // exchange stores the new value and hands back the old one. Both run as separate statements,
    // so the second switch is updated even when the first has already changed.
    const bool syncChanged = dawSyncEnabled.exchange (sync) != sync;
    const bool followChanged = autoFollowDAWTransport.exchange (followHost) != followHost;
    if (! syncChanged && ! followChanged)
        return;
    // Tests the new values, not which switch changed: turning sync on while auto-follow is still
    // off also stops a waiting audition, since a host start needs both.
    if (! sync || ! followHost)
        audition.stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}

void DawTransportFollow::setStackSeam (std::unique_ptr<ProcessorStackSeam> seam)
{
    // Null brings back the do-nothing seam, so the other methods can call through stackSeam
    // without a null check.
    stackSeam = seam != nullptr ? std::move (seam) : std::make_unique<ProcessorStackSeam>();
}

void DawTransportFollow::setFollowClock (std::function<double()> secondsNow)
{
    followClockSeconds = std::move (secondsNow);
}

double DawTransportFollow::followNowSeconds() const
{
    return followClockSeconds ? followClockSeconds() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

juce::String DawTransportFollow::autoFollowLogPrefix() const
{
    return "Auto-follow[" + ctx.routing().getSessionKey().substring (0, 8) + "]: ";
}

// True when a stack row plays or the audition does. Scope 0 means no stack launch, so the row
// status is not even asked for. The stack lock is let go before the audition is queried.
bool DawTransportFollow::isLocalPlaybackRunning()
{
    {
        const juce::ScopedLock sl (ctx.stackLock);
        if (stackSeam->getStackLaunchScope().scope != 0)
        {
            const auto status = stackSeam->getStackPlaybackStatus();
            for (const auto& row : status.rows)
                if (row.playing)
                    return true;
        }
    }
    return audition.getPlaybackState().playing;
}

void DawTransportFollow::onDawTransportChange (int& lastBlockCount, double& lastBlockCountTime)
{
    if (ctx.host.runsInStandalone)
        return;

    const double now = followNowSeconds();
    // Only compared for being different, never for order, so a counter that wraps around does no
    // harm.
    const int blockCount = (int) ctx.audio.diagnostics.blockCounter.load (std::memory_order_relaxed);
    // The exchange consumes the request, so one request gives one reset. The block count and time
    // restart as well; otherwise the time since the last block before the release would count as a
    // stall at once.
    if (followResetRequest.exchange (false))
    {
        dawEdgeDetector.reset();
        lastBlockCount = blockCount;
        lastBlockCountTime = now;
    }
    // A stored time of 0.0 marks the first tick, which counts as a fresh block so that the stall
    // time is measured from now.
    if (blockCount != lastBlockCount || lastBlockCountTime == 0.0)
    {
        lastBlockCount = blockCount;
        lastBlockCountTime = now;
    }

    // A host that stopped calling the audio callback (bypass, a stalled
    // device) still reports its last snapshot as playing.
    const auto host = ctx.audio.readHostTransport();
    // With ticks at 0.1, 0.2 and 0.3 s after the last new block, the first two still count as
    // playing and the third, above 0.25 s, as stopped.
    const bool playing = host.playing && ! (now - lastBlockCountTime > stalledHostSeconds);
    ctx.routing().activateReceiverClip (playing);

    // This edge is separate from the detector's: it uses the raw level, whatever the switches say,
    // and captures the rows before the detector has decided.
    if (playing && ! lastEffectivePlaying)
    {
        lastEffectivePlaying = true;
        captureStackTakeover();
    }
    else
    {
        lastEffectivePlaying = playing;
        // Checked on every stopped tick, not just on the falling edge, so a browser clip staged
        // for the host's start also goes when the follow source changes while the host stands
        // still.
        if (! playing && transportFollowSource.load() != followBrowser && audition.isBrowserPrestaged())
        {
            audition.stopPlayback();
            CorvaneLog::log (autoFollowLogPrefix() + "Cleared Browser transport-start clip after source change");
        }
    }

    // Sampled before anything below starts playback, so the detector sees what ran before this
    // edge.
    const bool local = isLocalPlaybackRunning();
    const auto decision = dawEdgeDetector.update (playing, now, dawSyncEnabled.load(), autoFollowDAWTransport.load(),
                                                  local);

    if (decision.edge != DawTransportDecision::noEdge)
    {
        describeDawTransportEdge (decision);
        logFollowTransition (decision, playing, local);
    }

    bool browserStarted = false;
    if (decision.edge == DawTransportDecision::startEdge)
    {
        if (browserStartHook)
            browserStarted = browserStartHook();
        CorvaneLog::log ("[REC-DIAG][FOLLOW] browserCommit=" + followFlagText (browserStarted));
    }

    // A start by the browser hook replaces the general start, which would otherwise launch a
    // second source.
    if (decision.action == DawTransportDecision::start && ! browserStarted)
        startPlaybackForDawStart();
    else if (decision.action == DawTransportDecision::stop)
        stopPlaybackForDawStop();

    // A capture that is not yet armed dates from this very tick. It survives only if the detector
    // calls the edge a takeover, so a plain start never relaunches rows.
    if (pendingTakeover != nullptr && ! pendingTakeover->armed)
    {
        if (decision.kind == DawTransportDecision::takeover)
            pendingTakeover->armed = true;
        else
            pendingTakeover.reset();
    }

    updateStackTakeover (playing);
}

void DawTransportFollow::describeDawTransportEdge (const DawTransportDecision& decision)
{
    const juce::String what = decision.edge == DawTransportDecision::startEdge ? "started" : "stopped";
    if (decision.kind == DawTransportDecision::autoFollowOff)
        CorvaneLog::log (autoFollowLogPrefix() + "DAW " + what + " but auto-follow disabled in settings");
    else if (decision.kind == DawTransportDecision::syncOff)
        CorvaneLog::log (autoFollowLogPrefix() + "DAW " + what + " but 'Sync to DAW' master toggle is OFF");
}

void DawTransportFollow::logFollowTransition (const DawTransportDecision& decision, bool playing, bool local)
{
    // Read before this edge's start or stop runs, so the log shows the state the decision met.
    const auto state = audition.getPlaybackState();
    const juce::String action = decision.action == DawTransportDecision::start
                                    ? "start"
                                    : (decision.action == DawTransportDecision::stop ? "stop" : "none");
    CorvaneLog::log (juce::String ("[REC-DIAG][FOLLOW] transition=")
                     + (decision.edge == DawTransportDecision::startEdge ? "START" : "STOP")
                     + " raw=" + followFlagText (playing) + " local=" + followFlagText (local) + " action=" + action
                     + " target=" + (transportFollowSource.load() == followMidiStack ? "midistack" : "browser")
                     + " browserOwned=" + followFlagText (audition.isBrowserPrestaged()) + " stagedDbId=" + juce::String (audition.getPrearmedDbId())
                     + " auditionActive=" + followFlagText (state.playing) + " launchArmed=" + followFlagText (state.launchPending)
                     + " dbId=" + juce::String (state.dbId));
}

// The first source that accepts wins: the editor hook, then a pre-armed scene, then the whole
// stack. The later calls have effects of their own and are reached only when the earlier ones
// return false.
void DawTransportFollow::startPlaybackForDawStart()
{
    const auto prefix = autoFollowLogPrefix();
    if (editorStartHook && editorStartHook())
        CorvaneLog::log (prefix + "Started playback via editor context");
    else if (stackSeam->commitPrearmedStackScene())
        CorvaneLog::log (prefix + "Committed pre-armed MidiStack scene (DAW started)");
    else if (transportFollowSource.load() == followMidiStack && stackSeam->hasLoadedStackCells())
    {
        stackSeam->playStackAll();
        CorvaneLog::log (prefix + "Started playback (DAW started)");
    }
    else
        CorvaneLog::log (prefix + "nothing to start");
}

void DawTransportFollow::stopPlaybackForDawStop()
{
    stackSeam->stopStack();
    audition.stopPlayback();
    // Comes after both stops, so the pre-arm for the next host start is made from a stopped stack.
    stackSeam->refreshStackPrearm();
    CorvaneLog::log (autoFollowLogPrefix() + "Stopped playback (DAW stopped)");
}

void DawTransportFollow::captureStackTakeover()
{
    pendingTakeover.reset();
    if (ctx.host.runsInStandalone || transportFollowSource.load() != followMidiStack || ! dawSyncEnabled.load()
        || ! autoFollowDAWTransport.load())
        return;

    auto takeover = std::make_unique<StackTakeover>();
    int captured = 0;
    {
        // One lock spans the scope, generation, status and clip copies, so they all describe the
        // same moment. Overdue launches are expired first and so cannot be taken for a running
        // scope.
        const juce::ScopedLock sl (ctx.stackLock);
        stackSeam->expireStackLaunches (followNowSeconds() * 1000.0);
        const auto scope = stackSeam->getStackLaunchScope();
        if (scope.scope != 0)
        {
            takeover->scope = scope.scope;
            takeover->row = scope.row;
            takeover->column = scope.column;
            takeover->playGeneration = stackSeam->getStackPlayGeneration();
            const auto status = stackSeam->getStackPlaybackStatus();
            for (int r = 0; r < StackTakeover::numRows; ++r)
            {
                auto& row = takeover->rows[(size_t) r];
                if (stackSeam->copyPlayingRowClip (r, row.clip))
                {
                    row.captured = true;
                    row.position = status.rows[(size_t) r].position;
                    ++captured;
                }
            }
        }
    }
    if (captured == 0)
        return;
    // A capture at 12.5 s gives 12500 + 2000, a deadline of 14500 ms.
    takeover->deadlineMs = followNowSeconds() * 1000.0 + takeoverPatienceMs;
    pendingTakeover = std::move (takeover);
}

void DawTransportFollow::dropStackTakeover (const juce::String& reason)
{
    pendingTakeover.reset();
    CorvaneLog::log ("[StackTakeover] dropped: " + reason);
}

void DawTransportFollow::updateStackTakeover (bool playing)
{
    if (pendingTakeover == nullptr || ! pendingTakeover->armed)
        return;

    if (! playing)
        return dropStackTakeover ("DAW stopped again");
    if (! dawSyncEnabled.load() || ! autoFollowDAWTransport.load())
        return dropStackTakeover ("sync or auto-follow turned off");
    if (transportFollowSource.load() != followMidiStack)
        return dropStackTakeover ("follow source changed");
    {
        const juce::ScopedLock sl (ctx.stackLock);
        // A generation other than the captured one means the stack was played again since, and a
        // relaunch would override that.
        if (stackSeam->getStackPlayGeneration() != pendingTakeover->playGeneration)
            return dropStackTakeover ("user took over by hand");
    }
    // Tested before the waiting returns below, so a host clock that never becomes usable still
    // ends the takeover.
    if (followNowSeconds() * 1000.0 > pendingTakeover->deadlineMs)
        return dropStackTakeover ("timed out waiting for the host clock");

    if (ctx.host.runsInStandalone || ctx.audio.internalTransportRunning.load())
        return;
    const double launchPpq = audition.nextLaunchPpq();
    // No launch point yet: the takeover stays pending and the next tick tries again. Written as a
    // negated comparison, it also catches NaN.
    if (! (launchPpq > 0.0))
        return;

    // Moving it out empties the member, so the relaunch happens once and hasPendingStackTakeover
    // is false from here on.
    const auto takeover = std::move (pendingTakeover);
    // 2 is a column and 3 the whole stack; any other value is treated as a single cell.
    const int scope = (takeover->scope == 2 || takeover->scope == 3) ? takeover->scope : 1;
    std::array<bool, ProcessorStackSeam::numRows> flags {};
    for (int r = 0; r < StackTakeover::numRows; ++r)
        flags[(size_t) r] = takeover->rows[(size_t) r].captured;

    int relaunched = 0;
    {
        // The launch is armed and all its clips are published under one lock, so no other holder
        // of the lock sees the launch with only some of its rows.
        const juce::ScopedLock sl (ctx.stackLock);
        stackSeam->armStackLaunch (scope, takeover->row, takeover->column, launchPpq, flags);
        for (int r = 0; r < StackTakeover::numRows; ++r)
        {
            auto& row = takeover->rows[(size_t) r];
            if (! row.captured)
                continue;
            // Saved first, because launchPosition is overwritten two lines down and the old value
            // is the fallback start.
            const double ownPosition = row.clip.launchPosition;
            row.clip.serial = stackSeam->nextStackClipGeneration();
            row.clip.launchPosition = launchPpq;
            // The clip now launches on the host clock: it no longer waits for a
            // transport start, and its anchor on the old clock means nothing.
            row.clip.preArmed = 0;
            row.clip.anchorValid = 0;
            ProcessorStackSeam::ClipPosition position;
            // With launchPpq 32, a row captured at position 6 starts from 6; one captured at 0
            // whose clip had launch position 16 starts from 16. Both launch at 32.
            position.startPosition = row.position > 0.0 ? row.position : ownPosition;
            position.launchPosition = launchPpq;
            position.valid = true;
            stackSeam->publishClipToSlot (r, row.clip, position);
            ++relaunched;
        }
    }

    const juce::String scopeName = scope == 2 ? "Column" : (scope == 3 ? "All" : "Cell");
    CorvaneLog::log ("[StackTakeover] scope=" + scopeName + " rows=" + juce::String (relaunched)
                     + " launchPpq=" + juce::String (launchPpq, 3)
                     + " out=" + corvane::auditionTargetLabel (audition.getAuditionOutputTarget()));
}
