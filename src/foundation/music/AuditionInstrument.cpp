/*
 * Picks the instrument by a chain of checks in which the first that applies returns: the note
 * channels, a melodic role, the drum folder, the drum role, and last the words of the file name
 * and the classification.
 */
#include "foundation/music/AuditionInstrument.h"

#include "foundation/music/RoleWords.h"

namespace
{
AuditionInstrumentChoice drums() { return { true, -1, false }; }
AuditionInstrumentChoice notDrums (int program = -1) { return { false, program, false }; }

// Programs of the melodic roles; -1 when the role is not one of them.
int melodicRoleProgram (const juce::String& role)
{
    if (role == "bass") return 33;
    if (role == "chord") return 0;
    if (role == "pad") return 89;
    if (role == "melody") return 0;
    if (role == "plucks") return 45;
    if (role == "arpeggios") return 81;
    return -1;
}

bool nameHasDrumKeyword (const juce::String& name)
{
    for (const auto& word : splitNameWords (name))
        if (drumNameKeywords().contains (word))
            return true;
    return false;
}
} // namespace

AuditionInstrumentChoice chooseAuditionInstrument (const AuditionInstrumentQuery& query)
{
    if (! query.hasNotes || ! query.singleChannel || query.usesChannel10)
        return notDrums();

    // A melodic role wins over the folder test below, so a "bass" file in a drum folder still gets
    // program 33.
    const auto program = melodicRoleProgram (query.contextType);
    if (program >= 0)
        return notDrums (program);

    if (query.inDrumFolder)
        return drums();

    if (query.contextType == "drums")
        return nameHasMelodicKeyword (query.fileStem) ? notDrums() : drums();

    // Tested before the classification and the drum words, so a name with both kinds of word ends
    // undecided.
    if (nameHasMelodicKeyword (query.fileStem))
        return notDrums();
    if (classificationListIsDrumsOnly (query.classification))
        return drums();
    return nameHasDrumKeyword (query.fileStem) ? drums() : notDrums();
}
