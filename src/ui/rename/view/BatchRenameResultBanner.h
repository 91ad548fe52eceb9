#pragma once

// The box that sums up a finished batch rename above the preview: a round
// icon in the outcome's colour (a check mark when everything was renamed,
// "!" otherwise) beside the status and detail lines. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class BatchRenameResultBanner final : public juce::Component
{
public:
    /** 0 all renamed (green), 1 some (amber), 2 none or failed (red), any other neutral. */
    enum Kind
    {
        success = 0,
        partial = 1,
        failure = 2
    };

    BatchRenameResultBanner() = default;
    ~BatchRenameResultBanner() override;

    void setResult (int newKind, const juce::String& newTitle, const juce::String& newDetail);

    int getKind() const noexcept { return kind; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getDetail() const noexcept { return detail; }

    static juce::Colour colourFor (int kind);

    void paint (juce::Graphics& g) override;

private:
    int kind = 0;
    juce::String title, detail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameResultBanner)
};
