/*
 * Serves the two drum-map tools. Analysis validates a MIDI file, parses it again and collects its
 * note-ons into a sorted set that becomes the reply. Writing checks the arguments, builds the
 * rows, validates them together, turns the name into a file name and only then touches the disk. A
 * wrongly shaped 'rows' or 'overwrite' is thrown as RpcError, while bad content or a failed write
 * comes back as an error result. No state is kept between calls.
 */
#include "mcp/files/DrumMapTools.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/drums/DrumMappingFiles.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "mcp/files/FileChecks.h"
#include "mcp/library/LibraryWriteGuard.h"
#include "mcp/server/McpJson.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <set>

namespace corvane::mcp
{
namespace
{
constexpr int maxDrumMapNameLength = 100;

/** The name without surrounding blanks and one ".csv" (any case); empty
    with the error set when it is unusable as a file name. */
juce::String drumMapFileNameFor (const juce::String& given, juce::String& error)
{
    // Trimmed again after the ending goes, so " Kit .CSV " becomes "Kit". Just one ending is
    // removed: "a.csv.csv" yields "a.csv", which is stored as "a.csv.csv".
    auto name = given.trim();
    if (name.endsWithIgnoreCase (".csv"))
        name = name.dropLastCharacters (4).trim();
    if (name.isEmpty())
    {
        error = "name is empty";
        return {};
    }
    // Refused rather than cleaned: createLegalFileName below would drop the separators and turn
    // "a/b" into "ab". JUCE also counts a leading '~' as absolute outside Windows, and
    // getChildFile would leave the folder for such a path.
    if (name.containsChar ('/') || name.containsChar ('\\') || juce::File::isAbsolutePath (name)
        || name == "." || name == "..")
    {
        error = "name must not contain path separators, '.' or '..'";
        return {};
    }
    // Characters JUCE holds illegal are dropped, so a name like "?:" ends up empty and is refused
    // below. The cut at 100 characters comes before ".csv" is added, and its trim removes a blank
    // left at the cut.
    auto legal = juce::File::createLegalFileName (name);
    if (legal.length() > maxDrumMapNameLength)
        legal = legal.substring (0, maxDrumMapNameLength).trim();
    if (legal.isEmpty())
    {
        error = "name has no usable characters";
        return {};
    }
    return legal + ".csv";
}
} // namespace

juce::File drumMapFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("CORVANE_MCP_DRUMMAP_DIR", {});
    // getChildFile returns an absolute path unchanged, so the variable may hold either kind. It is
    // read on each call.
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return getDrumMappingsFolder (getAppDataRoot());
}

bool containsCsvBreaker (const juce::String& text)
{
    return text.containsAnyOf (",\r\n");
}

juce::var drummapAnalyzeTool (const juce::var& args)
{
    const auto path = requireStringArg (args, "source_path");
    if (! juce::File::isAbsolutePath (path))
        return makeErrorResult ("source_path must be an absolute path");

    const juce::File file (path);
    juce::String reason;
    // This check parses into a scratch object of its own, so the file is read again below for its
    // notes.
    if (! validateSeedFile (file, reason))
        return makeErrorResult ("source_path not a readable MIDI file: " + reason);

    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, false).ok)
        return makeErrorResult ("failed to parse MIDI file");

    // The set merges tracks and channels, drops repeats and sorts: note-ons 42, 36, 42, 38 give
    // 36, 38, 42 and a note_count of 3.
    std::set<int> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOn())   // velocity 0 is a note-off here
                notes.insert (holder->message.getNoteNumber());

    if (notes.empty())
        return makeErrorResult ("no note events in MIDI file");

    juce::Array<juce::var> entries;
    for (const auto note : notes)
    {
        auto entry = makeObject();
        setField (entry, "note", note);
        setField (entry, "note_name", drumMapNoteName (note));
        setField (entry, "drum_name", gmDrumNameForNote (note));
        entries.add (entry);
    }

    auto result = makeObject();
    setField (result, "ok", true);
    setField (result, "status", "ok");
    setField (result, "note_count", (int) notes.size());
    setField (result, "notes", entries);
    return result;
}

juce::var drummapWriteTool (const juce::var& args)
{
    const auto name = requireStringArg (args, "name");

    if (! hasArg (args, "rows"))
        throw RpcError (invalidParams, "missing required argument 'rows'");
    const auto& rowsArg = args["rows"];
    if (! rowsArg.isArray())
        throw RpcError (invalidParams, "argument 'rows' must be an array");

    auto overwrite = false;
    if (hasArg (args, "overwrite"))
    {
        // A number or a string such as "true" is refused, so replacing a mapping takes a real
        // boolean.
        if (! args["overwrite"].isBool())
            throw RpcError (invalidParams, "argument 'overwrite' must be a boolean");
        overwrite = (bool) args["overwrite"];
    }

    std::vector<DrumMapRow> rows;
    int index = 0;
    for (const auto& item : *rowsArg.getArray())
    {
        if (! item.isObject())
            throw RpcError (invalidParams, "each element of 'rows' must be an object");
        const auto sourceNote = requireIntArg (item, "source_note");
        const auto targetNote = requireIntArg (item, "target_note");
        const auto targetName = optStringArg (item, "target_name");
        const auto comment = optStringArg (item, "comment");

        const auto row = "row " + juce::String (index);
        // Rows count from 0 in messages. A target of -1 passes, as do 0 and 127; -2 and 128 are
        // refused.
        if (targetNote != -1 && (targetNote < 0 || targetNote > 127))
            return makeErrorResult (row + ": target_note must be -1 or 0..127");
        if (containsCsvBreaker (targetName))
            return makeErrorResult (row + ": target_name must not contain ',' or a newline");
        if (containsCsvBreaker (comment))
            return makeErrorResult (row + ": comment must not contain ',' or a newline");

        rows.push_back ({ sourceNote, gmDrumNameForNote (sourceNote), targetNote, targetName, comment });
        ++index;
    }

    // source_note has no range check in the loop; the whole list is judged here, so this message
    // names no row.
    if (DrumMapProcessor::validateMapping (rows).hasErrors)
        return makeErrorResult ("one or more source_note values out of range (0..127)");

    juce::String error;
    const auto fileName = drumMapFileNameFor (name, error);
    if (fileName.isEmpty())
        return makeErrorResult (error);

    // A failure to create the folder shows as the failed write below.
    const auto folder = drumMapFolder();
    folder.createDirectory();
    const auto target = folder.getChildFile (fileName);
    // Second guard after the name check: the target must sit directly in the folder.
    if (target.getParentDirectory() != folder)
        return makeErrorResult ("resolved path escapes the DrumMap folder");

    if (target.exists() && ! overwrite)
        return makeErrorResult ("a mapping named '" + echoedText (fileName) + "' already exists (pass overwrite:true)");

    // Written whole to a temporary file that then replaces the target, so a
    // failed write (a full disk) leaves an existing mapping as it was.
    if (! DrumMappingFiles::saveMappingFile (target, rows))
        return makeErrorResult ("could not write mapping file: " + echoedText (target.getFullPathName()));

    auto result = makeObject();
    setField (result, "ok", true);
    setField (result, "status", "written");
    setField (result, "path", target.getFullPathName());
    setField (result, "row_count", (int) rows.size());
    return result;
}
} // namespace corvane::mcp
