// CorvaneMasterProcessor: following the host transport in the plug-in build.
//
// The 100 ms tick (onDawTransportChange) samples the host's playing flag from
// the newest transport snapshot, counts the host as stopped when no audio
// block arrived for a quarter second, and lets DawTransportEdgeDetector turn
// it into START and STOP edges. A START starts the follow source (the
// browser's audition or the MidiStack); a STOP stops everything. When the
// MidiStack already runs on the Radude's own clock as the host starts, its
// playing rows are captured (StackTakeover) and relaunched on the host clock
// at its first valid launch point, or dropped when anything changes first.
//
// Message thread only. The stack's state is read through the stack seam
// under the stack lock.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/music/AuditionTargetNames.h"
#include "foundation/CorvaneLog.h"

namespace
{
// In seconds, and compared with a strict greater-than: a gap of exactly 0.25 s still counts as
// playing.
constexpr double stalledHostSeconds = 0.25;
// In milliseconds, unlike the constant above, so the seconds from followNowSeconds() are
// multiplied by 1000 before they meet it.
constexpr double takeoverPatienceMs = 2000.0;

juce::String followFlagText (bool b) { return b ? "1" : "0"; }
} // namespace

//==============================================================================
void CorvaneMasterProcessor::setStackSeam (std::unique_ptr<ProcessorStackSeam> seam)
{
    // A null seam is replaced by a plain ProcessorStackSeam, because the rest of this class calls
    // stackSeam without a null check.
    stackSeam = seam != nullptr ? std::move (seam) : std::make_unique<ProcessorStackSeam>();
}

void CorvaneMasterProcessor::setFollowClock (std::function<double()> secondsNow)
{
    // An empty function brings back the system counter. Swapping the clock while a takeover is
    // pending would compare its deadline with times from another origin.
    followClockSeconds = std::move (secondsNow);
}

double CorvaneMasterProcessor::followNowSeconds() const
{
    return followClockSeconds ? followClockSeconds() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

juce::String CorvaneMasterProcessor::autoFollowLogPrefix() const
{
    return "Auto-follow[" + getSessionKey().substring (0, 8) + "]: ";
}

// True if a stack row or the audition is playing. The stack is looked at first, and its lock is
// released before getPlaybackState() is called. With launch scope 0 the rows are not looked at.
bool CorvaneMasterProcessor::isLocalPlaybackRunning()
{
    {
        const juce::ScopedLock sl (stackLock);
        if (stackSeam->getStackLaunchScope().scope != 0)
        {
            const auto status = stackSeam->getStackPlaybackStatus();
            for (const auto& row : status.rows)
                if (row.playing)
                    return true;
        }
    }
    return getPlaybackState().playing;
}

//==============================================================================
void CorvaneMasterProcessor::onDawTransportChange (int& lastBlockCount, double& lastBlockCountTime)
{
    // Standalone leaves before anything is touched, so neither the caller's two counters nor the
    // edge detector change there.
    if (runsInStandalone)
        return;

    const double now = followNowSeconds();
    // The count is only tested for being different from the last one, so the narrowing to int and
    // a wrap-around do no harm.
    const int blockCount = (int) audio.diagnostics.blockCounter.load (std::memory_order_relaxed);
    // The exchange clears the request as it reads it, so one request gives one reset. The block
    // count and time are set anew as well, so that the stall gap is measured from this tick.
    if (followResetRequest.exchange (false))
    {
        dawEdgeDetector.reset();
        lastBlockCount = blockCount;
        lastBlockCountTime = now;
    }
    // A time of 0.0 means that no tick has been recorded yet. Without that test a first tick whose
    // count equals the caller's start value would measure its gap from time zero and report a
    // stalled host.
    if (blockCount != lastBlockCount || lastBlockCountTime == 0.0)
    {
        lastBlockCount = blockCount;
        lastBlockCountTime = now;
    }

    // A host that stopped calling the audio callback (bypass, a stalled
    // device) still reports its last snapshot as playing.
    const auto host = readHostTransport();
    // With the last new block seen at 10.0 s, a tick at 10.2 s still reports playing, while one at
    // 10.3 s reports stopped even if the snapshot says otherwise.
    const bool playing = host.playing && ! (now - lastBlockCountTime > stalledHostSeconds);
    activateReceiverClip (playing);

    // The capture has to come before the detector and the start calls below, as those may change
    // the rows that are playing. lastEffectivePlaying is kept apart from the detector, so a
    // detector reset does not trigger a second capture.
    if (playing && ! lastEffectivePlaying)
    {
        lastEffectivePlaying = true;
        captureStackTakeover();
    }
    else
    {
        lastEffectivePlaying = playing;
        if (! playing && transportFollowSource.load() != followBrowser && browserPrestaged)
        {
            stopPlayback();
            CorvaneLog::log (autoFollowLogPrefix() + "Cleared Browser transport-start clip after source change");
        }
    }

    // Sampled after the possible stop above, so the detector judges the state which that stop left
    // behind.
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
        // The hook runs on every START edge, whatever action was decided. If it returns true, the
        // general start below is skipped, so that the two don't both launch.
        if (browserStartHook)
            browserStarted = browserStartHook();
        CorvaneLog::log ("[REC-DIAG][FOLLOW] browserCommit=" + followFlagText (browserStarted));
    }

    if (decision.action == DawTransportDecision::start && ! browserStarted)
        startPlaybackForDawStart();
    else if (decision.action == DawTransportDecision::stop)
        stopPlaybackForDawStop();

    // A capture stays unarmed only until this point of its own tick: it is armed if the detector
    // calls this edge a takeover and thrown away otherwise.
    if (pendingTakeover != nullptr && ! pendingTakeover->armed)
    {
        if (decision.kind == DawTransportDecision::takeover)
            pendingTakeover->armed = true;
        else
            pendingTakeover.reset();
    }

    // Comes last so that a takeover armed just above can relaunch in the same tick if the host
    // clock is already usable.
    updateStackTakeover (playing);
}

