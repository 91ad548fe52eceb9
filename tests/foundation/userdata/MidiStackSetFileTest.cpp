// Set files on disk: the file name of a set, durable saving, what loading
// refuses to open and loop values from damaged files.

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "foundation/userdata/MidiStackModel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MidiStackSetFileTest
{
using corvane::test::ScopedLogCapture;

// The stem is the set name made fit for a file system: forbidden and control characters go,
// leading dots go, and the length is capped in bytes. A name with nothing left becomes "Untitled
// Set", so the stem is never empty.
TEST (MidiStackSetFile, SetNamesBecomeFileNamesInsideTheSetsFolder)
{
    // Each character here takes two bytes in UTF-8. A cap of 250 bytes therefore leaves 125
    // characters, and a cap counted in characters would let too much through.
    const juce::String longName = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 200);   // 400 bytes
    struct Case { juce::String name, stem; };
    // Slashes must go before leading dots are trimmed. "../../etc/passwd" first becomes
    // "....etcpasswd" and then "etcpasswd"; trimming first would leave the second pair of dots at
    // the front. Dots inside a name, as in "v1.2", stay.
    const Case cases[] = {
        { "Live Set", "Live Set" },
        { "A/B:C", "ABC" },
        { "<>:\"/\\|?*", "Untitled Set" },
        { "tab\there\nnl", "tabherenl" },
        { "..hidden", "hidden" },
        { "../../etc/passwd", "etcpasswd" },
        { "", "Untitled Set" },
        { "v1.2", "v1.2" },
        { longName, longName.substring (0, 125) },
    };
    for (const auto& c : cases)
    {
        const auto stem = MidiStackModel::setFileStem (c.name);
        EXPECT_EQ (stem, c.stem) << c.name;
        // With ".json" added, 250 bytes make 255, the usual limit for one file name on common file
        // systems.
        EXPECT_LE (stem.getNumBytesAsUTF8(), 250u) << c.name;
    }

    corvane::test::ScopedTestHome home;
    MidiStackModel model;
    // The stem is used only for the path. The set's real name travels inside the JSON, so it must
    // be read from there and not rebuilt from the file name.
    model.setSetName ("A/B:C");
    const auto sets = home.home().getChildFile ("sets");
    const auto file = sets.getChildFile (MidiStackModel::setFileStem (model.getSetName()) + ".json");
    ASSERT_TRUE (model.saveToFile (file));
    EXPECT_TRUE (sets.getChildFile ("ABC.json").existsAsFile());
    MidiStackModel loaded;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_EQ (loaded.getSetName(), "A/B:C") << "the name inside keeps every character";
}

// A save that runs out of room must return false, leave the previous file intact and remove
// whatever it wrote on the way. A child process runs the failing save so that its size limit
// cannot affect the rest of the test.
TEST (MidiStackSetFile, AFailedSaveKeepsTheOldFileByteForByte)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("sets/Big.json");

    MidiStackModel small;
    ASSERT_TRUE (small.saveToFile (file));
    // These bytes serve twice: to set the child's write limit and to compare the file afterwards.
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    MidiStackModel big;
    MidiStack::Cell cell;
    cell.state = 1;
    // Each path is 4813 characters long, so the sixteen cells add about 77 KB. That puts the new
    // set far beyond the old file's size plus 100 bytes.
    cell.filePath = "/lib/" + juce::String::repeatedString ("long folder/", 400) + "clip.mid";
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            big.setCell (row, column, cell);

    // The child may write no more than the old file holds, as on a full disk.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    // By default, exceeding the file size limit kills the process with SIGXFSZ. Ignoring the
    // signal makes the write fail with an error instead, which the save can notice and report. The
    // child leaves through _exit, so it runs no destructors and cannot tear down the test home its
    // parent still uses.
    if (child == 0)
    {
        ::signal (SIGXFSZ, SIG_IGN);
        // The limit applies to each file the child writes, so a temporary file is held to it just
        // as the target would be.
        const rlim_t limit = (rlim_t) before.getSize() + 100;
        const struct rlimit fileSize { limit, limit };
        ::setrlimit (RLIMIT_FSIZE, &fileSize);
        ::_exit (big.saveToFile (file) ? 1 : 0);
    }
    // The exit code is inverted: 0 means the save returned false, as it should under the limit.
    // WIFEXITED is checked first, because a child killed by a signal has no meaningful exit code.
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the save must report its failure";

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    // The first count skips hidden files and the second includes them, so a leftover temporary
    // file is found whether or not its name starts with a dot. The one entry allowed is Big.json.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left behind";

    // The parent was never limited. Success with the same model shows that the size limit alone
    // caused the child's failure.
    ASSERT_TRUE (big.saveToFile (file)) << "without the limit the same save succeeds";
    MidiStackModel reread;
    ASSERT_TRUE (reread.loadFromFile (file));
    EXPECT_EQ (reread.cellAt (3, 3).filePath, cell.filePath);
}

