// Starting auditions: the refusals and their log lines, where a launch mode
// leads on each target, the snap of the start to the bar or beat, the
// automatic instrument choice, and a library item pre-staged for the next
// host start with its commit.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/RecordingStackSeam.h"

#include "audition/AuditionClip.h"
#include "master/routing/MasterRouting.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

namespace MasterAuditionEntryTest
{
using namespace corvane::test::master;

// One processor in a temporary home, with a fake host play head and a silent synthesiser. The
// member order matters: members are destroyed in reverse, so the processor goes before the play
// head it points to and before the home its library and settings live in.
struct Rig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    // Host position in quarter notes for the next block. A test sets it before auditioning, and
    // playUntil carries on from there.
    double ppq = 0.0;

    explicit Rig (bool sync = false)
    {
        // The switches are written to the settings before the processor is built, so it starts
        // with them stored instead of seeing them change later.
        if (sync)
            writeSettings ([] (CorvaneSettings& s)
            {
                s.setDawSyncEnabled (true);
                s.setAutoFollowDAWTransport (true);
            });
        processor = makeSettledLibraryProcessor();
        installSilentSynth (*processor);
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (44100.0, 512);
    }
    // The processor holds a plain pointer to the play head, so the pointer is cleared before
    // either member is torn down.
    ~Rig() { processor->setPlayHead (nullptr); }

    // Builds a path and nothing more: neither the file nor the midi folder is created here, which
    // lets a test use the result as a missing file.
    juce::File file (const juce::String& name) const { return home.home().getChildFile ("midi").getChildFile (name); }

    /** Blocks with the host playing from where it is, until `done` or 1000 blocks. */
    void playUntil (const std::function<bool()>& done)
    {
        // The condition is tested before each block, so none runs if it already holds. After 1000
        // blocks, about 11.6 seconds or 23 beats, the loop ends without a failure, so the caller
        // has to check the state itself.
        for (int i = 0; i < 1000 && ! done(); ++i)
        {
            playHead.set (true, ppq, 120.0);
            runBlock (*processor);
            // A block lasts 512 / 44100 = 0.0116 s, and 120 BPM is 2 beats a second, so the host
            // moves on about 0.0232 beats. Rate, block size and tempo must agree with
            // prepareToPlay and the play head above.
            ppq += 512.0 / 44100.0 * 2.0;
        }
    }

    // Auditions by path with neutral values for whatever the tests here don't vary. The result
    // tells whether the audition was accepted, and a null type means no classification is given.
    bool audition (const juce::File& f, int launchMode, double start = 0.0, const juce::String* type = nullptr)
    {
        return processor->audition().auditionFile (f.getFullPathName(), nullptr, start, nullptr, nullptr, false, launchMode, 0.0, false,
                                 0, type);
    }
};

// Writes a library row directly with SQL, without an import, so the file doesn't have to exist;
// the refusal test relies on that for its row with a missing file.
juce::int64 insertLibraryFile (const juce::File& file, const juce::String& classification, int tempo = 0)
{
    const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, tempo, date_added) VALUES ('"
                     + file.getFileName() + "', '" + file.getFullPathName() + "', '" + classification + "', "
                     + juce::String (tempo) + ", 0)";
    EXPECT_TRUE (execOnLibrary (sql.toRawUTF8()));
    // The row just added is taken to be the one with the highest id, which holds as long as
    // nothing else inserts rows in between.
    return scalarOnLibrary ("SELECT max(id) FROM midi_files");
}

