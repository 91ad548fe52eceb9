/*
 * Joins the program's version to the revision cut from the stamped description.
 */
#include "ui/about/BuildRevision.h"

juce::String revisionFromDescription (const juce::String& description)
{
    // The last "-g" counts because a tag may contain one too: "v2-gold-3-gabc1234-dirty" gives
    // "abc1234". Without "-g" nothing is cut, not even "-dirty".
    const int lastG = description.lastIndexOf ("-g");
    if (lastG < 0)
        return description;

    auto revision = description.substring (lastG + 2);
    const int dirty = revision.indexOf ("-dirty");
    return dirty >= 0 ? revision.substring (0, dirty) : revision;
}

juce::String buildRevisionTextFor (const juce::String& description)
{
    return "V" + juce::String (programVersionText) + "-" + revisionFromDescription (description);
}

juce::String getBuildRevisionText()
{
    return buildRevisionTextFor (juce::String::fromUTF8 (buildSourceDescription));
}

juce::String getBuildTimeText()
{
    return juce::String::fromUTF8 (buildStampTime);
}
