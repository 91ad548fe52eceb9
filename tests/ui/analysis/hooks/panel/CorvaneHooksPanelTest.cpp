/*
 * Drives the whole hooks panel, from a selected file through a background search to the cards,
 * their auditions and their drags. Fixture gives the panel a home folder of its own, a host that
 * only records what it is asked, and a reader that hands out prepared notes. A test selects a
 * file, lets the message loop run until the search has settled, and then reads the panel. The host
 * never starts playing by itself, so a test sets its state and passes it to updateAudition. Cards
 * are addressed by index: motifs from 0, the gem as 4 and the loop as 100.
 */
#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/DragFileFolders.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include "support/DrawnText.h"
#include "support/HelpCardContent.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace corvane_hooks_panel_test
{
using widget_test::MouseGesture;

constexpr int ppq = 480;
constexpr int bar = 4 * ppq;

NoteEvent note (int pitch, int start, int length, int channel = 0)
{
    return { pitch, start, length, 100, channel };
}

// Uses the same order as a source read from a file, because motif indices and note marks count
// positions in the sorted list.
HookSourceData sortedSource (std::vector<NoteEvent> notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
                      { return a.startTick != b.startTick ? a.startTick < b.startTick : a.note < b.note; });
    HookSourceData source;
    source.notes = std::move (notes);
    source.ticksPerQuarter = ppq;
    source.tempoBpm = 100.0;
    source.valid = true;
    return source;
}

// Twelve bars: a five-note figure opens bars 1, 5 and 9 on channel 1, a
// four-note one ends bars 2, 6 and 10 on channel 2, bar 3 holds a six-note
// phrase that plays once, the other bars one note each.
HookSourceData figureSource()
{
    std::vector<NoteEvent> notes;
    // The zeros belong to bars that take another branch and are never played.
    const int filler[] { 0, 50, 0, 47, 0, 53, 45, 58, 0, 49, 55, 44 };
    for (int b = 0; b < 12; ++b)
    {
        if (b % 4 == 0)
        {
            const int figure[] { 60, 64, 67, 65, 62 };
            for (int k = 0; k < 5; ++k)
                notes.push_back (note (figure[k], b * bar + k * 240, 200));
        }
        else if (b == 2)
        {
            const int phrase[] { 57, 60, 64, 62, 67, 66 };
            for (int k = 0; k < 6; ++k)
                notes.push_back (note (phrase[k], b * bar + k * 120, 100));
        }
        else
            notes.push_back (note (filler[b], b * bar, 400));
        // A separate test and not an else: bars 2, 6 and 10 hold their single note and the low
        // figure as well. The figure starts at tick 1440, the last beat, and its four notes 120
        // ticks apart end within the bar.
        if (b % 4 == 1)
        {
            const int low[] { 40, 43, 41, 45 };
            for (int k = 0; k < 4; ++k)
                notes.push_back (note (low[k], b * bar + 1440 + k * 120, 100, 1));
        }
    }
    return sortedSource (notes);
}

// Eight bars of quarter notes whose second half repeats the first but for
// the very last note.
HookSourceData halvesSource()
{
    // Two bars against the next two never match, four against four do, so the only loop to be
    // found is the first half.
    const int bars[8][4] { { 60, 62, 64, 65 }, { 67, 69, 71, 61 }, { 63, 66, 68, 70 }, { 60, 64, 67, 71 },
                           { 60, 62, 64, 65 }, { 67, 69, 71, 61 }, { 63, 66, 68, 70 }, { 60, 64, 67, 50 } };
    std::vector<NoteEvent> notes;
    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < 4; ++k)
            notes.push_back (note (bars[b][k], b * bar + k * ppq, ppq));
    return sortedSource (notes);
}

// Stands in for the player. Asking for an audition is recorded but leaves the state as it was, so
// a test can look at the panel between the request and the first report of playing.
struct FakeHooksHost : HooksPanelHost
{
    std::vector<HooksAuditionRequest> auditions;
    int stops = 0;
    std::vector<std::pair<double, double>> loopRegions;
    int loopClears = 0;
    HooksPlaybackState state;
    int syncMode = 2;

    void auditionFile (const HooksAuditionRequest& r) override { auditions.push_back (r); }
    void stopPlayback() override
    {
        ++stops;
        // A stop takes effect at once, so the next updateAudition sees nothing playing.
        state = {};
    }
    HooksPlaybackState playbackState() override { return state; }
    int previewSyncMode() override { return syncMode; }
    void setAuditionLoopRegion (double start, double end) override { loopRegions.emplace_back (start, end); }
    void clearAuditionLoopRegion() override { ++loopClears; }

    // Makes the host report this file as playing. The state is cleared first, so nothing such as a
    // library id remains from an earlier report.
    void play (const juce::String& path, float progress = 0.5f, double length = 4.0)
    {
        state = {};
        state.playing = state.active = true;
        state.filePath = path;
        state.progress = progress;
        state.lengthBeats = length;
    }
};

// The activity log is given the address of this sink, so a test has to remove it before it goes
// out of scope.
struct RecordingSink : CorvaneActivity::Sink
{
    std::vector<CorvaneActivity::Event> events;
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override { events.push_back (e); }
};

// A panel with its own home, files on disk for the selections and a reader
// that hands out prepared notes by file name (counted, and held on request).
struct Fixture
{
    // The panel refers to the host and keeps its settings in this home. Members are destroyed from
    // last to first, so the panel goes before either of them.
    corvane::test::ScopedTestHome home;
    juce::File song = home.home().getChildFile ("music/Song.mid");
    juce::File halves = home.home().getChildFile ("music/Halves.mid");
    FakeHooksHost host;
    std::map<juce::String, HookSourceData> sources { { "Song.mid", figureSource() }, { "Halves.mid", halvesSource() } };
    // Shared with the reader, which runs on the search's own thread and may still hold the counter
    // and the event after the fixture is gone.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>> (0);
    // Created with manual reset: once signalled it lets every read through until a test resets it.
    std::shared_ptr<juce::WaitableEvent> readsMayFinish = std::make_shared<juce::WaitableEvent> (true);
    std::unique_ptr<CorvaneHooksPanel> panel;

