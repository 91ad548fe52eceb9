// library_export and variation_export on a library in the test home: the
// argument refusals, the selection, untreated and transformed exports, the
// never-overwrite rule, reruns and the scan of the export folder.

#include "mcp/library/LibraryExportFile.h"
#include "mcp/library/LibraryExportTool.h"
#include "mcp/generation/VariationExportTool.h"

#include "library/database/CorvaneDatabase.h"
#include "mcp/files/FileChecks.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "mcp/generation/StackGenerateTool.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/DrumLoopFile.h"
#include "mcp/JsonTextSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace library_export_tool_test
{
using namespace corvane::mcp;

// Lays the notes out one per quarter note at 480 ticks per quarter, each sounding for 240 ticks,
// so { 62, 66, 69 } starts at ticks 0, 480 and 960. The path should not exist yet:
// juce::FileOutputStream appends to a file that is already there, which would leave two MIDI files
// behind one another. The ASSERTs return from this helper alone, so a failure is recorded but the
// calling test runs on.
void writeNotes (const juce::File& file, std::initializer_list<int> notes, int channel = 1)
{
    juce::MidiMessageSequence track;
    double t = 0;
    for (int note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100).withTimeStamp (t));
        track.addEvent (juce::MidiMessage::noteOff (channel, note).withTimeStamp (t + 240));
        t += 480;
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // The library folder does not exist when a test home is new, and the stream does not create
    // missing parent folders.
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

/** Every note number of the file, in order. */
std::vector<int> notesOf (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    std::vector<int> notes;
    if (! in.openedOk() || ! midi.readFrom (in))
        return notes;
    // Walks track after track, so the notes of a file with several tracks come grouped by track
    // and not sorted by time. A file that cannot be opened or parsed gives an empty list.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
                notes.push_back (e->message.getNoteNumber());
    return notes;
}

// Turns each outcome of a tool into one string that a test can compare. A result, including a
// refusal with "ok":false, comes back as compact JSON, an RpcError as "rpc <code>: <message>" and
// a ToolError as "tool: <message>", so the tests also pin down by which of these ways a refusal is
// reported.
juce::String call (const char* tool, const juce::String& args)
{
    try
    {
        return toCompactJson (dispatchTool (tool, juce::JSON::parse (args)));
    }
    catch (const RpcError& e)
    {
        return "rpc " + juce::String (e.code) + ": " + e.message;
    }
    catch (const ToolError& e)
    {
        return "tool: " + e.message;
    }
}

// Each test starts with three library files and one database row for each. The rows differ on
// purpose: "Riff 50%" and "Riff 500" tell a literal percent sign from a wildcard, "no key" is a
// key that cannot be parsed, and the note counts 3, 3 and 2 give min_notes something to separate.
// The tests add further songs with addRow and count on these three being there, as in the expected
// match counts.
class ExportTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lib = home.home().getChildFile ("lib");
        out = home.home().getChildFile ("out");
        writeNotes (lib.getChildFile ("Song.mid"), { 62, 66, 69 });
        writeNotes (lib.getChildFile ("Riff 50%.mid"), { 57, 60, 64 });
        writeNotes (lib.getChildFile ("Riff 500.mid"), { 50, 53 });
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
        addRow (db, "Song.mid", "D major", 3);
        addRow (db, "Riff 50%.mid", "A min", 3);
        addRow (db, "Riff 500.mid", "no key", 2);
    }

    // The row is written by hand and not derived from the file, so key and note count are what the
    // caller claims. Selection and key shifts follow these values, and a test must keep them in
    // line with the notes it wrote. Tempo is 120 for all rows, which the tempo_min case relies on.
    void addRow (CorvaneDatabase& db, const juce::String& name, const juce::String& key, int notes)
    {
        ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added, key, note_count, tempo) VALUES ('"
                                       + name + "', '" + lib.getChildFile (name).getFullPathName() + "', 1, '" + key + "', "
                                       + juce::String (notes) + ", 120)"));
    }

    // The extra arguments are a piece of JSON that is either empty or begins with a comma, since
    // it is put straight behind out_dir. If the call ends in an exception, its text is not JSON
    // and parses to a void var, whose properties read as empty strings or 0. That is why several
    // tests first ASSERT the size of "files" and print the whole result.
    juce::var exportWith (const juce::String& extraArgs)
    {
        return juce::JSON::parse (call ("library_export", "{\"out_dir\":\"" + out.getFullPathName() + "\"" + extraArgs + "}"));
    }

    // Declared before the two folders, which SetUp derives from it.
    corvane::test::ScopedTestHome home;
    juce::File lib, out;
};

