// The rhythm panel's preview job on small drum files: the files it writes
// into a generation folder and their names, the statuses and texts of rows
// it cannot render (a 3/4 source, a file it cannot read), its log line, the
// channel it chooses, the analysis it shares within a generation, the
// one-row recompute and its stop between rows.

#include "ui/rhythm/preview/RhythmPreviewJob.h"
#include "ui/rhythm/preview/RhythmSessionFolders.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace rhythm_preview_job_test
{
// Ticks per quarter note of the source files; a sixteenth step is 480 / 4 = 120 ticks.
constexpr int tpq = 480;

/** Two bars of kick, snare and eighth hats on `channel`, with the given metre. */
juce::File writeDrumLoop (const juce::File& file, int numerator = 4, int channel = 10)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 4));
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    const double stepTicks = tpq / 4.0;
    // 4/4 gives 16 steps a bar, so bar two begins at tick 16 * 120 = 1920. In 3/4 a bar has steps
    // 0 to 11, so the snare at step 12 falls away.
    const int stepsPerBar = numerator * 4;
    for (int bar = 0; bar < 2; ++bar)
        for (int step = 0; step < stepsPerBar; ++step)
        {
            const double t = (bar * stepsPerBar + step) * stepTicks;
            // A hit lasts 60 ticks, half a step, so it ends before the next step begins.
            auto hit = [&] (int note, int velocity)
            {
                track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), t);
                track.addEvent (juce::MidiMessage::noteOff (channel, note), t + 60);
            };
            if (step % 2 == 0)
                hit (42, 80);
            if (step == 0 || step == 8)
                hit (36, 110);
            if (step == 4 || step == 12)
                hit (38, 105);
        }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (tpq);
    midi.addTrack (track);
    file.getParentDirectory().createDirectory();
    // A FileOutputStream on an existing file writes at its end. Without this delete, a test that
    // writes the same path again would get a second MIDI file behind the first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    // The stream is flushed and closed as the function returns, before the caller can hand the
    // file to a job.
    return file;
}

// Describes a style row from the catalogue. The lookup results are dereferenced directly, so
// patternId has to name a pattern of the arabic_pop family.
RowSpec patternRow (const char* patternId, bool companionsRow)
{
    const auto* family = findRhythmFamily ("arabic_pop");
    const auto* pattern = findRhythmPattern ("arabic_pop", patternId);
    RowSpec spec;
    spec.familyId = family->id;
    spec.familyName = family->name;
    // The suffix keeps the companions row apart from the plain row of the same pattern. In the
    // file name the job turns the colon into an underscore, giving maqsum_companions.mid.
    spec.itemId = juce::String (patternId) + (companionsRow ? ":companions" : "");
    spec.family = *family;
    spec.pattern = *pattern;
    spec.withCompanions = companionsRow;
    spec.companionsRow = companionsRow;
    return spec;
}

// The amount is set even for a rework without a parameter, such as half_time. reworkId has to be
// in the catalogue, because the lookup is dereferenced directly.
RowSpec reworkRow (const char* reworkId, int amount)
{
    RowSpec spec;
    spec.familyId = "rework";
    spec.familyName = "Rework";
    spec.itemId = reworkId;
    spec.rework = *findRhythmRework (reworkId);
    spec.isRework = true;
    spec.amount = amount;
    return spec;
}

// Gives a test its own home, session and source folder and builds requests on them. home is
// declared first because members are initialised in declaration order and sources is derived from
// it; it is also destroyed last.
struct Fixture
{
    corvane::test::ScopedTestHome home;
    RhythmSessionFolder session;
    juce::File sources = home.home().getChildFile ("sources");
    // Shared by all requests of a fixture. Jobs of one generation reuse what an earlier one read
    // from the source, so a source deleted meanwhile goes unnoticed until the generation changes.
    std::shared_ptr<RhythmSourceAnalysis> analysis = std::make_shared<RhythmSourceAnalysis>();

    // An outputChannel of 0 leaves the choice to the job. The tests pass revision 0 for a full
    // batch and a higher number for the recompute of one row.
    PreviewJobRequest request (const juce::File& source, int generation, int revision, std::vector<RowSpec> specs,
                               int outputChannel = 0, const juce::String& typeText = "drums")
    {
        return makePreviewJobRequest (nullptr, generation, revision, source.getFullPathName(), outputChannel, typeText,
                                      session.generationFolder (generation), std::move (specs), analysis);
    }
};

