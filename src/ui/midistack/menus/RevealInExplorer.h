#pragma once

// "Open in Explorer" of the cell menu: shows the cell's file in the user's
// file manager (selected when the file manager answers over D-Bus, else its
// folder opens with xdg-open; a missing path opens its nearest existing
// parent). The path reaches every program as one argument, never through a
// shell, and is passed exactly as stored.

#include "platform/FileManagerReveal.h"

#include <functional>

/** Returns at once: the file manager may take a while to start, so the
    reveal runs on a thread of its own; `done`, when given, runs there with
    the outcome. */
void revealInExplorer (const juce::File& file, corvane::platform::FileManagerPrograms programs = {},
                       std::function<void (corvane::platform::RevealOutcome)> done = {});