    explicit Fixture (int width = 820, const char* settingsJson = nullptr)
    {
        // Written before the panel is created, since the knobs take their first values from the
        // settings.
        if (settingsJson != nullptr)
            CorvaneSettings (home.home()).getSettingsFile().replaceWithText (settingsJson);
        for (const auto& f : { song, halves })
        {
            f.getParentDirectory().createDirectory();
            // The text is never parsed, because the reader below goes by the file name. The file
            // only has to exist and have a modification time.
            f.replaceWithText ("a MIDI file");
        }
        readsMayFinish->signal();
        CorvaneHooksPanel::Seams seams;
        seams.settingsFolder = home.home();
        // The notes are copied into the reader, so the search thread does not touch the fixture's
        // map.
        seams.readSource = [data = sources, reads = reads, gate = readsMayFinish] (const juce::File& file,
                                                                                   const std::atomic<bool>&)
        {
            // Waits without a time limit while a test holds the gate. The counter goes up only
            // afterwards, so it counts the reads that were let through.
            gate->wait (-1);
            ++*reads;
            const auto found = data.find (file.getFileName());
            // A name without prepared notes gives an empty source, as an unreadable file would.
            return found != data.end() ? found->second : HookSourceData {};
        };
        panel = std::make_unique<CorvaneHooksPanel> (host, std::move (seams));
        panel->setSize (width, 900);
    }

    CorvaneDatabase::FileRecord record (const juce::File& f, juce::int64 id = 7) const
    {
        CorvaneDatabase::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = f.getFullPathName();
        r.fileName = f.getFileName();
        return r;
    }

    void select (const juce::File& f, juce::int64 id = 7) { panel->updateSelectedFileInfo (record (f, id)); }
    // The result is delivered through the message loop, so the loop has to run while the test
    // waits.
    bool settle() { return corvane::test::pumpUntil ([this] { return ! panel->isExtractionPending(); }); }

    // A failed assertion here leaves only this helper. The calling test runs on, which is why
    // several tests check the result again themselves.
    void showAndSelect (const juce::File& f)
    {
        panel->setActive (true);
        select (f);
        ASSERT_TRUE (settle());
    }
};

juce::String cachedName (const CorvaneHooksPanel& panel, int index)
{
    return juce::File (panel.getDragFileCache()[(size_t) index]).getFileName();
}

//==============================================================================
TEST (CorvaneHooksPanel, ASearchRunsOncePerNewRequestKey)
{
    Fixture f;
    f.showAndSelect (f.song);
    EXPECT_EQ (f.panel->getSearchesStarted(), 1);
    EXPECT_EQ (f.reads->load(), 1);
    // One search and one read for a first selection: the numbers all later steps in this test are
    // compared with.
    ASSERT_TRUE (f.panel->isResultValid());

    // A burst of knob moves waits for the debounce and searches once, with
    // the notes already read.
    auto& knob = f.panel->getMinLengthKnob();
    // Each change starts the wait again and nothing is searched yet, so the value 4 never gets a
    // search of its own.
    knob.setValue (4);
    knob.setValue (5);
    EXPECT_TRUE (f.panel->isTimerRunning());
    EXPECT_EQ (f.panel->getSearchesStarted(), 1);
    // Called directly, so the test does not have to wait for the debounce to run out.
    f.panel->timerCallback();
    EXPECT_FALSE (f.panel->isTimerRunning());
    EXPECT_EQ (f.panel->getSearchesStarted(), 2);
    ASSERT_TRUE (f.settle());
    EXPECT_EQ (f.reads->load(), 1);
    // The key ends with the four knob values: shortest length, longest length, tolerance and least
    // number of repeats.
    EXPECT_TRUE (f.panel->getLastRequestKey().endsWith ("|5,8,2,2"));

    // Moved away and back before the debounce fires: the same key, no search.
    knob.setValue (3);
    knob.setValue (5);
    f.panel->timerCallback();
    EXPECT_EQ (f.panel->getSearchesStarted(), 2);

    // The same file again, unchanged on disk: the cards stay.
    const auto* card = f.panel->getMotifCard (0);
    ASSERT_NE (card, nullptr);
    f.select (f.song);
    EXPECT_EQ (f.panel->getSearchesStarted(), 2);
    EXPECT_EQ (f.panel->getMotifCard (0), card);

    // Touched on disk: read and searched again.
    ASSERT_TRUE (f.song.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (30)));
    f.select (f.song);
    EXPECT_EQ (f.panel->getSearchesStarted(), 3);
    ASSERT_TRUE (f.settle());
    EXPECT_EQ (f.reads->load(), 2);
}

TEST (CorvaneHooksPanel, ShowingTheToolAgainAfterAnotherFileWasSelectedSearchesAgain)
{
    // Shown with A, hidden, B selected, A again, shown: the results of A
    // were dropped on the way, so its search must run again.
    Fixture f;
    f.showAndSelect (f.song);
    ASSERT_GT (f.panel->getNumMotifCards(), 0);
    f.panel->setActive (false);
    f.select (f.halves);
    // A hidden panel still follows the selection and drops the old cards; it only puts off the
    // search.
    EXPECT_TRUE (f.panel->getEmptyLabel().isVisible());
    f.select (f.song);
    EXPECT_EQ (f.panel->getSearchesStarted(), 1) << "nothing runs while the tool is hidden";
    EXPECT_EQ (f.panel->getNumMotifCards(), 0);

    // Showing the panel has to notice that it holds no result for the selected file, although the
    // request is the same as the one it searched first.
    f.panel->setActive (true);
    EXPECT_EQ (f.panel->getSearchesStarted(), 2);
    ASSERT_TRUE (f.settle());
    EXPECT_TRUE (f.panel->isResultValid());
    EXPECT_GT (f.panel->getNumMotifCards(), 0);
    EXPECT_FALSE (f.panel->getEmptyLabel().isVisible());
}