// A file that cannot be read gives an empty block, so two missing files would compare equal; the
// check of the file names guards the comparisons against that.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Sorted, because the order in which a folder is listed is not fixed. Subfolders are not searched,
// and a missing folder gives an empty list.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

TEST (RhythmPreviewJob, WritesEachRowIntoTheGenerationFolderUnderItsName)
{
    Fixture f;
    const auto source = writeDrumLoop (f.sources.getChildFile ("loop.mid"));
    corvane::test::ScopedLogCapture log;

    const auto batch = runPreviewJob (f.request (source, 1, 0,
                                                 { patternRow ("maqsum", false), patternRow ("maqsum", true),
                                                   reworkRow ("simplify", 30), reworkRow ("half_time", 0) }));

    ASSERT_TRUE (batch.complete);
    EXPECT_EQ (batch.generation, 1);
    EXPECT_EQ (batch.channel, 10);
    EXPECT_TRUE (batch.sourceOk);
    EXPECT_FALSE (batch.sourcePattern.notes.empty());
    EXPECT_EQ (fileNamesIn (f.session.generationFolder (1)),
               juce::StringArray ({ "half_time.mid", "maqsum.mid", "maqsum_companions.mid", "simplify.mid" }));
    EXPECT_TRUE (log.contains ("[RhythmTransform] gen=1 sourceOk=1 rows=4 ok=4 firstStatus=Ok channel=10 (auto)"));

    ASSERT_EQ (batch.rows.size(), 4u);
    // Rows come back in the order of the request, unlike the sorted file list above, so these
    // arrays are indexed in step with the batch.
    const char* const itemIds[] = { "maqsum", "maqsum:companions", "simplify", "half_time" };
    const char* const baseNames[] = { "maqsum", "maqsum_companions", "simplify", "half_time" };
    for (size_t i = 0; i < batch.rows.size(); ++i)
    {
        const auto& row = batch.rows[i];
        SCOPED_TRACE (row.itemId);
        EXPECT_EQ (row.itemId, itemIds[i]);
        EXPECT_EQ (row.baseName, baseNames[i]);
        EXPECT_TRUE (row.ok);
        EXPECT_EQ (row.outputPath, f.session.generationFolder (1).getChildFile (row.baseName + ".mid").getFullPathName());
        EXPECT_FALSE (row.pattern.notes.empty());
        EXPECT_EQ (row.noteMarks.size(), row.pattern.notes.size());
        EXPECT_EQ (row.revision, 0);
    }
    EXPECT_EQ (batch.rows[0].displayName, "Maqsum");
    EXPECT_TRUE (batch.rows[1].companionsRow);
    // Only the companions row's file holds the companion part (bass on channel 1).
    auto hasChannel1 = [] (const RowResult& row)
    { return std::any_of (row.pattern.notes.begin(), row.pattern.notes.end(), [] (const auto& n) { return n.track == 0; }); };
    // A track of 0 means channel 1 here. The source loop lies on channel 10 alone, so a note on
    // channel 1 was added by the job.
    EXPECT_FALSE (hasChannel1 (batch.rows[0]));
    EXPECT_TRUE (hasChannel1 (batch.rows[1]));
    // Asserted because the next line looks inside the optional. The requested amount of 30 comes
    // back with the row, while half_time has no parameter at all.
    ASSERT_TRUE (batch.rows[2].parameter.has_value());
    EXPECT_EQ (batch.rows[2].parameter->id, "density");
    EXPECT_EQ (batch.rows[2].amount, 30);
    EXPECT_FALSE (batch.rows[3].parameter.has_value());
}

