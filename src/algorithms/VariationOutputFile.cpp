/*
 * Carries a source MIDI file from loading to a finished variant on disk and turns failures along
 * the way into the error text of a VariationResult. rewriteTracks runs the whole chain: load,
 * check event times, rewrite track by track, then write. The steps share no state but the result
 * record passed by reference, which each failing step fills in before it returns false. Generators
 * that build their output differently can call the single steps themselves.
 */
#include "algorithms/VariationOutputFile.h"

#include "algorithms/VariationFileWriter.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"

#include <exception>

bool VariationOutputFile::write (const juce::MidiFile& midi, const juce::File& target, VariationResult& result,
                                 int midiFileType)
{
    // Path and success are cleared first, so a record used before cannot show an old path after a
    // failed write. The error is cleared only on success, since every other case assigns its own.
    result.path = {};
    result.success = false;
    switch (VariationFileWriter::writeNewFile (midi, midiFileType, target))
    {
        case VariationFileWriter::Outcome::written:
            result.path = target.getFullPathName();
            result.success = true;
            result.error = {};
            break;
        case VariationFileWriter::Outcome::targetExists:
            result.error = "Output file already exists: " + target.getFileName();
            break;
        case VariationFileWriter::Outcome::cannotCreate:
        case VariationFileWriter::Outcome::cannotReplace:
            result.error = "Failed to create output file";
            break;
        case VariationFileWriter::Outcome::cannotWrite:
            result.error = "Failed to write MIDI file";
            break;
    }
    return result.success;
}

juce::MidiFile VariationOutputFile::withTimeFormatOf (const juce::MidiFile& source)
{
    // The division is copied as the header holds it, a time-code one too:
    // JUCE's setSmpteTimeFormat shifts the negated frame rate left, which is
    // undefined for every rate, and gives these same bits.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (source.getTimeFormat());
    return midi;
}

bool VariationOutputFile::readSource (const juce::File& sourceFile, juce::MidiFile& source, VariationResult& result)
{
    const auto load = loadMidiFileWithRecovery (sourceFile, source, true);
    if (! load.ok)
        result.error = load.opened ? "Failed to parse MIDI file" : "Failed to open source file";
    // The time check runs only on a loaded file, so it cannot replace the loading error set above.
    return load.ok && checkSourceTimes (source, result);
}

bool VariationOutputFile::sourceTimesFit (const juce::MidiFile& source)
{
    for (int t = 0; t < source.getNumTracks(); ++t)
        for (const auto* holder : *source.getTrack (t))
        {
            const double time = holder->message.getTimeStamp();
            // Written as a negated range test because every comparison with NaN is false: NaN
            // fails here, while `time < 0 || time > limit` would let it pass. The limit itself is
            // allowed: 268435456 fits, 268435457 does not.
            if (! (time >= 0.0 && time <= latestSourceTick))
                return false;
        }
    return true;
}

juce::String VariationOutputFile::sourceTimesError()
{
    return "Source events lie past tick " + juce::String ((juce::int64) latestSourceTick);
}

bool VariationOutputFile::checkSourceTimes (const juce::MidiFile& source, VariationResult& result)
{
    if (sourceTimesFit (source))
        return true;
    result.error = sourceTimesError();
    return false;
}

VariationResult VariationOutputFile::rewriteTracks (const juce::File& sourceFile, const juce::String& label,
                                                    const TrackRewrite& rewrite, const std::function<juce::File()>& pickTarget,
                                                    const juce::String& logName)
{
    VariationResult result;
    result.label = label;

    try
    {
        juce::MidiFile source;
        if (! readSource (sourceFile, source, result))
            return result;

        auto output = withTimeFormatOf (source);
        // This is the raw header value, so it is negative when the source uses a time-code format;
        // a rewrite that divides by it has to allow for that.
        const int tpq = source.getTimeFormat();
        for (int t = 0; t < source.getNumTracks(); ++t)
        {
            const auto* track = source.getTrack (t);
            // An empty track is still added, so track t of the output stays the counterpart of
            // track t of the source, and rewrite never sees a track without events.
            if (track == nullptr || track->getNumEvents() == 0)
                output.addTrack (juce::MidiMessageSequence());
            else
                output.addTrack (rewrite (*track, t, tpq));
        }
        // The target is picked only now, which keeps the time between the test for a free name and
        // the write short. The returned bool is not needed, as result already holds it.
        write (output, pickTarget(), result);
    }
    catch (const std::exception& e)
    {
        // rewrite and pickTarget are the caller's code and may throw; whatever step was reached,
        // the record ends as a failure that keeps its label.
        result.success = false;
        result.path = {};
        result.error = "Exception: " + juce::String (e.what());
        if (logName.isNotEmpty())
            CorvaneLog::log (logName + " error: " + result.error);
    }
    return result;
}
