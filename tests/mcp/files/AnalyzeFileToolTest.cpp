// analyze_file: the choice between one file and a batch, the section list and
// its fixed order, the per-file errors that stay inside a batch, and the
// values of the sections for small files written here.

#include "mcp/files/AnalyzeFileTool.h"

#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace analyze_file_tool_test
{
using namespace corvane::mcp;
using corvane::test::canonicalJson;

/** Writes the tracks as a 480-ticks-per-quarter file. */
void writeAnalysisMidi (const juce::File& file, const std::vector<juce::MidiMessageSequence>& tracks)
{
    // The tracks go out in the order given, and an empty vector writes a file with a header and no
    // track at all, which aFileWithoutNotesHasNoPitchRange relies on.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    for (const auto& track : tracks)
        midi.addTrack (track);
    // A juce::FileOutputStream on an existing file starts at its end, so without the delete a
    // second write to the same path would append a whole MIDI file to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test carries on
    // and its later checks fail as well.
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

// Meta event type 3 is the track name in a standard MIDI file. The notes follow one another a
// quarter apart at 480 ticks per quarter, each lasting an eighth: { 60, 64, 67 } start at ticks 0,
// 480 and 960 and end at 240, 720 and 1200. All are on channel 1 with velocity 100, the value the
// summary checks expect for both velocity ends.
juce::MidiMessageSequence namedTrackWithNotes (const juce::String& name, std::initializer_list<int> notes)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0);
    double t = 0;
    for (auto note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), t);
        track.addEvent (juce::MidiMessage::noteOff (1, note), t + 240);
        t += 480;
    }
    return track;
}

// Runs the tool for its thrown error and hands back the message. A call that returns normally
// gives "<no error>", so a case that was wrongly accepted shows up as a plain text mismatch beside
// its arguments.
juce::String rpcErrorOf (const juce::String& argsJson)
{
    try
    {
        analyzeFileTool (juce::JSON::parse (argsJson));
    }
    catch (const RpcError& e)
    {
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ (e.code, invalidParams) << argsJson;
        return e.message;
    }
    return "<no error>";
}

// Names come in the order the properties were added, so comparing the list checks the order of the
// keys as well as their presence. Anything that is not an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

class AnalyzeFileTool : public ::testing::Test
{
protected:
    // Only builds an absolute path inside the temporary home; the file exists once a test writes
    // it.
    juce::String pathOf (const char* name) const { return home.home().getChildFile (name).getFullPathName(); }

    juce::var run (const juce::String& argsJson) const { return analyzeFileTool (juce::JSON::parse (argsJson)); }

    // Gives a complete JSON string literal, with its quotation marks and escapes, ready to be
    // pasted into argument text.
    juce::String quoted (const juce::String& path) const { return juce::JSON::toString (path); }

    // Googletest builds a new fixture for each test, so each one starts with its own home and
    // shares no files with the others.
    corvane::test::ScopedTestHome home;
};

