// CorvaneMasterProcessor: what the Radude keeps per Receiver slot.

#include "master/CorvaneMasterProcessor.h"

#include "registry/SessionRegistry.h"

#include <algorithm>

int& CorvaneMasterProcessor::snapshotWriterIndexFor (int slot)
{
    const juce::ScopedLock sl (stackLock);
    const int epoch = sessionRegistry != nullptr ? sessionRegistry->getSlotEpochRealTime (slot) : 0;

    auto& index = snapshotWriterIndexes[slot];
    const auto known = snapshotWriterEpochs.find (slot);
    if (known == snapshotWriterEpochs.end() || known->second != epoch)
    {
        // A claim, bind or reap reset the slot's buffers to state word 2:
        // only writer index 0 fits that state again.
        index = 0;
        snapshotWriterEpochs[slot] = epoch;
    }
    return index;
}

void CorvaneMasterProcessor::pruneSnapshotWriters (const std::vector<int>& aliveSlots)
{
    const juce::ScopedLock sl (stackLock);
    auto isAlive = [&aliveSlots] (int slot) { return std::find (aliveSlots.begin(), aliveSlots.end(), slot) != aliveSlots.end(); };

    for (auto it = snapshotWriterIndexes.begin(); it != snapshotWriterIndexes.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterIndexes.erase (it);
    for (auto it = snapshotWriterEpochs.begin(); it != snapshotWriterEpochs.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterEpochs.erase (it);
}
