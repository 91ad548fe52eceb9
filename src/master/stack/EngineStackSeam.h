#pragma once

// EngineStackSeam: the processor's stack seam answered by its MidiStack
// engine, so the DAW transport follow, the stack take-over of the host's
// start and the remote handlers reach the real stack. Message thread.

#include "master/stack/ProcessorStackSeam.h"

class MasterStack;
struct ProcessorAudioState;

class EngineStackSeam final : public ProcessorStackSeam
{
public:
    EngineStackSeam (MasterStack& stack, ProcessorAudioState& audioState) : owner (stack), audio (audioState) {}

    void stopStack() override;
    void playStackAll() override;
    bool hasLoadedStackCells() override;
    void refreshStackPrearm() override;
    bool commitPrearmedStackScene() override;
    void expireStackLaunches (double nowMs) override;
    void armStackLaunch (int scope, int row, int column, double launchPpq, const std::array<bool, numRows>& rows) override;
    void publishClipToSlot (int row, const RowSnapshot& clip, const ClipPosition& position) override;
    PlaybackStatus getStackPlaybackStatus() override;
    LaunchScope getStackLaunchScope() override;
    juce::int64 getStackPlayGeneration() override;
    bool copyPlayingRowClip (int row, RowSnapshot& out) override;
    juce::uint64 nextStackClipGeneration() override;
    bool sendFileToStackRow (const juce::String& path, int row) override;
    bool loadPathIntoStackCell (const juce::String& path, int row, int column) override;
    void rerenderPlayingStackRows() override;

private:
    MasterStack& owner;
    ProcessorAudioState& audio;

    JUCE_DECLARE_NON_COPYABLE (EngineStackSeam)
};