TEST (CorvaneHooksPanel, TheResultOfAnEarlierSelectionNeverArrives)
{
    Fixture f;
    corvane::test::ScopedLogCapture log;
    // Holds the first read, so the second selection is certain to arrive while the first search is
    // still running.
    f.readsMayFinish->reset();
    f.panel->setActive (true);
    f.select (f.song);
    EXPECT_TRUE (f.panel->isExtractionPending());
    f.select (f.halves);
    f.readsMayFinish->signal();
    ASSERT_TRUE (f.settle());
    // The panel has settled once the second search is in, but the first may still be reading.
    // Waiting for both reads gives the old result its chance to arrive wrongly.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return f.reads->load() == 2; }));
    // Both searches ran; only the second was shown.
    EXPECT_EQ (log.count ("[Hooks] valid="), 1);
    ASSERT_NE (f.panel->getResult().source, nullptr);
    // The two sources differ in size, 41 notes against 32, so the count tells whose result is
    // shown.
    EXPECT_EQ (f.panel->getResult().source->notes.size(), halvesSource().notes.size());
    EXPECT_TRUE (f.panel->getResult().hasLoop);
}

TEST (CorvaneHooksPanel, KnobsStartFromTheSettingsAndWriteThemWhenAChangingGestureEnds)
{
    // One value in range, one above the range and two left out: the tolerance of 9 is limited to
    // 3, and the missing ones fall back to 8 and 2.
    Fixture f (820, R"({"hooksMinLen": 5, "hooksTolerance": 9})");
    const CorvaneSettings settings (f.home.home());
    auto& panel = *f.panel;

    auto& minKnob = panel.getMinLengthKnob();
    auto& maxKnob = panel.getMaxLengthKnob();
    EXPECT_EQ (minKnob.getValue(), 5);
    EXPECT_EQ (maxKnob.getValue(), 8);
    EXPECT_EQ (panel.getToleranceKnob().getValue(), 3);
    EXPECT_EQ (panel.getMinFrequencyKnob().getValue(), 2);
    const char* grid[] { "Exact", "1/32", "1/16", "1/8" };
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ (panel.getToleranceKnob().valueToText (v), grid[v]);
    EXPECT_EQ (panel.getMinFrequencyKnob().valueToText (3), juce::String::fromUTF8 ("3\xc3\x97"));

    // Loads the settings anew on each call, so it sees what the panel has written and not an
    // earlier copy.
    const auto stored = [&] (const char* key) { return (int) settings.load()[key]; };
    const auto setStored = [&] (const char* key, int v)
    { settings.update ([&] (juce::DynamicObject& root) { root.setProperty (key, v); }); };
    const juce::Point<float> middle (40.0f, 40.0f);

    // A press and release that change nothing write nothing.
    setStored ("hooksMinLen", 2);
    MouseGesture still { minKnob, middle };
    still.press();
    still.releaseAt (middle);
    EXPECT_EQ (stored ("hooksMinLen"), 2);

    // A drag that changes the value writes it once it ends.
    MouseGesture up { minKnob, middle };
    up.press();
    up.dragTo (middle.translated (0.0f, -40.0f));
    // The knob has already moved, but the settings are written only once, at the release.
    EXPECT_EQ (stored ("hooksMinLen"), 2) << "not while dragging";
    up.releaseAt (middle.translated (0.0f, -40.0f));
    EXPECT_EQ (minKnob.getValue(), 6);
    EXPECT_EQ (stored ("hooksMinLen"), 6);

    // Away and back to where it started: still written.
    setStored ("hooksMaxLen", 11);
    MouseGesture round { maxKnob, middle };
    round.press();
    round.dragTo (middle.translated (0.0f, -50.0f));
    EXPECT_EQ (maxKnob.getValue(), 10);
    round.dragTo (middle);
    round.releaseAt (middle);
    EXPECT_EQ (maxKnob.getValue(), 8);
    EXPECT_EQ (stored ("hooksMaxLen"), 8);

    // A double click returns to the value the panel started with.
    minKnob.mouseDoubleClick (widget_test::mouseAt (minKnob, middle));
    // The start value is the 5 from the settings, not the 6 stored since and not a fixed default.
    EXPECT_EQ (minKnob.getValue(), 5);
}

