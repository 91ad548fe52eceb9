#pragma once

// The MidiStack operations that the remote set_keyshift and stack_load
// handlers call, as one seam: the processor answers it with its own MidiStack
// engine unless a test installs a recording fake
// (MasterRemote::setRemoteStackSeam). The base class's answers are
// those of an engine that loads and re-renders nothing.
//
// Message thread, like the handlers.
#include <juce_core/juce_core.h>

class RemoteStackSeam
{
public:
    /** Where sendFileToStackRow put a file. */
    struct Placement
    {
        enum Status
        {
            loaded = 0,
            stackFull = 1,
            rowFull = 2,
            unusable = 3
        };
        int row = -1;
        int col = -1;
        int status = unusable;
    };

    virtual ~RemoteStackSeam() = default;

    /** The first empty cell of the preferred row (columns 0..3), else, unless
        restricted to the row, the first empty cell of the grid in row-major
        order; copies the file into the stack folder (empty: the data root's
        "stack") and loads it there with the tempo and key as its metadata. */
    virtual Placement sendFileToStackRow (const juce::File&, int /*preferredRow*/, int /*tempo*/,
                                          const juce::String& /*key*/, const juce::File& /*stackFolder*/,
                                          bool /*restrictToRow*/)
    {
        return {};
    }

    /** Copies the file into the stack folder and loads it into exactly that
        cell; 0 when loaded. */
    virtual int loadPathIntoStackCell (int /*row*/, int /*col*/, const juce::File&, int /*tempo*/,
                                       const juce::String& /*key*/, const juce::File& /*stackFolder*/)
    {
        return 1;
    }

    /** Re-renders and republishes the clip of every playing row with the
        current transforms. */
    virtual void rerenderPlayingStackRows() {}
};