// Each refusal must return false or leave the player untouched, and must log its own reason. The
// cases go from a bad path to an unknown id, a row without its file, and a file without notes.
TEST (AuditionEntry, refusalsSayWhyAndLeaveThePlayerAlone)
{
    Rig rig;
    auto& p = *rig.processor;
    // Opened once the rig is built, so the capture holds what the auditions log and not the
    // start-up of the processor.
    LibraryLogCapture log;
    const auto folder = rig.home.home().getChildFile ("a folder");
    folder.createDirectory();
    const auto missing = rig.file ("gone.mid");

    // An empty path, an existing folder and an absent file share one message, so a folder counts
    // as a missing file. The empty path comes first because its expected text is the beginning of
    // the other two, and a later line could otherwise stand in for it.
    for (const auto& path : { juce::String(), folder.getFullPathName(), missing.getFullPathName() })
    {
        EXPECT_FALSE (p.audition().auditionFile (path, nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr));
        EXPECT_TRUE (log.contains ("Audition skipped: file missing at " + path)) << path;
    }

    p.audition().auditionLibraryFile (42, nullptr, 0.0, false, 0, true, true, false);
    EXPECT_TRUE (log.contains ("Audition skipped: db id not found 42"));

    // Here the row exists but its file does not, so the message names both the id and the path,
    // unlike the unknown id above.
    const auto id = insertLibraryFile (missing, "bass");
    p.audition().auditionLibraryFile (id, nullptr, 0.0, false, 0, true, true, false);
    EXPECT_TRUE (log.contains ("Audition skipped: file missing for db id " + juce::String (id) + " at "
                               + missing.getFullPathName()));

    const auto notMidi = rig.file ("text.mid");
    // The file helper creates no folders, so the parent has to exist before the text can be
    // written.
    notMidi.getParentDirectory().createDirectory();
    notMidi.replaceWithText ("not a MIDI file");
    EXPECT_FALSE (p.audition().auditionFile (notMidi.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0,
                                             false, 0, nullptr));
    // An existing file gets past the missing-file check and is refused for its content. This
    // message carries the bare file name, not the full path.
    EXPECT_TRUE (log.contains ("Audition skipped: no playable events in text.mid"));

    // A block runs before the state is read, so a clip handed to the player by mistake would have
    // had its chance to start.
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
    EXPECT_TRUE (p.audition().getCurrentAuditionPath().isEmpty());
}

TEST (AuditionEntry, aFileAuditionToAReceiverPlaysAtOnceWhateverItsLaunchMode)
{
    struct Case
    {
        const char* what;
        int target;
        bool waitsForTheBar;
    };
    // Both cases ask for a launch at the bar. Target 1 must ignore that and play at once, while
    // target 2 must hold the clip until the bar comes.
    const Case cases[] = { { "Receiver", 1, false }, { "direct", 2, true } };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        p.audition().setAuditionOutputTarget (c.target, false);
        // A live Receiver to hear it: an audition that nobody hears is refused.
        SessionRegistry receiverSide (SessionRegistry::defaultRegistryFile(), {});
        // The slot is claimed through a second registry object on the same registry file, as a
        // separate Receiver would do it. The adoption tick then runs before the routing is told to
        // use that slot's uuid.
        const auto rx = receiverSide.claimReceiverSlot ("Rx", {}, {}, "entry-rx");
        p.routing().runAdoptionTick();
        p.routing().setAuditionReceiverUuid (rx.uuid);
        const auto f = rig.file ("eight.mid");
        writeBeatsFile (f, 8);
        // Half a beat into the bar, so a bar launch has something to wait for. On the bar line
        // itself the two targets could not be told apart.
        rig.ppq = 0.5;
        EXPECT_TRUE (rig.audition (f, AuditionClip::Bar)) << c.what;
        rig.playHead.set (true, rig.ppq, 120.0);
        runBlock (p);
        const auto state = p.audition().getPlaybackState();
        EXPECT_TRUE (state.playing) << c.what;
        // A clip waiting for its bar already reports playing, so the pending flag is what
        // separates the two targets after this single block.
        EXPECT_EQ (state.launchPending, c.waitsForTheBar) << c.what;
        EXPECT_EQ (state.filePath, f.getFullPathName()) << c.what;
        receiverSide.releaseReceiverSlot (rx.slot, rx.uuid);
    }
}

