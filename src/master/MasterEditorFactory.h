#pragma once

// Who builds the Radude's editor. The browser window lives in the ui layer,
// above the processor, so the processor cannot name it: the program's entry
// point (and a test) installs the factory, and createEditor asks it.
// Message thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class CorvaneMasterProcessor;

namespace MasterEditorFactory
{
using Factory = std::function<juce::AudioProcessorEditor* (CorvaneMasterProcessor&)>;

/** Replaces the factory; an empty one restores the plain generic editor. */
void set (Factory factory);

/** The installed factory's editor, or null when none is installed. */
juce::AudioProcessorEditor* create (CorvaneMasterProcessor& processor);
} // namespace MasterEditorFactory