void CorvaneMasterProcessor::describeDawTransportEdge (const DawTransportDecision& decision)
{
    const juce::String what = decision.edge == DawTransportDecision::startEdge ? "started" : "stopped";
    if (decision.kind == DawTransportDecision::autoFollowOff)
        CorvaneLog::log (autoFollowLogPrefix() + "DAW " + what + " but auto-follow disabled in settings");
    else if (decision.kind == DawTransportDecision::syncOff)
        CorvaneLog::log (autoFollowLogPrefix() + "DAW " + what + " but 'Sync to DAW' master toggle is OFF");
}

void CorvaneMasterProcessor::logFollowTransition (const DawTransportDecision& decision, bool playing, bool local)
{
    const auto state = getPlaybackState();
    const juce::String action = decision.action == DawTransportDecision::start
                                    ? "start"
                                    : (decision.action == DawTransportDecision::stop ? "stop" : "none");
    CorvaneLog::log (juce::String ("[REC-DIAG][FOLLOW] transition=")
                     + (decision.edge == DawTransportDecision::startEdge ? "START" : "STOP")
                     + " raw=" + followFlagText (playing) + " local=" + followFlagText (local) + " action=" + action
                     + " target=" + (transportFollowSource.load() == followMidiStack ? "midistack" : "browser")
                     + " browserOwned=" + followFlagText (browserPrestaged) + " stagedDbId=" + juce::String (prearmedDbId)
                     + " auditionActive=" + followFlagText (state.playing) + " launchArmed=" + followFlagText (state.launchPending)
                     + " dbId=" + juce::String (state.dbId));
}

