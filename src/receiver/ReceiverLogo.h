#pragma once

// The product mark of the Receiver editor.

#include <juce_graphics/juce_graphics.h>

/** The embedded logo, decoded once and kept in JUCE's image cache. */
juce::Image receiverLogoImage();
