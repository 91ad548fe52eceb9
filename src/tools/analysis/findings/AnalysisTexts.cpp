#include "tools/analysis/findings/AnalysisTexts.h"

#include <algorithm>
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

    // The report lists tempo events track by track; the arrow is read as
    // time, so they are put in bar order first (a bar's events keep their
    // order). Events that come to the same whole number are one tempo.
    auto inTime = fileTempi;
    std::stable_sort (inTime.begin(), inTime.end(), [] (const TempoChange& a, const TempoChange& b) { return a.bar < b.bar; });
    std::vector<juce::int64> path;
    for (const auto& change : inTime)
        if (const auto whole = nearestWhole (change.bpm); path.empty() || path.back() != whole)
            path.push_back (whole);

    const auto arrow = juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    auto text = juce::String (libraryTempo);

    // A file that changes tempo shows its first change as it plays: the
    // library may list the tempo that holds longest, and "150 -> 120" for a
    // file that speeds up from 120 to 150 would read backwards. The library's
    // tempo leads only when it is neither of the two.
    if (path.size() >= 2)
    {
        const auto change = juce::String (path[0]) + arrow + juce::String (path[1]);
        if (path[0] == libraryTempo || path[1] == libraryTempo)
            return change;
        return text + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + change;
    }

    // One tempo in the file: the library's, and the file's when it differs
    // (a tempo taken from the file's name).
    if (path.size() == 1 && path[0] != libraryTempo)
        return text + arrow + juce::String (path[0]);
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
