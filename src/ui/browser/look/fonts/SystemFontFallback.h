#pragma once

// The process's default look-and-feel while a window of ours is open, for
// one duty only: JUCE asks the default look-and-feel, whichever one paints,
// for the typeface of every font, so this is where each typeface gets its
// fallback to installed faces that have the characters it lacks
// (FallbackTypeface), and where the UI language's sans-serif face is chosen.
// It paints like JUCE's own default (LookAndFeel_V4).
//
// Held through juce::SharedResourcePointer by every CorvaneLookAndFeel: the
// first one makes it the default, and when the last is gone it hands the
// default back to JUCE's. Message thread.

#include "ui/browser/look/fonts/FallbackTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SystemFontFallback final : public juce::LookAndFeel_V4
{
public:
    SystemFontFallback();
    ~SystemFontFallback() override;

    /** The face JUCE would choose (the UI language's face for the default
        sans-serif name), wrapped so that missing characters fall back. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    FallbackFaces faces;

    JUCE_DECLARE_NON_COPYABLE (SystemFontFallback)
};
