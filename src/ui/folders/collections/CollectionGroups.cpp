/*
 * Turns the order of the four collection groups into stored text and back, and moves one group
 * within it. Groups are saved and dragged by name, not by number: nameOf() holds the only table,
 * and idOf(), idOfDescription(), parseOrder() and formatOrder() all go through it. An Order must
 * hold each id exactly once, which parseOrder() establishes and moveGroup() keeps.
 */
#include "ui/folders/collections/CollectionGroups.h"

#include <algorithm>

namespace CollectionGroups
{
juce::String nameOf (int group)
{
    switch (group)
    {
        case key:      return "key";
        case tempo:    return "tempo";
        case genre:    return "genre";
        case flexible: return "flexible";
        default:       return {};
    }
}

int idOf (const juce::String& name)
{
    for (int group = 0; group < numGroups; ++group)
        if (name == nameOf (group))
            return group;
    return -1;
}

int idOfDescription (const juce::String& description)
{
    if (! description.startsWith (dragPrefix))
        return -1;
    return idOf (description.fromFirstOccurrenceOf (":", false, false));
}

Order parseOrder (const juce::String& stored)
{
    Order order {};
    int count = 0;
    // Looks only at the first count entries: the rest are still 0 and would make the key group
    // look taken.
    auto taken = [&] (int group) { return std::find (order.begin(), order.begin() + count, group) != order.begin() + count; };

    for (const auto& piece : juce::StringArray::fromTokens (stored, ",", {}))
    {
        const int group = idOf (piece.trim());
        if (group >= 0 && ! taken (group))
            order[(size_t) count++] = group;
    }
    for (int group = 0; group < numGroups; ++group)
        if (! taken (group))
            order[(size_t) count++] = group;
    return order;
}

juce::String formatOrder (const Order& order)
{
    juce::StringArray names;
    for (int group : order)
        names.add (nameOf (group));
    return names.joinIntoString (",");
}

bool moveGroup (Order& order, int group, int position)
{
    auto it = std::find (order.begin(), order.end(), group);
    if (it == order.end())
        return false;
    const int from = (int) std::distance (order.begin(), it);
    position = juce::jlimit (0, numGroups, position);
    // Taking the group out shifts the later gaps down by one. In {0, 1, 2, 3}, group 0 to position
    // 3 gets target 2 and gives {1, 2, 0, 3}; position 1 gets target 0, its own place.
    const int target = position > from ? position - 1 : position;
    if (target == from)
        return false;

    std::vector<int> list (order.begin(), order.end());
    list.erase (list.begin() + from);
    list.insert (list.begin() + target, group);
    std::copy (list.begin(), list.end(), order.begin());
    return true;
}
} // namespace CollectionGroups
