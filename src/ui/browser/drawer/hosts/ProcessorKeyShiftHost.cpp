/*
 * Passes each key-shift call straight to the processor's transform settings and keeps no copy, so
 * the panel reads whatever those settings hold at that moment.
 */
#include "ui/browser/drawer/hosts/ProcessorKeyShiftHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/transforms/MasterTransformSettings.h"

KeyShiftSettings ProcessorKeyShiftHost::getKeyShiftSettings()
{
    return processor.transforms().getKeyShiftSettings();
}

void ProcessorKeyShiftHost::setKeyShiftSettings (const KeyShiftSettings& settings)
{
    processor.transforms().setKeyShiftSettings (settings);
}

void ProcessorKeyShiftHost::setKeyShiftTargetRoot (int pitchClass)
{
    processor.transforms().setKeyShiftTargetRoot (pitchClass);
}
