/*
 * Maps target numbers to event names and labels and reduces stored numbers to the known targets;
 * the default branches treat an unknown number as 0.
 */
#include "foundation/music/AuditionTargetNames.h"

namespace corvane
{
juce::String auditionTargetName (int target, bool hasReceiver)
{
    switch (target)
    {
        case 1: return hasReceiver ? "receiver" : "receiver_none";
        case 2: return "direct";
        default: return "gm";
    }
}

juce::String auditionTargetLabel (int target)
{
    switch (target)
    {
        case 1: return "Receiver";
        case 2: return "Direct";
        default: return "GM";
    }
}

int normalizeAuditionTarget (int value) noexcept { return value == 1 || value == 2 ? value : 0; }

int startingAuditionTarget (int stored, bool receiverChosen) noexcept
{
    // Normalising first makes a stored 7 the synthesiser; just a stored 1 can become 2.
    const int target = normalizeAuditionTarget (stored);
    return target == 1 && ! receiverChosen ? 2 : target;
}
} // namespace corvane