TEST (AuditionEntry, aQuantisedStartSnapsDownToTheBarOrBeat)
{
    struct Case
    {
        int quantisation;
        double expectedStart;
    };
    // The start of 0.7 is a fraction of the eight-beat file, so it falls at beat 5.6. Snapped down
    // to the bar that gives beat 4, and snapped down to the beat it gives beat 5.
    const Case cases[] = { { MasterAudition::quantizeBar, 4.0 }, { MasterAudition::quantizeBeat, 5.0 } };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        p.audition().setAuditionOutputTarget (2, false);
        p.audition().setPlaybackQuantization (c.quantisation);
        const auto f = rig.file ("eight.mid");
        writeBeatsFile (f, 8);
        rig.ppq = 0.5;
        rig.playHead.set (true, rig.ppq, 120.0);
        runBlock (p);   // the host's time signature is known
        rig.audition (f, AuditionClip::Bar, 0.7);
        // Progress means little until the launch has happened, so blocks run until the clip plays
        // and is no longer pending. With four-beat bars the wait from 0.5 to 4.0 is 3.5 beats,
        // about 151 blocks, well inside the limit of playUntil.
        rig.playUntil ([&p] { const auto s = p.audition().getPlaybackState(); return s.playing && ! s.launchPending; });
        const auto state = p.audition().getPlaybackState();
        // Stops the test if playUntil gave up, since the progress checked below would then belong
        // to a clip that has not launched.
        ASSERT_FALSE (state.launchPending) << c.quantisation;
        // Progress times eight turns the fraction back into beats. The lower bound allows for
        // rounding, and the upper one for the part of a block, at most about 0.023 beats, already
        // played since the launch.
        EXPECT_GE (state.progress * 8.0, c.expectedStart - 1.0e-6) << c.quantisation;
        EXPECT_LT (state.progress * 8.0, c.expectedStart + 0.1) << c.quantisation;
    }
}

TEST (AuditionEntry, theAutomaticChoiceRoutesADrumClipByTarget)
{
    struct Case
    {
        const char* what;
        int target;
        bool drumsOnChannel10;
        int channel;
        bool routed, reported;
    };
    // Routed and reported differ on purpose: with the channel-10 rule on the direct target the
    // notes move to channel 10, yet the clip is not marked as drum-routed. A clip already on
    // channel 10 needs no move, so it gets neither.
    const Case cases[] = {
        { "synth", 0, false, 1, true, true },
        { "direct with the channel-10 rule", 2, true, 1, true, false },
        { "direct without it", 2, false, 1, false, false },
        { "already on channel 10", 0, false, 10, false, false },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        p.audition().setAuditionOutputTarget (c.target, false);
        p.audition().setAuditionDrumsOnChannel10 (c.drumsOnChannel10);
        const auto f = rig.file ("beat.mid");
        writeBeatsFile (f, 4, c.channel);
        AuditionClip clip;
        // The choice looks at the clip it is given, so a single note on the case's channel is
        // enough to stand for the file's content.
        clip.events.push_back ({ 0.0, juce::MidiMessage::noteOn (c.channel, 36, (juce::uint8) 100) });
        const auto choice = p.audition().chooseFileAuditionInstrument (clip, "drums", f.getFullPathName(), {});
        EXPECT_EQ (choice.routeToDrums, c.routed) << c.what;
        // Choosing leaves the clip as it is; this second step moves the events and sets the mark.
        // The two are checked apart, so a wrong decision can be told from a wrong application.
        MasterAudition::applyAuditionInstrument (clip, choice);
        EXPECT_EQ (clip.drumRouted != 0, c.reported) << c.what;
        EXPECT_EQ (clip.events[0].message.getChannel(), c.routed ? 10 : c.channel) << c.what;
    }

    // Notes on two channels get no choice; a user-chosen program blocks it.
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (0, false);
    AuditionClip twoChannels;
    twoChannels.events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) });
    twoChannels.events.push_back ({ 0.0, juce::MidiMessage::noteOn (2, 38, (juce::uint8) 100) });
    // With notes on channels 1 and 2 the clip is not routed, even though its type says drums.
    EXPECT_FALSE (p.audition().chooseFileAuditionInstrument (twoChannels, "drums", "/x/beat.mid", {}).routeToDrums);
    AuditionClip bass;
    bass.events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) });
    // A bass clip gets a program, not the drum channel. The path names no real file, so the choice
    // has to come from the clip and the words passed with it.
    EXPECT_EQ (p.audition().chooseFileAuditionInstrument (bass, "bass", "/x/line.mid", "bass").program, 33);
    p.audition().setAuditionGmProgram (5);
    // The same call as before now gives -1, no automatic program, because the user has picked
    // program 5.
    EXPECT_EQ (p.audition().chooseFileAuditionInstrument (bass, "bass", "/x/line.mid", "bass").program, -1);
}

