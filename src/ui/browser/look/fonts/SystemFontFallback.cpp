#include "ui/browser/look/fonts/SystemFontFallback.h"

SystemFontFallback::SystemFontFallback()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    // Faces resolved before would keep drawing boxes for what they lack.
    juce::Typeface::clearTypefaceCache();
}

SystemFontFallback::~SystemFontFallback()
{
    // Without a message manager JUCE has shut down and holds no default any more.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::Typeface::Ptr SystemFontFallback::getTypefaceForFont (const juce::Font& font)
{
    return faces.wrap (juce::LookAndFeel_V4::getTypefaceForFont (font));
}
