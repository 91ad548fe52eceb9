// The wire contract of one loopback request: envelope checks, argument checks
// of every command, what reaches the dispatchers and the reply's keys.

#include "remote/LoopbackCommandServer.h"

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace loopback_request_test
{
// 64 characters, the same length that makeAuthToken returns. The envelope cases cut it to 63 and
// extend it to 65.
const juce::String token = juce::String::repeatedString ("ab", 32);

/** Dispatchers that record what they were called with and succeed. */
struct Recorder
{
    // One line of text per call, in call order, so a test can compare a whole sequence at once.
    // The patch, placement and generate members below keep just the latest request of their kind.
    juce::StringArray calls;
    LoopbackCommandServer::GroovePatch groove;
    LoopbackCommandServer::KeyShiftPatch keyShift;
    LoopbackCommandServer::StackLoadPlacement placement;
    LoopbackCommandServer::GenerateRequest generate;
    // Set by a test before it sends stack_load and read when the handler runs. Left void, the
    // handler reports a success without a payload.
    juce::var stackLoadState;

    // The handlers capture this, so the Recorder must stay where it is and outlive whatever holds
    // them. getState and auditionStop are left empty on purpose of the tests that expect "no state
    // dispatcher" and "no audition-stop dispatcher"; filling them in here changes those replies.
    LoopbackCommandServer::Dispatchers make()
    {
        LoopbackCommandServer::Dispatchers d;
        // Holds the function, not a result: each ok() builds a fresh success that a handler may
        // extend, as setOutput does with its route.
        auto ok = RemoteAuditionResult::success;
        d.play = [this, ok] (const juce::File& f) { calls.add ("play " + f.getFullPathName()); return ok(); };
        d.setOutput = [this, ok] (const juce::String& m) {
            // Brackets make blanks and empty strings visible in the record, such as "setOutput [
            // direct ]" or "receiver []".
            calls.add ("setOutput [" + m + "]");
            auto r = ok();
            r.route = "internalGM";
            return r;
        };
        d.midiTrigger = [this, ok] (int n, int c, int v, bool on) {
            calls.add ("midi " + juce::String (n) + " " + juce::String (c) + " " + juce::String (v) + " "
                       + (on ? "on" : "off"));
            return ok();
        };
        d.stackLaunch = [this, ok] (const juce::String& s, int r, int c) {
            calls.add ("launch " + s + " " + juce::String (r) + " " + juce::String (c));
            return ok();
        };
        d.stackClear = [this, ok] (const juce::String& s, int r, int c) {
            calls.add ("clear " + s + " " + juce::String (r) + " " + juce::String (c));
            return ok();
        };
        d.stackLoad = [this] (const juce::File& f, int tempo, const juce::String& key,
                              LoopbackCommandServer::StackLoadPlacement p) {
            calls.add ("load " + f.getFileName() + " " + juce::String (tempo) + " [" + key + "]");
            placement = p;
            auto r = RemoteAuditionResult::success();
            r.state = stackLoadState;
            return r;
        };
        d.setReceiver = [this, ok] (const juce::String& u) { calls.add ("receiver [" + u + "]"); return ok(); };
        d.setGroove = [this, ok] (const LoopbackCommandServer::GroovePatch& p) {
            calls.add ("groove");
            groove = p;
            return ok();
        };
        d.setKeyShift = [this, ok] (const LoopbackCommandServer::KeyShiftPatch& p) {
            calls.add ("keyshift");
            keyShift = p;
            return ok();
        };
        d.auditionSeek = [this, ok] (double pos) { calls.add ("seek " + juce::String (pos)); return ok(); };
        d.stackChordFit = [this, ok] (bool e, std::optional<int> a) {
            // An absent anchor is recorded as "none", which keeps it apart from the valid value
            // -1.
            calls.add (juce::String ("chordfit ") + (e ? "on" : "off") + " " + (a ? juce::String (*a) : "none"));
            return ok();
        };
        d.generateVariations = [this] (const LoopbackCommandServer::GenerateRequest& r) {
            calls.add ("generate");
            generate = r;
            // The two variants differ on purpose: the first succeeds with an empty error text, the
            // second is a no-op with one. That lets the reply test see when the "error" key is
            // written.
            LoopbackCommandServer::GenerateResult result;
            result.status = "generated";
            result.algorithmVersion = "v2.2.6";
            result.variants.push_back ({ "/out/a.mid", "lbl", 0, 42, true, false, {} });
            result.variants.push_back ({ "/out/b.mid", "", 1, 42, false, true, "no notes" });
            return result;
        };
        return d;
    }
};

class LoopbackRequest : public ::testing::Test
{
protected:
    Recorder recorder;
    // Declared after recorder, so it is destroyed first and its handlers never point at a dead
    // Recorder.
    std::unique_ptr<LoopbackCommandServer> server;

    void SetUp() override
    {
        // The pid 4242 and the owner token come back in the ping reply, so the expected text there
        // must change along with them.
        server = std::make_unique<LoopbackCommandServer> (4242, "0123456789abcdef0123456789abcdef", token, "Standalone",
                                                          juce::File(), recorder.make());
    }

    /** The reply text; "<none>" when no reply would be sent. */
    juce::String ask (const juce::String& json)
    {
        // strlen gives the number of UTF-8 bytes without the closing zero. A character count would
        // cut off a request that holds multi-byte characters.
        juce::MemoryBlock payload (json.toRawUTF8(), std::strlen (json.toRawUTF8()));
        auto reply = corvane::test::runWhilePumpingMessages ([this, payload] { return server->replyToPayload (payload); });
        return reply ? *reply : juce::String ("<none>");
    }

    /** A request with the right token and reqId 7 around the given keys. */
    juce::String askAuthorised (const juce::String& cmd, const juce::String& keys = {})
    {
        // The keys are bare members without braces; the comma is added only when there are some.
        // askAuthorised ("set_groove", "\"timing\":130") sends cmd, timing, auth and reqId in that
        // order.
        return ask ("{\"cmd\":\"" + cmd + "\"" + (keys.isEmpty() ? "" : "," + keys) + ",\"auth\":\"" + token
                    + "\",\"reqId\":7}");
    }
};

struct ReplyCase
{
    const char* request;
    const char* reply;
};

// The order shows in requests with more than one fault. "PING" without a token is an unknown
// command, so the command is checked before the token; a wrong token with reqId "7" is
// unauthorized, so the token is checked before the reqId. An unauthorized reply still echoes a
// valid integer reqId, and leaves it out when it is a string.
TEST_F (LoopbackRequest, envelopeChecksRunInOrderAndUseTheFixedTexts)
{
    // The right token, for the cases that must get as far as the reqId check.
    const juce::String a = "\"auth\":\"" + token + "\"";
    // Replies are compared as exact text, including key order and spacing: some fixed texts have
    // no blanks after colons and commas, the others do. The audition_stop cases probe the reqId:
    // 9007199254740991 (2^53 - 1) and 7.0 pass and end at the missing handler, while 7.5 and 2^53
    // are refused. From 2^53 on a double can no longer tell neighbouring whole numbers apart.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "{\"cmd\":\"ping\"}", "{\"ok\": true, \"pid\": 4242, \"ownerToken\": \"0123456789abcdef0123456789abcdef\", \"proto\": 2}" },
        { "{\"cmd\":\"PING\"}", "{\"ok\": false, \"error\": \"unknown command\"}" },
        { "{\"auth\":\"" + token + "\",\"reqId\":1}", "{\"ok\": false, \"error\": \"unknown command\"}" },
        { "[1,2]", R"({"ok":false,"error":"invalid JSON"})" },
        { "{\"cmd\":", R"({"ok":false,"error":"invalid JSON"})" },
        { "{\"cmd\":\"get_state\",\"auth\":\"wrong\",\"reqId\":7}", "{\"reqId\": 7, \"ok\": false, \"error\": \"unauthorized\"}" },
        { "{\"cmd\":\"get_state\",\"auth\":\"wrong\",\"reqId\":\"7\"}", "{\"ok\": false, \"error\": \"unauthorized\"}" },
        { "{\"cmd\":\"get_state\",\"reqId\":7}", "{\"reqId\": 7, \"ok\": false, \"error\": \"unauthorized\"}" },
        // A token that only shares a prefix, or is longer, is still wrong.
        { "{\"cmd\":\"get_state\",\"auth\":\"" + token.substring (0, 63) + "\",\"reqId\":7}", "{\"reqId\": 7, \"ok\": false, \"error\": \"unauthorized\"}" },
        { "{\"cmd\":\"get_state\",\"auth\":\"" + token + "0\",\"reqId\":7}", "{\"reqId\": 7, \"ok\": false, \"error\": \"unauthorized\"}" },
        { "{\"cmd\":\"audition_stop\"," + a + "}", R"({"ok":false,"error":"missing or non-integer reqId"})" },
        { "{\"cmd\":\"audition_stop\"," + a + ",\"reqId\":7.5}", R"({"ok":false,"error":"missing or non-integer reqId"})" },
        { "{\"cmd\":\"audition_stop\"," + a + ",\"reqId\":9007199254740992}", R"({"ok":false,"error":"missing or non-integer reqId"})" },
        { "{\"cmd\":\"audition_stop\"," + a + ",\"reqId\":9007199254740991}", "{\"reqId\": 9007199254740991, \"ok\": false, \"error\": \"no audition-stop dispatcher\"}" },
        { "{\"cmd\":\"audition_stop\"," + a + ",\"reqId\":7.0}", "{\"reqId\": 7, \"ok\": false, \"error\": \"no audition-stop dispatcher\"}" },
    };
    for (const auto& [request, reply] : cases)
        EXPECT_EQ (ask (request), reply) << request;
}

