#pragma once

// The browser's arm for a host start: in the plug-in, while the host's
// transport stands, the selected file is staged in the processor as a silent
// clip so that pressing play in the DAW starts it with the host.
//
// The arm is restaged lazily: a change of what the staged clip was built
// with (transforms, speed, looping, loop region, quantisation) is only
// recorded on the first call that sees it and restaged on the next call that
// still sees it, so a loop handle dragged across the file does not rebuild
// the clip on every timer tick.
//
// Message thread. The processor side is reached through Host, so the state
// machine runs against a fake in tests.

#include <juce_core/juce_core.h>

/** What a staged clip was built with; compared field by field. */
struct BrowserArmSignature
{
    int transformRevision = -1;
    double speed = 1.0;
    bool loop = true;
    bool regionEnabled = false;
    double regionStart = 0.0;
    double regionEnd = 1.0;
    int quantization = -1;   // -1: equals no real signature

    bool operator== (const BrowserArmSignature& o) const noexcept
    {
        return transformRevision == o.transformRevision && speed == o.speed && loop == o.loop
            && regionEnabled == o.regionEnabled && regionStart == o.regionStart && regionEnd == o.regionEnd
            && quantization == o.quantization;
    }
    bool operator!= (const BrowserArmSignature& o) const noexcept { return ! (*this == o); }
};

class BrowserArm
{
public:
    /** The processor as the arm sees it. */
    struct Host
    {
        virtual ~Host() = default;
        virtual juce::int64 prestagedId() = 0;
        virtual bool playerPlaying() = 0;
        /** Hands the file's loop region and transforms to the processor and
            stages the file from its start. */
        virtual void stage (juce::int64 id) = 0;
        virtual void stopPlayback() = 0;
        virtual bool commitPrestaged() = 0;
        virtual void log (const juce::String& line) = 0;
    };

    /** `wanted`: the host start can take an arm now (plug-in, sync and
        follow on, the browser follows, the host stands, nothing plays). */
    void restage (Host& host, juce::int64 selectedId, bool wanted, const BrowserArmSignature& current);
    /** Forgets the arm; stops the clip when it is still a silent staged one. */
    void clear (Host& host);
    /** A host start: commits the staged clip once; false without an arm. */
    bool commit (Host& host);
    /** A committed start that has ended (nothing plays or waits) no longer
        belongs to the browser: forgets it so the next restage stages again.
        True when it did. */
    bool releaseAfterStop (Host& host, bool auditionPlayingOrWaiting);

    juce::int64 getArmedId() const noexcept { return armedId; }
    bool isCommitted() const noexcept { return committed; }

private:
    juce::int64 armedId = -1;
    bool committed = false;
    BrowserArmSignature staged, pending;
};
