#include "library/database/rules/FlexibleCollectionSignature.h"

#include "library/database/rules/FlexibleCollectionJson.h"

juce::String makeFlexibleCollectionSignature (juce::int64 sequence, const juce::String& collectionId,
                                              const FlexibleCollection& collection)
{
    // The folders are attached at run time in whatever order the folder list
    // had; sorting keeps the token equal for the same set of folders.
    auto drums = collection.drum_folders;
    drums.sort (false);

    juce::StringArray lines;
    lines.add ("seq=" + juce::String (sequence));
    lines.add ("fcId=" + collectionId);
    lines.add ("fc=" + juce::JSON::toString (FlexibleCollectionJson::flexibleCollectionToVar (collection), true));
    lines.add ("drums=" + drums.joinIntoString ("|"));

    return juce::String (lines.joinIntoString ("\n").hashCode64());
}