TEST_F (LoopbackRequest, payloadsTheReaderRefusesGetTheInvalidJsonReply)
{
    const juce::String invalid = R"({"ok":false,"error":"invalid JSON"})";
    // Takes bytes and a size instead of a juce::String, because some payloads are not valid UTF-8
    // and must reach the server unchanged.
    auto askBytes = [this] (const void* data, size_t size) {
        const juce::MemoryBlock payload (data, size);
        auto reply = corvane::test::runWhilePumpingMessages ([this, payload] { return server->replyToPayload (payload); });
        return reply ? *reply : juce::String ("<none>");
    };

    // In order: an exponent far out of range; 1 followed by 309 zeros, above the largest double of
    // about 1.8e308; a single-quoted string followed by 8000 unclosed brackets; 300 balanced
    // levels of nesting; and two broken UTF-8 sequences. The byte e9 needs two continuation bytes
    // but is followed by "n", and c5 needs one but is followed by the closing quote.
    std::vector<std::string> payloads {
        "{\"cmd\":\"ping\",\"n\":1e99999999999}",
        "{\"cmd\":\"ping\",\"n\":1" + std::string (309, '0') + "}",
        "{\"cmd\":\"ping\",\"x\":['\"'," + std::string (8000, '[') + "}",
        "{\"cmd\":\"ping\",\"x\":" + std::string (300, '[') + std::string (300, ']') + "}",
        "{\"cmd\":\"pi\xe9ng\"}",
        "{\"cmd\":\"ping\",\"x\":\"\xc5\"}",
    };
    // The payloads the fuzzing found: an exponent JUCE overflows on, and an
    // array (no request) of a number JUCE wraps.
    for (const auto& file : corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "remote__*"))
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // Built with an explicit length, so a zero byte inside a fixture does not end the payload
        // early.
        payloads.emplace_back (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    // Six payloads from the list plus two fixture files. Without this check an empty fixtures
    // folder would go unnoticed, as the loop above would simply not run. Adding a payload or a
    // matching fixture means raising the number.
    ASSERT_EQ (payloads.size(), 8u) << "both fixtures found";

    // The request in a failure message is cut to 60 bytes, since one payload has more than 8000.
    for (const auto& payload : payloads)
        EXPECT_EQ (askBytes (payload.data(), payload.size()), invalid) << payload.substr (0, 60);

    // A whole number past the 64-bit range is the double it means.
    const std::string wide = "{\"cmd\":\"ping\",\"n\":99999999999999999999}";
    // Twenty nines are about 1e20, beyond the unsigned 64-bit limit of about 1.8e19. ping needs no
    // token and does not mind the extra key, so an ok reply shows that the text was parsed.
    EXPECT_TRUE (askBytes (wide.data(), wide.size()).startsWith ("{\"ok\": true"));

    // Nesting up to the reader's limit is still read.
    const auto nested = "{\"cmd\":\"ping\",\"x\":" + std::string (255, '[') + std::string (255, ']') + "}";
    // 255 arrays inside the outer object make 256 levels; the 300 arrays in the refused list go
    // past the limit.
    EXPECT_TRUE (askBytes (nested.data(), nested.size()).startsWith ("{\"ok\": true"));
}

