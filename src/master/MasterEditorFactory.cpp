/*
 * Holds one process-wide editor factory, which set replaces and create calls.
 */
#include "master/MasterEditorFactory.h"

namespace
{
MasterEditorFactory::Factory& installed()
{
    // Constructed on first use, so a set during static initialisation still finds it ready.
    static MasterEditorFactory::Factory factory;
    return factory;
}
} // namespace

namespace MasterEditorFactory
{
void set (Factory factory) { installed() = std::move (factory); }

juce::AudioProcessorEditor* create (CorvaneMasterProcessor& processor)
{
    return installed() ? installed() (processor) : nullptr;
}
} // namespace MasterEditorFactory