// Separates two kinds of refusal. A value of the wrong type, or a name the tool does not know, is
// a JSON-RPC error with code -32602; a value of the right type but outside its range or set is an
// ordinary result with "ok":false. A missing argument can be either: out_dir gives the RPC error,
// the targetRoot inside keyshift gives the result.
TEST_F (ExportTools, argumentsOfTheWrongShapeOrRangeAreRefusedBeforeAnythingIsWritten)
{
    const auto o = "\"out_dir\":\"" + out.getFullPathName() + "\"";
    // Ends without its closing brace, so that a row can append one more property. The "}}}" in
    // those rows then closes keyshift, transform and the arguments, in this order.
    const auto keyshift = juce::String (R"("keyshift":{"algorithm":"transpose","targetRoot":0,"transposeScaleMode":"keep","foreignNotesMode":"filter")");
    struct Case
    {
        const char* tool;
        juce::String args;
        juce::String expected;
    };
    // Most numeric rows sit one step outside the range: 0 and 201 for 1..200, 61 for -60..60, 12
    // for 0-11, 101 for 0-100, 65 for 1..64. Messages that contain a closing parenthesis followed
    // by a quote need the R"j( delimiter, because a plain raw string would end there. The seed
    // /a.mid need not exist, as the expected errors concern the other arguments.
    const Case cases[] = {
        { "library_export", "{" + o + ",\"limit\":0}", R"j({"ok":false,"status":"error","error":"limit out of range (1..200)"})j" },
        { "library_export", "{" + o + ",\"limit\":201}", R"j({"ok":false,"status":"error","error":"limit out of range (1..200)"})j" },
        { "library_export", "{" + o + ",\"min_notes\":-1}", R"({"ok":false,"status":"error","error":"min_notes must be >= 0"})" },
        { "library_export", "{" + o + ",\"transform\":3}", "rpc -32602: argument 'transform' must be an object" },
        { "library_export", "{" + o + ",\"transform\":{\"transpose\":61}}", R"j({"ok":false,"status":"error","error":"transform.transpose out of range (-60..60)"})j" },
        { "library_export", "{" + o + ",\"transform\":{\"keyshift\":[]}}", "rpc -32602: transform.keyshift must be an object" },
        { "library_export", "{" + o + ",\"transform\":{\"keyshift\":{\"algorithm\":\"transpose\"}}}", R"j({"ok":false,"status":"error","error":"transform.keyshift requires 'targetRoot' (0-11)"})j" },
        { "library_export", "{" + o + ",\"transform\":{" + keyshift + ",\"sourceRoot\":12}}}", R"j({"ok":false,"status":"error","error":"transform.keyshift.sourceRoot out of range (0-11)"})j" },
        { "library_export", "{" + o + ",\"transform\":{\"groove\":{\"swing\":101}}}", R"j({"ok":false,"status":"error","error":"transform.groove.swing out of range (0-100)"})j" },
        { "library_export", "{" + o + ",\"transform\":{\"groove\":{\"base\":\"quarter\"}}}", R"({"ok":false,"status":"error","error":"transform.groove.base must be 'eighth' | 'sixteenth' | 'thirty_second' | 'eighth_triplet' | 'sixteenth_triplet'"})" },
        { "library_export", R"({"out_dir":"rel/out"})", R"({"ok":false,"status":"error","error":"out_dir must be a non-empty absolute path"})" },
        { "library_export", "{" + o + ",\"scan\":\"yes\"}", "rpc -32602: non-boolean argument 'scan'" },
        // A filter the selection does not have would otherwise export every
        // file, and a misspelt transform none of it.
        { "library_export", "{" + o + ",\"genre\":\"Funk\"}",
          "rpc -32602: unknown argument 'genre' (known: tempo_min, tempo_max, key_contains, min_notes, name_contains, limit, out_dir, scan, transform)" },
        { "library_export", "{" + o + ",\"transform\":{\"transpos\":3}}", "rpc -32602: unknown argument 'transform.transpos' (known: transpose, keyshift, groove)" },
        { "library_export", "{" + o + ",\"transform\":{\"groove\":{\"swing\":10,\"amount\":3}}}",
          "rpc -32602: unknown argument 'transform.groove.amount' (known: swing, base, random, quantize, seed)" },
        { "library_export", "{" + o + ",\"transform\":{" + keyshift + ",\"root\":2}}}",
          "rpc -32602: unknown argument 'transform.keyshift.root' (known: algorithm, targetRoot, scaleType, foreignNotesMode, transposeScaleMode, sourceRoot)" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"rhythm_transform","out_dir":"/x"})",
          R"j({"ok":false,"status":"error","error":"unknown algorithm_id 'rhythm_transform' (one of: drum_mutation, bassfromchord, chordmelodyshuffle, melodyvariationy, melodyvariationmarkov, motifextractor, melody_ai_attention, melody_ai_chords, drums_ai, trio_ai)"})j" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation","out_dir":"/x","count":65})", R"j({"ok":false,"status":"error","error":"count out of range (1..64)"})j" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation","out_dir":"/x","count":0})", R"j({"ok":false,"status":"error","error":"count out of range (1..64)"})j" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation","out_dir":"/x","count":"3"})", "rpc -32602: non-integer argument 'count'" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation","out_dir":"/x","rng_seed":true})", "rpc -32602: non-integer argument 'rng_seed'" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation","out_dir":"/x","temperature":2})", R"j({"ok":false,"status":"error","error":"temperature out of range (0.5..1.5)"})j" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"trio_ai","out_dir":"/x"})",
          R"({"ok":false,"status":"error","error":"AI variation_export requires a running Radude (algorithm 'trio_ai' generates on the plugin); none is listening"})" },
        { "variation_export", R"({"seed_path":"/a.mid","algorithm_id":"drum_mutation"})", "rpc -32602: missing or non-string required argument 'out_dir'" },
    };
    ::setenv ("CORVANE_MCP_RUNTIME", home.home().getChildFile ("no-runtime").getFullPathName().toRawUTF8(), 1);
    // While the loop runs, the runtime variable names a folder this test never creates, so the
    // trio_ai row does not depend on whether a Radude is running on the machine. EXPECT instead of
    // ASSERT lets the remaining rows run and makes sure that the unsetenv below is reached. Rows
    // of plain "rpc" text pass through canonicalJson too, and the comparison relies on it leaving
    // them as they are.
    for (const auto& c : cases)
        EXPECT_EQ (call (c.tool, c.args), corvane::test::canonicalJson (c.expected)) << c.args;
    ::unsetenv ("CORVANE_MCP_RUNTIME");
    // The rows built from o name this folder, so a refusal that came after the folder had been
    // created would show up here.
    EXPECT_FALSE (out.exists());
}