TEST (CorvaneHooksPanel, CardsShowTheResultWithFilesNamedAfterTheSelection)
{
    Fixture f;
    corvane::test::ScopedLogCapture log;
    f.showAndSelect (f.song);
    auto& panel = *f.panel;
    // Both figures repeat and become motifs, while the phrase in bar 3 plays once and is left for
    // the gem.
    ASSERT_EQ (panel.getNumMotifCards(), 2);
    ASSERT_NE (panel.getGemCard(), nullptr);
    EXPECT_EQ (panel.getLoopCard(), nullptr);
    EXPECT_TRUE (log.contains ("[Hooks] valid=1 notes=" + juce::String ((int) figureSource().notes.size()) + " patterns=2"));

    // The channel-2 figure covers more of its channel: it is Motif A.
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    const auto times = juce::String::fromUTF8 ("\xc3\x97");
    EXPECT_EQ (panel.getMotifCard (0)->getData().title, "Motif A");
    // The low figure is all 12 notes of its channel, the other one 15 of the 29 on its channel. A
    // higher share comes first, although the other motif is longer.
    EXPECT_EQ (panel.getMotifCard (0)->getData().subtitle, "4 notes" + dot + "3" + times + dot + "Bars 2,6,10");
    EXPECT_EQ (panel.getMotifCard (1)->getData().subtitle, "5 notes" + dot + "3" + times + dot + "Bars 1,5,9");
    EXPECT_EQ (panel.getMotifCard (1)->getData().displayName, "Motif B - Song");
    EXPECT_EQ (panel.getGemCard()->getData().subtitle, "6 notes" + dot + "1" + times + dot + "Bars 3");
    EXPECT_EQ (panel.getGemCard()->getData().score, panel.getResult().gemScore);
    EXPECT_EQ (panel.getCardsContent().getHeaders().motifCards, 2);
    EXPECT_NE (panel.getGemLoopButton(), nullptr);

    // The cache uses the card index as its slot, so the gem sits at 4 even though slots 2 and 3
    // have no card.
    EXPECT_EQ (cachedName (panel, 0), "Song_Hook_A.mid");
    EXPECT_EQ (cachedName (panel, 1), "Song_Hook_B.mid");
    EXPECT_EQ (cachedName (panel, 4), "Song_Hook_HiddenGem.mid");
    const auto root = DragFileFolders::perDragRoot();
    ASSERT_NE (root, juce::File());
    for (const int index : { 0, 1, 4 })
    {
        const juce::File file (panel.getDragFileCache()[(size_t) index]);
        EXPECT_TRUE (file.existsAsFile());
        // Each file lies in a folder of its own directly below the root, so two drags with the
        // same file name do not collide.
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(), root);
    }
    struct stat info {};
    ASSERT_EQ (::stat (root.getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps only the permission bits. The folder must be open to its owner alone and
    // belong to the user running the test.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, ::getuid());

    // The source picture marks each card's notes with its index.
    const auto& marks = panel.getSourceThumbnail().noteGroups;
    ASSERT_EQ (marks.size(), figureSource().notes.size());
    for (const auto& o : panel.getResult().motifs[0].occurrences)
        for (const int index : o.noteIndices)
            EXPECT_EQ (marks[(size_t) index], 0);
    for (const int index : panel.getResult().gemNotes)
        EXPECT_EQ (marks[(size_t) index], 4);

    // Hovering a card tints its notes in the source picture.
    panel.highlightCardNotes (4, true);
    const auto& tint = panel.getSourceThumbnail().selectedNotes;
    ASSERT_EQ (tint.size(), marks.size());
    // Checks both directions: every note of the gem is tinted and no other note is.
    for (size_t i = 0; i < tint.size(); ++i)
        EXPECT_EQ (tint[i] == 1, marks[i] == 4) << i;
    EXPECT_EQ (panel.getSourceThumbnail().selectedNoteColour, juce::Colour (0xffff6f61));
    panel.highlightCardNotes (1, true);
    EXPECT_EQ (panel.getSourceThumbnail().selectedNoteColour, roleGroupColour (1));
    // Leaving a card empties the list altogether instead of filling it with zeros.
    panel.highlightCardNotes (1, false);
    EXPECT_TRUE (panel.getSourceThumbnail().selectedNotes.empty());
    panel.highlightCardNotes (3, true);
    EXPECT_TRUE (panel.getSourceThumbnail().selectedNotes.empty()) << "no such motif";
}

TEST (CorvaneHooksPanel, AnEightBarFileWithMatchingHalvesSuggestsItsFirstFourBars)
{
    Fixture f;
    f.showAndSelect (f.halves);
    auto& panel = *f.panel;
    auto* loop = panel.getLoopCard();
    ASSERT_NE (loop, nullptr);
    EXPECT_EQ (loop->getData().title, "Bars 1-4");
    EXPECT_EQ (loop->getData().subtitle, "Repeats 2x - 88%");
    // A loop card has a percentage in its subtitle and no score, so it shows no badge.
    EXPECT_EQ (loop->getData().score, -1);
    EXPECT_EQ (juce::File (loop->getData().dragFile).getFileName(), "Halves_Loop.mid");
    // The first 4 of 8 bars make half the file.
    EXPECT_DOUBLE_EQ (panel.getResult().loopFraction, 0.5);
    EXPECT_FALSE (panel.getLoopStripBounds().isEmpty());
    ASSERT_NE (panel.getLoopSectionButton(), nullptr);

    std::vector<std::pair<double, double>> asked;
    panel.onSetLoopRegion = [&] (double s, double e) { asked.emplace_back (s, e); };
    // JUCE delivers a triggered click later through the message loop, so the callback has not run
    // when this call returns.
    panel.getLoopSectionButton()->triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! asked.empty(); }));
    EXPECT_EQ (asked.front(), std::make_pair (0.0, 0.5));
}