TEST_F (AnalyzeFileTool, argumentShapesAreJsonRpcErrors)
{
    // A real, readable song stands behind the valid paths, so the shape of the arguments is all
    // that is left to object to.
    const auto song = pathOf ("song.mid");
    writeAnalysisMidi (juce::File (song), { namedTrackWithNotes ("Lead", { 60 }) });
    const auto q = quoted (song);

    // 51 copies of the path, one more than the limit of 50; the comma goes before each entry
    // except the first.
    juce::String many;
    for (int i = 0; i < 51; ++i)
        many << (i > 0 ? "," : "") << q;

    // The empty list and the list of 51 sit just outside the two ends of 1..50. In a batch one
    // unsupported section is enough to refuse the call, even beside a supported one. Section names
    // are case-sensitive, so 'Summary' is unknown.
    const struct
    {
        juce::String args;
        juce::String message;
    } cases[] {
        { "{}", "pass exactly one of 'source_path' or 'source_paths'" },
        { "{\"source_path\":" + q + ",\"source_paths\":[" + q + "]}", "pass exactly one of 'source_path' or 'source_paths'" },
        { "{\"source_path\":5}", "missing or non-string required argument 'source_path'" },
        { "{\"source_paths\":" + q + "}", "argument 'source_paths' must be an array" },
        { "{\"source_paths\":[]}", "source_paths must hold 1..50 paths" },
        { "{\"source_paths\":[" + many + "]}", "source_paths must hold 1..50 paths" },
        { "{\"source_paths\":[" + q + ",7]}", "each source_paths entry must be a string" },
        { "{\"source_paths\":[" + q + "],\"sections\":[\"tracks\"]}", "batch mode supports summary|harmony|groove|histogram only" },
        { "{\"source_paths\":[" + q + "],\"sections\":[\"summary\",\"meta\"]}", "batch mode supports summary|harmony|groove|histogram only" },
        { "{\"source_path\":" + q + ",\"sections\":[\"Summary\"]}", "unknown section 'Summary'" },
        { "{\"source_path\":" + q + ",\"sections\":\"summary\"}", "argument 'sections' must be an array" },
        { "{\"source_path\":" + q + ",\"sections\":[1]}", "each section must be a string" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rpcErrorOf (c.args), c.message) << c.args;
}

TEST_F (AnalyzeFileTool, sectionsComeOnceEachInTheirFixedOrder)
{
    const auto song = pathOf ("song.mid");
    writeAnalysisMidi (juce::File (song), { namedTrackWithNotes ("Lead", { 60, 64, 67 }) });
    const auto q = quoted (song);

    // Leaving sections out and passing null both mean the summary alone, while an empty array
    // means no section at all. The last case asks for all six in reverse, and the one before it
    // repeats "summary": the result keeps its own order and holds each section once.
    const struct
    {
        const char* sections;
        juce::StringArray keys;
    } cases[] {
        { "", { "ok", "status", "summary" } },
        { ",\"sections\":null", { "ok", "status", "summary" } },
        { ",\"sections\":[]", { "ok", "status" } },
        { ",\"sections\":[\"meta\",\"summary\",\"summary\"]", { "ok", "status", "summary", "meta" } },
        { ",\"sections\":[\"meta\",\"tracks\",\"histogram\",\"groove\",\"harmony\",\"summary\"]",
          { "ok", "status", "summary", "harmony", "groove", "histogram", "tracks", "meta" } },
    };
    for (const auto& c : cases)
    {
        // Each fragment brings its own leading comma, so the empty one still leaves valid JSON
        // with source_path alone.
        const auto result = run ("{\"source_path\":" + q + c.sections + "}");
        EXPECT_EQ (keysOf (result), c.keys) << c.sections;
        EXPECT_TRUE ((bool) result["ok"]) << c.sections;
    }
}

TEST_F (AnalyzeFileTool, fileProblemsAreErrorResultsThatStayInsideABatch)
{
    const auto song = pathOf ("song.mid");
    writeAnalysisMidi (juce::File (song), { namedTrackWithNotes ("Lead", { 60 }) });
    const auto text = pathOf ("notes.txt");
    // The content begins like a MIDI header, yet the expected error is about the file type: the
    // name is judged, not the first bytes.
    juce::File (text).replaceWithText ("MThd");
    const auto empty = pathOf ("empty.mid");
    juce::File (empty).create();
    const auto missing = pathOf ("missing.mid");
    // A division of 0 leaves no ticks per quarter note to time the notes by.
    const auto untimed = pathOf ("untimed.mid");
    // In a standard MIDI file the division is the last field of the 14-byte header: 4 bytes of
    // "MThd", 4 of length, 2 of format, 2 of track count, then bytes 12 and 13. The helper's 480
    // is stored there as 1 and 224, and clearing both gives 0 while the rest of the file stays
    // intact.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (song).loadFileAsData (bytes));
    bytes[12] = 0;
    bytes[13] = 0;
    ASSERT_TRUE (juce::File (untimed).replaceWithData (bytes.getData(), bytes.getSize()));

    // A relative path answers its own error even when the sections are malformed.
    EXPECT_EQ (toCompactJson (run (R"({"source_path":"rel/song.mid","sections":"bad"})")),
               canonicalJson (R"({"ok":false,"status":"error","error":"source_path must be an absolute path"})"));

    const struct
    {
        juce::String path;
        juce::String error;
    } cases[] {
        { text, "source_path not a readable MIDI file: not a .mid/.midi/.kar file" },
        { empty, "source_path not a readable MIDI file: file is empty" },
        { missing, "source_path not a readable MIDI file: file does not exist" },
        { untimed, "source_path not a readable MIDI file: not parseable as MIDI" },
    };
    for (const auto& c : cases)
    {
        // The unknown section is there on purpose. With a readable file it would throw an
        // RpcError, so getting an error result instead shows that the file is checked before the
        // section names.
        const auto result = run ("{\"source_path\":" + quoted (c.path) + ",\"sections\":[\"bogus\"]}");
        EXPECT_FALSE ((bool) result["ok"]) << c.path;
        EXPECT_EQ (result["error"].toString(), c.error) << c.path;
    }

    // A null source_path beside source_paths is a batch; the missing file
    // fails alone and the request order is kept.
    const auto batch = run ("{\"source_path\":null,\"source_paths\":[" + quoted (missing) + "," + quoted (song) + ",\"x.mid\"]}");
    // The batch as a whole succeeds although two of its three entries fail; each entry carries its
    // own ok flag.
    EXPECT_TRUE ((bool) batch["ok"]);
    EXPECT_EQ (keysOf (batch), juce::StringArray ({ "ok", "status", "count", "results" }));
    // Counts the requested paths, failed ones included.
    EXPECT_EQ ((int) batch["count"], 3);
    EXPECT_EQ (toCompactJson (batch["results"][0]),
               canonicalJson ("{\"ok\":false,\"status\":\"error\",\"error\":\"source_path not a readable MIDI file: file does not exist\",\"source_path\":"
                              + quoted (missing) + "}"));
    // A batch without sections falls back to the summary, as a single file does, and source_path
    // comes after the analysis keys.
    EXPECT_EQ (keysOf (batch["results"][1]), juce::StringArray ({ "ok", "status", "summary", "source_path" }));
    EXPECT_EQ ((int) batch["results"][1]["summary"]["total_notes"], 1);
    EXPECT_EQ (batch["results"][2]["error"].toString(), "source_path must be an absolute path");
    // The path is echoed just as it was sent, not resolved to an absolute one, so a client can
    // match the entry to its request.
    EXPECT_EQ (batch["results"][2]["source_path"].toString(), "x.mid");
}

TEST_F (AnalyzeFileTool, aParseableFileWithoutNotesIsAnalysed)
{
    const auto path = pathOf ("silent.mid");
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Silence"), 0);
    // The end marker at tick 1920 gives the track a length of four quarters, though nothing sounds
    // in it.
    track.addEvent (juce::MidiMessage::endOfTrack(), 1920);
    writeAnalysisMidi (juce::File (path), { track });

    const auto result = run ("{\"source_path\":" + quoted (path) + ",\"sections\":[\"summary\",\"tracks\"]}");
    ASSERT_TRUE ((bool) result["ok"]) << toCompactJson (result);
    EXPECT_EQ ((int) result["summary"]["total_notes"], 0);
    EXPECT_EQ ((int) result["summary"]["ppq"], 480);
    EXPECT_EQ (toCompactJson (result["tracks"]["track_names"]), canonicalJson (juce::CharPointer_UTF8 (R"(["Silence"])")));
}

TEST_F (AnalyzeFileTool, aFileWithoutNotesHasNoPitchRange)
{
    juce::MidiMessageSequence silent;
    silent.addEvent (juce::MidiMessage::endOfTrack(), 1920);
    // Two ways to have no notes: a file with no track at all, and a track that holds nothing but
    // its end marker.
    const struct
    {
        const char* name;
        std::vector<juce::MidiMessageSequence> tracks;
    } cases[] {
        { "no tracks.mid", {} },
        { "no notes.mid", { silent } },
    };
    for (const auto& c : cases)
    {
        const auto path = pathOf (c.name);
        writeAnalysisMidi (juce::File (path), c.tracks);
        const auto summary = run ("{\"source_path\":" + quoted (path) + "}")["summary"];
        ASSERT_TRUE (summary.isObject()) << c.name;
        EXPECT_EQ ((int) summary["total_notes"], 0) << c.name;
        // Like the velocities: 0 for both ends, never an inverted range.
        for (const auto* key : { "min_pitch", "max_pitch", "vel_min", "vel_max" })
        {
            // The type is checked first because a missing key reads as a void var, which also
            // converts to 0 and would pass the next check unnoticed.
            EXPECT_TRUE (summary[key].isInt()) << c.name << " " << key;
            EXPECT_EQ ((int) summary[key], 0) << c.name << " " << key;
        }
    }
}

TEST_F (AnalyzeFileTool, noteNumbersAbove127GiveNoPitchRange)
{
    // Found by fuzzing: a client's call on a file whose one note-on has the
    // note byte 251 answered "max_pitch": 251.
    const auto midi = juce::File (pathOf ("damaged.mid"));
    // The fixture's own name has no MIDI extension, and the tool refuses files by extension, so
    // the copy is given a .mid name.
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("analysis_report__property-note-over-127").copyFileTo (midi));
    const auto line = corvane::test::fixturesFolder().getChildFile ("mcp__property-max-pitch-over-127.line").loadFileAsString();
    // The stored request line has @MIDI@ where the path belongs, as the temporary home differs
    // from run to run. It is filled in before parsing, and only the arguments inside the request
    // go to the tool.
    const auto request = juce::JSON::parse (line.replace ("@MIDI@", midi.getFullPathName()));
    const auto result = analyzeFileTool (request["params"]["arguments"]);
    ASSERT_TRUE ((bool) result["ok"]) << toCompactJson (result);
    EXPECT_EQ ((int) result["summary"]["min_pitch"], 0);
    EXPECT_EQ ((int) result["summary"]["max_pitch"], 0);
    // A byte that is no note is not counted as a note either.
    EXPECT_EQ ((int) result["summary"]["total_notes"], 0);
}

