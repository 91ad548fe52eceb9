/*
 * Turns a library record and an analysis report into labelled text ready for display. The section
 * builders format raw figures into strings, partly through AnalysisTexts, and wrap them in rows.
 * Two row makers decide how an empty value is marked: one flags it as missing, the other is for
 * values that have text by construction. The functions hold no state, so the result depends only
 * on the arguments and the current translation.
 */
#include "tools/analysis/findings/AnalysisFindings.h"

#include "tools/analysis/findings/AnalysisTexts.h"

namespace findings_detail
{
// Only a truly empty string is replaced; a value of spaces stays as it is.
juce::String orMissing (const juce::String& value)
{
    return value.isEmpty() ? AnalysisTexts::missingValue() : value;
}

// For values built from numbers, which cannot come out empty. The row is marked as present
// whatever it holds, so a value that may be empty belongs in makeReportRow instead.
AnalysisFindings::ReportRow directRow (const juce::String& label, const juce::String& value)
{
    return { label, orMissing (value), false };
}

// Trailing zeros are kept, so 0.5 with two decimals reads "0.50".
juce::String fixedDecimals (double value, int decimals)
{
    return juce::String (value, decimals);
}

AnalysisFindings::ReportSection playingStyleSection (const FileAnalysisResult& r)
{
    AnalysisFindings::ReportSection section { juce::translate ("Playing style"), {} };
    auto& rows = section.rows;
    // Lowest, average and highest in that order: 40, 71.6 and 110 read "40/72/110". The average is
    // rounded to nearest with ties to even, so 64.5 becomes 64.
    rows.push_back (directRow (juce::translate ("Velocity"),
                               juce::String (r.minVelocity) + "/" + juce::String (AnalysisTexts::nearestWhole (r.averageVelocity))
                                   + "/" + juce::String (r.maxVelocity)));
    rows.push_back (directRow (juce::translate ("Polyphony"), fixedDecimals (r.polyphony, 1)));
    rows.push_back (directRow (juce::translate ("Notes/bar"), fixedDecimals (r.notesPerBar, 1)));
    rows.push_back (directRow (juce::translate ("Note length"),
                               fixedDecimals (r.averageNoteBeats, 2) + " " + juce::translate ("beats")));
    // The share is a fraction of one: 0.25 reads "25%".
    rows.push_back (directRow (juce::translate ("Rests"), AnalysisTexts::shareAsPercent (r.restShare)));
    return section;
}

AnalysisFindings::ReportSection harmonySection (const FileAnalysisResult& r)
{
    // Without chords the analysis still fills in a default style and may have
    // read a key signature, but none of it describes a harmony: all four rows
    // read "—" together.
    juce::String style, known, signature, foreign;
    // Strings left unset here stay empty, and makeReportRow below turns each into a dash marked
    // missing. The same happens to a single row when there are chords but, say, no foreign notes.
    if (r.hasHarmony)
    {
        style = AnalysisTexts::capitaliseFirstLetter (r.style);
        known = r.knownProgression;
        signature = r.keySignature;
        // Names are collected upwards from C, so flags at 1 and 6 give "C#, F#".
        juce::StringArray names;
        for (int pc = 0; pc < 12; ++pc)
            if (r.foreignPitchClasses[(size_t) pc])
                names.add (AnalysisTexts::pitchName (pc));
        foreign = names.joinIntoString (", ");
    }

    return { juce::translate ("Harmony"),
             { AnalysisFindings::makeReportRow (juce::translate ("Style"), style),
               AnalysisFindings::makeReportRow (juce::translate ("Known progr."), known),
               AnalysisFindings::makeReportRow (juce::translate ("Key signature"), signature),
               AnalysisFindings::makeReportRow (juce::translate ("Foreign notes"), foreign) } };
}

// Lists the controllers in a fixed order with their event counts, as in "Sustain (14), Pitch bend
// (3)". The result is empty when no flag is set, which makes the row missing.
juce::String controllersText (const FileAnalysisResult& r)
{
    juce::StringArray used;
    const auto add = [&used] (bool isUsed, const juce::String& name, int count)
    {
        // The flag decides whether a controller is listed; the count is only printed.
        if (isUsed)
            used.add (name + " (" + juce::String (count) + ")");
    };
    add (r.hasSustain, juce::translate ("Sustain"), r.sustainCount);
    add (r.hasModulation, juce::translate ("Modulation"), r.modulationCount);
    add (r.hasExpression, juce::translate ("Expression"), r.expressionCount);
    add (r.hasPitchBend, juce::translate ("Pitch bend"), r.pitchBendCount);
    return used.joinIntoString (", ");
}

// The number counts all tracks, named or not, while the list skips empty names: four tracks of
// which two are named read "4 — Piano, Bass". With no names the number stands alone, so the text
// is never empty.
juce::String tracksText (const juce::StringArray& trackNames)
{
    juce::StringArray named;
    for (const auto& name : trackNames)
        if (name.isNotEmpty())
            named.add (name);
    auto text = juce::String (trackNames.size());
    if (! named.isEmpty())
        text << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) << named.joinIntoString (", ");
    return text;
}