TEST (RhythmPreviewJob, ARecomputeWritesOnlyItsRowAndKeepsTheOthersFiles)
{
    Fixture f;
    const auto source = writeDrumLoop (f.sources.getChildFile ("loop.mid"));
    const auto full = runPreviewJob (f.request (source, 2, 0, { patternRow ("maqsum", false), reworkRow ("simplify", 50) }));
    ASSERT_TRUE (full.rows[0].ok && full.rows[1].ok);
    const auto folder = f.session.generationFolder (2);
    // Taken before the recomputes, so the comparison at the end can show these two files unchanged
    // byte for byte.
    const auto maqsumBytes = bytesOf (folder.getChildFile ("maqsum.mid"));
    const auto simplifyBytes = bytesOf (folder.getChildFile ("simplify.mid"));

    // Moving the knob twice, then releasing it: previews overwrite one file,
    // the committed value gets a file of its own sequence.
    PendingRecompute moving { 10, 6, true }, moved { 0, 7, true }, released { 0, 8, false };
    std::vector<juce::MemoryBlock> previewBytes;
    // The steps hold amount, sequence and preview flag: 10 at 6, 0 at 7, then 0 at 8 without the
    // flag. The flag picks the file, simplify_preview.mid or simplify_8.mid, and the sequence goes
    // in as the revision.
    for (const auto* step : { &moving, &moved, &released })
    {
        auto spec = makeReworkRecomputeSpec ("rework|simplify", "rework", "simplify", true, false, *step);
        ASSERT_TRUE (spec.has_value());
        const auto one = runPreviewJob (f.request (source, 2, step->sequence, { *spec }));
        ASSERT_EQ (one.rows.size(), 1u);
        EXPECT_TRUE (one.rows[0].ok);
        EXPECT_EQ (one.revision, step->sequence);
        EXPECT_EQ (one.rows[0].revision, step->sequence);
        EXPECT_EQ (one.rows[0].preview, step->preview);
        EXPECT_EQ (one.rows[0].amount, step->amount);
        EXPECT_TRUE (one.sourcePattern.notes.empty());   // only a full batch carries the source
        // Read after the commit too: entry 2 is the preview file as the commit left it, not the
        // committed file.
        previewBytes.push_back (bytesOf (folder.getChildFile ("simplify_preview.mid")));
    }

    EXPECT_EQ (fileNamesIn (folder),
               juce::StringArray ({ "maqsum.mid", "simplify.mid", "simplify_8.mid", "simplify_preview.mid" }));
    EXPECT_EQ (bytesOf (folder.getChildFile ("maqsum.mid")), maqsumBytes);
    EXPECT_EQ (bytesOf (folder.getChildFile ("simplify.mid")), simplifyBytes);
    // The second preview replaced the first in place; the committed render
    // of the same amount went to its own file.
    ASSERT_EQ (previewBytes.size(), 3u);
    // Amounts 10 and 0 give different bytes, which proves that the second preview was really
    // written.
    EXPECT_NE (previewBytes[1], previewBytes[0]);
    // Sequences 7 and 8 both use amount 0. The preview file stays as it was and the committed file
    // equals it, so the same amount renders the same bytes.
    EXPECT_EQ (previewBytes[2], previewBytes[1]);
    EXPECT_EQ (bytesOf (folder.getChildFile ("simplify_8.mid")), previewBytes[1]);

    // Only reworks with a parameter are recomputed.
    EXPECT_FALSE (makeReworkRecomputeSpec ("rework|half_time", "rework", "half_time", true, false, released));
    EXPECT_FALSE (makeReworkRecomputeSpec ("arabic_pop|maqsum", "arabic_pop", "maqsum", true, false, released));
}