// Goes through the three states a target name can be in: free, taken by the same content, and
// taken by other content. The steps build on one another, since the second and third export need
// the files of the first.
TEST_F (ExportTools, filesAreCopiedUntreatedOnceAndADifferentFileUnderTheNameIsLeftAlone)
{
    const auto first = exportWith ("");
    EXPECT_EQ (first["status"].toString(), "exported");
    EXPECT_EQ ((int) first["matched"], 3);
    EXPECT_EQ ((int) first["created"], 3);
    EXPECT_TRUE (filesIdentical (out.getChildFile ("Song.mid"), lib.getChildFile ("Song.mid")));

    // The same selection again finds all three copies in place, so they count as existing and none
    // is written a second time.
    const auto again = exportWith ("");
    EXPECT_EQ ((int) again["created"], 0);
    EXPECT_EQ ((int) again["existing"], 3);

    // Replace one exported copy by other content: the next export must not touch it.
    writeNotes (out.getChildFile ("Riff 500.mid").withFileExtension ("tmp"), { 40 });
    // The new content was first written under a .tmp name, as writing to the existing copy would
    // have appended to it. After the move, the name holds a valid MIDI file with the single note
    // 40, while the library file has 50 and 53.
    out.getChildFile ("Riff 500.mid").deleteFile();
    out.getChildFile ("Riff 500.tmp").moveFileTo (out.getChildFile ("Riff 500.mid"));
    const auto before = hashFileContents (out.getChildFile ("Riff 500.mid"));
    // Narrowed to the one file in conflict. The call is not refused: its status is "partial" and
    // the file is listed under "skipped" with a reason.
    const auto collided = exportWith (",\"name_contains\":\"500\"");
    EXPECT_EQ (collided["status"].toString(), "partial");
    EXPECT_EQ (toCompactJson (collided["skipped"]),
               corvane::test::canonicalJson ("[{\"source_path\":\"" + lib.getChildFile ("Riff 500.mid").getFullPathName()
                                             + "\",\"reason\":\"name_collision\"}]"));
    // The hash was taken after the replacement, so equality means the foreign file still has its
    // own content.
    EXPECT_EQ (hashFileContents (out.getChildFile ("Riff 500.mid")), before);
}