TEST (CorvaneHooksPanel, TheLoopSuggestionIsNamedWholeOverAShortBracket)
{
    // 296 px, the drawer of a window at its first size: the bracket over the
    // first half of the picture is shorter than its caption.
    Fixture f (296);
    f.showAndSelect (f.halves);
    auto& panel = *f.panel;
    ASSERT_FALSE (panel.getLoopStripBounds().isEmpty());
    DrawnText drawn (panel.getWidth(), panel.getHeight());
    drawn.paint (panel);
    // The text is looked up whole, so a caption that was shortened to fit would not be found.
    const auto caption = drawn.find ("Loop suggestion: Bars 1-4");
    ASSERT_TRUE (caption.has_value()) << "the caption is cut";
    const auto thumbnail = panel.getSourceThumbnail().getBounds().toFloat();
    EXPECT_GE (caption->bounds.getX(), thumbnail.getX());
    EXPECT_LE (caption->bounds.getRight(), thumbnail.getRight());
    EXPECT_GE (caption->bounds.getCentreY(), (float) panel.getLoopStripBounds().getY());
    EXPECT_LE (caption->bounds.getCentreY(), (float) panel.getLoopStripBounds().getBottom());

    // The bracket's right edge, found as the right end of its top line, does
    // not strike through the caption that runs past it: a line would make
    // every row of the caption green in that column, letters only some.
    const auto& image = drawn.getImage();
    // Green has to lead both other channels by more than 25, which leaves out greys and faint
    // blends at the edges of letters.
    const auto greenish = [&image] (int x, int y) {
        const auto c = image.getPixelAt (x, y);
        return c.getGreen() > c.getRed() + 25 && c.getGreen() > c.getBlue() + 25;
    };
    const auto strip = panel.getLoopStripBounds();
    // Two pixels below the top of the strip, where the bracket's top line runs.
    const int topRow = strip.getY() + 2;
    int edge = -1;
    // Keeps the last match of the scan, so edge ends as the rightmost green column of that row.
    for (int x = (int) thumbnail.getX(); x < (int) thumbnail.getRight(); ++x)
        if (greenish (x, topRow))
            edge = x;
    // These two checks make the rest meaningful: only if the bracket ends between the two ends of
    // the caption could its edge cross the text.
    ASSERT_GT (edge, (int) caption->bounds.getX()) << "the bracket ends under the caption";
    ASSERT_LT (edge, (int) caption->bounds.getRight());
    int greenRows = 0, rows = 0;
    // From the caption's top to its descenders' line, where no digit or
    // capital of the caption reaches.
    for (int y = (int) std::ceil (caption->bounds.getY()) + 1; y <= (int) caption->bounds.getBottom() - 1; ++y, ++rows)
        greenRows += greenish (edge, y) ? 1 : 0;
    // With too few rows the comparison below would say little.
    ASSERT_GT (rows, 4);
    EXPECT_LT (greenRows, rows) << "the edge runs through the caption";
}

TEST (CorvaneHooksPanel, OnlyTheCardThatStartedTheAuditionShowsStopOnceItPlays)
{
    Fixture f;
    f.showAndSelect (f.song);
    auto& panel = *f.panel;
    auto& host = f.host;
    auto* a = panel.getMotifCard (0);
    auto* b = panel.getMotifCard (1);
    const auto fileA = panel.getDragFileCache()[0], fileB = panel.getDragFileCache()[1];
    // The play marker is the first entry of a card's gutter, and its id changes between play and
    // stop.
    const auto playId = [] (HookCard* card) { return card->getThumbnail().getGutter().getEntries()[0].id; };

    corvane::test::ScopedLogCapture log;
    panel.toggleCardAudition (0);
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_EQ (host.auditions[0].path, fileA);
    // Without a selection the audition loops over the whole card, from 0 to 1.
    EXPECT_EQ (host.auditions[0].loopStart, 0.0);
    EXPECT_EQ (host.auditions[0].loopEnd, 1.0);
    EXPECT_TRUE (host.auditions[0].loopEnabled);
    EXPECT_TRUE (host.auditions[0].barAlignedLength);
    // The start mode is the host's own sync mode, which the fake sets to 2.
    EXPECT_EQ (host.auditions[0].startMode, 2);
    EXPECT_TRUE (log.contains ("[Hooks] loop-play class=A"));
    EXPECT_EQ (playId (a), "play") << "not before the audition reports it";

    // Reported twice on purpose: the axis line in the log must be written once for an audition and
    // not at every update.
    host.play (fileA, 0.25f, 4.0);
    panel.updateAudition (host.state);
    panel.updateAudition (host.state);
    EXPECT_EQ (playId (a), "stop");
    EXPECT_EQ (playId (b), "play");
    EXPECT_FLOAT_EQ (a->getThumbnail().getPlayhead(), 0.25f);
    EXPECT_FALSE (panel.isAuditionPending());
    EXPECT_EQ (log.count ("[Hooks] S2 axis-check cls=0 idleAxis=4.000 playAxis=4.000"), 1);

    // Another card takes over; the first loses "stop" at the next update.
    panel.toggleCardAudition (1);
    ASSERT_EQ (host.auditions.size(), 2u);
    EXPECT_EQ (host.auditions[1].path, fileB);
    host.play (fileB);
    panel.updateAudition (host.state);
    EXPECT_EQ (playId (a), "play");
    EXPECT_EQ (playId (b), "stop");
    EXPECT_LT (a->getThumbnail().getPlayhead(), 0.0f);

    // The playing card's button stops it.
    panel.toggleCardAudition (1);
    EXPECT_EQ (host.stops, 1);
    // The owner is cleared as soon as the stop is requested, without waiting for the next report.
    EXPECT_EQ (panel.getAuditionOwner(), CorvaneHooksPanel::HookAuditionOwner::none);
    panel.updateAudition (host.state);
    EXPECT_EQ (playId (b), "play");

    // A card that stopped by itself starts again.
    host.play (fileB);
    panel.updateAudition (host.state);
    EXPECT_EQ (playId (b), "play") << "nobody of this panel started it";
    panel.toggleCardAudition (1);
    EXPECT_EQ (host.auditions.size(), 3u);
    EXPECT_EQ (host.stops, 1);

    // A new result stops what a card plays.
    host.play (fileB);
    panel.updateAudition (host.state);
    // A changed knob leads to a new search, and the cards are built again from its result. The
    // file that is playing belongs to the old cards, so the panel has to stop it.
    panel.getMinFrequencyKnob().setValue (3);
    panel.timerCallback();
    ASSERT_TRUE (f.settle());
    EXPECT_EQ (host.stops, 2);
    EXPECT_EQ (panel.getAuditionOwner(), CorvaneHooksPanel::HookAuditionOwner::none);
}

