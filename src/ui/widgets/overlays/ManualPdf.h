#pragma once

// Opens the user manual: the installed "Corvane_Manual.pdf" (share/corvane
// under the install prefix) with the desktop's PDF viewer, or, when there is
// none or it cannot be handed over, the manual's download page in the
// browser. Nothing is shown to the user either way. Used by the help card,
// the General settings tab and the About box.

#include <juce_core/juce_core.h>

#include <functional>

/** Message thread; returns at once. A worker hands the file to xdg-open and
    waits (at most 10 s) for its exit status; when xdg-open fails (no PDF
    viewer) it opens the page instead. */
void openManualPdf();

/** What openManualPdf does, with its places and the opener given: opens the
    file when it exists and is not a folder, else (or when opening it fails)
    the page. Returns what was handed over, or empty when nothing could be
    (the opener refused the page too). Blocks as long as the opener does. */
juce::String openManualWith (const juce::File& manualFile, const juce::String& manualPageUrl,
                             const std::function<bool (const juce::String& target)>& open);