void CorvaneMasterProcessor::startPlaybackForDawStart()
{
    const auto prefix = autoFollowLogPrefix();
    // The order is the priority, and the first one that succeeds ends the chain. The editor hook
    // and the pre-armed scene are tried whatever the follow source is; only playing the whole
    // stack requires the MidiStack as source.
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

void CorvaneMasterProcessor::stopPlaybackForDawStop()
{
    stackSeam->stopStack();
    stopPlayback();
    // Refreshed after both stops, so that the pre-arm is worked out from the stopped state. The
    // next START tries that scene through commitPrearmedStackScene().
    stackSeam->refreshStackPrearm();
    CorvaneLog::log (autoFollowLogPrefix() + "Stopped playback (DAW stopped)");
}

//==============================================================================
void CorvaneMasterProcessor::captureStackTakeover()
{
    // Cleared before the conditions are tested, so an older takeover never outlives a new host
    // start, even when nothing is captured this time.
    pendingTakeover.reset();
    if (runsInStandalone || transportFollowSource.load() != followMidiStack || ! dawSyncEnabled.load()
        || ! autoFollowDAWTransport.load())
        return;

    auto takeover = std::make_unique<StackTakeover>();
    int captured = 0;
    {
        const juce::ScopedLock sl (stackLock);
        // Expiry comes before the scope is read, so that scope, generation and rows all describe
        // the state after it. They are read under one lock hold and therefore belong together.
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
    // Patience runs from the capture: one made at 50.0 s gives up once the clock passes 52000 ms.
    takeover->deadlineMs = followNowSeconds() * 1000.0 + takeoverPatienceMs;
    pendingTakeover = std::move (takeover);
}

void CorvaneMasterProcessor::dropStackTakeover (const juce::String& reason)
{
    pendingTakeover.reset();
    CorvaneLog::log ("[StackTakeover] dropped: " + reason);
}

void CorvaneMasterProcessor::updateStackTakeover (bool playing)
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
        const juce::ScopedLock sl (stackLock);
        // Any change of the generation since the capture means that the saved rows no longer
        // describe what the stack plays, so relaunching them would override the newer launch.
        if (stackSeam->getStackPlayGeneration() != pendingTakeover->playGeneration)
            return dropStackTakeover ("user took over by hand");
    }
    if (followNowSeconds() * 1000.0 > pendingTakeover->deadlineMs)
        return dropStackTakeover ("timed out waiting for the host clock");

    // This return and the next one keep the takeover pending, so each tick tries again until the
    // deadline drops it.
    if (runsInStandalone || internalTransportRunning.load())
        return;
    const double launchPpq = nextLaunchPpq();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // positions.
    if (! (launchPpq > 0.0))
        return;

    // Moving it out leaves pendingTakeover null before the relaunch, so a later tick can't launch
    // the same rows twice.
    const auto takeover = std::move (pendingTakeover);
    const int scope = (takeover->scope == 2 || takeover->scope == 3) ? takeover->scope : 1;
    std::array<bool, ProcessorStackSeam::numRows> flags {};
    for (int r = 0; r < StackTakeover::numRows; ++r)
        flags[(size_t) r] = takeover->rows[(size_t) r].captured;

    int relaunched = 0;
    {
        const juce::ScopedLock sl (stackLock);
        // The launch is armed and the clips are published within one lock hold, so code that takes
        // stackLock never sees one without the other. All rows share one launchPpq and so start
        // together.
        stackSeam->armStackLaunch (scope, takeover->row, takeover->column, launchPpq, flags);
        for (int r = 0; r < StackTakeover::numRows; ++r)
        {
            auto& row = takeover->rows[(size_t) r];
            if (! row.captured)
                continue;
            // Has to be saved before launchPosition is overwritten below, as it is the fallback
            // start position.
            const double ownPosition = row.clip.launchPosition;
            row.clip.serial = stackSeam->nextStackClipGeneration();
            row.clip.launchPosition = launchPpq;
            // The clip now launches on the host clock: it no longer waits for a
            // transport start, and its anchor on the old clock means nothing.
            row.clip.preArmed = 0;
            row.clip.anchorValid = 0;
            ProcessorStackSeam::ClipPosition position;
            // A row captured at position 12.5 with a launch at 32.0 starts from 12.5 when the host
            // reaches 32.0. If the captured position is 0, the clip's earlier launch position is
            // used instead.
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
                     + " out=" + corvane::auditionTargetLabel (auditionOutputTarget.load()));
}