TEST (CorvaneHooksPanel, ACardLoopsAndDragsOnlyItsOwnSelection)
{
    Fixture f;
    f.showAndSelect (f.song);
    auto& panel = *f.panel;
    auto& host = f.host;
    auto& b = *panel.getMotifCard (1);
    auto& thumb = b.getThumbnail();

    // Chosen while another card plays: only the card keeps it.
    panel.toggleCardAudition (0);
    host.play (panel.getDragFileCache()[0]);
    panel.updateAudition (host.state);
    // Calls the handler the thumbnail would call after a drag across it. Positions are fractions
    // of the clip.
    thumb.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (host.loopRegions.empty());
    EXPECT_TRUE (b.loopRegion.enabled);

    panel.toggleCardAudition (1);
    // The range chosen earlier goes out with the request, so the card is looped from its first
    // pass.
    EXPECT_EQ (host.auditions.back().loopStart, 0.25);
    EXPECT_EQ (host.auditions.back().loopEnd, 0.5);

    // While it plays, its selection changes the running audition.
    host.play (panel.getDragFileCache()[1]);
    panel.updateAudition (host.state);
    thumb.onRangeSelected (0.5, 0.75);
    ASSERT_EQ (host.loopRegions.size(), 1u);
    EXPECT_EQ (host.loopRegions[0], std::make_pair (0.5, 0.75));
    // The position 0.3 of 4 beats is beat 1.2, and the nearest step is beat 1, or 0.25.
    EXPECT_DOUBLE_EQ (thumb.snapPosition (0.3), 0.25) << "snapped to the playing clip's 4 beats";

    std::vector<juce::String> dragged;
    // Replaces the drag of the operating system and reports success, so only the file names are
    // collected.
    panel.startExternalDrag = [&] (const juce::String& file) { dragged.push_back (file); return true; };
    panel.dragHookToDaw (1);
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (juce::File (dragged[0]).getFileName(), "Song_Hook_B_loop.mid") << "the selected part only";

    // Clearing has to reach the running audition as well as the card, or the old range would go on
    // looping.
    thumb.onSelectionCleared();
    EXPECT_EQ (host.loopClears, 1);
    EXPECT_FALSE (b.loopRegion.enabled);
    panel.dragHookToDaw (1);
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (juce::File (dragged[1]).getFileName(), "Song_Hook_B.mid");
    // The name is the same as in the cache but the path is not, so a file already handed to
    // another program is not written over.
    EXPECT_NE (dragged[1], panel.getDragFileCache()[1]) << "every drag writes a file of its own";
}

TEST (CorvaneHooksPanel, DragsRecordWhereTheyStartedAndUseTheDragRoot)
{
    Fixture f;
    f.showAndSelect (f.song);
    auto& panel = *f.panel;
    std::vector<juce::String> dragged;
    panel.startExternalDrag = [&] (const juce::String& file) { dragged.push_back (file); return true; };
    RecordingSink sink;
    CorvaneActivity::addSink (&sink);
    corvane::test::ScopedLogCapture log;

    // Five requests, of which the two without a card must neither start a drag nor leave an event
    // behind.
    panel.dragHookToDaw (0);
    panel.dragHookToDaw (4);
    panel.dragHookToDaw (3);    // no such card
    panel.dragHookToDaw (100);  // no loop suggestion here
    panel.dragSourceToDaw();
    // Removed before the assertions, since one that fails would leave the test with the sink still
    // registered.
    CorvaneActivity::removeSink (&sink);

    ASSERT_EQ (dragged.size(), 3u);
    EXPECT_EQ (juce::File (dragged[0]).getFileName(), "Song_Hook_A.mid");
    EXPECT_EQ (juce::File (dragged[1]).getFileName(), "Song_Hook_HiddenGem.mid");
    EXPECT_EQ (dragged[2], f.song.getFullPathName()) << "the whole file, without a selection";
    EXPECT_EQ (juce::File (dragged[0]).getParentDirectory().getParentDirectory(), DragFileFolders::perDragRoot());
    // The number of events is the number of notes in one occurrence, 4 here and 6 for the gem.
    EXPECT_TRUE (log.contains ("[Hooks] motif drag class=A events=4"));
    EXPECT_TRUE (log.contains ("[Hooks] motif drag class=HiddenGem events=6"));

    juce::StringArray surfaces;
    for (const auto& e : sink.events)
        if (e.name == "file.export.drag")
            surfaces.add (e.values[0]);
    // The gem is recorded under the same name as a motif, while the whole file has a name of its
    // own.
    EXPECT_EQ (surfaces, (juce::StringArray { "hooks-motif", "hooks-motif", "hooks" }));

    // The loop card of another file.
    f.select (f.halves);
    ASSERT_TRUE (f.settle());
    panel.dragHookToDaw (100);
    ASSERT_EQ (dragged.size(), 4u);
    EXPECT_EQ (juce::File (dragged[3]).getFileName(), "Halves_Loop.mid");
    // Four bars of four quarter notes: the file holds the section once and not its repeat.
    EXPECT_TRUE (log.contains ("[Hooks] loop drag bars=1-4 events=16"));
}