TEST_F (LoopbackRequest, argumentChecksRefuseBeforeAnyDispatcherRuns)
{
    // Each command is sent with nothing but auth and reqId, and the reply names the first check
    // that fails: generate_variations also lacks its algorithm_id and out_dir, yet reports
    // seed_path. The recorder has a handler for each of these commands, so the error cannot come
    // from a missing one.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "play", "empty or over-long path" },
        { "set_output", "missing mode (systemSynth|receiver|direct)" },
        { "midi_trigger", "missing or non-integer MIDI fields" },
        { "stack_launch", "unknown scope (cell|column|all|stop)" },
        { "stack_clear", "unknown scope (cell|row|column|all)" },
        { "stack_load", "empty or over-long path" },
        { "set_receiver", "missing or non-string uuid (empty string clears)" },
        { "audition_seek", "pos must be a finite number in [0,1]" },
        { "set_groove", "set_groove requires at least one field" },
        { "set_keyshift", "set_keyshift requires at least one field" },
        { "stack_chordfit", "missing or non-boolean enabled" },
        { "generate_variations", "empty or over-long seed_path" },
    };
    for (const auto& [cmd, error] : cases)
        EXPECT_EQ (askAuthorised (cmd), "{\"reqId\": 7, \"ok\": false, \"error\": \"" + error + "\"}") << cmd;

    // These strings carry their own cmd key, so they go through ask and not askAuthorised. A null
    // field counts as absent: set_groove with just "enabled":null has no field at all. Fields are
    // checked in a fixed order, so "enabled":1 is reported before "swing":500. Types are strict:
    // the strings "50" and "1" are not numbers and 1 is not a boolean. anchorRow refuses even 2.0,
    // although stack_clear accepts 2.0 as a row.
    const std::vector<std::pair<juce::String, juce::String>> argumentCases {
        { "\"cmd\":\"play\",\"path\":\"" + juce::String::repeatedString ("a", 4097) + "\"", "empty or over-long path" },
        { "\"cmd\":\"set_output\",\"mode\":\"   \"", "missing mode (systemSynth|receiver|direct)" },
        { "\"cmd\":\"midi_trigger\",\"note\":60,\"channel\":1,\"velocity\":100,\"noteOn\":1", "missing or non-integer MIDI fields" },
        { "\"cmd\":\"midi_trigger\",\"note\":60.5,\"channel\":1,\"velocity\":100,\"noteOn\":true", "missing or non-integer MIDI fields" },
        { "\"cmd\":\"stack_launch\",\"scope\":\"row\",\"row\":1", "unknown scope (cell|column|all|stop)" },
        { "\"cmd\":\"stack_launch\",\"scope\":\"cell\",\"col\":1", "cell scope requires integer row 0-3" },
        { "\"cmd\":\"stack_launch\",\"scope\":\"column\",\"col\":4", "cell/column scope requires integer col 0-3" },
        { "\"cmd\":\"stack_clear\",\"scope\":\"row\",\"row\":-1", "cell/row scope requires integer row 0-3" },
        { "\"cmd\":\"stack_load\",\"path\":\"/a.mid\",\"tempo\":-1", "tempo must be a non-negative integer" },
        { "\"cmd\":\"stack_load\",\"path\":\"/a.mid\",\"row\":4", "row must be integer 0-3" },
        { "\"cmd\":\"stack_load\",\"path\":\"/a.mid\",\"col\":\"1\"", "col must be integer 0-3" },
        { "\"cmd\":\"stack_load\",\"path\":\"/a.mid\",\"col\":1", "col requires row (use row alone for auto-placement)" },
        { "\"cmd\":\"set_receiver\",\"uuid\":null", "missing or non-string uuid (empty string clears)" },
        { "\"cmd\":\"set_receiver\",\"uuid\":5", "missing or non-string uuid (empty string clears)" },
        { "\"cmd\":\"audition_seek\",\"pos\":1.0000001", "pos must be a finite number in [0,1]" },
        { "\"cmd\":\"audition_seek\",\"pos\":-0.5", "pos must be a finite number in [0,1]" },
        { "\"cmd\":\"set_groove\",\"timing\":131", "timing must be an integer 0-130" },
        { "\"cmd\":\"set_groove\",\"swing\":\"50\"", "swing must be an integer 0-100" },
        { "\"cmd\":\"set_groove\",\"enabled\":null", "set_groove requires at least one field" },
        { "\"cmd\":\"set_groove\",\"enabled\":1,\"swing\":500", "enabled must be a boolean" },
        { "\"cmd\":\"set_keyshift\",\"algorithm\":\"Quantize\"", "algorithm must be 'quantize' or 'transpose'" },
        { "\"cmd\":\"set_keyshift\",\"foreignNotesMode\":\"keep\"", "foreignNotesMode must be 'filter' or 'constrain'" },
        { "\"cmd\":\"set_keyshift\",\"transposeScaleMode\":\"x\"", "transposeScaleMode must be 'keep', 'filter' or 'constrain'" },
        { "\"cmd\":\"set_keyshift\",\"targetRoot\":12", "targetRoot must be an integer 0-11" },
        { "\"cmd\":\"set_keyshift\",\"scaleType\":3", "scaleType must be a string" },
        { "\"cmd\":\"stack_chordfit\",\"enabled\":true,\"anchorRow\":2.0", "anchorRow must be -1, 1, 2, or 3" },
        { "\"cmd\":\"stack_chordfit\",\"enabled\":true,\"anchorRow\":0", "anchorRow must be -1, 1, 2, or 3" },
        { "\"cmd\":\"generate_variations\",\"seed_path\":\"/s.mid\",\"out_dir\":\"/o\"", "missing algorithm_id" },
        { "\"cmd\":\"generate_variations\",\"seed_path\":\"/s.mid\",\"algorithm_id\":\"x\"", "empty or over-long out_dir" },
        { "\"cmd\":\"generate_variations\",\"seed_path\":\"/s.mid\",\"algorithm_id\":\"x\",\"out_dir\":\"/o\",\"rng_seed\":-1", "rng_seed must be a non-negative integer" },
        { "\"cmd\":\"generate_variations\",\"seed_path\":\"/s.mid\",\"algorithm_id\":\"x\",\"out_dir\":\"/o\",\"count\":0", "count must be an integer 1-8" },
        { "\"cmd\":\"generate_variations\",\"seed_path\":\"/s.mid\",\"algorithm_id\":\"x\",\"out_dir\":\"/o\",\"temperature\":\"1\"", "temperature must be a number 0.5-1.5" },
    };
    for (const auto& [keys, error] : argumentCases)
        EXPECT_EQ (ask ("{" + keys + ",\"auth\":\"" + token + "\",\"reqId\":7}"),
                   "{\"reqId\": 7, \"ok\": false, \"error\": \"" + error + "\"}")
            << keys;

    // Checked once after both loops, so a single handler call by any of the refused requests fails
    // the test.
    EXPECT_TRUE (recorder.calls.isEmpty()) << recorder.calls.joinIntoString ("; ");
}

