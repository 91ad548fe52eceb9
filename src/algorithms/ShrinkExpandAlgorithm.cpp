#include "algorithms/ShrinkExpandAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <sstream>

namespace
{
// x rounded to the nearest tick, halves away from zero.
int shrinkExpandScaled (int tick, double factor)
{
    return (int) std::round ((double) tick * factor);
}
} // namespace

const std::array<double, 9>& ShrinkExpandAlgorithm::shrinkExpandFactors()
{
    static const std::array<double, 9> factors { 0.1, 0.25, 0.5, 0.75, 1.25, 1.5, 2.0, 3.0, 4.0 };
    return factors;
}

std::vector<double> ShrinkExpandAlgorithm::chooseFactors (const juce::var& parameters)
{
    double factor = 1.25;
    juce::String factorText;
    if (parameters.isString())
        factorText = parameters.toString();
    else if (parameters.isDouble() || parameters.isInt())
        factor = (double) parameters;
    else if (parameters.isObject() && parameters.hasProperty ("expansionFactor"))
        factorText = parameters.getProperty ("expansionFactor", {}).toString();

    factorText = factorText.trim();
    if (factorText.isNotEmpty())
    {
        if (factorText.endsWithIgnoreCase ("x"))
            factorText = factorText.dropLastCharacters (1);
        factor = factorText.getDoubleValue();
    }

    int count = 3;
    if (parameters.isObject() && parameters.hasProperty ("count"))
        count = VarNumbers::intOr (parameters.getProperty ("count", {}), 0);

    const auto& table = shrinkExpandFactors();
    int nearest = 4;
    double distance = 999.0;
    for (int i = 0; i < (int) table.size(); ++i)
    {
        const auto d = std::abs (factor - table[(size_t) i]);
        if (d < distance)
        {
            distance = d;
            nearest = i;
        }
    }

    std::vector<double> chosen;
    if (count <= 0)
        return chosen;

    const int size = (int) table.size();
    int start = std::max (0, nearest - count / 2);
    if (start + count > size)
        start = std::max (0, size - count);
    for (int i = start; i < start + std::min (count, size); ++i)
        chosen.push_back (table[(size_t) i]);
    return chosen;
}

juce::String ShrinkExpandAlgorithm::factorLabel (double factor)
{
    std::ostringstream text;
    text.precision (6);
    text << factor;
    return juce::String (text.str()).replaceCharacter ('.', '_') + "x";
}

std::vector<VariationResult> ShrinkExpandAlgorithm::generate (const juce::File& sourceFile,
                                                              const juce::File& outputFolder,
                                                              const AlgorithmParameters& params) const
{
    std::vector<VariationResult> results;
    for (auto factor : chooseFactors (params.parameters))
        results.push_back (writeScaled (sourceFile, outputFolder, factor));
    return results;
}

VariationResult ShrinkExpandAlgorithm::writeScaled (const juce::File& sourceFile, const juce::File& outputFolder,
                                                    double factor) const
{
    VariationResult result;
    result.label = factorLabel (factor);
    try
    {
        juce::MidiFile source;
        if (! VariationOutputFile::readSource (sourceFile, source, result))
            return result;

        const int tpq = source.getTimeFormat() > 0 ? source.getTimeFormat() : 480;
        juce::MidiFile output;
        output.setTicksPerQuarterNote (tpq);
        for (int t = 0; t < source.getNumTracks(); ++t)
        {
            const auto* track = source.getTrack (t);
            if (track == nullptr || track->getNumEvents() == 0)
            {
                output.addTrack (juce::MidiMessageSequence());
                continue;
            }
            auto list = extractNoteList (*track, tpq);
            scaleTimes (list, factor);
            scaleLengths (list, factor);
            output.addTrack (buildSequenceFromNotes (list));
        }

        const auto target = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(),
                                                     result.label, {});
        VariationOutputFile::write (output, target, result);
    }
    catch (const std::exception& e)
    {
        result.success = false;
        result.path = {};
        result.error = "Exception: " + juce::String (e.what());
        CorvaneLog::log ("ShrinkExpand error: " + result.error);
    }
    return result;
}

void ShrinkExpandAlgorithm::scaleTimes (NoteList& list, double factor)
{
    std::int32_t end = 1;
    for (auto& n : list.notes)
    {
        n.startTick = shrinkExpandScaled (n.startTick, factor);
        end = std::max (end, n.startTick + n.durationTicks);
    }
    for (auto& p : list.tempos)
        end = std::max (end, p.tick = shrinkExpandScaled (p.tick, factor));
    for (auto& p : list.timeSignatures)
        end = std::max (end, p.tick = shrinkExpandScaled (p.tick, factor));
    for (auto& p : list.controllers)
        end = std::max (end, p.tick = shrinkExpandScaled (p.tick, factor));
    list.lengthTicks = end;
}

void ShrinkExpandAlgorithm::scaleLengths (NoteList& list, double factor)
{
    for (auto& n : list.notes)
        n.durationTicks = std::max (1, shrinkExpandScaled (n.durationTicks, factor));

    // A stretched note ends one tick before the next note of its pitch and
    // channel; notes one tick apart are left to overlap.
    std::map<std::pair<int, int>, std::vector<int>> startsByKey;
    for (const auto& n : list.notes)
        startsByKey[{ n.note, n.channel }].push_back (n.startTick);
    for (auto& [key, starts] : startsByKey)
    {
        juce::ignoreUnused (key);
        std::sort (starts.begin(), starts.end());
    }

    for (auto& n : list.notes)
    {
        const auto& starts = startsByKey[{ n.note, n.channel }];
        const auto next = std::upper_bound (starts.begin(), starts.end(), n.startTick + 1);
        if (next == starts.end())
            continue;
        const int gap = *next - n.startTick - 1;
        if (gap > 0 && gap < n.durationTicks)
            n.durationTicks = gap;
    }
}