TEST (CorvaneHooksPanel, TheSourcePictureShowsStopOnlyWhileItsFileReportsPlaying)
{
    Fixture f;
    auto& panel = *f.panel;
    // An empty record stands for no selection: nothing can be played or dragged, and the message
    // for an empty result stays hidden too.
    panel.updateSelectedFileInfo ({});
    for (const auto& marker : panel.getSourceThumbnail().getGutter().getEntries())
        EXPECT_FALSE (marker.enabled) << marker.id;
    EXPECT_FALSE (panel.getEmptyLabel().isVisible());

    f.showAndSelect (f.song);
    int toggles = 0;
    panel.onSourcePlayToggle = [&] { ++toggles; };
    const auto playId = [&] { return panel.getSourceThumbnail().getGutter().getEntries()[0].id; };
    // The panel does not play the source itself. It notes that the source was asked for and leaves
    // the playing to the callback.
    panel.triggerSourcePlay();
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (playId(), "play");
    EXPECT_EQ (panel.getAuditionOwner(), CorvaneHooksPanel::HookAuditionOwner::source);

    // The browser plays the library file: known by its id, not its path.
    HooksPlaybackState state;
    state.playing = state.active = true;
    // Matches the id that record() gives by default, while the path in the state stays empty.
    state.libraryId = 7;
    state.progress = 0.5f;
    state.lengthBeats = 48.0;
    panel.updateAudition (state);
    EXPECT_TRUE (panel.isSourcePlaying());
    EXPECT_EQ (playId(), "stop");
    EXPECT_TRUE (panel.getSourceThumbnail().getGutter().isPlaying());
    EXPECT_FLOAT_EQ (panel.getSourceThumbnail().getPlayhead(), 0.5f);

    // Another file's id, or a card taking over: the picture stops showing it.
    state.libraryId = 8;
    panel.updateAudition (state);
    EXPECT_FALSE (panel.isSourcePlaying());
    EXPECT_EQ (playId(), "play");

    // A stop that has not been seen yet keeps the owner until it is.
    panel.triggerSourcePlay();
    // An empty report right after the request only means that playing has not begun. Dropping the
    // owner here would keep the marker from ever showing stop.
    panel.updateAudition ({});
    EXPECT_EQ (panel.getAuditionOwner(), CorvaneHooksPanel::HookAuditionOwner::source) << "still pending";
    state.libraryId = 7;
    // Seen playing once, the request is no longer pending, so the next empty report counts as the
    // end.
    panel.updateAudition (state);
    panel.updateAudition ({});
    EXPECT_EQ (panel.getAuditionOwner(), CorvaneHooksPanel::HookAuditionOwner::none);
}

TEST (CorvaneHooksPanel, TheDetailRollReadsAndWritesACardsRangeWhileTheCardLives)
{
    Fixture f;
    f.showAndSelect (f.song);
    auto& panel = *f.panel;
    RollHostRules::LoopAccessor accessor;
    juce::String title;
    juce::File opened;
    NotePattern shown;
    panel.onOpenDetailRoll = [&] (const NotePattern& p, const juce::File& file, const juce::String& t,
                                  const RollHostRules::LoopAccessor& a)
    {
        shown = p;
        opened = file;
        title = t;
        // The accessor is copied and outlives the callback, as it does in a detail roll that stays
        // open while the cards change.
        accessor = a;
    };

    panel.openCardDetailRoll (1);
    EXPECT_EQ (title, "Motif B - Song");
    EXPECT_EQ (opened.getFullPathName(), panel.getDragFileCache()[1]);
    EXPECT_EQ (shown.notes.size(), 5u);
    EXPECT_DOUBLE_EQ (shown.notes.front().startBeat, 0.0);
    // The figure ends at 4 * 240 + 200 = 1160 ticks, about 2.4 beats, and the range is measured
    // over the full bar of 4.
    EXPECT_DOUBLE_EQ (accessor.lengthBeats, 4.0);
    // Writing through the accessor changes the card itself, and reading it back returns the card's
    // range.
    accessor.setLoopRegion (0.25, 0.75, true);
    EXPECT_DOUBLE_EQ (panel.getMotifCard (1)->loopRegion.start, 0.25);
    EXPECT_TRUE (accessor.getLoopRegion().enabled);

    // Once the card is gone the roll sees the whole card and changes nothing.
    f.select (f.halves);
    EXPECT_FALSE (accessor.getLoopRegion().enabled);
    EXPECT_DOUBLE_EQ (accessor.getLoopRegion().end, 1.0);
    // Must do nothing: the card it was made for no longer exists.
    accessor.setLoopRegion (0.1, 0.2, true);

    // The source opens without a loop binding, titled by its stem.
    ASSERT_TRUE (f.settle());
    panel.openSourceDetailRoll();
    EXPECT_EQ (title, "Halves");
    // An accessor with no functions tells the roll that there is no range to read or write.
    EXPECT_FALSE ((bool) accessor.getLoopRegion);
}

TEST (CorvaneHooksPanel, TheHiddenGemsButtonAsksForItsPartOfTheFile)
{
    Fixture f;
    f.showAndSelect (f.song);
    std::vector<std::pair<double, double>> asked;
    // Receives the range as fractions of the whole file, not in beats or ticks.
    f.panel->onSetLoopRegion = [&] (double s, double e) { asked.emplace_back (s, e); };
    f.panel->setLoopToHiddenGem();
    ASSERT_EQ (asked.size(), 1u);
    // Bar 3 of 12 bars of 4/4: beats 8 to 8 + 700 / 480 of 48.
    EXPECT_DOUBLE_EQ (asked[0].first, 8.0 / 48.0);
    EXPECT_DOUBLE_EQ (asked[0].second, (2 * bar + 700) / 480.0 / 48.0);
}

