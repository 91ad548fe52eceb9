#pragma once

// One chip of the General tab's "Connect an AI client" row: the client's
// label on a small pill. The tab places the chips with getIdealWidth and
// opens the client's prompt (or the prompt ideas) from onClick.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class McpPromptChip final : public juce::Button
{
public:
    McpPromptChip (const juce::String& label, int clientIndex);

    /** The label in an 11 px plain font, rounded up, + 16. */
    int getIdealWidth() const;

    const juce::String label;
    const int clientIndex;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
