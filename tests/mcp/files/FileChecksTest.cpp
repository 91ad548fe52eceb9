// The input-file test, output-folder preparation, content hash, name stems
// and the staged publish that never overwrites a file in a client's folder.

#include "mcp/files/FileChecks.h"
#include "mcp/files/StagedPublish.h"

#include "platform/NamedLock.h"
#include "support/RecordedLockWaits.h"
#include "support/TestEnvironment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace file_checks_test
{
using namespace corvane::mcp;

/** A one-note Standard MIDI File whose note number makes its bytes differ. */
void writeMidi (const juce::File& file, int note = 60)
{
    // The note-on sits at tick 0 and the note-off at tick 480, so at 480 ticks a quarter the file
    // holds one quarter note. Two calls with different note numbers differ only in the note bytes.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    track.addEvent (juce::MidiMessage::noteOff (1, note), 480);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // FileOutputStream opens an existing file at its end, so without this delete a second write to
    // the same path would append to the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but runs
    // on.
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another.
class FileChecks : public ::testing::Test
{
protected:
    // This only builds a path under the test home and creates nothing. The tests use it for plain
    // files as well as folders.
    juce::File folder (const char* name) { return home.home().getChildFile (name); }

    corvane::test::ScopedTestHome home;
};

TEST_F (FileChecks, inputFilesAreAcceptedOnlyWithTheRightExtensionSizeAndContent)
{
    const auto dir = folder ("in");
    ASSERT_TRUE (dir.createDirectory());
    // The upper-case extension shows that the match ignores case.
    writeMidi (dir.getChildFile ("A.MID"));
    writeMidi (dir.getChildFile ("b.kar"));
    // The content is valid MIDI, so only the last extension, .txt, can be the ground for refusal.
    writeMidi (dir.getChildFile ("a.mid.txt"));
    dir.getChildFile ("empty.mid").create();
    dir.getChildFile ("text.mid").replaceWithText ("hello, this is not MIDI");
    {
        // Padding after a valid file keeps it parseable while setting its size.
        writeMidi (dir.getChildFile ("max.mid"));
        // The limit itself is still accepted: max.mid is set to exactly maxMidiInputBytes and
        // over.mid to one byte more.
        writeMidi (dir.getChildFile ("over.mid"));
        for (auto [name, size] : { std::pair { "max.mid", maxMidiInputBytes }, std::pair { "over.mid", maxMidiInputBytes + 1 } })
            ASSERT_EQ (::truncate (dir.getChildFile (name).getFullPathName().toRawUTF8(), size), 0);
    }
    // A folder with a matching name gets the same answer as a missing file, so the check asks for
    // a regular file and not for mere existence.
    ASSERT_TRUE (dir.getChildFile ("folder.mid").createDirectory());

    struct Case
    {
        const char* name;
        const char* reason;  // empty: accepted
    };
    const Case cases[] = {
        { "A.MID", "" },
        { "b.kar", "" },
        { "max.mid", "" },
        { "a.mid.txt", "not a .mid/.midi/.kar file" },
        { "empty.mid", "file is empty" },
        { "over.mid", "file exceeds 5 MiB" },
        { "text.mid", "not parseable as MIDI" },
        { "missing.mid", "file does not exist" },
        { "folder.mid", "file does not exist" },
    };
    for (const auto& c : cases)
    {
        // The string starts out empty for each case, so an accepted file must also leave it empty
        // to match its entry in the table.
        juce::String reason;
        const bool accepted = validateSeedFile (dir.getChildFile (c.name), reason);
        EXPECT_EQ (accepted, juce::String (c.reason).isEmpty()) << c.name;
        EXPECT_EQ (reason, c.reason) << c.name;
    }
}

TEST_F (FileChecks, outputFoldersAreCheckedCreatedAndResolvedThroughLinks)
{
    const auto base = folder ("out");
    ASSERT_TRUE (base.createDirectory());
    base.getChildFile ("file").replaceWithText ("x");
    ASSERT_TRUE (base.getChildFile ("real").createDirectory());
    // The link gives the folder a second path, which shows below whether the caller gets the path
    // it passed in or the one it leads to.
    ASSERT_EQ (::symlink (base.getChildFile ("real").getFullPathName().toRawUTF8(),
                          base.getChildFile ("link").getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        juce::String outDir;
        juce::String error;
    };
    // The first three are refused on the text alone: blanks, a relative path, and a drive-letter
    // path, which is not absolute here. The last two are absolute but blocked by a plain file,
    // once as the folder itself and once as its parent, and each has its own message.
    const Case refused[] = {
        { "   ", "out_dir must be a non-empty absolute path" },
        { "exports/new", "out_dir must be a non-empty absolute path" },
        { "C:\\exports", "out_dir must be a non-empty absolute path" },
        { base.getChildFile ("file").getFullPathName(), "out_dir is an existing file, not a directory: " + base.getChildFile ("file").getFullPathName() },
        { base.getChildFile ("file/sub").getFullPathName(), "could not create out_dir: " + base.getChildFile ("file/sub").getFullPathName() },
    };
    for (const auto& c : refused)
    {
        juce::File dir;
        juce::String error;
        EXPECT_FALSE (prepareOutDir (c.outDir, dir, error)) << c.outDir;
        EXPECT_EQ (error, c.error);
    }

    juce::File dir;
    juce::String error;
    ASSERT_TRUE (prepareOutDir (base.getChildFile ("link").getFullPathName(), dir, error)) << error;
    // The resolved target comes back and not the link, so two spellings of one folder lead to the
    // same path.
    EXPECT_EQ (dir, base.getChildFile ("real"));
    // Neither new nor deeper exists yet, so the missing parent has to be created too.
    ASSERT_TRUE (prepareOutDir (base.getChildFile ("new/deeper").getFullPathName(), dir, error)) << error;
    EXPECT_TRUE (dir.isDirectory());
    // The visible entries are counted here and the dot files on the next line, so a leftover of
    // either kind shows up.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "the probe file is removed";

    // Root may write whatever the mode bits say, so the refusal can only be seen by another user.
    if (::geteuid() != 0)
    {
        // Mode 0500 lets the owner list and enter the folder but create nothing in it, so the
        // folder exists and still fails. The mode goes back to 0700 at the end of the block, so
        // that entries can be made and removed there again.
        const auto locked = base.getChildFile ("locked");
        ASSERT_TRUE (locked.createDirectory());
        ::chmod (locked.getFullPathName().toRawUTF8(), 0500);
        EXPECT_FALSE (prepareOutDir (locked.getFullPathName(), dir, error));
        EXPECT_EQ (error, "out_dir not writable: " + locked.getFullPathName());
        ::chmod (locked.getFullPathName().toRawUTF8(), 0700);
    }
}

TEST_F (FileChecks, hashesAndStemsFollowTheirFixedRules)
{
    // With no byte to mix in, FNV-1a keeps its starting value, so an empty file has a real hash.
    const auto empty = folder ("empty.bin");
    ASSERT_TRUE (empty.create());
    EXPECT_EQ (hashFileContents (empty), "cbf29ce484222325");
    EXPECT_EQ (hashText (""), "cbf29ce484222325");
    // Published FNV-1a 64 test vectors.
    EXPECT_EQ (hashText ("a"), "af63dc4c8601ec8c");
    EXPECT_EQ (hashText ("foobar"), "85944171f73967e8");
    // A missing file has no hash, which keeps it apart from an empty one.
    EXPECT_EQ (hashFileContents (folder ("missing")), "");

    // A file longer than one read buffer hashes as its text does.
    const auto text = juce::String::repeatedString ("0123456789abcdef", 10'000);
    // The text is 16 x 10,000 = 160,000 characters. The arguments switch off UTF-16, the byte
    // order mark and line-ending conversion, so the bytes on disk are those of the text and the
    // two hashes can be compared.
    const auto big = folder ("big.txt");
    ASSERT_TRUE (big.replaceWithText (text, false, false, nullptr));
    EXPECT_EQ (hashFileContents (big), hashText (text));

    const auto copy = folder ("copy.txt"), changed = folder ("changed.txt");
    ASSERT_TRUE (big.copyFileTo (copy));
    // Index 150,000 is a multiple of 16 and so holds a '0', which becomes 'X'. The length stays
    // 160,000, so a comparison of sizes, or of the start of the files alone, would miss the
    // change.
    ASSERT_TRUE (changed.replaceWithText (text.replaceSection (150'000, 1, "X"), false, false, nullptr));
    EXPECT_TRUE (filesIdentical (big, copy));
    EXPECT_FALSE (filesIdentical (big, changed));
    EXPECT_FALSE (filesIdentical (big, empty));
    EXPECT_FALSE (filesIdentical (big, folder ("missing")));

    // Accented letters, blanks and punctuation are dropped and not replaced: "Déjà" leaves "Dj"
    // and "(Live) #2" leaves "Live2".
    EXPECT_EQ (sanitiseNameStem (juce::String::fromUTF8 ("D\xc3\xa9j\xc3\xa0 Vu (Live) #2")), "DjVuLive2");
    // When no character survives, a fixed stem stands in, so a file name never starts with an
    // empty one.
    EXPECT_EQ (sanitiseNameStem ("(!) ... #"), "seed");
    // The 30 letters are cut to the first 24, a to x.
    EXPECT_EQ (sanitiseNameStem ("abcdefghijklmnopqrstuvwxyzABCD"), "abcdefghijklmnopqrstuvwx");
    // Hyphen and underscore are kept, but the dot goes, so the stem cannot bring in an extension
    // of its own.
    EXPECT_EQ (sanitiseNameStem ("a-b_c.mid"), "a-b_cmid");
}

// This adds a prepared output folder and a source file to the base fixture. The source lies
// outside the folder, so whatever is counted in outDir was put there by a publish or by the test
// itself.
class Publish : public FileChecks
{
protected:
    void SetUp() override
    {
        juce::String error;
        // outDir takes the resolved path, so the paths that publishOutput returns can be compared
        // with children of it. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE (prepareOutDir (folder ("pub").getFullPathName(), outDir, error)) << error;
        source = folder ("source.mid");
        writeMidi (source, 60);
        sourceHash = hashFileContents (source);
    }

    // findFiles without ignoreHiddenFiles lists dot files too, so a staged file left behind would
    // raise the count under any name.
    juce::Array<juce::File> visibleFiles() const { return outDir.findChildFiles (juce::File::findFiles, false, "*"); }

    juce::File outDir, source;
    juce::String sourceHash;
};

TEST_F (Publish, theSameContentTwiceIsPublishedOnceThenFoundPresent)
{
    const auto first = publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::findAlternativeName);
    EXPECT_EQ (first.status, PublishResult::published) << first.error;
    EXPECT_EQ (first.path, outDir.getChildFile ("Song.mid").getFullPathName());
    const auto second = publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::findAlternativeName);
    // The name is taken by the same content, so even findAlternativeName makes no second file and
    // the existing path is returned.
    EXPECT_EQ (second.status, PublishResult::alreadyPresent);
    EXPECT_EQ (second.path, first.path);
    EXPECT_EQ (visibleFiles().size(), 1) << "no staged file is left behind either";
    // The source is copied and not moved, so the caller still owns it.
    EXPECT_TRUE (source.existsAsFile());
}

TEST_F (Publish, aDifferentFileUnderTheNameIsNeverReplaced)
{
    const auto other = outDir.getChildFile ("Song.mid");
    // Note 72 against the source's 60 changes only the note bytes, so the files must be told apart
    // by content.
    writeMidi (other, 72);
    const auto otherHash = hashFileContents (other);

    const auto reported = publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::reportCollision);
    EXPECT_EQ (reported.status, PublishResult::nameCollision);
    // On a collision the path names the file that is in the way, not one that was written.
    EXPECT_EQ (reported.path, other.getFullPathName());
    EXPECT_EQ (hashFileContents (other), otherHash);
    EXPECT_EQ (visibleFiles().size(), 1);

    const auto moved = publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::findAlternativeName);
    ASSERT_EQ (moved.status, PublishResult::published) << moved.error;
    const auto name = juce::File (moved.path).getFileName();
    // The 18 characters are "Song__" (6), eight hex digits and ".mid" (4), so the digits sit at
    // positions 6 to 13.
    EXPECT_TRUE (name.startsWith ("Song__") && name.endsWith (".mid") && name.length() == 18) << name;
    EXPECT_TRUE (name.substring (6, 14).containsOnly ("0123456789abcdef")) << name;
    EXPECT_EQ (hashFileContents (juce::File (moved.path)), sourceHash);
    EXPECT_EQ (hashFileContents (other), otherHash);
}

TEST_F (Publish, stagingFailuresLeaveTheFolderAsItWas)
{
    // The expected hash is not the source's, so the check of the staged copy fails before anything
    // gets the final name.
    const auto wrongHash = publishOutput (source, outDir, "Song.mid", "0000000000000000", CollisionPolicy::findAlternativeName);
    EXPECT_EQ (wrongHash.status, PublishResult::failed);
    EXPECT_EQ (wrongHash.error, "staged output hash mismatch (copy corrupted)");
    EXPECT_EQ (wrongHash.path, "");

    const auto text = folder ("text.mid");
    text.replaceWithText ("not midi");
    // The hash passed here belongs to the text file, so the hash check holds and the MIDI check
    // has to refuse it.
    const auto invalid = publishOutput (text, outDir, "Song.mid", hashFileContents (text), CollisionPolicy::findAlternativeName);
    EXPECT_EQ (invalid.error, "staged output invalid (not parseable as MIDI)");

    // Without ignoreHiddenFiles this also counts dot files, so neither failure may leave its
    // staged copy behind.
    EXPECT_EQ (outDir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST_F (Publish, aPublisherWaitsForTheFolderLockAndGivesUpAfterTenSeconds)
{
    // The lock is taken under the name that publishLockName derives from the folder, so it is the
    // one publishOutput competes for.
    corvane::platform::NamedLock other (publishLockName (outDir));
    ASSERT_TRUE (other.tryLock (0));
    // This must exist before the publish call for the wait to be recorded.
    corvane::test::RecordedLockWaits waits;
    const auto busy = publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::findAlternativeName);
    EXPECT_TRUE (waits.gaveUpAfter (publishLockTimeoutMs));
    EXPECT_EQ (publishLockTimeoutMs, 10000);
    EXPECT_EQ (busy.status, PublishResult::failed);
    EXPECT_EQ (busy.error, "out_dir busy (could not acquire publish lock)");
    // Once the lock is free the same call succeeds, so giving up left nothing behind that blocks a
    // later publish.
    other.unlock();
    EXPECT_EQ (publishOutput (source, outDir, "Song.mid", sourceHash, CollisionPolicy::findAlternativeName).status,
               PublishResult::published);
}
} // namespace file_checks_test
