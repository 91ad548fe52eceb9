/*
 * Translates collection kinds to saved names and back through one table, whose order must follow
 * the Kind enum; what it does not know becomes "all" both ways.
 */
#include "foundation/userdata/ActiveCollection.h"

#include <iterator>

namespace
{
// Indexed by kind.
constexpr const char* kindNames[] { "all", "favorites", "recent", "unrated", "keyRoot", "tempoBucket", "genre", "flexible" };
constexpr int numKinds = (int) std::size (kindNames);
} // namespace

juce::String ActiveCollection::kindName (int kind)
{
    return kind >= 0 && kind < numKinds ? kindNames[kind] : kindNames[all];
}

int ActiveCollection::kindFromName (const juce::String& name)
{
    for (int kind = 0; kind < numKinds; ++kind)
        if (name == kindNames[kind])
            return kind;
    return all;
}
