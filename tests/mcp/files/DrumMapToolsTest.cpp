// drummap_analyze and drummap_write: the distinct notes of a file with their
// names, the argument and row checks, the name cleaning that keeps a mapping
// inside the drum-mapping folder, and a file never replaced unasked.

#include "mcp/files/DrumMapTools.h"

#include "foundation/BoundedJson.h"

#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace drum_map_tools_test
{
using namespace corvane::mcp;
using corvane::test::canonicalJson;

// A velocity of 0 is allowed and matters here: MIDI treats such a note-on as a note-off, so the
// hit makes no sound.
struct DrumHit
{
    int channel, note, velocity;
};

// All hits go into one track whatever their channel, 240 ticks apart and 120 long, so the third
// hit starts at tick 480 and ends at 600.
void writeDrumMidi (const juce::File& file, std::initializer_list<DrumHit> hits)
{
    juce::MidiMessageSequence track;
    double t = 0;
    for (const auto& hit : hits)
    {
        track.addEvent (juce::MidiMessage::noteOn (hit.channel, hit.note, (juce::uint8) hit.velocity), t);
        track.addEvent (juce::MidiMessage::noteOff (hit.channel, hit.note), t + 120);
        t += 240;
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // The stream would otherwise continue at the end of an existing file rather than replace it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

// Takes the tool as a function pointer so that the analyze and write tests can share it. The text
// "<no error>" means the call returned, perhaps with an error result, which is a different thing
// from a thrown RpcError.
juce::String rpcErrorFrom (juce::var (*tool) (const juce::var&), const juce::String& argsJson)
{
    try
    {
        tool (juce::JSON::parse (argsJson));
    }
    catch (const RpcError& e)
    {
        EXPECT_EQ (e.code, invalidParams) << argsJson;
        return e.message;
    }
    return "<no error>";
}

class DrumMapTools : public ::testing::Test
{
protected:
    // The default folder, used when CORVANE_MCP_DRUMMAP_DIR is not set. It lies under the
    // temporary data home, so the tests never touch a user's mappings.
    juce::File mappings() const { return home.dataHome().getChildFile ("Corvane/drum_mappings"); }

    juce::String midiPath (const char* name) const { return home.home().getChildFile (name).getFullPathName(); }

    // The path goes through the JSON writer so that special characters in it are escaped.
    juce::var analyze (const juce::String& path) const
    {
        return drummapAnalyzeTool (juce::JSON::parse ("{\"source_path\":" + juce::JSON::toString (path) + "}"));
    }

    juce::var write (const juce::String& argsJson) const { return drummapWriteTool (juce::JSON::parse (argsJson)); }

    corvane::test::ScopedTestHome home;
};

TEST_F (DrumMapTools, analyzeListsEachSoundingNoteOnceWithItsNames)
{
    // Note 36 is hit three times, on two channels, and must be listed once. Note 42 has velocity 0
    // and must not appear, which leaves two notes.
    const auto path = midiPath ("kit.mid");
    writeDrumMidi (juce::File (path), { { 10, 36, 100 }, { 1, 36, 90 }, { 10, 34, 80 }, { 10, 42, 0 }, { 10, 36, 70 } });

    // Sorted by note number, so 34 comes before 36 although 36 was hit first. Octaves are numbered
    // so that 36 is C1: 36 / 12 - 2 = 1, and 34 / 12 - 2 = 0 with remainder 10, hence A#0. Note 34
    // lies below the General MIDI drum range, which starts at 35, so its drum name is empty rather
    // than left out.
    EXPECT_EQ (toCompactJson (analyze (path)),
               canonicalJson (R"({"ok":true,"status":"ok","note_count":2,"notes":[)"
                              R"({"note":34,"note_name":"A#0","drum_name":""},)"
                              R"({"note":36,"note_name":"C1","drum_name":"Bass Drum 1"}]})"));
}

TEST_F (DrumMapTools, analyzeRefusesPathsAndFilesWithoutSoundingNotes)
{
    // This file parses well and holds note events, but none with a velocity above 0, so it is
    // refused for having no notes and not for being unreadable.
    const auto silent = midiPath ("silent.mid");
    writeDrumMidi (juce::File (silent), { { 10, 36, 0 }, { 10, 38, 0 } });
    const auto text = midiPath ("kit.txt");
    juce::File (text).replaceWithText ("MThd");

    const struct
    {
        juce::String path;
        juce::String error;
    } cases[] {
        { silent, "no note events in MIDI file" },
        { "kit.mid", "source_path must be an absolute path" },
        { text, "source_path not a readable MIDI file: not a .mid/.midi/.kar file" },
        { midiPath ("missing.mid"), "source_path not a readable MIDI file: file does not exist" },
    };
    // The whole result is compared as text, so an extra key beside the error would fail too.
    for (const auto& c : cases)
        EXPECT_EQ (toCompactJson (analyze (c.path)),
                   canonicalJson ("{\"ok\":false,\"status\":\"error\",\"error\":" + juce::JSON::toString (c.error) + "}"))
            << c.path;

    // A null path counts as a missing argument and is thrown as an RpcError, unlike the bad paths
    // above, which come back as results.
    EXPECT_EQ (rpcErrorFrom (&drummapAnalyzeTool, R"({"source_path":null})"), "missing or non-string required argument 'source_path'");
}

TEST_F (DrumMapTools, writeShapeErrorsAreJsonRpcErrors)
{
    // A null rows reads as missing, whereas an object is present but of the wrong kind, so the two
    // messages differ. Values are not converted: the text "true" is no boolean and 38.5 is no note
    // number.
    const struct
    {
        const char* args;
        const char* message;
    } cases[] {
        { R"({"rows":[]})", "missing or non-string required argument 'name'" },
        { R"({"name":"Kit"})", "missing required argument 'rows'" },
        { R"({"name":"Kit","rows":null})", "missing required argument 'rows'" },
        { R"({"name":"Kit","rows":{}})", "argument 'rows' must be an array" },
        { R"({"name":"Kit","rows":[],"overwrite":"true"})", "argument 'overwrite' must be a boolean" },
        { R"({"name":"Kit","rows":[36]})", "each element of 'rows' must be an object" },
        { R"({"name":"Kit","rows":[{"target_note":38}]})", "missing or non-integer required argument 'source_note'" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":null}]})", "missing or non-integer required argument 'target_note'" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":38.5}]})", "non-integer argument 'target_note'" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":38,"comment":1}]})", "non-string argument 'comment'" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rpcErrorFrom (&drummapWriteTool, c.args), c.message) << c.args;
    // Most cases carry a usable name, so a file written before the rows were checked would be
    // found here.
    EXPECT_FALSE (mappings().getChildFile ("Kit.csv").exists());
}

TEST_F (DrumMapTools, writeRefusesBadRowsAndNamesWithoutWritingAnything)
{
    // Rows are counted from 0. In the third case row 0 has target_note -1, which is allowed, so
    // the error names row 1; as a source_note -1 is refused. The names are judged after trimming
    // and after removing a .csv ending in any letter case: "  .CSV " leaves nothing, and "..csv"
    // leaves a single dot. In the raw literal a\\b is the JSON escape for one backslash.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] {
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":128}]})", "row 0: target_note must be -1 or 0..127" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":-2}]})", "row 0: target_note must be -1 or 0..127" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":-1},{"source_note":38,"target_note":38,"target_name":"a,b"}]})",
          "row 1: target_name must not contain ',' or a newline" },
        { R"({"name":"Kit","rows":[{"source_note":36,"target_note":38,"comment":"line\nbreak"}]})",
          "row 0: comment must not contain ',' or a newline" },
        { R"({"name":"Kit","rows":[{"source_note":200,"target_note":38}]})", "one or more source_note values out of range (0..127)" },
        { R"({"name":"Kit","rows":[{"source_note":-1,"target_note":38}]})", "one or more source_note values out of range (0..127)" },
        { R"({"name":"  .CSV ","rows":[]})", "name is empty" },
        { R"({"name":"../x","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"a/b","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"a\\b","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"..","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"..csv","rows":[]})", "name must not contain path separators, '.' or '..'" },
        { R"({"name":"???","rows":[]})", "name has no usable characters" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (write (c.args)["error"].toString(), c.error) << c.args;

    // Looks for folders as well as files, at any depth, so a subfolder made from a name like "a/b"
    // would be noticed.
    juce::Array<juce::File> written;
    mappings().findChildFiles (written, juce::File::findFilesAndDirectories, true);
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();
    // This is where "../x" would have ended up, one level above the mapping folder and so outside
    // the search before it.
    EXPECT_FALSE (home.dataHome().getChildFile ("Corvane/x.csv").exists());
}

TEST_F (DrumMapTools, writeStoresTheRowsAsAMappingFileTheRadudeReads)
{
    const auto result = write (R"({"name":" Rock Kit.CSV ","rows":[)"
                               R"({"source_note":36,"target_note":38,"target_name":"Snare","comment":"kick to snare"},)"
                               R"({"source_note":36,"target_note":42},)"
                               R"({"source_note":51,"target_note":-1}]})");
    // The spaces around the name are gone and its .CSV ending has become a lower-case .csv, not a
    // second extension.
    const auto target = mappings().getChildFile ("Rock Kit.csv");
    EXPECT_EQ (toCompactJson (result),
               canonicalJson (R"({"ok":true,"status":"written","path":)" + juce::JSON::toString (target.getFullPathName())
                              + R"(,"row_count":3})"));

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("# Corvane Drum Mapping v1.0\r\n")) << text;
    // With the CR LF pairs taken out, a line feed that is left must have stood without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    juce::StringArray lines;
    // The final line break is trimmed first, as addLines would turn it into one more empty line.
    lines.addLines (text.trimEnd());
    // Five header lines, one blank line and three rows.
    EXPECT_EQ (lines.size(), 9) << text;
    EXPECT_EQ (lines[5], "");
    // The note names and the General MIDI drum name are worked out from the numbers; the last two
    // columns are the row's own target_name and comment.
    EXPECT_EQ (lines[6], "36,C1,Bass Drum 1,38,D1,Snare,kick to snare");
    // Source note 36 appears in two rows and both are kept, in the order sent. Optional texts that
    // were not given leave empty columns.
    EXPECT_EQ (lines[7], "36,C1,Bass Drum 1,42,F#1,,");
    // A target of -1 has no note name, so the name column repeats -1.
    EXPECT_EQ (lines[8], "51,D#2,Ride Cymbal 1,-1,-1,,");

    const auto empty = write (R"({"name":"Empty","rows":[]})");
    EXPECT_EQ ((int) empty["row_count"], 0);
    juce::StringArray headerOnly;
    headerOnly.addLines (mappings().getChildFile ("Empty.csv").loadFileAsString());
    // Drops the blank line after the header and the end of the file, leaving the five header lines
    // alone.
    headerOnly.removeEmptyStrings();
    EXPECT_EQ (headerOnly.size(), 5);
    for (const auto& line : headerOnly)
        EXPECT_TRUE (line.startsWith ("# ")) << line;
}

TEST_F (DrumMapTools, aCharacterSentAsAnEscapePairCountsOnceTowardsTheNameLimit)
{
    // As a client's line is read: Python's json.dumps writes each character
    // beyond the Basic Multilingual Plane as two escapes. Seventy letters and
    // thirty of those are a name of a hundred characters, kept whole; one
    // more is cut.
    const auto note = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5");
    // The limit applies to the name without its extension, so .csv comes on top of the hundred
    // characters. If each escape counted by itself, the name would come to 70 + 60 = 130 and be
    // cut short.
    const auto expected = juce::String::repeatedString ("a", 70) + juce::String::repeatedString (note, 30) + ".csv";
    // The empty tail gives exactly 100 characters; "b" makes 101 and is the one cut off, so both
    // rounds expect the same file name.
    for (const auto* tail : { "", "b" })
    {
        // The doubled backslashes keep the escapes in the JSON text, leaving it to the parser to
        // join each pair into one character. Both rounds aim at the same file, so the second would
        // be refused without overwrite.
        const auto args = BoundedJson::parse (R"({"name":")" + juce::String::repeatedString ("a", 70)
                                              + juce::String::repeatedString ("\\ud83c\\udfb5", 30) + tail
                                              + R"(","rows":[],"overwrite":true})");
        ASSERT_TRUE (args.isObject()) << tail;
        const auto result = drummapWriteTool (args);
        ASSERT_EQ (result["status"].toString(), "written") << toCompactJson (result);
        EXPECT_EQ (juce::File (result["path"].toString()).getFileName(), expected) << tail;
    }
}

TEST_F (DrumMapTools, anExistingMappingIsReplacedOnlyWhenAsked)
{
    // The closing brace is left off so that each variant of overwrite can be added before it.
    const auto args = juce::String (R"({"name":"Kit","rows":[{"source_note":36,"target_note":38}])");
    ASSERT_EQ (write (args + "}")["status"].toString(), "written");
    const auto target = mappings().getChildFile ("Kit.csv");
    // Text the tool would not produce, so even a rewrite with the same rows would be noticed
    // below.
    target.replaceWithText ("the user's own edits");

    // Leaving overwrite out, false and null all mean the same: keep the file and answer with an
    // error.
    for (auto* overwrite : { "", R"(,"overwrite":false)", R"(,"overwrite":null)" })
    {
        EXPECT_EQ (write (args + overwrite + "}")["error"].toString(), "a mapping named 'Kit.csv' already exists (pass overwrite:true)")
            << overwrite;
        EXPECT_EQ (target.loadFileAsString(), "the user's own edits") << overwrite;
    }

    EXPECT_EQ (write (args + R"(,"overwrite":true})")["status"].toString(), "written");
    EXPECT_TRUE (target.loadFileAsString().contains ("36,C1,Bass Drum 1,38,D1,,"));
}

TEST_F (DrumMapTools, theFolderFromTheEnvironmentIsUsedWhenSet)
{
    // The folder is not created here, so the tool has to make it before it can write.
    const auto folder = home.home().getChildFile ("maps");
    ::setenv ("CORVANE_MCP_DRUMMAP_DIR", folder.getFullPathName().toRawUTF8(), 1);
    // Called through the dispatcher, which also shows that drummap_write is registered under that
    // name.
    const auto result = dispatchTool ("drummap_write", juce::JSON::parse (R"({"name":"Kit","rows":[]})"));
    ::unsetenv ("CORVANE_MCP_DRUMMAP_DIR");

    // The variable belongs to the whole process, so it is cleared before these checks and a
    // failing one cannot leave it set for later tests.
    EXPECT_EQ (result["path"].toString(), folder.getChildFile ("Kit.csv").getFullPathName());
    EXPECT_TRUE (folder.getChildFile ("Kit.csv").existsAsFile());
    EXPECT_FALSE (mappings().getChildFile ("Kit.csv").exists());
    // With the variable gone the default is back at once, so the folder must be looked up on each
    // call and not remembered from the first.
    EXPECT_EQ (drumMapFolder(), mappings());
}

TEST (DrumMapCsvBreaker, commasAndLineBreaksBreakALine)
{
    // A carriage return alone is enough, as is a text that is nothing but a comma.
    for (auto* text : { "a,b", "a\nb", "a\rb", "," })
        EXPECT_TRUE (containsCsvBreaker (text)) << text;
    // Semicolons and tabs do not separate columns in these files, so they may stay in a text.
    for (auto* text : { "", "Snare; rim", "tab\there" })
        EXPECT_FALSE (containsCsvBreaker (text)) << text;
}
} // namespace drum_map_tools_test