// The filters are plain text and not SQL LIKE patterns. As a pattern, "50%" would also match "Riff
// 500", "_" would match all three names and "%" all three keys.
TEST_F (ExportTools, wildcardsInTheSelectionMatchThemselves)
{
    struct Case
    {
        const char* args;
        int matched;
    };
    // The "m" is found in "D major" and "A min" but not in "no key", hence 2. Then min_notes 3
    // includes the two rows with exactly 3 notes, and tempo_min 121 lies just above the 120 of all
    // rows. With limit 1 the result is 1 although three rows fit, so "matched" counts after the
    // limit. Earlier rounds leave files in the export folder, which does not change this count.
    for (const auto& c : { Case { ",\"name_contains\":\"50%\"", 1 }, Case { ",\"name_contains\":\"_\"", 0 },
                           Case { ",\"key_contains\":\"%\"", 0 }, Case { ",\"key_contains\":\"m\"", 2 },
                           Case { ",\"min_notes\":3", 2 }, Case { ",\"tempo_min\":121", 0 }, Case { ",\"limit\":1", 1 } })
        EXPECT_EQ ((int) exportWith (c.args)["matched"], c.matched) << c.args;
}

// Covers the naming rule from both sides: a transform that alters the notes adds a suffix with a
// hash of its settings, and one that alters nothing keeps the plain name. The hash keeps exports
// with different settings apart and lets a rerun find its own file.
TEST_F (ExportTools, transformedExportsAreNamedByTheirTransformAndRespectTheSourceKey)
{
    const auto transposed = exportWith (",\"name_contains\":\"Song\",\"transform\":{\"transpose\":3}");
    ASSERT_EQ (transposed["files"].size(), 1) << toCompactJson (transposed);
    const auto name = transposed["files"][0]["file_name"].toString();
    // The length 24 is made up of 12 characters up to and including "_h", 8 of the hash and 4 for
    // ".mid".
    EXPECT_TRUE (name.startsWith ("Song__tr+3_h") && name.endsWith (".mid") && name.length() == 24) << name;
    EXPECT_TRUE ((bool) transposed["files"][0]["transformed"]);
    // D, F# and A, the notes 62, 66 and 69, each moved up by 3.
    EXPECT_EQ (notesOf (out.getChildFile (name)), (std::vector<int> { 65, 69, 72 }));
    EXPECT_EQ (exportWith (",\"name_contains\":\"Song\",\"transform\":{\"transpose\":3}")["files"][0]["status"].toString(), "existing");

    // A transform that changes nothing is an untreated copy.
    const auto idle = exportWith (",\"name_contains\":\"Song\",\"transform\":{\"transpose\":0,\"keyshift\":{\"algorithm\":"
                                  "\"transpose\",\"targetRoot\":2,\"transposeScaleMode\":\"keep\",\"foreignNotesMode\":\"filter\"},"
                                  "\"groove\":{\"swing\":0}}");
    // Target root 2 is D, which is already the key in the row of Song.mid, so the key shift comes
    // to 0 semitones. With transpose 0 and swing 0 beside it, nothing is left to apply and no
    // suffix is added.
    EXPECT_EQ (idle["files"][0]["file_name"].toString(), "Song.mid");
    EXPECT_FALSE ((bool) idle["files"][0]["transformed"]);

    const auto unknownKey = exportWith (",\"name_contains\":\"500\",\"transform\":{\"keyshift\":{\"algorithm\":\"transpose\","
                                        "\"targetRoot\":0,\"transposeScaleMode\":\"keep\",\"foreignNotesMode\":\"filter\"}}");
    // A key shift has to know where it starts. The row says "no key" and the call gives no
    // sourceRoot, so the file is skipped with the offending text in "detail" instead of being
    // shifted from a guessed root.
    EXPECT_EQ (toCompactJson (unknownKey["skipped"][0]["detail"]), "\"DB key 'no key' not parseable\"");
    EXPECT_EQ (unknownKey["skipped"][0]["reason"].toString(), "no_source_key");

    // Calls transformFileSuffix directly, without an export, to fix the readable part and the
    // hashed text exactly.
    LibraryExportTransform t;
    t.transpose = -5;
    t.keyShiftEnabled = true;
    t.quantize = true;
    t.targetRoot = 1;
    t.scaleType = "Minor";
    t.grooveEnabled = true;
    t.random = 10;
    const auto suffix = transformFileSuffix (t, 0);
    // Root 1 appears as "Cs", without a sharp sign in the file name. The groove is marked by "grv"
    // alone; its settings tell files apart through the hash.
    EXPECT_EQ (suffix.upToLastOccurrenceOf ("_h", false, false), "__tr-5_qCsMinor_grv");
    // The hash covers a fixed text of all settings, with "Minor" in lower case. Fields this test
    // leaves unset, such as the swing and the base, take part with their defaults. Any change to
    // this text, even to the order of its parts, gives new names, and exports made earlier would
    // no longer be found as existing.
    EXPECT_EQ (suffix.fromLastOccurrenceOf ("_h", false, false),
               hashText ("t=-5;k=q,tr=1,sc=minor,fm=c;g=sw0,bsixteenth,r10,q0,s0;").substring (0, 8));
}

