/*
 * Carries the Groove panel's settings and preset identity to and from the processor's transforms,
 * and looks up file paths in its library and the clip length in its audition. It stores nothing
 * itself, so the panel sees the processor's current values at each call.
 */
#include "ui/browser/drawer/hosts/ProcessorGrooveHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"

GrooveSettings ProcessorGrooveHost::getGrooveSettings()
{
    // The caller gets its own value; edits to it reach the processor only through
    // setGrooveSettings.
    return processor.transforms().getGrooveSettingsCopy();
}

void ProcessorGrooveHost::setGrooveSettings (const GrooveSettings& settings)
{
    processor.transforms().setGrooveSettings (settings);
}

juce::String ProcessorGrooveHost::getGroovePresetName()
{
    return processor.transforms().getGroovePresetName();
}

juce::String ProcessorGrooveHost::getGroovePresetPath()
{
    return processor.transforms().getGroovePresetPath();
}

bool ProcessorGrooveHost::isGroovePresetDirty()
{
    return processor.transforms().isGroovePresetDirty();
}

void ProcessorGrooveHost::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    processor.transforms().setGroovePresetIdentity (name, path);
}

void ProcessorGrooveHost::setGroovePresetNameAndPath (const juce::String& name, const juce::String& path)
{
    processor.transforms().setGroovePresetNameAndPath (name, path);
}

DrumMapSettings ProcessorGrooveHost::getDrumMapSettings()
{
    return processor.transforms().getDrumMapSettings();
}

juce::String ProcessorGrooveHost::getLibraryFilePath (juce::int64 libraryId)
{
    const auto record = processor.library().getLibraryFileById (libraryId);
    // An id the library doesn't find gives an empty string, which callers must check before using
    // it as a path.
    return record.found ? record.filePath : juce::String();
}

double ProcessorGrooveHost::getPlayingClipLengthBeats()
{
    // One snapshot serves both the flag and the length, so they come from the same read.
    const auto state = processor.audition().getPlaybackState();
    // With playing false and lengthBeats 16, the result is 0.0, not 16.
    return state.playing ? state.lengthBeats : 0.0;
}
