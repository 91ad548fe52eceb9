#include "library/service/ScannedRoles.h"

#include "library/database/rules/FileNameClassification.h"

juce::String classifyScannedRoles (const juce::String& musicRoles, const juce::String& fullPath)
{
    juce::StringArray roles;
    roles.addTokens (musicRoles, ";", {});
    roles.removeEmptyStrings();

    roles = classifyByFileName (roles, fullPath);

    if (roles.contains ("drums"))
        for (auto* harmonic : { "chord", "pad", "melody", "arpeggios" })
            roles.removeString (harmonic);

    return roles.joinIntoString (";");
}