TEST_F (LoopbackRequest, aCharacterSentAsAnEscapePairReachesTheDispatcherAsItself)
{
    // Python's json.dumps writes every character beyond the Basic
    // Multilingual Plane as two escapes.
    EXPECT_TRUE (ask ("{\"cmd\":\"play\",\"path\":\"/m/song\\ud83c\\udfb5x.mid\",\"auth\":\"" + token + "\",\"reqId\":7}")
                     .contains ("\"ok\": true"));
    // The pair d83c dfb5 is the one character U+1F3B5, four bytes in UTF-8. fromUTF8 is needed
    // because juce::String expects plain ASCII from a char pointer. The "x" after \xb5 also ends
    // that escape: a hex digit in its place would be read as part of it.
    EXPECT_EQ (recorder.calls.joinIntoString ("; "), juce::String::fromUTF8 ("play /m/song\xf0\x9f\x8e\xb5x.mid"));
}

TEST_F (LoopbackRequest, validatedArgumentsReachTheDispatchersAndExtrasLeadTheReply)
{
    // " Cell " is trimmed and lower-cased, in the reply as well as for the handler. An index the
    // scope does not use is neither checked nor echoed: column with row 9 succeeds and the handler
    // gets row 0. The mode " direct " is passed on with its blanks, and channel 99 is passed on
    // unclamped. Whole numbers may be written as 2.0 or 2e0. scope, row and col come before "ok"
    // in the reply, while route follows it.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "\"cmd\":\"stack_launch\",\"scope\":\" Cell \",\"row\":2,\"col\":3",
          "{\"reqId\": 7, \"scope\": \"cell\", \"row\": 2, \"col\": 3, \"ok\": true}" },
        { "\"cmd\":\"stack_launch\",\"scope\":\"column\",\"row\":9,\"col\":1",
          "{\"reqId\": 7, \"scope\": \"column\", \"col\": 1, \"ok\": true}" },
        { "\"cmd\":\"stack_clear\",\"scope\":\"all\"", "{\"reqId\": 7, \"scope\": \"all\", \"ok\": true}" },
        { "\"cmd\":\"stack_clear\",\"scope\":\"row\",\"row\":2.0", "{\"reqId\": 7, \"scope\": \"row\", \"row\": 2, \"ok\": true}" },
        { "\"cmd\":\"set_output\",\"mode\":\" direct \"", "{\"reqId\": 7, \"ok\": true, \"route\": \"internalGM\"}" },
        { "\"cmd\":\"set_receiver\",\"uuid\":\"\"", "{\"reqId\": 7, \"ok\": true}" },
        { "\"cmd\":\"audition_seek\",\"pos\":1", "{\"reqId\": 7, \"ok\": true}" },
        { "\"cmd\":\"midi_trigger\",\"note\":60,\"channel\":99,\"velocity\":2e0,\"noteOn\":false", "{\"reqId\": 7, \"ok\": true}" },
        { "\"cmd\":\"stack_chordfit\",\"enabled\":false", "{\"reqId\": 7, \"ok\": true}" },
        { "\"cmd\":\"stack_chordfit\",\"enabled\":true,\"anchorRow\":-1", "{\"reqId\": 7, \"ok\": true}" },
        { "\"cmd\":\"get_state\"", "{\"reqId\": 7, \"ok\": false, \"error\": \"no state dispatcher\"}" },
    };
    for (const auto& [keys, reply] : cases)
        EXPECT_EQ (ask ("{" + keys + ",\"auth\":\"" + token + "\",\"reqId\":7}"), reply) << keys;

    // Ten calls for eleven requests, in the order of the cases: get_state has no handler in the
    // recorder and leaves no entry. Unused indices arrive as 0, and a missing anchorRow arrives as
    // "none", not as -1.
    EXPECT_EQ (recorder.calls.joinIntoString ("; "), juce::StringArray ({ "launch cell 2 3", "launch column 0 1", "clear all 0 0", "clear row 2 0",
                                                    "setOutput [ direct ]", "receiver []", "seek 1",
                                                    "midi 60 99 2 off", "chordfit off none", "chordfit on -1" }).joinIntoString ("; "));
}

