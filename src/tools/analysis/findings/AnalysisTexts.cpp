#include "tools/analysis/findings/AnalysisTexts.h"

#include <cmath>
#include <limits>

juce::String AnalysisTexts::missingValue()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
}

juce::String AnalysisTexts::pitchName (int pitchClass)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return pitchClass >= 0 && pitchClass < 12 ? juce::String (names[pitchClass]) : juce::String();
}

juce::int64 AnalysisTexts::nearestWhole (double value)
{
    if (! std::isfinite (value))
        return 0;
    // Beyond these bounds the cast would be undefined; no real figure gets there.
    constexpr auto limit = 9.0e18;
    // std::nearbyint rounds in the current mode, which is to nearest, ties to even.
    return (juce::int64) std::nearbyint (juce::jlimit (-limit, limit, value));
}

juce::String AnalysisTexts::wholePercent (double percent)
{
    return juce::String (nearestWhole (percent)) + "%";
}

juce::String AnalysisTexts::shareAsPercent (double share)
{
    return wholePercent (share * 100.0);
}

juce::String AnalysisTexts::formatTempoText (int libraryTempo, const std::vector<TempoChange>& fileTempi)
{
    if (libraryTempo <= 0)
        return missingValue();

    auto text = juce::String (libraryTempo);
    for (const auto& change : fileTempi)
    {
        const auto whole = nearestWhole (change.bpm);
        if (whole != libraryTempo)
            return text + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + juce::String (whole);
    }
    return text;
}

juce::String AnalysisTexts::keyDisplayText (const FileAnalysisResult& report, const juce::String& fallback)
{
    if (! report.hasHarmony)
        return fallback;
    const auto root = report.scaleRoot;
    const auto name = root >= 0 && root <= 127 ? pitchName (root % 12) : juce::String();
    return name + " " + report.scaleName;
}

juce::String AnalysisTexts::chordList (const FileAnalysisResult& report)
{
    if (! report.hasHarmony || report.progression.isEmpty())
        return missingValue();
    return report.progression.joinIntoString (" - ");
}

juce::String AnalysisTexts::programList (const std::vector<ProgramAssignment>& programs)
{
    juce::StringArray entries;
    for (const auto& p : programs)
        entries.add ("ch" + juce::String (p.channel) + ":" + juce::String (p.program));
    return entries.joinIntoString (", ");
}

juce::String AnalysisTexts::capitaliseFirstLetter (const juce::String& text)
{
    if (text.isEmpty())
        return text;
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}
