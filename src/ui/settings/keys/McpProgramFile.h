#pragma once

// Where the CorvaneMCP console program is, for the settings and the AI-tool
// setup prompts that name it: the installed copy in share/corvane/bin under
// the install prefix when it is there, else "bin/CorvaneMCP" in the per-user
// data root. Whether the returned file exists is the caller's question (the
// General tab asks it). Any thread.

#include "foundation/InstalledFiles.h"

#include <juce_core/juce_core.h>

/** installedShare/bin/CorvaneMCP when that is a file (not a folder), else
    dataRoot/bin/CorvaneMCP, existing or not. Callers pass getAppDataRoot(). */
juce::File getMcpProgramFile (const juce::File& dataRoot, const juce::File& installedShare = getInstalledShareFolder());
