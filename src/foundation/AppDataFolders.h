#pragma once

// Where every Corvane process keeps its per-user files.
//
// The Radude (standalone and plug-in), the Receivers and CorvaneMCP all resolve
// the same data root, so they share "plugin.log", "settings.json",
// "registry.dat" and the library file. The helpers below only compute paths;
// ensureAppDataFolders is the one function that touches the disk. The helpers
// that take a root are called with the result of getAppDataRoot.

#include <juce_core/juce_core.h>

/** "Corvane" in the user's local data folder ($XDG_DATA_HOME). */
juce::File getAppDataRoot();

/** "Corvane" in the user's configuration folder ($XDG_CONFIG_HOME): where the
    previous generation of the product kept its settings and library. */
juce::File getRoamingAppDataRoot();

/** "Corvane/DrumMapPreview" in the user's cache folder ($XDG_CACHE_HOME):
    the Drum Map tool's rendered previews, which may be thrown away (not
    created here). */
juce::File getDrumMapPreviewFolder();

/** "Corvane-Generations" in the user's music folder: generated files, one
    folder per day and session. */
juce::File getGenerationsRoot();

juce::File getLibraryDatabaseFile (const juce::File& dataRoot);  // root/db/Corvane_Library.db
juce::File getTransformsFolder (const juce::File& dataRoot);     // root/transforms
juce::File getStackFolder (const juce::File& dataRoot);          // root/stack
juce::File getSetsFolder (const juce::File& dataRoot);           // root/sets
juce::File getGroovesFolder (const juce::File& dataRoot);        // root/grooves
juce::File getDrumMappingsFolder (const juce::File& dataRoot);   // root/drum_mappings
juce::File getRuntimeFolder (const juce::File& dataRoot);        // root/runtime

/** Creates the "runtime" folder (the audition clip files the Radude hands to
    Receivers) readable by this user only; an existing one is narrowed to
    0700. False when it cannot be made. */
bool ensureRuntimeFolder (const juce::File& dataRoot);

/** "logs/plugin.log" of the local data root, whatever root other code uses. */
juce::File getPluginLogFile();

/** Creates, in this order, the root, "db", "models", "transforms", "stack",
    "sets" and "grooves" (a folder that exists counts as created). Stops at the
    first folder that cannot be created and returns false; logs nothing, so the
    caller can say which of its operations was refused. */
bool ensureAppDataFolders (const juce::File& dataRoot);