TEST (AuditionEntry, aFileAuditionLogsTheAutomaticDecision)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (0, false);
    const auto f = rig.file ("groove.mid");
    writeBeatsFile (f, 4);
    LibraryLogCapture log;
    const juce::String type ("drums");
    rig.audition (f, AuditionClip::Immediate, 0.0, &type);
    // The decision is logged inside the audition call, before any block has run; the blocks below
    // are for the playback state.
    EXPECT_TRUE (log.contains ("[AutoDrums] file routed to drum channel: groove.mid type=drums"));
    runBlock (p);
    runBlock (p);
    EXPECT_TRUE (p.audition().getPlaybackState().drumRouted);
}

TEST (AuditionEntry, drumFoldersMatchWholeFolderNamesExactly)
{
    // Paths are compared as the file system does: case-sensitively, with '/'
    // as the only separator ("\\" is part of a name).
    const std::vector<juce::String> folders { "/lib/Drums", "/kits/" };
    // One folder is listed with a trailing slash and one without, and both must work. A folder is
    // not under itself, DrumsExtra merely shares its first letters with Drums, and the name with a
    // backslash is a file directly in /lib.
    const std::pair<const char*, bool> cases[] = {
        { "/lib/Drums/kick.mid", true },   { "/lib/drums/sub/kick.mid", false }, { "/lib/DRUMS/kick.mid", false },
        { "/lib/DrumsExtra/a.mid", false }, { "/lib/Drums", false },             { "/lib/Drums\\a.mid", false },
        { "/kits/a.mid", true },           { "/other/Drums/a.mid", false },
    };
    for (auto [path, under] : cases)
        EXPECT_EQ (MasterAudition::pathIsUnderAnyFolder (path, folders), under) << path;
}