// Anything but a regular file of limited size must be turned away before its content is read, and
// the model must keep its earlier state.
TEST (MidiStackSetFile, LoadingOpensOnlyRegularFilesOfSaneSize)
{
    corvane::test::ScopedTestHome home;
    const auto sets = home.home().getChildFile ("sets");
    ASSERT_TRUE (sets.createDirectory().wasOk());

    // Nobody writes to this pipe, so simply opening it for reading would block and hang the test.
    // The type has to be checked before the open.
    const auto fifo = sets.getChildFile ("Pipe.json");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // Reading this device through the link never reaches an end, so a loader that read until end
    // of file would not return.
    const auto device = sets.getChildFile ("Zero.json");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    const auto huge = sets.getChildFile ("Huge.json");
    {
        // The padding alone is as long as the limit, and the text around it pushes the file over.
        // The JSON is well formed, so only its size can cause the refusal.
        juce::String text = R"({"schemaVersion": 1, "setName": "Huge", "pad": ")";
        text << juce::String::repeatedString ("x", (int) MidiStackModel::maxSetFileBytes) << "\"}";
        ASSERT_TRUE (huge.replaceWithText (text));
    }

    ScopedLogCapture log;
    for (const auto& file : { fifo, device, huge, sets })
    {
        MidiStackModel model;
        model.setSetName ("Before");
        EXPECT_FALSE (model.loadFromFile (file)) << file.getFileName();
        EXPECT_EQ (model.getSetName(), "Before") << file.getFileName();
    }
    // Pipe, device and oversized file count as sets that failed to parse. The folder is reported
    // as not found, because it is no file at all.
    EXPECT_EQ (log.count ("MidiStackModel: Failed to parse set from "), 3);
    EXPECT_TRUE (log.contains ("MidiStackModel: File not found: " + sets.getFullPathName()));
}

// Range checks have to happen before a number is narrowed to an int. Otherwise a huge value could
// overflow, or wrap into one that looks valid.
TEST (MidiStackSetFile, NumbersBeyondTheirRangeAreNoVersionOrValue)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("Set.json");

    // Found by fuzzing: a schema version of 1e300, converted to an int
    // before the check; 2^32 + 1 wraps to the one version read.
    const auto found = corvane::test::fixturesFolder().getChildFile ("stack_set__ub-float-cast-overflow").loadFileAsString();
    for (const auto& json : { found, juce::String (R"({"schemaVersion": 4294967297, "setName": "Wrapped"})") })
    {
        ASSERT_TRUE (file.replaceWithText (json));
        MidiStackModel model;
        model.setSetName ("Before");
        EXPECT_FALSE (model.loadFromFile (file)) << json;
        EXPECT_EQ (model.getSetName(), "Before") << json;
    }

    // A version that reads, with values beyond every range.
    ASSERT_TRUE (file.replaceWithText (R"({"schemaVersion": 1, "setName": "Far", "followMode": 4294967297,)"
                                       R"( "keyFitAnchorRow": 4294967298, "channelMap": [1e300, -1e300, 4294967297, 3]})"));
    // Mode and anchor fall back to their defaults, while channels are clamped. The anchor
    // 4294967298 would wrap to 2, a valid row, and the channel 4294967297 would wrap to 1 instead
    // of giving 16.
    MidiStackModel model;
    ASSERT_TRUE (model.loadFromFile (file));
    EXPECT_EQ (model.getSetName(), "Far");
    EXPECT_EQ (model.getFollowMode(), 0);
    EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
    EXPECT_EQ (model.getRowChannel (0), 16);
    EXPECT_EQ (model.getRowChannel (1), 1);
    EXPECT_EQ (model.getRowChannel (2), 16);
    EXPECT_EQ (model.getRowChannel (3), 3);
}