TEST_F (LoopbackRequest, grooveAndKeyShiftPatchesCarryOnlyTheNamedFields)
{
    // 130 is the highest timing allowed, and 50.0 is taken as the integer 50.
    EXPECT_EQ (askAuthorised ("set_groove", "\"timing\":130,\"swing\":50.0"), "{\"reqId\": 7, \"ok\": true}");
    EXPECT_EQ (recorder.groove.timing, std::optional<int> (130));
    EXPECT_EQ (recorder.groove.swing, std::optional<int> (50));
    // On an optional, || asks whether a value is present, not what it is. A patch that carried
    // enabled = false would therefore fail here too.
    EXPECT_FALSE (recorder.groove.enabled || recorder.groove.velocity || recorder.groove.random
                  || recorder.groove.quantize);

    EXPECT_EQ (askAuthorised ("set_keyshift", "\"scaleType\":\"\",\"targetRoot\":0"), "{\"reqId\": 7, \"ok\": true}");
    // An empty string and a 0 are values in their own right. Treating them as absent would make it
    // impossible to send an empty scaleType or the root 0.
    EXPECT_EQ (recorder.keyShift.scaleType, std::optional<juce::String> (juce::String()));
    EXPECT_EQ (recorder.keyShift.targetRoot, std::optional<int> (0));
    EXPECT_FALSE (recorder.keyShift.algorithm || recorder.keyShift.enabled);
}

