#pragma once

// Where an installed Corvane keeps what it ships beside its programs (the
// CorvaneMCP console program, the user manual): "share/corvane" under the
// install prefix the build was configured with (CMAKE_INSTALL_PREFIX). The
// folder may not exist: a build run from its build tree has installed
// nothing, and callers then fall back on their per-user or online copy.

#include <juce_core/juce_core.h>

/** <install prefix>/share/corvane; computes the path only. */
juce::File getInstalledShareFolder();
