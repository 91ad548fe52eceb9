// Entry of CorvaneMCP, the stdio server that AI assistant clients start.

#include "foundation/CorvaneLog.h"

#include <juce_core/juce_core.h>

int main (int, char**)
{
    CorvaneLog::ensureLogger();
    return 0;
}