TEST_F (LoopbackRequest, stackLoadPlacementAndItsStatusKeys)
{
    // A DynamicObject is reference counted: the var made from it below takes over ownership, so
    // nothing deletes it by hand.
    auto* state = new juce::DynamicObject();
    state->setProperty ("status", "loaded");
    state->setProperty ("row", 2);
    state->setProperty ("col", 1);
    recorder.stackLoadState = juce::var (state);

    // status, row and col in the reply are taken from the handler's state. The request names no
    // col, yet the reply says 1.
    EXPECT_EQ (askAuthorised ("stack_load", "\"path\":\"/x/a.mid\",\"row\":2"),
               "{\"reqId\": 7, \"status\": \"loaded\", \"row\": 2, \"col\": 1, \"ok\": true}");
    // The kind tells which indices count. With a row alone, col stays 0 and has no meaning as a
    // column.
    EXPECT_EQ (recorder.placement.kind, LoopbackCommandServer::StackLoadPlacement::Kind::row);
    EXPECT_EQ (recorder.placement.row, 2);
    EXPECT_EQ (recorder.placement.col, 0);

    askAuthorised ("stack_load", "\"path\":\"/x/a.mid\",\"row\":1,\"col\":3,\"tempo\":120,\"key\":\"Am\"");
    EXPECT_EQ (recorder.placement.kind, LoopbackCommandServer::StackLoadPlacement::Kind::cell);
    // Index 1 is the second stack_load of this test; a request inserted before it would shift the
    // index.
    EXPECT_EQ (recorder.calls[1], "load a.mid 120 [Am]");

    askAuthorised ("stack_load", "\"path\":\"/x/a.mid\"");
    // Without row and col the choice of the cell is left to the handler.
    EXPECT_EQ (recorder.placement.kind, LoopbackCommandServer::StackLoadPlacement::Kind::automatic);

    // A success without its payload is an internal failure, not a silent ok.
    recorder.stackLoadState = juce::var();
    EXPECT_EQ (askAuthorised ("stack_load", "\"path\":\"/x/a.mid\""),
               "{\"reqId\": 7, \"ok\": false, \"error\": \"internal: stack_load payload missing\"}");
}