TEST (RhythmPreviewJob, RowsItCannotRenderCarryTheStatusAndTextThePanelShows)
{
    Fixture f;
    const auto waltz = writeDrumLoop (f.sources.getChildFile ("waltz.mid"), 3);
    const auto garbage = f.sources.getChildFile ("garbage.mid");
    garbage.replaceWithText ("not a MIDI file at all");

    struct Case
    {
        const char* name;
        juce::File source;
        bool sourceOk;
        int status;
        const char* errorText;
        const char* logTail;
    };
    // The waltz is read, so the refusal sits in the row status, 1. For an unreadable source the
    // status stays 0, which the log prints as Ok, and the reason is in errorText. Status 0 by
    // itself therefore does not mean success; the ok flag does.
    const Case cases[] = {
        { "3/4 source", waltz, true, 1, "UnsupportedMeter", "firstStatus=UnsupportedMeter channel=10 (auto)" },   // the metre of style rows and Polymeter
        { "missing file", f.sources.getChildFile ("missing.mid"), false, 0, "Cannot open source file",
          "firstStatus=Ok channel=10 (auto) err=Cannot open source file" },
        { "not MIDI", garbage, false, 0, "Cannot parse MIDI file",
          "firstStatus=Ok channel=10 (auto) err=Cannot parse MIDI file" },
    };

    int generation = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        corvane::test::ScopedLogCapture log;
        // A new number gives each case an empty folder of its own and a fresh read of its source.
        ++generation;
        const auto batch = runPreviewJob (f.request (c.source, generation, 0,
                                                     { patternRow ("maqsum", false), reworkRow ("polymeter", 1) }));
        ASSERT_TRUE (batch.complete);
        EXPECT_EQ (batch.sourceOk, c.sourceOk);
        EXPECT_EQ (batch.channel, 10);
        // Ties the pattern to the read: sourceOk true demands notes, false demands an empty
        // pattern.
        EXPECT_TRUE (batch.sourcePattern.notes.empty() != c.sourceOk);
        ASSERT_EQ (batch.rows.size(), 2u);
        for (const auto& row : batch.rows)
        {
            EXPECT_FALSE (row.ok) << row.itemId;
            EXPECT_EQ (row.status, c.status) << row.itemId;
            EXPECT_EQ (row.errorText, c.errorText) << row.itemId;
            // A failed row has no path and no notes, but keeps its display name so that it can
            // still be listed.
            EXPECT_TRUE (row.outputPath.isEmpty()) << row.itemId;
            EXPECT_TRUE (row.pattern.notes.empty()) << row.itemId;
            EXPECT_TRUE (row.displayName.isNotEmpty()) << row.itemId;
        }
        EXPECT_TRUE (fileNamesIn (f.session.generationFolder (generation)).isEmpty());
        EXPECT_TRUE (log.contains ("[RhythmTransform] gen=" + juce::String (generation) + " sourceOk="
                                   + juce::String (c.sourceOk ? 1 : 0) + " rows=2 ok=0 " + c.logTail));
    }

    // With no rows there is no first status, hence "none"; the source is still read and a channel
    // still chosen.
    corvane::test::ScopedLogCapture log;
    EXPECT_TRUE (runPreviewJob (f.request (waltz, 20, 0, {})).rows.empty());
    EXPECT_TRUE (log.contains ("[RhythmTransform] gen=20 sourceOk=1 rows=0 ok=0 firstStatus=none channel=10 (auto)"));
}

// An explicit channel wins. With 0 requested, a melodic type or a melodic word in the file name
// keeps the source's channel 2; the other cases fall to 10, even where the file has no notes on
// 10.
TEST (RhythmPreviewJob, ChoosesTheChannelAndReadsTheMelodicNameAsLinuxSplitsIt)
{
    Fixture f;
    struct Case
    {
        const char* path;       // below the sources folder
        int sourceChannel;
        const char* typeText;
        int requested;
        int channel;
        const char* logTail;
    };
    const Case cases[] = {
        { "kit/loop.mid", 10, "drums", 0, 10, "channel=10 (auto)" },
        { "kit/loop.mid", 10, "drums", 3, 3, "channel=3" },
        { "kit/loop.mid", 2, "bass", 0, 2, "channel=2 (auto)" },             // a melodic type keeps its channel
        { "kit/loop.mid", 2, "", 0, 10, "channel=10 (auto)" },               // no type, no melodic name
        { "bass/groove.mid", 2, "", 0, 10, "channel=10 (auto)" },            // the folder is not the name
        { "kit/bass\\groove.mid", 2, "", 0, 2, "channel=2 (auto)" },         // "\" is part of the name
        { "kit/Lead.Synth.mid", 2, "", 0, 2, "channel=2 (auto)" },
        { "kit/loop.bass", 2, "", 0, 10, "channel=10 (auto)" },              // the extension is not the name
    };

    int generation = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.path) + " " + c.typeText + " " + juce::String (c.requested));
        // Several cases write kit/loop.mid again with another channel, so the same path holds
        // different notes over the loop.
        const auto source = writeDrumLoop (f.sources.getChildFile (c.path), 4, c.sourceChannel);
        corvane::test::ScopedLogCapture log;
        // An empty row list is enough, as the channel is chosen and logged without rendering. The
        // generation rises with each pass, so a rewritten file is read again.
        const auto batch = runPreviewJob (f.request (source, ++generation, 0, {}, c.requested, c.typeText));
        EXPECT_EQ (batch.channel, c.channel);
        EXPECT_TRUE (log.contains (juce::String ("firstStatus=none ") + c.logTail));
        // Needed because the tail "channel=3" would also be found in a line that ends in
        // "channel=3 (auto)".
        if (c.requested != 0)
        {
            EXPECT_FALSE (log.contains ("(auto)"));
        }
    }
}

