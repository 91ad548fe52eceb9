/*
 * Turns a part file and a transform chain into a render request, runs it, and returns the path of
 * the resulting file. makeSplitPartRenderSpec fills the request that renderSplitPartForDrag and
 * bakePartTransforms both take. Those two run the same pair of MidiDragExport steps and differ in
 * what they do with the result: the drag hands back the rendered path itself, while the bake
 * copies the bytes beside the part under a name derived from them. Nothing is kept between calls,
 * and failure comes back as nullopt or an empty string.
 */
#include "ui/variations/split/cards/SplitPartRender.h"

#include "analysis/read/MidiTimeSignature.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/DurableFile.h"
#include "ui/inspector/actions/TransformedFileName.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
bool isWholeNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

// The absolute-path test comes before the juce::File is built, because JUCE's File constructor
// expects an absolute path and asserts in debug builds when given another.
bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

std::optional<SplitTimeSignature> parseSplitTimeSignature (const juce::String& text)
{
    if (! text.containsChar ('/'))
        return std::nullopt;
    // The text is cut at the first "/" and each side is trimmed, so " 3 / 4 " gives 3 and 4.
    // "6/8/4" leaves "8/4" as the denominator, which fails the digits-only test, as does a sign in
    // "-3/4".
    const auto numerator = text.upToFirstOccurrenceOf ("/", false, false).trim();
    const auto denominator = text.fromFirstOccurrenceOf ("/", false, false).trim();
    if (! isWholeNumber (numerator) || ! isWholeNumber (denominator))
        return std::nullopt;
    const SplitTimeSignature signature { numerator.getIntValue(), denominator.getIntValue() };
    // The digit test lets zero through, so "0/4" is turned down here.
    if (signature.numerator <= 0 || signature.denominator <= 0)
        return std::nullopt;
    return signature;
}

MidiDragExport::DragRenderSpec makeSplitPartRenderSpec (const juce::File& partFile, const TransformChain& chain,
                                                        const SplitRenderContext& context)
{
    MidiDragExport::DragRenderSpec render;
    render.sourcePath = partFile.getFullPathName();
    render.dbId = -1;
    render.transforms = chain;
    render.transformsActive = chain.isActive();
    render.tempoBpm = context.tempo > 0 ? (double) context.tempo : 120.0;
    if (const auto signature = parseSplitTimeSignature (context.timeSignature))
    {
        render.timeSigNumerator = signature->numerator;
        render.timeSigDenominator = signature->denominator;
    }
    else
    {
        // The part file is read for its time signature only when the context's text does not
        // parse.
        const auto own = readFileTimeSignature (partFile);
        render.timeSigNumerator = own.numerator;
        render.timeSigDenominator = own.denominator;
    }
    render.outputName = buildTransformedFileName (partFile.getFileNameWithoutExtension(), chain, context.keyShiftScale);
    render.drumRequest = context.drumRequest;
    return render;
}

std::optional<juce::String> renderSplitPartForDrag (const MidiDragExport::DragRenderSpec& render,
                                                    const juce::File& renderFolder)
{
    // The drum channel step takes the path the render returned, so it is the path from this second
    // step that has to exist.
    const auto rendered = MidiDragExport::prepareDrumChannelFile (
        MidiDragExport::renderTransformedFile (render, renderFolder), render);
    if (! namesExistingFile (rendered))
        return std::nullopt;
    return rendered;
}

juce::String bakePartTransforms (const MidiDragExport::DragRenderSpec& render, const juce::File& renderFolder)
{
    const auto rendered = MidiDragExport::prepareDrumChannelFile (
        MidiDragExport::renderTransformedFile (render, renderFolder), render);
    // Transforms that changed nothing leave the part as it is: no "_fx_"
    // copy claims otherwise.
    if (rendered == render.sourcePath)
        return rendered;
    // From here on the result is a different file from the part. Its bytes are loaded whole
    // because they give both the name and the content of the copy.
    juce::MemoryBlock bytes;
    if (! namesExistingFile (rendered) || ! juce::File (rendered).loadFileAsData (bytes))
    {
        CorvaneLog::log ("SplitStack: render failed for '" + render.sourcePath + "'");
        return {};
    }

    const juce::File part (render.sourcePath);
    const auto digest = juce::MD5 (bytes).toHexString().toLowerCase();
    // For "bass.mid" and a digest starting 0123456789ab the copy is "bass_fx_0123456789ab.mid". A
    // render with other bytes gets another name, so it does not replace an earlier bake.
    const auto target = part.getParentDirectory().getChildFile (part.getFileNameWithoutExtension() + "_fx_"
                                                                + digest.substring (0, 12) + ".mid");
    // The name is the content, so an existing copy is this one. It was
    // written through a temporary file, never cut short under this name.
    if (target.existsAsFile() || target == juce::File (rendered))
        return target.getFullPathName();
    if (! corvane::platform::DurableFile::replaceWithData (target, bytes.getData(), bytes.getSize()))
    {
        CorvaneLog::log ("SplitStack: could not copy to '" + target.getFullPathName() + "'");
        return {};
    }
    return target.getFullPathName();
}