TEST_F (LoopbackRequest, generateVariationsRunsOnTheCallingThreadAndListsEveryVariant)
{
    // The values sit on the edges: 8 is the highest count, and 9007199254740992 (2^53) is a valid
    // rng_seed although the same number is refused as a reqId. The temperature is sent as the
    // integer 1 and arrives as the double 1.0.
    const auto reply = askAuthorised ("generate_variations", "\"seed_path\":\"/s.mid\",\"algorithm_id\":\"drums_ai\","
                                                             "\"out_dir\":\"/o\",\"rng_seed\":9007199254740992,"
                                                             "\"count\":8,\"temperature\":1");
    // The rng_seed of 42 is what the handler returned for each variant, not the seed that was
    // sent. "error" is written for the second variant alone, since the first has an empty error
    // text, whereas an empty variant_label is still written.
    EXPECT_EQ (reply, "{\"reqId\": 7, \"ok\": true, \"status\": \"generated\", \"algorithm_version\": \"v2.2.6\", "
                      "\"variants\": [{\"path\": \"/out/a.mid\", \"variant_label\": \"lbl\", \"variant_index\": 0, "
                      "\"rng_seed\": 42, \"success\": true, \"is_noop\": false}, {\"path\": \"/out/b.mid\", "
                      "\"variant_label\": \"\", \"variant_index\": 1, \"rng_seed\": 42, \"success\": false, "
                      "\"is_noop\": true, \"error\": \"no notes\"}]}");
    EXPECT_EQ (recorder.generate.rngSeed, 9007199254740992LL);
    EXPECT_EQ (recorder.generate.count, std::optional<int> (8));
    EXPECT_EQ (recorder.generate.temperature, std::optional<double> (1.0));
    // ASSERT, because the next line dereferences the pointer. The handler is given a stop flag
    // that has not been raised.
    ASSERT_NE (recorder.generate.stopRequested, nullptr);
    EXPECT_FALSE (recorder.generate.stopRequested->load());
}