TEST_F (AnalyzeFileTool, sectionsCarryTheFilesNotesTextsAndControllers)
{
    const auto path = pathOf ("song.mid");
    auto lead = namedTrackWithNotes ("Lead", { 62, 66, 69 });
    // addEvent inserts by time, so events added now at tick 0 still land ahead of the later notes
    // in the track.
    lead.addEvent (juce::MidiMessage::programChange (3, 25), 0);
    lead.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    lead.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 400);
    // Nine lyrics (meta event type 5), one more than the eight the result lists before it ends in
    // "…".
    for (int i = 0; i < 9; ++i)
        lead.addEvent (juce::MidiMessage::textMetaEvent (5, "la" + juce::String (i)), i * 10);
    lead.addEvent (juce::MidiMessage::textMetaEvent (6, "Verse"), 0);
    lead.updateMatchedPairs();
    writeAnalysisMidi (juce::File (path), { lead, namedTrackWithNotes ("Bass", { 38 }) });

    const auto r = run ("{\"source_path\":" + quoted (path)
                        + ",\"sections\":[\"summary\",\"histogram\",\"tracks\",\"meta\"]}");
    ASSERT_TRUE ((bool) r["ok"]) << toCompactJson (r);

    const auto& summary = r["summary"];
    EXPECT_EQ ((int) summary["total_notes"], 4);
    EXPECT_EQ ((int) summary["min_pitch"], 38);
    EXPECT_EQ ((int) summary["max_pitch"], 69);
    EXPECT_EQ ((int) summary["vel_min"], 100);
    EXPECT_EQ ((int) summary["vel_max"], 100);
    // MidiFile::writeTo writes type 1 unless told otherwise.
    EXPECT_EQ ((int) summary["smf_type"], 1);

    // Pitch class is the note number modulo 12: 62 and 38 both give 2, 66 gives 6 and 69 gives 9,
    // so index 2 holds two notes and the notes of both tracks are counted together.
    EXPECT_EQ (toCompactJson (r["histogram"]["pitch_class_histogram"]), canonicalJson (juce::CharPointer_UTF8 ("[0,0,2,0,0,0,1,0,0,1,0,0]")));
    EXPECT_EQ (r["histogram"]["velocity_histogram"].size(), 16);

    EXPECT_EQ (toCompactJson (r["tracks"]["track_names"]), canonicalJson (juce::CharPointer_UTF8 (R"(["Lead","Bass"])")));
    EXPECT_EQ (toCompactJson (r["tracks"]["program_changes"]), canonicalJson (juce::CharPointer_UTF8 (R"([{"channel":3,"program":25}])")));

    const auto& meta = r["meta"];
    // The ellipsis is not ASCII, so the literal has to be marked as UTF-8 for juce::String to read
    // it properly.
    EXPECT_EQ (toCompactJson (meta["lyrics"]), canonicalJson (juce::CharPointer_UTF8 (R"(["la0","la1","la2","la3","la4","la5","la6","la7","…"])")));
    EXPECT_EQ (toCompactJson (meta["markers"]), canonicalJson (juce::CharPointer_UTF8 (R"(["Verse"])")));
    EXPECT_TRUE ((bool) meta["has_sustain"]);
    // Controller 64 is the sustain pedal. Its press (127) and its release (0) both count.
    EXPECT_EQ ((int) meta["cc_sustain_count"], 2);
    EXPECT_FALSE ((bool) meta["has_pitch_bend"]);
}

TEST_F (AnalyzeFileTool, theDispatcherRunsIt)
{
    // Empty arguments make the tool throw without needing a file, as the first case of
    // argumentShapesAreJsonRpcErrors shows.
    EXPECT_THROW (dispatchTool ("analyze_file", juce::JSON::parse ("{}")), RpcError);
}
} // namespace analyze_file_tool_test
