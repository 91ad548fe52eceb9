/*
 * Keeps at most one file armed: restage is called repeatedly and stages it, commit starts it with
 * the host, and releaseAfterStop gives it up once that start has ended.
 */
#include "ui/inspector/audition/BrowserArm.h"

void BrowserArm::restage (Host& host, juce::int64 id, bool wanted, const BrowserArmSignature& current)
{
    if (id <= 0 || ! wanted)
    {
        clear (host);
        return;
    }

    if (armedId == id && ! committed && host.prestagedId() == id)
    {
        if (current == staged)
            return;
        // If the speed goes 1.0, 1.2, 1.3 on successive calls, each change is only noted; a second
        // call with 1.3 restages.
        if (current != pending)
        {
            pending = current;
            return;
        }
        host.log ("[REC-DIAG][BROWSER-ARM] restageStale dbId=" + juce::String (id));
    }

    clear (host);
    host.stage (id);
    // stage returns nothing, so success is read back here; after a failure armedId stays -1 and
    // the next call tries again.
    if (host.prestagedId() == id)
    {
        armedId = id;
        committed = false;
        staged = pending = current;
        host.log ("[REC-DIAG][BROWSER-ARM] staged dbId=" + juce::String (id));
    }
    else
    {
        host.log ("[REC-DIAG][BROWSER-ARM] stageFailed dbId=" + juce::String (id));
    }
}

void BrowserArm::clear (Host& host)
{
    const auto id = armedId;
    // Worked out before the reset below, which wipes the fields it reads.
    const bool silentClip = id > 0 && ! committed && host.prestagedId() == id && ! host.playerPlaying();
    armedId = -1;
    committed = false;
    staged = {};
    if (silentClip)
    {
        host.log ("[REC-DIAG][BROWSER-ARM] clearSilent dbId=" + juce::String (id));
        host.stopPlayback();
    }
}

bool BrowserArm::commit (Host& host)
{
    if (armedId < 1 || committed)
        return false;
    const bool result = host.commitPrestaged();
    // Set even when the commit fails, so one arm is committed only once.
    committed = true;
    host.log ("[REC-DIAG][BROWSER-ARM] commit dbId=" + juce::String (armedId) + " result=" + (result ? "1" : "0"));
    return result;
}

bool BrowserArm::releaseAfterStop (Host& host, bool auditionPlayingOrWaiting)
{
    if (armedId < 1 || ! committed || auditionPlayingOrWaiting)
        return false;
    armedId = -1;
    committed = false;
    staged = {};
    pending = {};
    host.log ("[REC-DIAG][BROWSER-ARM] ownershipResetAfterStop");
    return true;
}
