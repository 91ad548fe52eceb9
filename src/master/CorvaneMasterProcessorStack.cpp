// CorvaneMasterProcessor: the MidiStack engine it owns. The processor's stack
// members are thin calls into the engine (message thread); the engine reaches
// the processor through ProcessorStackEngineHost.

#include "master/CorvaneMasterProcessor.h"

//==============================================================================
void CorvaneMasterProcessor::createStackEngine()
{
    stackEngineHost = std::make_unique<ProcessorStackEngineHost> (*this);
    stackEngine = std::make_unique<MidiStackEngine> (*stackEngineHost, stackLock, stackModel, slotCells);
}

void CorvaneMasterProcessor::playStackCell (int row, int column) { stackEngine->playStackCell (row, column); }
void CorvaneMasterProcessor::playStackColumn (int column) { stackEngine->playStackColumn (column); }
void CorvaneMasterProcessor::playStackAll() { stackEngine->playStackAll(); }
void CorvaneMasterProcessor::stopStack() { stackEngine->stopStack(); }

bool CorvaneMasterProcessor::seekStackCell (int row, int column, double fraction)
{
    return stackEngine->seekStackCell (row, column, fraction);
}

double CorvaneMasterProcessor::nextLaunchPpq() { return stackEngine->nextLaunchPpq(); }
bool CorvaneMasterProcessor::hasLoadedStackCells() const { return stackEngine->hasLoadedStackCells(); }

void CorvaneMasterProcessor::expireStackLaunches()
{
    stackEngine->expireStackLaunches (stackEngineHost->lastBlockLaunchPosition());
}

void CorvaneMasterProcessor::clearPendingStackLaunches() { stackEngine->clearPendingLaunches(); }
void CorvaneMasterProcessor::refreshStackPrearm() { stackEngine->refreshStackPrearm(); }
bool CorvaneMasterProcessor::commitPrearmedStackScene() { return stackEngine->commitPrearmedStackScene(); }
void CorvaneMasterProcessor::setTransportFollowSource (int source) { stackEngine->setTransportFollowSource (source); }
bool CorvaneMasterProcessor::republishStackSlot (int slot) { return stackEngine->republishStackSlot (slot); }
void CorvaneMasterProcessor::refreshStackRowTargets() { stackEngine->refreshStackRowTargets(); }

std::array<StackRowPlayback, CorvaneMasterProcessor::numStackRows> CorvaneMasterProcessor::getStackPlaybackStatus()
{
    return stackEngine->getStackPlaybackStatus();
}

bool CorvaneMasterProcessor::isStackPlaybackActive() const { return stackEngine->isAnyStackRowAudible(); }
