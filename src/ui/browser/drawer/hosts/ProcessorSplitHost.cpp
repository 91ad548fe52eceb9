/*
 * Turns the Split panel's requests into calls on MasterSplit, the stack and the processor's
 * audition and transform settings, and turns their answers into the panel's own records. The
 * source record is the state shared between threads: setSourceRecord replaces it, while recordFor,
 * renderContext and sourceKeyText copy it out under the same lock. Analysing, splitting and mixing
 * take their record from recordFor and work without a processor; the calls that use the processor
 * test it for null first.
 */
#include "ui/browser/drawer/hosts/ProcessorSplitHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/split/MasterSplit.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"

void ProcessorSplitHost::setSourceRecord (const CorvaneDatabase::FileRecord& record)
{
    const std::lock_guard<std::mutex> guard (lock);
    sourceRecord = record;
}

CorvaneDatabase::FileRecord ProcessorSplitHost::recordFor (const juce::File& source) const
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The absolute-path test comes before the File is built, since juce::File expects a full
        // path; a record with an empty or relative path falls through to the plain one below.
        if (sourceRecord.found && juce::File::isAbsolutePath (sourceRecord.filePath)
            && juce::File (sourceRecord.filePath) == source)
            return sourceRecord;
    }
    // Built after the lock is released; the fields not set here keep their defaults.
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.filePath = source.getFullPathName();
    record.fileName = source.getFileName();
    return record;
}

SplitSourceAnalysis ProcessorSplitHost::analyseSplitSource (const juce::File& source)
{
    SplitSourceAnalysis analysis;
    // The range refers to a member of the returned temporary, which keeps the whole analysis alive
    // until the loop ends.
    for (const auto& track : MasterSplit::analyseSplitSourceAnyThread (recordFor (source)).tracks)
        analysis.parts.push_back ({ track.name, track.channel, track.noteCount, track.program });
    return analysis;
}

SplitResult ProcessorSplitHost::applySplit (const juce::File& source, const SplitOptions& options)
{
    SplitResult result;
    NotePattern preview;
    for (const auto& part : MasterSplit::applySplitAnyThread (recordFor (source), (int) options.mode, options, &preview))
        result.parts.push_back (toPanelRecord (part, options.mode));
    // With no parts the pattern stays default, so a split that yields nothing hands over no
    // preview either.
    if (! result.parts.empty())
        result.sourcePattern = std::move (preview);
    return result;
}

SplitPartRecord ProcessorSplitHost::toPanelRecord (const SplitPartDto& part, SplitMode mode)
{
    SplitPartRecord record;
    record.name = part.name;
    // A part read from channel 3 and remapped to 5 shows 3 and plays on 5 when splitting by
    // channels; in the other modes the channel shown is the written one, and by drums the output
    // is 10 whatever that is.
    record.channel = mode == SplitMode::byChannels ? part.sourceChannel : part.channel;
    record.outputChannel = mode == SplitMode::byDrums ? 10 : part.channel;
    record.lowestNote = part.lowestNote;
    record.highestNote = part.highestNote;
    record.noteCount = part.noteCount;
    record.role = part.role;
    record.path = part.filePath;
    record.sourceChannel = part.sourceChannel;
    record.trackIndex = part.trackIndex;
    return record;
}

SplitRenderContext ProcessorSplitHost::renderContext (const juce::File& partFile)
{
    SplitRenderContext context;
    if (processor == nullptr)
        return context;
    CorvaneDatabase::FileRecord record;
    {
        // The record is copied and the lock released before the processor is called, so a worker
        // in recordFor waits only for the copy.
        const std::lock_guard<std::mutex> guard (lock);
        record = sourceRecord;
    }
    context.tempo = record.tempo;
    context.timeSignature = record.timeSignature;
    context.keyShiftScale = processor->transforms().getKeyShiftSettings().scaleType;
    // The path is the part's own, but the classification is that of the source record.
    context.drumRequest = processor->audition().makeDrumChannelQuery (partFile.getFullPathName(), record.classification);
    return context;
}

SplitStackPlacement ProcessorSplitHost::sendPartToStack (int row, const juce::File& partFile)
{
    if (processor == nullptr)
        return SplitHost::sendPartToStack (row, partFile);
    // A part file of the transforms folder: no library id, tempo or key.
    const auto placed = processor->stack().sendPartToStack (row, partFile, -1, 0, {});
    return { placed.row, placed.column, placed.status };
}

juce::StringArray ProcessorSplitHost::stackRowLabels()
{
    return processor != nullptr ? processor->stack().getStackRowLabels() : juce::StringArray();
}

double ProcessorSplitHost::loopLengthBeats (const juce::File& source)
{
    return MasterStack::computeLoopLengthBeats (source);
}

void ProcessorSplitHost::auditionFile (const SplitAuditionRequest& request)
{
    if (processor == nullptr)
        return;
    // The whole clip is no loop: the audition then forgets an older region.
    const bool looped = request.loopStart > 0.0 || request.loopEnd < 1.0;
    // A range of 0.0 to 1.0 gives looped false; 0.25 to 1.0 or 0.0 to 0.5 gives true.
    const MasterAudition::AuditionLoopRegion loop { request.loopStart, request.loopEnd, looped };
    processor->audition().auditionFile (request.path, &request.chain, request.startFraction, &request.programs, &loop,
                                        request.barAlignedLoop, request.startMode, request.tempoOverride,
                                        request.resume, 0, nullptr);
}

void ProcessorSplitHost::stopPlayback()
{
    if (processor != nullptr)
        processor->audition().stopPlayback();
}

SplitPlaybackState ProcessorSplitHost::playbackState()
{
    if (processor == nullptr)
        return {};
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    return { state.playing, state.launchPending, state.filePath, (double) state.progress, state.lengthBeats,
             audition.getBuiltInSound() == MasterAudition::BuiltInSound::unavailable };
}

juce::String ProcessorSplitHost::mixSplitParts (const juce::File& source, const juce::StringArray& partFiles)
{
    return MasterSplit::mixSplitParts (recordFor (source), partFiles);
}

void ProcessorSplitHost::setSynthChannelPrograms (const std::array<int, 16>& programs)
{
    if (processor != nullptr)
        processor->audition().outputs().getSystemSynth().setChannelPrograms (programs);
}

juce::String ProcessorSplitHost::sourceKeyText()
{
    const std::lock_guard<std::mutex> guard (lock);
    return sourceRecord.found ? sourceRecord.key : juce::String();
}
