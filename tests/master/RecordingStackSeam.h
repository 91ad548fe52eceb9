/*
 * Stands in for the stack behind ProcessorStackSeam in processor tests. A test sets the answer
 * fields, runs the processor, then checks what was asked. Plain commands go by name into calls,
 * while launches and clip publishes go with their arguments into arms and publishes, so order is
 * kept within each list but not between them. Plain queries return the answer fields and leave no
 * record.
 */
#pragma once

// A MidiStack seam for the processor suites: answers what the test sets and
// records every operation the processor asks of the stack, in order.

#include "master/stack/ProcessorStackSeam.h"

#include <string>
#include <vector>

namespace corvane::test::master
{
class RecordingStackSeam final : public ProcessorStackSeam
{
public:
    struct Arm
    {
        int scope = 0, row = -1, column = -1;
        double launchPpq = 0.0;
        std::array<bool, numRows> rows {};
    };

    struct Publish
    {
        int row = -1;
        juce::uint64 serial = 0;
        double clipLaunchPosition = 0.0;
        bool preArmed = false;
        ClipPosition position;
    };

    void stopStack() override { calls.push_back ("stopStack"); }
    void playStackAll() override { calls.push_back ("playStackAll"); }
    bool hasLoadedStackCells() override { return loadedCells; }
    void refreshStackPrearm() override { calls.push_back ("refreshStackPrearm"); }
    bool commitPrearmedStackScene() override
    {
        calls.push_back ("commitPrearmedStackScene");
        return prearmedScene;
    }
    void expireStackLaunches (double) override { calls.push_back ("expireStackLaunches"); }
    void armStackLaunch (int launchScope, int row, int column, double launchPpq, const std::array<bool, numRows>& flags) override
    {
        arms.push_back ({ launchScope, row, column, launchPpq, flags });
    }
    void publishClipToSlot (int row, const RowSnapshot& clip, const ClipPosition& position) override
    {
        // Of the snapshot only the serial, launch position and pre-armed flag are kept; a non-zero
        // preArmed becomes true.
        publishes.push_back ({ row, clip.serial, clip.launchPosition, clip.preArmed != 0, position });
    }
    PlaybackStatus getStackPlaybackStatus() override { return status; }
    LaunchScope getStackLaunchScope() override { return scope; }
    juce::int64 getStackPlayGeneration() override { return playGeneration; }
    bool copyPlayingRowClip (int row, RowSnapshot& out) override
    {
        // Follows the status the test set: a row not marked playing gives false and leaves out
        // untouched.
        if (! status.rows[(size_t) row].playing)
            return false;
        out = {};
        // The id comes from the row, so rows can be told apart: row 0 gives 1, row 2 gives 9.
        out.cellId = (uint64_t) (row * 4 + 1);
        out.preArmed = 1;
        out.launchPosition = -1.0;
        return true;
    }
    // Counts up before answering, so the default of 100 makes the first answer 101.
    juce::uint64 nextStackClipGeneration() override { return ++clipGeneration; }

    int count (const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    // What the stack answers.
    bool loadedCells = false;
    bool prearmedScene = false;
    PlaybackStatus status;
    LaunchScope scope;
    juce::int64 playGeneration = 1;
    juce::uint64 clipGeneration = 100;

    // What the processor asked.
    std::vector<std::string> calls;
    std::vector<Arm> arms;
    std::vector<Publish> publishes;
};
} // namespace corvane::test::master