TEST (RhythmPreviewJob, JobsOfOneGenerationShareTheSourceReadAndANewGenerationReadsAgain)
{
    Fixture f;
    const auto source = writeDrumLoop (f.sources.getChildFile ("loop.mid"));
    ASSERT_TRUE (runPreviewJob (f.request (source, 5, 0, { reworkRow ("simplify", 50) })).sourceOk);

    // The file goes away: a recompute of the same generation still renders
    // from what the first job read; the next generation reads the disk.
    ASSERT_TRUE (source.deleteFile());
    // Revision 3 without the preview flag names the file simplify_3.mid, in the folder of
    // generation 5.
    const auto again = runPreviewJob (f.request (source, 5, 3, { reworkRow ("simplify", 20) }));
    EXPECT_TRUE (again.sourceOk);
    ASSERT_EQ (again.rows.size(), 1u);
    EXPECT_TRUE (again.rows[0].ok);
    EXPECT_TRUE (f.session.generationFolder (5).getChildFile ("simplify_3.mid").existsAsFile());

    // The analysis object is the same, but the new number keeps the old read from being used. The
    // row still comes back to carry the error text.
    const auto next = runPreviewJob (f.request (source, 6, 0, { reworkRow ("simplify", 50) }));
    EXPECT_FALSE (next.sourceOk);
    EXPECT_EQ (next.rows[0].errorText, "Cannot open source file");
}

TEST (RhythmPreviewJob, StopsBeforeTheNextRowAndPostsOnlyCompleteBatchesToALivePanel)
{
    Fixture f;
    const auto source = writeDrumLoop (f.sources.getChildFile ("loop.mid"));

    int asked = 0;
    // The callback is asked before a row starts. It answers false on the first call and true on
    // the second, so maqsum is rendered and simplify is not begun.
    const auto stopped = runPreviewJob (f.request (source, 1, 0, { patternRow ("maqsum", false), reworkRow ("simplify", 50),
                                                                   reworkRow ("half_time", 0) }),
                                        [&asked] { return ++asked > 1; });
    // A stopped run returns the rows it finished, with complete left false to tell it from a whole
    // batch.
    EXPECT_FALSE (stopped.complete);
    EXPECT_EQ (stopped.rows.size(), 1u);
    EXPECT_EQ (fileNamesIn (f.session.generationFolder (1)), juce::StringArray ({ "maqsum.mid" }));

    // Posted through the pool: applied on the message thread while the
    // panel lives, dropped once its destroyed flag is up.
    auto destroyed = std::make_shared<std::atomic<bool>> (false);
    RhythmPreviewPool pool;
    std::vector<PreviewBatch> applied;
    auto submit = [&] (int generation)
    {
        auto request = f.request (source, generation, 0, { reworkRow ("half_time", 0) });
        // The flag is shared by pointer, so the test can still raise it after the job was
        // submitted; the batch carries the same pointer back.
        request.destroyed = destroyed;
        // The callback runs on this thread while messages are pumped, so applied needs no lock.
        submitPreviewJob (pool, std::move (request), [&applied] (PreviewBatch batch) { applied.push_back (std::move (batch)); });
    };

    submit (2);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return applied.size() == 1; }));
    EXPECT_EQ (applied[0].generation, 2);
    EXPECT_EQ (applied[0].destroyed, destroyed);

    // The batch is posted as the job ends; no message is delivered until the
    // flag is up, so the batch arrives at a destroyed panel.
    submit (3);
    // Sleeping, unlike pumpUntil, delivers no messages, so the finished batch stays queued. The
    // wait gives up after 30000 ms in steps of 5.
    for (int waited = 0; pool.isBusy() && waited < 30000; waited += 5)
        juce::Thread::sleep (5);
    ASSERT_FALSE (pool.isBusy());
    // Raised after the post and before the delivery, so the flag has to be looked at when the
    // message arrives, not just when the job ends.
    destroyed->store (true);
    bool markerRan = false;
    // Without the marker an unchanged count could also mean that the batch had not arrived yet.
    // Messages run in the order posted, so once the marker has run the batch has had its turn.
    juce::MessageManager::callAsync ([&markerRan] { markerRan = true; });   // runs after the posted batch
    ASSERT_TRUE (corvane::test::pumpUntil ([&markerRan] { return markerRan; }));
    EXPECT_EQ (applied.size(), 1u);
    // The job itself ran to its end and wrote its file; it is the callback that was left out.
    EXPECT_TRUE (f.session.generationFolder (3).getChildFile ("half_time.mid").existsAsFile());
}
} // namespace rhythm_preview_job_test
