#pragma once

// The play button of a file-table row (column 1): a small disc with a play
// triangle, pause bars while the row's file sounds and a pulsing ring while
// its audition is on its way. It follows playback through live queries
// bound to the model, so the table need not refresh it. A press and a
// release pass on for row selection (not with Shift, which asks for the
// drums preview); the release, wherever the pointer is, asks to play; the
// right button asks for the row's menu instead. While nothing would be
// heard (the built-in synthesiser could not open) the disc is drawn in the
// failure red and its tooltip says why. Message thread only.

#include "ui/browser/filelist/FileTableModel.h"

#include <functional>

class FileTableModel::PlayCell : public juce::Component, public juce::TooltipClient
{
public:
    static constexpr int discSize = 18;

    PlayCell();
    ~PlayCell() override;

    int rowIndex = -1;
    juce::int64 fileId = 0;

    // Used while the matching live query is empty.
    bool isPlaying = false;
    bool isPending = false;
    float pulsePhase = 0.0f;

    // Copies of the model's callbacks.
    std::function<void (int, juce::ModifierKeys, bool)> onCellSelectGesture;
    std::function<void (juce::int64, juce::ModifierKeys)> onPlayClicked;
    std::function<void (int, juce::Point<int>)> onRowContextMenu;
    std::function<bool()> isDrumsPreviewActive;

    // The model's playingFileId, pendingFileId and pulsePhase, read at paint time.
    std::function<juce::int64()> isPlayingNow;
    std::function<juce::int64()> pendingNow;
    std::function<float()> phaseNow;
    /** The model's playUnavailableText, read at paint time. */
    std::function<juce::String()> unavailableNow;

    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    juce::Colour accentColour() const;

    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayCell)
};