// The two kinds of shift treat a file of drums differently, and "transformed" tells whether the
// output differs from the source, not whether a transform was asked for. The key shift here goes
// from C to F, so it is a real one and not idle like the one for Song.mid.
TEST_F (ExportTools, aFileOfDrumsAloneMovesAsAskedAndAnUnchangedOneIsNoTransformedCopy)
{
    // Kick, snare and hat alone on channel 10: the user's shift moves them.
    writeNotes (lib.getChildFile ("Beat.mid"), { 36, 38, 42 }, 10);
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
    addRow (db, "Beat.mid", "C", 3);

    const auto shifted = exportWith (",\"name_contains\":\"Beat\",\"transform\":{\"transpose\":3}");
    ASSERT_EQ (shifted["files"].size(), 1) << toCompactJson (shifted);
    const auto name = shifted["files"][0]["file_name"].toString();
    EXPECT_TRUE (name.startsWith ("Beat__tr+3_h")) << name;
    EXPECT_TRUE ((bool) shifted["files"][0]["transformed"]);
    // Each drum note goes up by 3: 36 to 39, 38 to 41, 42 to 45.
    EXPECT_EQ (notesOf (out.getChildFile (name)), (std::vector<int> { 39, 41, 45 }));

    // A key shift leaves drums where they are: the output is the input, so
    // the export is the file itself, under its own name, not transformed.
    const auto keyShifted = exportWith (",\"name_contains\":\"Beat\",\"transform\":{\"keyshift\":{\"algorithm\":"
                                        "\"transpose\",\"targetRoot\":5,\"transposeScaleMode\":\"keep\"}}");
    ASSERT_EQ (keyShifted["files"].size(), 1) << toCompactJson (keyShifted);
    EXPECT_EQ (keyShifted["files"][0]["file_name"].toString(), "Beat.mid");
    EXPECT_FALSE ((bool) keyShifted["files"][0]["transformed"]);
    // The plain name was still free, as the first export used a suffixed one, so this copy is
    // written now with the notes of the source.
    EXPECT_EQ (notesOf (out.getChildFile ("Beat.mid")), (std::vector<int> { 36, 38, 42 }));
}