// These files contain JSON that must be refused before it can change the model. The accepted files
// at the end guard against refusing too much.
TEST (MidiStackSetFile, SetFilesTheJsonReaderRefusesAreNotLoaded)
{
    corvane::test::ScopedTestHome home;
    const auto sets = home.home().getChildFile ("sets");
    ASSERT_TRUE (sets.createDirectory().wasOk());

    // The set file the fuzzing found (a number JUCE wraps, then the text
    // ends), a megabyte of nesting (the largest set file read), an exponent
    // JUCE would overflow.
    const auto found = sets.getChildFile ("Found.json");
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("stack_set__min-json-int64-overflow").copyFileTo (found));
    const auto deep = sets.getChildFile ("Deep.json");
    {
        // Open brackets fill the file to exactly the allowed size, so it passes the size limit and
        // has to be refused for its content. A parser that recursed once per bracket could exhaust
        // the stack.
        const juce::String head = R"({"schemaVersion": 1, "setName": "Deep", "x": )";
        ASSERT_TRUE (deep.replaceWithText (head + juce::String::repeatedString ("[", (int) MidiStackModel::maxSetFileBytes - head.length())));
        ASSERT_EQ (deep.getSize(), MidiStackModel::maxSetFileBytes);
    }
    const auto exponent = sets.getChildFile ("Exponent.json");
    ASSERT_TRUE (exponent.replaceWithText (R"({"schemaVersion": 1, "setName": "E", "masterTempo": 1e9999999999})"));
    const auto good = sets.getChildFile ("Good.json");
    // A small exponent is ordinary JSON, so exponents as such must not be refused.
    ASSERT_TRUE (good.replaceWithText (R"({"schemaVersion": 1, "setName": "Good", "masterTempo": 1e2})"));

    ScopedLogCapture log;
    for (const auto& file : { found, deep, exponent })
    {
        MidiStackModel model;
        model.setSetName ("Before");
        EXPECT_FALSE (model.loadFromFile (file)) << file.getFileName();
        EXPECT_EQ (model.getSetName(), "Before") << file.getFileName();
        EXPECT_TRUE (log.contains ("MidiStackModel: Failed to parse set from " + file.getFullPathName()));
    }
    MidiStackModel model;
    ASSERT_TRUE (model.loadFromFile (good));
    EXPECT_EQ (model.getSetName(), "Good");

    // The fuzzing's number in a whole file is a double, not a refusal.
    const auto whole = sets.getChildFile ("Whole.json");
    // The number is larger than a signed 64-bit integer can hold. The model still holds "Good"
    // from the previous load, so the new name also shows that a second load replaces the first.
    ASSERT_TRUE (whole.replaceWithText (R"({"schemaVersion": 1, "setName": "Whole", "m": 55555555555555555555})"));
    ASSERT_TRUE (model.loadFromFile (whole));
    EXPECT_EQ (model.getSetName(), "Whole");
}

// A loop value that is negative, not a number or infinite becomes 0. Large finite values are kept,
// so code using the length cannot assume a small one.
TEST (MidiStackSetFile, DamagedLoopValuesReadAsNone)
{
    struct Case { const char* json; double start, length; };
    // Each fragment completes a cell that already has a state and a path. The 1e400 lies beyond
    // the range of a double, so it counts as infinite and gives 0; in the last case the missing
    // start gives 0 too.
    const Case cases[] = {
        { R"("loopStartBeats": 4, "loopLenBeats": 8)", 4.0, 8.0 },
        { R"("loopStartBeats": -2, "loopLenBeats": -1)", 0.0, 0.0 },
        { R"("loopStartBeats": "x", "loopLenBeats": 1e400)", 0.0, 0.0 },
        { R"("loopLenBeats": 1e12)", 0.0, 1e12 },   // finite: the builder caps what it repeats
    };
    for (const auto& c : cases)
    {
        MidiStackModel model;
        const auto text = juce::String (R"({"schemaVersion": 1, "grid": [[{"state": 1, "filePath": "/a.mid", )") + c.json + "}]]}";
        ASSERT_TRUE (model.fromJson (juce::JSON::parse (text))) << c.json;
        EXPECT_EQ (model.cellAt (0, 0).loopStartBeats, c.start) << c.json;
        EXPECT_EQ (model.cellAt (0, 0).loopLenBeats, c.length) << c.json;
    }
}
} // namespace MidiStackSetFileTest