TEST_F (LoopbackRequest, generateVariationsPassesNoRelativePathOn)
{
    askAuthorised ("generate_variations", "\"seed_path\":\"s.mid\",\"algorithm_id\":\"drums_ai\",\"out_dir\":\"o\"");
    // A relative path does not lead to a refusal; what the handler receives in its place is an
    // empty File. Resolving "s.mid" would make the result depend on the working directory of the
    // process.
    EXPECT_EQ (recorder.generate.seedPath, juce::File());
    EXPECT_EQ (recorder.generate.outDir, juce::File());

    askAuthorised ("generate_variations", "\"seed_path\":\"/s.mid\",\"algorithm_id\":\"drums_ai\",\"out_dir\":\"/o\"");
    // The counterpart: absolute paths arrive unchanged, so the empty File above comes from the
    // path being relative.
    EXPECT_EQ (recorder.generate.seedPath, juce::File ("/s.mid"));
    EXPECT_EQ (recorder.generate.outDir, juce::File ("/o"));
}

TEST (LoopbackRequestWithoutDispatchers, everyCommandAnswersItsMissingDispatcherText)
{
    const juce::String t = juce::String::repeatedString ("cd", 32);
    // The braces give a Dispatchers with all its handlers empty.
    LoopbackCommandServer server (1, "owner", t, "VST3", juce::File(), {});
    // The arguments are valid throughout, which leaves the missing handler as the one thing to
    // report. A case with a bad argument could get the text of the argument check instead.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "\"cmd\":\"play\",\"path\":\"/a.mid\"", "no audition dispatcher" },
        { "\"cmd\":\"set_output\",\"mode\":\"direct\"", "no output dispatcher" },
        { "\"cmd\":\"get_state\"", "no state dispatcher" },
        { "\"cmd\":\"midi_trigger\",\"note\":1,\"channel\":1,\"velocity\":1,\"noteOn\":true", "no MIDI dispatcher" },
        { "\"cmd\":\"stack_launch\",\"scope\":\"all\"", "no stack dispatcher" },
        { "\"cmd\":\"stack_clear\",\"scope\":\"all\"", "no stack-clear dispatcher" },
        { "\"cmd\":\"stack_load\",\"path\":\"/a.mid\"", "no stack-load dispatcher" },
        { "\"cmd\":\"set_receiver\",\"uuid\":\"\"", "no receiver dispatcher" },
        { "\"cmd\":\"set_groove\",\"swing\":1", "no groove dispatcher" },
        { "\"cmd\":\"set_keyshift\",\"enabled\":true", "no keyshift dispatcher" },
        { "\"cmd\":\"audition_stop\"", "no audition-stop dispatcher" },
        { "\"cmd\":\"audition_seek\",\"pos\":0.25", "no audition-seek dispatcher" },
        { "\"cmd\":\"stack_chordfit\",\"enabled\":true", "no stack-chordfit dispatcher" },
    };
    for (const auto& [keys, error] : cases)
    {
        const auto json = "{" + keys + ",\"auth\":\"" + t + "\",\"reqId\":3}";
        juce::MemoryBlock payload (json.toRawUTF8(), std::strlen (json.toRawUTF8()));
        // Capturing by reference is enough here: the reply is this call's return value, so the
        // work is done before payload goes out of scope.
        const auto reply = corvane::test::runWhilePumpingMessages ([&] { return server.replyToPayload (payload); });
        // Stops before the next line dereferences an empty optional.
        ASSERT_TRUE (reply.has_value());
        EXPECT_TRUE (reply->contains ("\"error\": \"" + error + "\"")) << *reply;
    }

    // Kept apart from the table because this reply has a different shape: even on failure it
    // carries a status and an empty variants array, so a client can read the same keys in both
    // cases.
    const auto json = "{\"cmd\":\"generate_variations\",\"seed_path\":\"/s\",\"algorithm_id\":\"a\",\"out_dir\":\"/o\","
                      "\"auth\":\"" + t + "\",\"reqId\":3}";
    juce::MemoryBlock payload (json.toRawUTF8(), std::strlen (json.toRawUTF8()));
    // Called directly, without pumping messages around it, unlike the commands in the loop.
    EXPECT_EQ (*server.replyToPayload (payload), "{\"reqId\": 3, \"ok\": false, \"status\": \"error\", \"variants\": [], "
                                                 "\"error\": \"no generate dispatcher\"}");
}
} // namespace loopback_request_test
