/*
 * Answers the Drum Map panel from three places: settings from the processor's transforms, preview
 * notes and device state from its audition, and loop regions from the window's store. Each call
 * reads its source afresh, since the host caches nothing.
 */
#include "ui/browser/drawer/hosts/ProcessorDrumMapHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/data/FactoryDrumPresets.h"
#include "ui/browser/filelist/LoopRegionStore.h"

DrumMapSettings ProcessorDrumMapHost::getDrumMapSettings()
{
    return processor.transforms().getDrumMapSettings();
}

void ProcessorDrumMapHost::setDrumMapSettings (const DrumMapSettings& settings)
{
    processor.transforms().setDrumMapSettings (settings);
}

bool ProcessorDrumMapHost::queuePreviewNote (int status, int data1, int data2)
{
    return processor.audition().queuePreviewNote (status, data1, data2);
}

void ProcessorDrumMapHost::resetSystemSynthScheduler()
{
    processor.audition().outputs().resetSystemSynthScheduler();
}

bool ProcessorDrumMapHost::isPreviewDeviceReady()
{
    return processor.audition().isPreviewDeviceReady();
}

bool ProcessorDrumMapHost::isBuiltInSynthAvailable()
{
    return processor.audition().isBuiltInSynthAvailable();
}

double ProcessorDrumMapHost::playingClipLengthBeats()
{
    // Returned without looking at the playing flag, so a caller can't take a length as proof that
    // a clip is running.
    return processor.audition().getPlaybackState().lengthBeats;
}

std::optional<std::pair<double, double>> ProcessorDrumMapHost::loopRegionFor (const juce::String& path)
{
    if (loopRegions == nullptr)
        return std::nullopt;
    // The bounds are widened to double; an empty result keeps "no region" distinct from a region
    // that starts at 0.
    if (const auto region = loopRegions->getRegion (path))
        return std::make_pair ((double) region->first, (double) region->second);
    return std::nullopt;
}

// The leading :: in the body picks the free function; without it the name would find this method
// and recurse without end.
void ProcessorDrumMapHost::seedFactoryDrumPresets()
{
    ::seedFactoryDrumPresets();
}
