/*
 * Builds row keys: "rework" and "abc" give "rework|abc".
 */
#include "ui/rhythm/preview/RhythmPreviewRecords.h"

juce::String rhythmRowKey (const juce::String& familyId, const juce::String& itemId)
{
    return familyId + "|" + itemId;
}