// Checks that the key signature event follows the music. It sits in a track of its own without
// notes, so a transform that dealt with the note track alone would leave the old signature
// standing.
TEST_F (ExportTools, anExportInAnotherKeyCarriesThatKeysSignature)
{
    // C major: a conductor track with the key signature, a track of notes.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence conductor, notes;
    conductor.addEvent (juce::MidiMessage::keySignatureMetaEvent (0, false));
    // Gives C, D and E: the notes 60, 62 and 64 on successive quarters.
    for (int i = 0; i < 3; ++i)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 60 + 2 * i, (juce::uint8) 100).withTimeStamp (480.0 * i));
        notes.addEvent (juce::MidiMessage::noteOff (1, 60 + 2 * i).withTimeStamp (480.0 * i + 240));
    }
    notes.updateMatchedPairs();
    midi.addTrack (conductor);
    midi.addTrack (notes);
    {
        // The block closes the stream, and so flushes it, before an export reads the file.
        juce::FileOutputStream stream (lib.getChildFile ("Tune.mid"));
        ASSERT_TRUE (stream.openedOk() && midi.writeTo (stream));
    }
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
    addRow (db, "Tune.mid", "C", 3);

    // Collects the signatures of all tracks, with sharps as positive and flats as negative
    // numbers. Comparing the whole list shows that the old event was replaced: a file that kept
    // the 0 of C major beside the new one would give two entries.
    const auto keysOf = [this] (const juce::var& exported)
    {
        juce::MidiFile written;
        juce::FileInputStream in (out.getChildFile (exported["files"][0]["file_name"].toString()));
        std::vector<int> keys;
        if (in.openedOk() && written.readFrom (in))
            for (int t = 0; t < written.getNumTracks(); ++t)
                for (const auto* e : *written.getTrack (t))
                    if (e->message.isKeySignatureMetaEvent())
                        keys.push_back (e->message.getKeySignatureNumberOfSharpsOrFlats());
        return keys;
    };
    // C major up by 3 semitones is Eb major, with three flats.
    EXPECT_EQ (keysOf (exportWith (",\"name_contains\":\"Tune\",\"transform\":{\"transpose\":3}")), std::vector<int> { -3 })
        << "Eb major";
    // Root 9 is A, and A major has three sharps.
    EXPECT_EQ (keysOf (exportWith (",\"name_contains\":\"Tune\",\"transform\":{\"keyshift\":{\"algorithm\":\"transpose\","
                                   "\"targetRoot\":9,\"transposeScaleMode\":\"keep\"}}")),
               std::vector<int> { 3 })
        << "down to A major, the shorter way";
    // The expected list is empty and not { 0 }, because 0 would claim C major. The signature of
    // the source has to be removed when the new scale is neither major nor minor.
    EXPECT_TRUE (keysOf (exportWith (",\"name_contains\":\"Tune\",\"transform\":{\"keyshift\":{\"algorithm\":\"quantize\","
                                     "\"targetRoot\":1,\"scaleType\":\"blues\"}}"))
                     .empty())
        << "a blues scale on C# has no key signature";
}

// The counterpart to the test with drums alone: the same transpose of 3 moves a channel 10 track
// there but not here, because another track has notes on channel 1.
TEST_F (ExportTools, aShiftMovesTheTracksOfASongAndLeavesItsDrumTrackAlone)
{
    // Applied a track at a time, the drum track alone is all channel 10:
    // whether drums move is the whole file's question.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    // Builds one track per channel, in this order: note 60 on channel 1, then note 36 on channel
    // 10.
    for (const auto& [channel, note] : { std::pair { 1, 60 }, std::pair { 10, 36 } })
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100));
        track.addEvent (juce::MidiMessage::noteOff (channel, note).withTimeStamp (240));
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    const auto file = lib.getChildFile ("Band.mid");
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk() && midi.writeTo (stream));
    }
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
    addRow (db, "Band.mid", "C", 2);

    const auto shifted = exportWith (",\"name_contains\":\"Band\",\"transform\":{\"transpose\":3}");
    ASSERT_EQ (shifted["files"].size(), 1) << toCompactJson (shifted);
    // The result lists track by track, so the first number is the melody note, 60 moved to 63, and
    // the second the drum note, still 36.
    EXPECT_EQ (notesOf (out.getChildFile (shifted["files"][0]["file_name"].toString())), (std::vector<int> { 63, 36 }));
}

