#pragma once

// The system description of the diagnostic report ("Corvane_Diagnostic.txt").
//
// The facts are gathered on the message thread, where the display list may be
// read, and handed to the report's worker, which writes the text. The text
// itself is a pure function of the facts and the time.

#include <juce_gui_basics/juce_gui_basics.h>

struct DiagnosticSystemFacts
{
    juce::String operatingSystem;
    juce::String cpuModel;
    int logicalCpus = 0;
    juce::int64 memoryBytes = 0;
    juce::String juceVersion;
    /** "Standalone" or "VST3"; no line when empty. */
    juce::String buildMode;
    /** The DAW the plug-in runs in; no line when empty. */
    juce::String hostName;
    /** One line per display, as describeDisplay gives it. */
    juce::StringArray displays;

    /** Message thread (the display list). */
    static DiagnosticSystemFacts gatherOnMessageThread (const juce::String& buildMode, const juce::String& hostName);
};

/** "main" or "aux", ": total x y w h | usable x y w h | scale 1.00 | dpi 96". */
juce::String describeDisplay (const juce::Displays::Display& display);

/** 5 Dec 2026 3:04:05pm: the day, the month's short name through the
    interface translation, the year and the 12-hour time. */
juce::String formatDiagnosticTime (juce::Time time);

/** The whole description, every line ended by CR LF. */
juce::String buildDiagnosticSystemText (const DiagnosticSystemFacts& facts, juce::Time generated);