TEST (AuditionEntry, theDrumChannelQueryOfADragExistsOnlyWithTheSettingAndCarriesTheBrowseContext)
{
    Rig rig;
    auto& p = *rig.processor;
    const auto kits = rig.home.home().getChildFile ("Kits");
    ASSERT_TRUE (kits.createDirectory());
    const auto id = p.library().addWatchedFolder (kits).folderId;
    // Adding a watched folder sets the scanner to work, so the test waits for it to finish before
    // changing the folder's row by hand.
    ASSERT_TRUE (waitForScannerIdle (p));
    ASSERT_TRUE (execOnLibrary (("UPDATE watched_folders SET is_drum = 1 WHERE id = " + juce::String (id)).toRawUTF8()));
    // The SQL update went past the library object, so its list of drum folders has to be read
    // again before the query can see the new flag.
    p.library().refreshDrumFolderPrefixes();
    // This file is never created: the query is built from the path text. The subfolder shows that
    // the drum folder counts at any depth, and the second dot shows that just the last extension
    // is cut from the stem.
    const auto inKits = kits.getChildFile ("sub/Funk Beat.v2.mid").getFullPathName();

    p.audition().setAuditionDrumsOnChannel10 (false);
    EXPECT_FALSE (p.audition().makeDrumChannelQuery (inKits, "drums").has_value());

    p.audition().setAuditionDrumsOnChannel10 (true);
    p.library().setActiveFlexibleCollectionId ("bass");
    const auto query = p.audition().makeDrumChannelQuery (inKits, "drums;perc");
    // A query must exist here, as the lines below read through the optional, which would be
    // undefined on an empty one.
    ASSERT_TRUE (query.has_value());
    EXPECT_FALSE (query->fixedChoice);
    EXPECT_TRUE (query->autoDetect);
    EXPECT_FALSE (query->fixedIsDrumKit);
    EXPECT_EQ (query->fixedProgram, -1);
    // The context comes from the collection being browsed, bass, and stays separate from the
    // file's own classification, drums;perc.
    EXPECT_EQ (query->contextType, "bass");
    EXPECT_TRUE (query->inDrumFolder);
    EXPECT_EQ (query->classification, "drums;perc");
    EXPECT_EQ (query->fileStem, "Funk Beat.v2");
    // Nothing about the notes is filled in at this point, so the three flags that describe them
    // are still false.
    EXPECT_FALSE (query->hasNotes || query->singleChannel || query->usesChannel10);

    p.library().setActiveFlexibleCollectionId ({});
    const auto outside = p.audition().makeDrumChannelQuery (kits.getFullPathName() + "Extra/a.mid", {});
    ASSERT_TRUE (outside.has_value());
    EXPECT_FALSE (outside->inDrumFolder) << "a sibling whose name starts like the drum folder is not inside it";
    EXPECT_TRUE (outside->contextType.isEmpty());
    EXPECT_TRUE (p.audition().isInDrumFolder (inKits));
    // The same folder name in capitals is a different folder, matching the case-sensitive
    // comparison tested above.
    EXPECT_FALSE (p.audition().isInDrumFolder (kits.getParentDirectory().getFullPathName() + "/KITS/a.mid"));

    // A '\\' is part of a Linux file name: the stem keeps it.
    const auto odd = p.audition().makeDrumChannelQuery (kits.getFullPathName() + "/Kick\\Snare.mid", {});
    ASSERT_TRUE (odd.has_value());
    EXPECT_EQ (odd->fileStem, "Kick\\Snare");
}

TEST (AuditionEntry, aPrestagedItemIsCommittedByAHostStartWithTheBrowserFollowing)
{
    Rig rig (true);
    auto& p = *rig.processor;
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
    p.audition().setAuditionOutputTarget (2, false);
    const auto f = rig.file ("song.mid");
    writeBeatsFile (f, 8);
    const auto id = insertLibraryFile (f, "bass");
    ActivityNames activity;
    LibraryLogCapture log;

    // The host is stopped and a block has reported it before the item is staged; the start further
    // down is then a real change from stopped to playing.
    rig.playHead.set (false, 0.0);
    runBlock (p);
    EXPECT_TRUE (p.audition().canPrearmBrowserAudition());
    p.audition().prestageAudition (id, nullptr, 0.0);
    EXPECT_TRUE (p.audition().isPrearmedAudition (id));
    EXPECT_TRUE (p.audition().isBrowserPrestaged());
    EXPECT_TRUE (log.contains (p.audition().follow().autoFollowLogPrefix() + "Pre-staged audition dbId=" + juce::String (id)));
    // Staging makes no sound, so no play is recorded yet. The record is expected when the commit
    // happens.
    EXPECT_EQ (activity.count ("file.play.direct"), 0);

    // The browse editor commits it from its start hook at the host start.
    p.audition().follow().browserStartHook = [&p] { return p.audition().commitPrearmedAudition(); };
    int count = 0;
    double time = 0.0;
    rig.playHead.set (true, 0.0);
    // The block lets the processor see the host playing; the follow tick after it acts on that and
    // calls the start hook. Without the block the tick would still have the stopped host.
    runBlock (p);
    p.audition().follow().onDawTransportChange (count, time);
    EXPECT_TRUE (log.contains (p.audition().follow().autoFollowLogPrefix() + "Committed pre-armed audition dbId=" + juce::String (id)));
    EXPECT_TRUE (log.contains ("[REC-DIAG][FOLLOW] browserCommit=1"));
    EXPECT_EQ (activity.count ("file.play.direct"), 1);
    EXPECT_FALSE (p.audition().isPrearmedAudition (id));
    // A commit uses the staged item up, so a second one finds nothing and returns false.
    EXPECT_FALSE (p.audition().commitPrearmedAudition());
}