AnalysisFindings::ReportSection fileSection (const FileAnalysisResult& r)
{
    using F = AnalysisFindings;
    // The UTF-8 bytes are wrapped explicitly because juce::String expects plain ASCII from a bare
    // char pointer. Format 1 at 480 ticks reads "SMF 1 · 480 PPQ".
    const auto middleDot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    // Format and tracks start from a number and so always have text. The other rows depend on what
    // the file carries, so they go through makeReportRow and may be marked missing.
    return { juce::translate ("File"),
             { directRow (juce::translate ("Format"), "SMF " + juce::String (r.smfFormat) + middleDot
                                                          + juce::String (r.ticksPerQuarter) + " " + juce::translate ("PPQ")),
               directRow (juce::translate ("Tracks"), tracksText (r.trackNames)),
               F::makeReportRow (juce::translate ("Instruments"), r.instrumentNames.joinIntoString (", ")),
               F::makeReportRow (juce::translate ("Markers"), r.markers.joinIntoString (", ")),
               F::makeReportRow (juce::translate ("Text"), r.texts.joinIntoString (", ")),
               F::makeReportRow (juce::translate ("Lyrics"), r.lyrics.joinIntoString (", ")),
               F::makeReportRow (juce::translate ("Cue points"), r.cuePoints.joinIntoString (", ")),
               F::makeReportRow (juce::translate ("Controllers"), controllersText (r)),
               F::makeReportRow (juce::translate ("Program changes"), AnalysisTexts::programList (r.programs)),
               F::makeReportRow (juce::translate ("Copyright"), r.copyright) } };
}
} // namespace findings_detail

AnalysisFindings::ReportRow AnalysisFindings::makeReportRow (const juce::String& label, const juce::String& value)
{
    // The missing flag is taken from the value as passed in, since after the replacement the text
    // is no longer empty.
    return { label, findings_detail::orMissing (value), value.isEmpty() };
}

AnalysisFindings::Headlines AnalysisFindings::headlines (const CorvaneDatabase::FileRecord& record,
                                                        const FileAnalysisResult& report)
{
    // Filled by position, so the order must match the fields of Headlines; all five are strings,
    // and the compiler would accept a swap. Key and type come from the library record, the
    // progression from the report, and the tempo from both, so the two keys shown may differ.
    return { findings_detail::orMissing (record.key),
             AnalysisTexts::formatTempoText (record.tempo, report.tempoChanges),
             findings_detail::orMissing (record.classification),
             AnalysisTexts::keyDisplayText (report, AnalysisTexts::missingValue()),
             AnalysisTexts::chordList (report) };
}

std::vector<AnalysisFindings::ReportSection> AnalysisFindings::buildReportBody (const FileAnalysisResult& report)
{
    // The order here is the order in which the text report prints the sections.
    return { findings_detail::playingStyleSection (report), findings_detail::harmonySection (report),
             findings_detail::fileSection (report) };
}
