// Fuzz target for the file analysis report (the Analysis tab and
// CorvaneMCP's analyze_file): the bytes are a MIDI file on disk, read and
// described. Besides crashes, sanitizer reports and hangs, these are
// reported as crashes: a pitch range outside 0..127, a bar or count below
// zero, a text that is not UTF-8.

#include "FuzzSupport.h"

#include "analysis/report/FileAnalysisReport.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

void checkText (const juce::String& text)
{
    if (! isUtf8 (text))
        mismatch ("a text of the report is not UTF-8", {});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = privateHome().getChildFile ("report.mid");
    file.replaceWithData (data, size);
    const auto r = analyzeFileForReport (file);

    if (r.lowestNote <= r.highestNote && (r.lowestNote < 0 || r.highestNote > 127))
        mismatch ("a pitch range outside 0..127", juce::String (r.lowestNote) + ".." + juce::String (r.highestNote));
    for (const auto count : r.pitchClassCounts)
        if (count < 0)
            mismatch ("a negative pitch-class count", juce::String (count));
    for (const auto& change : r.tempoChanges)
        if (change.bar < 1)
            mismatch ("a tempo change before bar 1", juce::String (change.bar));
    for (const auto& change : r.timeSignatureChanges)
        if (change.bar < 1)
            mismatch ("a metre change before bar 1", juce::String (change.bar));
    for (const auto* list : { &r.trackNames, &r.texts, &r.lyrics, &r.cuePoints })
        for (const auto& text : *list)
            checkText (text);
    checkText (r.copyright);
    return 0;
}
