/*
 * Answers every request with an empty file and writes nothing.
 */
#include "ui/widgets/helpers/MidiDragExport.h"

namespace MidiDragExport
{
juce::File writeLoopFilteredFile (const juce::String&, double, double, std::optional<double>, const juce::String&)
{
    return {};
}
} // namespace MidiDragExport
