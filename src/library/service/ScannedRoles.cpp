#include "library/service/ScannedRoles.h"

#include "library/database/rules/FileNameClassification.h"

juce::String classifyScannedRoles (const juce::String& musicRoles, const juce::String& fullPath, const DrumNotes& drums)
{
    if (drums.everyNote)
        return "drums";

    juce::StringArray roles;
    roles.addTokens (musicRoles, ";", {});
    roles.removeEmptyStrings();

    roles = classifyByFileName (roles, fullPath);

    // A percussive-looking part, or a drum word in a song's name, is not a
    // drum part the rest of the system could treat as one.
    if (! drums.any())
        roles.removeString ("drums");
    else if (! roles.contains ("drums"))
        roles.insert (0, "drums");

    if (roles.contains ("drums"))
        for (auto* harmonic : { "chord", "pad", "melody", "arpeggios" })
            roles.removeString (harmonic);

    return roles.joinIntoString (";");
}
