#pragma once

// WelcomeMessage: what the file table shows while the library watches no
// folder: a greeting and where to start. It lies over the table and lets
// every mouse event through to it. The file list decides when it shows
// (FileListArea::updateEmptyState). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class WelcomeMessage : public juce::Component
{
public:
    WelcomeMessage();

    static juce::String titleText();
    static juce::String hintText();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (WelcomeMessage)
};
