/*
 * Each call builds a temporary ControllerPresets on the data root and returns its path, keeping
 * nothing here between calls.
 */
#include "controller/presets/ControllerFiles.h"

#include "controller/presets/ControllerPresets.h"
#include "foundation/AppDataFolders.h"

juce::File getMidiMappingsFile()
{
    return corvane::controller::ControllerPresets (getAppDataRoot()).mappingsFile();
}

juce::File getMidiPresetsFolder()
{
    return corvane::controller::ControllerPresets (getAppDataRoot()).presetsFolder();
}
