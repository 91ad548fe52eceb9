#pragma once

// The audition operation that the remote play handler calls, as a seam: the
// processor answers it with its own audition entry unless a test installs a
// recording fake (MasterRemote::setRemoteAuditionSeam). The base class plays
// nothing and logs so.
//
// Message thread.
#include "analysis/transform/TransformChain.h"
#include "foundation/CorvaneLog.h"
#include "master/audition/AuditionRefusal.h"

#include <juce_core/juce_core.h>

class RemoteAuditionSeam
{
public:
    virtual ~RemoteAuditionSeam() = default;

    /** Builds the file's clip with the chain's transforms and hands it to the
        audition player for the current output target. `fileTempo` is a BPM
        hint (0 none); the classification picks the drum channel or a GM
        program when it is not empty. Returns why it did not start
        (AuditionRefusal::none when it did). */
    virtual AuditionRefusal auditionFile (const juce::File& file, const TransformChain& /*chain*/, double /*fileTempo*/,
                                          const juce::String& /*classification*/)
    {
        CorvaneLog::log ("Audition skipped: no audition engine for " + file.getFullPathName());
        return AuditionRefusal::notStarted;
    }
};