TEST (AuditionEntry, withoutAutoFollowTheCommitStopsThePrestagedAudition)
{
    Rig rig;   // sync and auto-follow off
    auto& p = *rig.processor;
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
    const auto f = rig.file ("song.mid");
    writeBeatsFile (f, 8);
    const auto id = insertLibraryFile (f, "bass");
    p.audition().prestageAudition (id, nullptr, 0.0);
    runBlock (p);
    ASSERT_TRUE (p.audition().isPrearmedAudition (id));
    // False here means more than a refusal: the commit also drops the staged item, as the next
    // line checks, so it cannot linger and start later.
    EXPECT_FALSE (p.audition().commitPrearmedAudition());
    EXPECT_FALSE (p.audition().isPrearmedAudition (id));
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
}

TEST (AuditionEntry, turningAFollowSwitchOffStopsAPrestagedAuditionAndTurningItOnDoesNot)
{
    Rig rig (true);
    auto& p = *rig.processor;
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
    p.audition().setAuditionOutputTarget (2, false);
    const auto f = rig.file ("song.mid");
    writeBeatsFile (f, 8);
    const auto id = insertLibraryFile (f, "bass");

    p.audition().prestageAudition (id, nullptr, 0.0);
    // Sync is already on in this rig, so this sets it on again and must leave the staged item
    // alone.
    p.audition().follow().setDawSyncEnabled (true);
    EXPECT_TRUE (p.audition().isPrearmedAudition (id));
    p.audition().follow().setAutoFollowDawTransport (false);
    // The item is gone as soon as the switch is turned off, with no block or follow tick in
    // between.
    EXPECT_FALSE (p.audition().isPrearmedAudition (id));
    EXPECT_FALSE (p.audition().isBrowserPrestaged());
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
}

TEST (AuditionEntry, aPrestagedItemIsDroppedWhenTheStackBecomesTheFollowSource)
{
    Rig rig (true);
    auto& p = *rig.processor;
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
    const auto f = rig.file ("song.mid");
    writeBeatsFile (f, 8);
    const auto id = insertLibraryFile (f, "bass");
    p.audition().prestageAudition (id, nullptr, 0.0);
    // Opened after the staging, so the two counts below cover just what the change of source logs.
    LibraryLogCapture log;
    int count = 0;
    double time = 0.0;

    rig.playHead.set (false, 0.0);
    runBlock (p);
    // A tick with the browser still as the source must keep the item, which shows that the loss
    // below comes from the change of source and not from the tick.
    p.audition().follow().onDawTransportChange (count, time);
    EXPECT_TRUE (p.audition().isPrearmedAudition (id));

    // The MidiStack engine drops the silent clip as the source changes, so
    // the next tick finds nothing left to clear.
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followMidiStack);
    EXPECT_FALSE (p.audition().isPrearmedAudition (id));
    EXPECT_EQ (log.count (p.audition().follow().autoFollowLogPrefix() + "Cleared silent Browser transport-start clip for non-Browser follow"), 1);
    runBlock (p);
    p.audition().follow().onDawTransportChange (count, time);
    EXPECT_FALSE (p.audition().isPrearmedAudition (id));
    // This is the message of the tick's own clean-up. Its absence shows the item was dropped once,
    // by the change of source, and not a second time here.
    EXPECT_EQ (log.count (p.audition().follow().autoFollowLogPrefix() + "Cleared Browser transport-start clip after source change"), 0);
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
}

