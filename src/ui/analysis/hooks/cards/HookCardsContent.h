#pragma once

// The component inside the Hooks panel's viewport: it holds the cards and
// their buttons as children (the panel owns them) and paints the section
// headers: "MOTIFS (n)", "HIDDEN GEM" and "LOOP SUGGESTION", translated and
// upper-cased. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class HookCardsContent : public juce::Component
{
public:
    struct Headers
    {
        juce::Rectangle<int> motifs, gem, loop;   // empty when hidden
        int motifCards = 0;
    };

    void setHeaders (const Headers& newHeaders);
    const Headers& getHeaders() const noexcept { return headers; }

    void paint (juce::Graphics&) override;

private:
    Headers headers;
};