TEST (CorvaneHooksPanel, CardsPaintInTwoColumnsWhenWideAndInOneWhenNarrow)
{
    // The layout counts columns from the width left for the cards, not from that of the panel.
    // That is why 360 px already gives one column although the limit is 358.
    for (const int width : { 820, 360 })
    {
        Fixture f (width);
        f.showAndSelect (f.song);
        auto& panel = *f.panel;
        auto* a = panel.getMotifCard (0);
        auto* b = panel.getMotifCard (1);
        // The cards are nested inside other components, so their bounds are converted to the
        // panel's coordinates before they are compared with its pixels.
        const auto areaA = panel.getLocalArea (a, a->getLocalBounds());
        const auto areaB = panel.getLocalArea (b, b->getLocalBounds());
        const auto image = widget_test::renderComponent (panel);
        const bool twoColumns = width == 820;
        if (twoColumns)
        {
            EXPECT_EQ (areaA.getY(), areaB.getY());
            EXPECT_EQ (areaB.getX(), areaA.getRight() + 8);
            // Four pixels past the card is the middle of the 8 px gap, where the background must
            // show.
            EXPECT_EQ (image.getPixelAt (areaA.getRight() + 4, areaA.getY() + 3).getARGB(), 0xff242424u) << "the gap";
        }
        else
        {
            EXPECT_EQ (areaA.getX(), areaB.getX());
            EXPECT_EQ (areaB.getY(), areaA.getBottom() + 8);
            EXPECT_EQ (image.getPixelAt (areaA.getCentreX(), areaA.getBottom() + 4).getARGB(), 0xff242424u);
        }
        // Three pixels in from the corner is past the card's outline and still clear of its text
        // and picture.
        for (const auto& area : { areaA, areaB })
            EXPECT_EQ (image.getPixelAt (area.getX() + 3, area.getY() + 3).getARGB(), 0xff141414u) << width;
        // The section header sits above the first card.
        EXPECT_EQ (areaA.getY(), panel.getCardsViewport().getY() + 18);
    }
}

TEST (CorvaneHooksPanel, HelpShowsTheHooksPageUntilThePanelHides)
{
    Fixture f;
    auto& panel = *f.panel;
    panel.setVisible (true);
    EXPECT_EQ (panel.getHelpButton().getTitle(), HelpPages::buildHooksHelpPage().title);
    panel.getHelpButton().onClick();
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpCard(), HelpPages::buildHooksHelpPage()));
    // The help covers the whole panel, and hiding the panel closes it, so it is not open when the
    // panel is shown again.
    EXPECT_EQ (panel.getHelpCard().getBounds(), panel.getLocalBounds());
    panel.setVisible (false);
    EXPECT_FALSE (panel.getHelpCard().isVisible());
}

TEST (CorvaneHooksPanel, CollapsingHidesTheSourcePicture)
{
    Fixture f;
    // This file has a loop suggestion, so there is a strip above the picture that has to disappear
    // with it.
    f.showAndSelect (f.halves);
    auto& panel = *f.panel;
    // Both positions are taken while the panel is open. The second click uses the same chevron
    // bounds, so the chevron must stay where it was when the panel collapses.
    const auto knobTop = panel.getMinLengthKnob().getY();
    const auto chevron = panel.getChevronBounds();
    // The corner and later the centre are clicked, so the whole area has to respond.
    panel.mouseDown (widget_test::mouseAt (panel, chevron.getTopLeft().toFloat()));
    EXPECT_TRUE (panel.isCollapsed());
    EXPECT_FALSE (panel.getSourceThumbnail().isVisible());
    EXPECT_TRUE (panel.getLoopStripBounds().isEmpty());
    EXPECT_LT (panel.getMinLengthKnob().getY(), knobTop);
    panel.mouseDown (widget_test::mouseAt (panel, chevron.getCentre().toFloat()));
    EXPECT_FALSE (panel.isCollapsed());
    EXPECT_TRUE (panel.getSourceThumbnail().isVisible());
    EXPECT_EQ (panel.getMinLengthKnob().getY(), knobTop);
}

TEST (CorvaneHooksPanel, ClosingWaitsOnlyABoundedTimeForASearch)
{
    // A read that never looks at the cancel flag: a close that waited for it
    // could not return before the test lets it go.
    auto release = std::make_shared<juce::WaitableEvent>();
    auto reading = std::make_shared<juce::WaitableEvent>();
    auto returned = std::make_shared<std::atomic<bool>> (false);
    Fixture f;
    {
        CorvaneHooksPanel::Seams seams;
        seams.settingsFolder = f.home.home();
        // No waiting at all: the close has to leave the search behind at once.
        seams.closeWaitMs = 0;
        seams.readSource = [release, reading, returned] (const juce::File&, const std::atomic<bool>&)
        {
            reading->signal();
            release->wait (-1);
            returned->store (true);
            return figureSource();
        };
        CorvaneHooksPanel panel (f.host, seams);
        panel.setActive (true);
        panel.updateSelectedFileInfo (f.record (f.song));
        // The panel may be closed only when the reader is really inside its read. Before that the
        // search could end without ever getting there, and the test would prove nothing.
        ASSERT_TRUE (reading->wait (20000));
    }
    // Still blocked after the panel is gone, so the destructor did not wait for it.
    EXPECT_FALSE (returned->load());
    release->signal();
    // Lets the abandoned read finish before the test goes on.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return returned->load(); }));

    // A search that looks at the flag is waited for, and stops there.
    auto sawCancel = std::make_shared<std::atomic<bool>> (false);
    {
        CorvaneHooksPanel::Seams seams;
        seams.settingsFolder = f.home.home();
        // Ten minutes is far more than the search needs, so a close that returns early does so
        // because the search ended.
        seams.closeWaitMs = 10 * 60 * 1000;
        seams.readSource = [reading, sawCancel] (const juce::File&, const std::atomic<bool>& cancel)
        {
            reading->signal();
            // Leaves the loop only through the flag, which the closing panel has to raise before
            // it starts to wait.
            while (! cancel.load())
                juce::Thread::sleep (1);
            sawCancel->store (true);
            return figureSource();
        };
        // Cleared so that the wait below can be met only by the second reader.
        reading->reset();
        CorvaneHooksPanel panel (f.host, seams);
        panel.setActive (true);
        panel.updateSelectedFileInfo (f.record (f.song));
        ASSERT_TRUE (reading->wait (20000));
    }
    // Read right after the panel is destroyed, without waiting here. It can be relied on only
    // because the destructor waited for the search.
    EXPECT_TRUE (sawCancel->load());
}
} // namespace corvane_hooks_panel_test