TEST (AuditionEntry, aLibraryAuditionPlayedNowIsRecordedWithItsTarget)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (2, false);
    const auto f = rig.file ("line.mid");
    writeBeatsFile (f, 4);
    const auto id = insertLibraryFile (f, "bass", 96);
    ActivityNames activity;
    p.audition().auditionLibraryFile (id, nullptr, 0.0, false, AuditionClip::Immediate, true, true, false);
    // Recorded within the call itself, before a block runs, whereas a staged item is recorded at
    // its commit.
    EXPECT_EQ (activity.count ("file.play.direct"), 1);
    EXPECT_EQ (activity.lastOf ("file.play.direct").values[1], juce::String (id));
    runBlock (p);
    const auto state = p.audition().getPlaybackState();
    EXPECT_TRUE (state.active);
    EXPECT_EQ (state.dbId, id);
    // A library item is reported under dbId, and fileDbId stays at -1, so the two kinds of
    // audition can be told apart.
    EXPECT_EQ (state.fileDbId, -1);

    // A later file audition ends the library item's record.
    const auto other = rig.file ("other.mid");
    writeBeatsFile (other, 4);
    rig.audition (other, AuditionClip::Immediate);
    EXPECT_EQ (p.audition().getCurrentAuditionPath(), other.getFullPathName());
}

TEST (AuditionEntry, aPlayCountedAsPlayedOrACommittedPrestageIsTrackedInTheLibrary)
{
    Rig rig (true);
    auto& p = *rig.processor;
    p.audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
    p.audition().setAuditionOutputTarget (2, false);
    juce::int64 ids[3] {};
    for (int i = 0; i < 3; ++i)
    {
        const auto f = rig.file ("take" + juce::String (i) + ".mid");
        writeBeatsFile (f, 4);
        ids[i] = insertLibraryFile (f, "bass");
    }
    // COALESCE turns the null of a file that has not been played into 0, so the counts can be
    // compared directly.
    auto playCount = [] (juce::int64 id) {
        return scalarOnLibrary (("SELECT COALESCE(play_count, 0) FROM midi_files WHERE id = " + juce::String (id)).toRawUTF8());
    };

    p.audition().auditionLibraryFile (ids[0], nullptr, 0.0, false, AuditionClip::Immediate, true, true, false);
    // The count is not there as soon as the call returns, so the test pumps messages until it
    // shows up.
    EXPECT_TRUE (pumpUntil ([&] { return playCount (ids[0]) == 1; }));

    // A pre-staged item counts once the host start commits it.
    p.audition().prestageAudition (ids[1], nullptr, 0.0);
    // The commit is called directly, without a host start, since the counting hangs on the commit
    // and not on the transport.
    ASSERT_TRUE (p.audition().commitPrearmedAudition());
    EXPECT_TRUE (pumpUntil ([&] { return playCount (ids[1]) == 1; }));

    // Played without counting (a preview of a preview), it is not tracked.
    p.audition().auditionLibraryFile (ids[2], nullptr, 0.0, false, AuditionClip::Immediate, true, false, false);
    // Playing the first item again gives the test something to wait for. Once its second count has
    // arrived, a count wrongly made for the third item, which was played earlier, has had time to
    // show as well.
    p.audition().auditionLibraryFile (ids[0], nullptr, 0.0, false, AuditionClip::Immediate, true, true, false);
    EXPECT_TRUE (pumpUntil ([&] { return playCount (ids[0]) == 2; }));
    EXPECT_EQ (playCount (ids[2]), 0);
    EXPECT_EQ (playCount (ids[1]), 1);
}
} // namespace MasterAuditionEntryTest
