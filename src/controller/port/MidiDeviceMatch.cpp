/*
 * Searches a device list in order and returns an index or -1, which callers must check before
 * indexing.
 */
#include "controller/port/MidiDeviceMatch.h"

namespace MidiDeviceMatch
{
int findRemembered (const std::vector<MidiDevicePort::Device>& available, const juce::String& name,
                    const juce::String& identifier)
{
    const auto count = (int) available.size();

    if (name.isNotEmpty())
    {
        int firstByName = -1;
        for (int i = 0; i < count; ++i)
        {
            if (available[(size_t) i].name != name)
                continue;
            if (identifier.isNotEmpty() && available[(size_t) i].identifier == identifier)
                return i;
            // Remembers the first namesake but keeps looking for the identifier. With namesakes at
            // 1 and 3, a match on 3 returns 3; no match returns 1.
            if (firstByName < 0)
                firstByName = i;
        }
        // Still -1 if the name is absent; the identifier is deliberately not tried alone here.
        return firstByName;
    }

    if (identifier.isEmpty())
        return -1;
    for (int i = 0; i < count; ++i)
        if (available[(size_t) i].identifier == identifier)
            return i;
    return -1;
}

int findByNameFragment (const std::vector<MidiDevicePort::Device>& available, const juce::String& fragment)
{
    for (size_t i = 0; i < available.size(); ++i)
        if (fragment.isEmpty() || available[i].name.containsIgnoreCase (fragment))
            return (int) i;
    return -1;
}
} // namespace MidiDeviceMatch
