#pragma once

// Where the previous generation's "Corvane Connector Plugin" may still be
// installed: the maker's folder ("veltrin") in the user's and the system's
// VST3 folders (~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3). The start-up
// pages show the old plug-in's overview only while one is there.

#include <juce_core/juce_core.h>

struct LegacyConnectorPaths
{
    /** The three VST3 folders of this user and system. */
    LegacyConnectorPaths();

    /** Given folders (tests). */
    explicit LegacyConnectorPaths (juce::StringArray vst3Folders);

    juce::StringArray vst3Folders;
};

/** "Corvane Connector Plugin.vst3" in the maker's folder under each
    non-empty VST3 folder, in order. */
juce::StringArray findLegacyConnectorPlugins (const LegacyConnectorPaths& paths);

/** Whether any candidate exists (a bundle is a folder, so either counts). */
bool anyLegacyConnectorExists (const LegacyConnectorPaths& paths);

/** anyLegacyConnectorExists for the real folders, computed once per process
    (thread-safe). */
bool isLegacyConnectorInstalled();
