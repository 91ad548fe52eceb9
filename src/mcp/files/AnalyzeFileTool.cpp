/*
 * Answers a tool call that asks for an analysis of one MIDI file or a batch of them. The arguments
 * are checked and the section names put in a fixed order, then each file is analysed once and the
 * chosen sections are copied from that record into a JSON reply. Malformed arguments throw
 * RpcError and end the whole call, while a file that can't be read or analysed yields an error
 * result, so a batch carries on past it.
 */
#include "mcp/files/AnalyzeFileTool.h"

#include "analysis/report/FileAnalysisReport.h"
#include "mcp/files/FileChecks.h"
#include "mcp/library/LibraryWriteGuard.h"
#include "mcp/server/McpJson.h"

namespace corvane::mcp
{
namespace
{
// The reply order of the sections, whatever order the request used.
constexpr const char* analysisSectionOrder[] { "summary", "harmony", "groove", "histogram", "tracks", "meta" };

// Used for both the check and its error text, so the two stay in step.
constexpr int maxAnalysisBatch = 50;

// Takes a pointer and a length so that fixed arrays of different sizes can share it; a count of 0
// gives an empty JSON array.
juce::var analysisIntArray (const int* values, size_t count)
{
    juce::Array<juce::var> list;
    for (size_t i = 0; i < count; ++i)
        list.add (values[i]);
    return list;
}

void addAnalysisSummary (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    setField (section, "ppq", r.ticksPerQuarter);
    setField (section, "smf_type", r.smfFormat);
    setField (section, "duration_seconds", r.lengthSeconds);
    setField (section, "duration_bars", r.bars);
    setField (section, "total_notes", r.noteCount);
    // Without a note-on the record keeps its starting range 127..0; a file
    // without notes reports 0 for both ends, as it does for the velocities.
    const bool hasPitchRange = r.lowestNote <= r.highestNote;
    // Notes from 60 to 72 report 60 and 72, and a lone note 60 still counts as a range because the
    // test allows equality. The untouched 127 and 0 fail it and report 0 and 0.
    setField (section, "min_pitch", hasPitchRange ? r.lowestNote : 0);
    setField (section, "max_pitch", hasPitchRange ? r.highestNote : 0);
    setField (section, "avg_polyphony", r.polyphony);
    setField (section, "density_per_bar", r.notesPerBar);
    setField (section, "avg_note_length_beats", r.averageNoteBeats);
    // The tool's clients read this ratio as the tool has always given it:
    // every track's silence over the longest span, above 1 for several tracks.
    setField (section, "rest_ratio", r.summedRestRatio);
    setField (section, "vel_min", r.minVelocity);
    setField (section, "vel_max", r.maxVelocity);
    setField (section, "vel_mean", r.averageVelocity);
    setField (result, "summary", section);
}

void addAnalysisHarmony (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    // The fields below are written whatever this flag says, so the section keeps its shape and a
    // client reads the flag first.
    setField (section, "has_harmony", r.hasHarmony);
    setField (section, "scale_root_pc", r.scaleRoot);
    setField (section, "scale_type", r.scaleName);
    setField (section, "detected_style", r.style);
    setField (section, "progression_roman", stringArrayToJson (r.progression));
    setField (section, "known_progression_name", r.knownProgression);
    // Turns twelve flags into the numbers of those set: flags 1 and 6 give [1, 6], ascending, and
    // no flags give an empty array.
    juce::Array<juce::var> foreign;
    for (int pc = 0; pc < 12; ++pc)
        if (r.foreignPitchClasses[(size_t) pc])
            foreign.add (pc);
    setField (section, "foreign_pitch_classes", foreign);
    setField (result, "harmony", section);
}

void addAnalysisGroove (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    setField (section, "has_groove", r.hasGroove);
    setField (section, "groove_length_bars", r.grooveBars);
    setField (section, "groove_swing_percent", r.swingPercent);
    setField (section, "groove_tightness", r.tightness);
    setField (section, "groove_loop_friendly", r.loops);
    setField (result, "groove", section);
}

void addAnalysisHistogram (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    // Both histograms go out at full length, zeros included, because a count's position in the
    // array is what identifies its bin.
    setField (section, "pitch_class_histogram", analysisIntArray (r.pitchClassCounts.data(), r.pitchClassCounts.size()));
    setField (section, "velocity_histogram", analysisIntArray (r.velocityHistogram.data(), r.velocityHistogram.size()));
    setField (result, "histogram", section);
}

void addAnalysisTracks (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    setField (section, "track_names", stringArrayToJson (r.trackNames));
    setField (section, "instrument_names", stringArrayToJson (r.instrumentNames));
    juce::Array<juce::var> programs;
    for (const auto& p : r.programs)
    {
        // A new object for each entry: copies of a juce::var share the object they hold, so one
        // reused across the loop would make every list item show the last program.
        auto entry = makeObject();
        setField (entry, "channel", p.channel);
        setField (entry, "program", p.program);
        programs.add (entry);
    }
    setField (section, "program_changes", programs);
    setField (result, "tracks", section);
}

void addAnalysisMeta (juce::var& result, const FileAnalysisResult& r)
{
    auto section = makeObject();
    juce::Array<juce::var> tempos;
    for (const auto& t : r.tempoChanges)
    {
        auto entry = makeObject();
        setField (entry, "bar", t.bar);
        setField (entry, "bpm", t.bpm);
        tempos.add (entry);
    }
    // Set even when the list is empty, so a client finds an array here in either case.
    setField (section, "tempo_map", tempos);
    juce::Array<juce::var> meters;
    for (const auto& m : r.timeSignatureChanges)
    {
        auto entry = makeObject();
        setField (entry, "bar", m.bar);
        setField (entry, "numerator", m.numerator);
        setField (entry, "denominator", m.denominator);
        meters.add (entry);
    }
    setField (section, "time_signatures", meters);
    setField (section, "key_signature", r.keySignature);
    setField (section, "copyright", r.copyright);
    setField (section, "markers", stringArrayToJson (r.markers));
    setField (section, "text_events", stringArrayToJson (r.texts));
    setField (section, "lyrics", stringArrayToJson (r.lyrics));
    setField (section, "cue_points", stringArrayToJson (r.cuePoints));
    setField (section, "has_sustain", r.hasSustain);
    setField (section, "has_mod", r.hasModulation);
    setField (section, "has_expression", r.hasExpression);
    setField (section, "has_pitch_bend", r.hasPitchBend);
    setField (section, "cc_sustain_count", r.sustainCount);
    setField (section, "cc_mod_count", r.modulationCount);
    setField (section, "cc_expression_count", r.expressionCount);
    setField (section, "cc_pitch_bend_count", r.pitchBendCount);
    setField (result, "meta", section);
}

bool isAcceptedAnalysisSource (const juce::String& path)
{
    // Tested before a juce::File is built, since that class expects an absolute path.
    if (! juce::File::isAbsolutePath (path))
        return false;
    // Dropped on purpose: analyzeOneFile repeats the same checks and puts the reason in its reply.
    juce::String reason;
    return validateSeedFile (juce::File (path), reason);
}
} // namespace

juce::var stringArrayToJson (const juce::StringArray& list)
{
    juce::Array<juce::var> items;
    for (const auto& text : list)
        items.add (text);
    return items;
}

// Returns the requested sections without duplicates, in reply order. A missing argument means the
// summary alone, whereas an empty array stays empty and leads to a reply with just the status
// fields.
juce::StringArray parseAnalysisSections (const juce::var& args)
{
    if (! hasArg (args, "sections"))
        return { "summary" };

    const auto& given = args["sections"];
    if (! given.isArray())
        throw RpcError (invalidParams, "argument 'sections' must be an array");

    juce::StringArray requested;
    for (const auto& item : *given.getArray())
    {
        if (! item.isString())
            throw RpcError (invalidParams, "each section must be a string");
        const auto name = item.toString();
        bool known = false;
        // The match is exact and case-sensitive, so "Summary" is refused.
        for (auto* section : analysisSectionOrder)
            known = known || name == section;
        if (! known)
            throw RpcError (invalidParams, "unknown section '" + echoedText (name) + "'");
        requested.addIfNotAlreadyThere (name);
    }

    // Walks the fixed order and picks what was asked for: ["meta", "summary", "meta"] is first
    // reduced to meta, summary and leaves here as summary, meta.
    juce::StringArray ordered;
    for (auto* section : analysisSectionOrder)
        if (requested.contains (section))
            ordered.add (section);
    return ordered;
}

// Reports trouble with the file as an error result instead of throwing RpcError itself, which lets
// the batch loop keep the entry and go on to the next path.
juce::var analyzeOneFile (const juce::String& path, const juce::StringArray& sections)
{
    if (! juce::File::isAbsolutePath (path))
        return makeErrorResult ("source_path must be an absolute path");

    const juce::File file (path);
    juce::String reason;
    if (! validateSeedFile (file, reason))
        return makeErrorResult ("source_path not a readable MIDI file: " + reason);

    // One analysis serves all the sections, so asking for more of them adds only the copying
    // below.
    const auto report = analyzeFileForReport (file);
    if (! report.loaded)
        return makeErrorResult ("failed to analyze MIDI file");

    auto result = makeObject();
    setField (result, "ok", true);
    setField (result, "status", "ok");
    // A name without a branch here would be skipped silently. A new section therefore needs both a
    // branch and an entry in analysisSectionOrder, which is what the parser accepts.
    for (const auto& section : sections)
    {
        if (section == "summary")
            addAnalysisSummary (result, report);
        else if (section == "harmony")
            addAnalysisHarmony (result, report);
        else if (section == "groove")
            addAnalysisGroove (result, report);
        else if (section == "histogram")
            addAnalysisHistogram (result, report);
        else if (section == "tracks")
            addAnalysisTracks (result, report);
        else if (section == "meta")
            addAnalysisMeta (result, report);
    }
    return result;
}

juce::var analyzeFileTool (const juce::var& args)
{
    const auto single = hasArg (args, "source_path");
    const auto batch = hasArg (args, "source_paths");
    // Equal flags cover both wrong cases at once: neither argument given, or both.
    if (single == batch)
        throw RpcError (invalidParams, "pass exactly one of 'source_path' or 'source_paths'");

    if (single)
    {
        const auto path = requireStringArg (args, "source_path");
        // A path that is refused anyway answers its own error before the
        // sections are looked at, so a client learns the real fault first.
        if (! isAcceptedAnalysisSource (path))
            return analyzeOneFile (path, {});
        // The sections are parsed before the call is entered, so an unknown name throws before any
        // analysis starts.
        return analyzeOneFile (path, parseAnalysisSections (args));
    }

    const auto& given = args["source_paths"];
    if (! given.isArray())
        throw RpcError (invalidParams, "argument 'source_paths' must be an array");
    const auto& paths = *given.getArray();
    // Accepts 1 to 50 paths; 0 and 51 are both refused before a file is opened.
    if (paths.isEmpty() || paths.size() > maxAnalysisBatch)
        throw RpcError (invalidParams, "source_paths must hold 1.." + juce::String (maxAnalysisBatch) + " paths");
    // Every entry's type is checked up front, so a wrong one at the end can't discard analyses
    // already made.
    for (const auto& item : paths)
        if (! item.isString())
            throw RpcError (invalidParams, "each source_paths entry must be a string");

    // Parsed once for the whole batch. Unlike the single form, a bad section is reported here
    // before any path is examined.
    const auto sections = parseAnalysisSections (args);
    if (sections.contains ("tracks") || sections.contains ("meta"))
        throw RpcError (invalidParams, "batch mode supports summary|harmony|groove|histogram only");

    juce::Array<juce::var> results;
    for (const auto& item : paths)
    {
        auto entry = analyzeOneFile (item.toString(), sections);
        // Added to failed entries too, so a client can match each result to its path. Results keep
        // the request's order, and a path given twice is analysed twice.
        setField (entry, "source_path", item.toString());
        results.add (entry);
    }

    auto result = makeObject();
    // Says that the batch ran, not that each file succeeded; the entries carry their own outcome.
    setField (result, "ok", true);
    setField (result, "status", "ok");
    // Counts failed entries as well: three paths with one unreadable still give 3.
    setField (result, "count", results.size());
    setField (result, "results", results);
    return result;
}
} // namespace corvane::mcp
