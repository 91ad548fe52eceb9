// Entry of CorvaneMCP, the stdio server that AI assistant clients start.

#include <juce_core/juce_core.h>

int main (int, char**)
{
    return 0;
}