// Proves a default through the file name. The name holds a hash of the settings, so a call that
// names the default can find the file of the call without it if both settle on the same settings
// before the hash is made.
TEST_F (ExportTools, aKeyShiftWithoutItsModesUsesTheDefaultsTheSchemaAdvertises)
{
    // Song.mid holds D, F# and A in D major. Each call leaves the two modes
    // out; the call after it names the defaults and must find the same file.
    struct Case
    {
        const char* keyshift;
        const char* defaults;
        std::vector<int> notes;
    };
    // To C by transposing, the whole chord goes down 2, from 62, 66, 69 to 60, 64, 67. Quantizing
    // to C major leaves D and A, which belong to the scale, and moves F# from 66 to 65; the
    // "constrain" mode keeps the foreign note in the file.
    const Case cases[] = {
        { R"("algorithm":"transpose","targetRoot":0)", R"(,"transposeScaleMode":"keep")", { 60, 64, 67 } },
        { R"("algorithm":"quantize","targetRoot":0,"scaleType":"major")", R"(,"foreignNotesMode":"constrain")", { 62, 65, 69 } },
    };
    for (const auto& c : cases)
    {
        // Leaves the keyshift and transform objects open, so that the defaults can be added before
        // the two closing braces.
        const auto transform = juce::String (",\"name_contains\":\"Song\",\"transform\":{\"keyshift\":{") + c.keyshift;
        const auto implicit = exportWith (transform + "}}");
        ASSERT_EQ (implicit["files"].size(), 1) << toCompactJson (implicit);
        EXPECT_EQ (implicit["files"][0]["status"].toString(), "created");
        EXPECT_EQ (notesOf (out.getChildFile (implicit["files"][0]["file_name"].toString())), c.notes) << c.keyshift;

        // The order matters: the call without the modes has to create the file, and this one has
        // to meet it as "existing" under the same name.
        const auto named = exportWith (transform + c.defaults + "}}");
        EXPECT_EQ (named["files"][0]["status"].toString(), "existing") << toCompactJson (named);
        EXPECT_EQ (named["files"][0]["file_name"], implicit["files"][0]["file_name"]);
    }
}

// A rerun can find its files if the same seed and arguments lead to the same content and names, so
// this test also guards that the generation is repeatable.
TEST_F (ExportTools, aVariationExportRerunFindsItsFilesAndAnUnwatchedFolderIsNotScanned)
{
    const auto seed = home.home().getChildFile ("Groove.mid");
    ASSERT_TRUE (corvane::test::writeDrumLoop (seed));
    const auto args = "{\"seed_path\":\"" + seed.getFullPathName() + "\",\"algorithm_id\":\"drum_mutation\",\"out_dir\":\""
                      + out.getFullPathName() + "\",\"count\":2,\"rng_seed\":4294967296,\"scan\":true}";
    const auto first = juce::JSON::parse (call ("variation_export", args));
    ASSERT_EQ (first["status"].toString(), "exported") << toCompactJson (first);
    EXPECT_EQ ((int) first["created"], 2);
    // The requested rng_seed 4294967296 is 2 to the power of 32, whose low 32 bits are all 0. The
    // base reported for it is 1, not 0.
    EXPECT_EQ (first["provenance"]["seed_base"].toString(), "1");
    // A scan was asked for, but the export folder is not among the watched ones. This is reported
    // as skipped and does not alter the "exported" status.
    EXPECT_EQ (toCompactJson (first["scan"]), corvane::test::canonicalJson (R"({"status":"skipped","reason":"not_watched"})"));

    const auto again = juce::JSON::parse (call ("variation_export", args));
    EXPECT_EQ (again["status"].toString(), "exported");
    EXPECT_EQ ((int) again["created"], 0);
    EXPECT_EQ ((int) again["existing"], 2);
    EXPECT_TRUE ((bool) again["files"][0]["preexisting"]);
    // Looked at after both runs, so neither the one that created files nor the one that found them
    // may leave a working folder behind.
    EXPECT_EQ (generationTempRoot().getNumberOfChildFiles (juce::File::findDirectories, "*"), 0);

    // The seed does not exist, so there is nothing to scan. The reason given is the failed export
    // and not "not_watched".
    const auto failed = juce::JSON::parse (call ("variation_export", "{\"seed_path\":\"/none.mid\",\"algorithm_id\":\"motifextractor\","
                                                                     "\"out_dir\":\"/x\",\"scan\":true}"));
    EXPECT_EQ (toCompactJson (failed["scan"]), corvane::test::canonicalJson (R"({"status":"skipped","reason":"export_failed"})"));
}
} // namespace library_export_tool_test
