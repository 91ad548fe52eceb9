/*
 * Compares drag requests and writes the file for one by running render, drum-channel copy and
 * optional loop cut in turn, giving up with an empty path when a result is not usable.
 */
#include "ui/pianoroll/roll/DetailRollRequest.h"

#include <optional>

bool DetailRollRequest::operator== (const DetailRollRequest& other) const
{
    return sourcePath == other.sourcePath && octaveShift == other.octaveShift && semitoneShift == other.semitoneShift
        && loopActive == other.loopActive && loopStart == other.loopStart && loopEnd == other.loopEnd
        && lengthBeats == other.lengthBeats && previewRevision == other.previewRevision
        && drumRequestKey == other.drumRequestKey;
}

namespace
{
bool requestPathIsFile (const juce::String& path)
{
    // The absolute path test comes before the File is built, because juce::File expects an
    // absolute path.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

juce::String prepareDetailRollDragFile (const DetailRollRequest& request)
{
    const auto& render = request.renderSpec;
    if (! requestPathIsFile (render.sourcePath))
        return {};

    const auto rendered = MidiDragExport::renderTransformedFile (render);
    const auto file = MidiDragExport::prepareDrumChannelFile (rendered, render);
    if (! requestPathIsFile (file))
        return {};
    if (! request.loopActive)
        return file;

    // A length of zero or less is passed on as no length at all.
    const auto length = request.lengthBeats > 0.0 ? std::optional<double> (request.lengthBeats) : std::nullopt;
    const auto cut = MidiDragExport::writeLoopFilteredFile (file, request.loopStart, request.loopEnd, length, {});
    return cut.existsAsFile() ? cut.getFullPathName() : juce::String();
}
