/*
 * Builds the chord-fit parameters from the settings, field by field, with the mapping mode parsed
 * by parseChordFitMode and the rest assigned as it stands.
 */
#include "analysis/ChordFitParams.h"

#include "analysis/ChordFitMapping.h"

ChordFitParams ChordFitParams::fromSettings (const ChordFitSettings& settings)
{
    ChordFitParams params;
    params.enabled = settings.enabled;
    params.mode = parseChordFitMode (settings.mappingMode);
    params.wrap = settings.wrap;
    params.skipDrums = settings.skipDrums;
    params.chordData = settings.chordData;
    return params;
}
