/*
 * Translates actions to and from their two spellings through one table indexed by action value.
 * Both name lookups check the range first, and the reverse lookup scans the file spellings.
 */
#include "controller/presets/ControllerMapping.h"

namespace corvane::controller
{
namespace
{
struct ActionNames
{
    const char* name;
    const char* json;
};

// The position is the action value: entry 5 must be Stop, since Mapping::Stop is 5. Reordering
// would change what saved names mean; a missing entry would leave null pointers.
constexpr ActionNames actionNames[Mapping::numActions] = {
    { "Cell", "cell" },
    { "Column", "column" },
    { "RowMute", "row_mute" },
    { "RowSolo", "row_solo" },
    { "ColFill", "col_fill" },
    { "Stop", "stop" },
    { "PrevFile", "prev_file" },
    { "NextFile", "next_file" },
    { "RandomFile", "random_file" },
    { "PlayStop", "play_stop" },
    { "OctaveDown", "octave_down" },
    { "OctaveUp", "octave_up" },
    { "SemitoneDown", "semitone_down" },
    { "SemitoneUp", "semitone_up" },
};

bool isAction (int32_t action)
{
    return action >= 0 && action < Mapping::numActions;
}
} // namespace

juce::String actionName (int32_t action)
{
    return isAction (action) ? juce::String (actionNames[action].name) : juce::String();
}

juce::String actionJsonName (int32_t action)
{
    return isAction (action) ? juce::String (actionNames[action].json) : juce::String();
}

int32_t actionFromJsonName (const juce::String& name)
{
    for (int32_t action = 0; action < Mapping::numActions; ++action)
        if (name == actionNames[action].json)
            return action;
    // Not a valid index, and isAction rejects it, so passing it back gives an empty name.
    return -1;
}
} // namespace corvane::controller
