#pragma once

// What the inspector panel reports to the window and asks of it. The window
// sets these once when it builds the panel; the panel and its parts call
// them on the message thread, and skip one that is empty.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

struct InspectorCallbacks
{
    // File actions.
    std::function<void()> onPlayStop;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&)> onOpenDetail;
    std::function<void (double)> onThumbnailClick;
    std::function<void (double, double)> onLoopRegionSet;
    std::function<void()> onLoopRegionCleared;
    std::function<double (double)> snapPosition;
    std::function<void (juce::int64, int)> onRatingChanged;
    std::function<void (juce::int64, const juce::String&)> onNotesChanged;
    std::function<TransformChain()> getTransformChain;
    std::function<int()> getTransformRevision;
    std::function<void()> onDragFile;
    std::function<void (const juce::String&)> onRevealFile;

    // Controls.
    std::function<void (bool)> onAutoplayChanged, onDrumMapToggled, onGrooveToggled, onChordFitToggled, onKeyShiftToggled;
    std::function<void (double)> onSpeedChanged;
    std::function<void (juce::Rectangle<int>)> onMidiLearnClicked;
    std::function<void (double)> onTempoEdited;

    // The window's pattern cache and star painter (both live above this module).
    std::function<void (juce::int64, const juce::String&, juce::int64)> requestPattern;
    std::function<std::shared_ptr<const NotePattern> (juce::int64)> getReadyPattern;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, int rating, float scale, int hoverStar)> paintStars;
};
