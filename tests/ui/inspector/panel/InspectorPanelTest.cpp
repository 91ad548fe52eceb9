// The inspector component without a window: what its clicks, its speed chip,
// its notes and its folding report, and that a note typed last is not lost.

#include "ui/inspector/panel/InspectorPanel.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/inspector/strips/DrawerTools.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include "support/MessagePump.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace inspector_panel_test
{
// Builds a release that can be handed straight to mouseUp, so no window or real pointer is needed.
// The point p is in the coordinates of c and serves as both the current and the pressed position,
// so the event reads as one click without a drag. The event keeps a pointer to c, which must
// outlive it.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p.toFloat(),
                             now, 1, false);
}

// Fills a record as if the library had found it. The id goes into the path and the name, so two
// ids never share a file. Tests that need real notes put the path of a temporary file in its
// place.
CorvaneDatabase::FileRecord record (juce::int64 id, const juce::String& notes = {})
{
    CorvaneDatabase::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = "/music/grooves/funk/take" + juce::String (id) + ".mid";
    r.fileName = "take" + juce::String (id) + ".mid";
    r.key = "A min";
    r.duration = 7.9;
    r.tempo = 96;
    r.timeSignature = "4/4";
    r.description = notes;
    return r;
}

// One onNotesChanged call. The id is kept beside the text because the tests check which file an
// edit is reported for, not just that it is reported.
struct Sent
{
    juce::int64 id;
    juce::String text;
};

TEST (InspectorPanel, TheThirdStarClearsARatingOfThreeAndSetsThreeOnTwo)
{
    // Each layout computes its own stars rectangle, so the same clicks run against both.
    for (bool collapsed : { false, true })
    {
        InspectorPanel panel;
        panel.setCollapsed (collapsed);
        panel.setSize (520, collapsed ? InspectorGeometry::collapsedHeight : InspectorGeometry::fullHeight);
        std::vector<std::pair<juce::int64, int>> asked;
        panel.onRatingChanged = [&] (juce::int64 id, int stars) { asked.push_back ({ id, stars }); };

        const auto stars = collapsed ? panel.computeCollapsedLayout().stars : panel.computeLayout().stars;
        // Keeps the point below meaningful: 2 px are lost on each side, so a width of 4 or less
        // has no hit area. For a width of 104 the point lies at 2 + 100 * 5 / 10 = 52, inside the
        // third star's range of 42 to 61.
        ASSERT_GE (stars.getWidth(), 5);
        // The middle of the third fifth of the hit area (2 px in from each side).
        const juce::Point<int> third (stars.getX() + 2 + (stars.getWidth() - 4) * 5 / 10, stars.getCentreY());

        panel.setFile (record (7), 3, 1);
        panel.mouseUp (mouseAt (panel, third));
        panel.setFile (record (8), 2, 1);
        panel.mouseUp (mouseAt (panel, third));
        EXPECT_EQ (asked, (std::vector<std::pair<juce::int64, int>> { { 7, 0 }, { 8, 3 } })) << "collapsed " << collapsed;
        // The click only reports the wish. The panel still holds the 2 given by setFile, so a
        // write that fails leaves nothing to undo here.
        EXPECT_EQ (panel.getRating(), 2) << "the window writes the rating once the library took it";
    }
}

TEST (InspectorPanel, SpeedChipClicksReportTwoFourQuarterHalfAndOne)
{
    InspectorPanel panel;
    panel.setSize (700, InspectorGeometry::fullHeight);
    panel.setFile (record (3), 0, 1);
    std::vector<double> factors;
    panel.onSpeedChanged = [&] (double f) { factors.push_back (f); };

    auto& chip = panel.getSpeedChip();
    ASSERT_TRUE (chip.isVisible());
    // Five clicks are one full round: from normal speed up to 4, over to 0.25 and back to 1.
    for (int i = 0; i < 5; ++i)
    {
        chip.triggerClick();
        // triggerClick only posts a message, so the click has not happened yet when it returns.
        // Without this call the factors would still be missing when they are compared.
        corvane::test::deliverPendingMessages();
    }
    EXPECT_EQ (factors, (std::vector<double> { 2.0, 4.0, 0.25, 0.5, 1.0 }));
    EXPECT_EQ (panel.getSpeedIndex(), InspectorRules::defaultSpeedIndex);
    EXPECT_EQ (chip.getButtonText(), getAuditionSpeedLabels()[InspectorRules::defaultSpeedIndex]);

    // The highlight locks the chip and its removal must unlock it again, or the speed would stay
    // stuck after the typed tempo is cleared.
    panel.setTempoHighlight (true);
    EXPECT_FALSE (chip.isEnabled()) << "a typed tempo holds the speed";
    panel.setTempoHighlight (false);
    EXPECT_TRUE (chip.isEnabled());
}

TEST (InspectorPanel, NotesAreSentOnceForTheirOwnFileAndCutToFiveHundred)
{
    std::vector<Sent> sent;
    InspectorPanel panel;
    panel.setSize (700, InspectorGeometry::fullHeight);
    panel.onNotesChanged = [&] (juce::int64 id, const juce::String& text) { sent.push_back ({ id, text }); };

    panel.setFile (record (11, "old"), 0, 1);
    EXPECT_TRUE (panel.getNotesEditor().isVisible());
    // The false tells the editor not to announce the change, so sending the note on the next
    // setFile can't depend on a text-change callback.
    panel.getNotesEditor().setText ("groove for the bridge", false);
    // Switching files is what sends the note. It has to go out with the id of the file being left,
    // before the panel takes over id 12.
    panel.setFile (record (12), 0, 1);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].id, 11) << "the edit belongs to the file it was typed for";
    EXPECT_EQ (sent[0].text, "groove for the bridge");

    panel.setFile (record (13), 0, 1); // nothing typed: nothing sent
    EXPECT_EQ (sent.size(), 1u);

    // The text is typed while file 13 is shown, and clearFile must send it just as a switch to
    // another file does. Of the 600 characters the first 500 are reported.
    panel.getNotesEditor().setText (juce::String::repeatedString ("x", 600), false);
    panel.clearFile();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1].id, 13);
    EXPECT_EQ (sent[1].text.length(), 500);

    // Id 0 means the file has no row in the library, so there is nothing the note could be stored
    // under and the count stays at 2.
    auto unsaved = record (0);
    panel.setFile (unsaved, 0, 1);
    panel.getNotesEditor().setText ("never sent", false);
    panel.clearFile();
    EXPECT_EQ (sent.size(), 2u) << "a file without a library id keeps no notes";
}

TEST (InspectorPanel, ANoteTypedJustBeforeThePanelGoesIsKept)
{
    // Declared outside the inner block because the panel's destruction at the closing brace still
    // calls onNotesChanged, which writes into this vector through a reference.
    std::vector<Sent> sent;
    {
        InspectorPanel panel;
        panel.setSize (700, InspectorGeometry::fullHeight);
        panel.onNotesChanged = [&] (juce::int64 id, const juce::String& text) { sent.push_back ({ id, text }); };
        panel.setFile (record (21), 0, 1);
        panel.getNotesEditor().setText ("last words", false);
    }
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].id, 21);
    EXPECT_EQ (sent[0].text, "last words");
}

TEST (InspectorPanel, FoldingHidesThePictureAndNotesWithoutSendingTwice)
{
    std::vector<Sent> sent;
    InspectorPanel panel;
    panel.setSize (700, InspectorGeometry::fullHeight);
    panel.onNotesChanged = [&] (juce::int64 id, const juce::String& text) { sent.push_back ({ id, text }); };
    panel.setFile (record (31), 0, 1);
    EXPECT_TRUE (panel.thumbnail.isVisible());

    panel.getNotesEditor().setText ("pending", false);
    // The fold and the smaller size go together, as in a real layout change, and neither may send
    // the pending text.
    panel.setCollapsed (true);
    panel.setSize (700, InspectorGeometry::collapsedHeight);
    EXPECT_FALSE (panel.thumbnail.isVisible());
    EXPECT_FALSE (panel.getNotesEditor().isVisible());
    EXPECT_FALSE (panel.getSpeedChip().isVisible());
    EXPECT_TRUE (panel.getAutoplayToggle().isVisible());
    EXPECT_TRUE (sent.empty()) << "folding keeps the edit";

    panel.setCollapsed (false);
    panel.setSize (700, InspectorGeometry::fullHeight);
    EXPECT_TRUE (panel.thumbnail.isVisible());
    // Only leaving the file sends the note. A single entry for 31 shows that folding and unfolding
    // neither lost the edit nor reported it twice.
    panel.setFile (record (32), 0, 1);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].id, 31);
}

TEST (InspectorPanel, ChipClicksFlipTheirTransformAndNameItInTheTooltip)
{
    InspectorPanel panel;
    panel.setSize (900, InspectorGeometry::fullHeight);
    panel.setFile (record (41), 0, 1);
    std::vector<std::pair<int, bool>> toggled;
    // The numbers stored here are the chip positions used by l.chips and isTransformOn: 0 for key
    // shift, 2 for groove and 3 for the drum map.
    panel.onKeyShiftToggled = [&] (bool on) { toggled.push_back ({ 0, on }); };
    panel.onGrooveToggled = [&] (bool on) { toggled.push_back ({ 2, on }); };
    panel.onDrumMapToggled = [&] (bool on) { toggled.push_back ({ 3, on }); };

    const auto l = panel.computeLayout();
    // The chips are areas of the panel itself, so the click goes to the panel at the chip's
    // centre. Chip 2 is clicked twice with chip 3 in between, which shows that each keeps its own
    // state: 2 ends off while 3 stays on.
    panel.mouseUp (mouseAt (panel, l.chips[2].getCentre()));
    panel.mouseUp (mouseAt (panel, l.chips[3].getCentre()));
    panel.mouseUp (mouseAt (panel, l.chips[2].getCentre()));
    EXPECT_EQ (toggled, (std::vector<std::pair<int, bool>> { { 2, true }, { 3, true }, { 2, false } }));
    EXPECT_TRUE (panel.isTransformOn (3));

    panel.setKeyShiftTarget (true, "F# min");
    const auto tip = panel.getTransformTooltip (0);
    EXPECT_TRUE (tip.startsWith ("Key Shift: F# min\n")) << tip;
    // Chips and drawer tools are numbered separately: chip 0 takes its description from tool 3.
    // The tooltip is a title line with the target key, then that description after the line break.
    EXPECT_EQ (tip.fromFirstOccurrenceOf ("\n", false, false), DrawerTools::getDescription (3));
    EXPECT_EQ (DrawerTools::getGroup (0), 0);
    // A number with no tool behind it gets group 0 and an empty description, so callers can ask
    // without checking the range first.
    EXPECT_EQ (DrawerTools::getGroup (10), 0);
    EXPECT_TRUE (DrawerTools::getDescription (10).isEmpty());
}

TEST (InspectorPanel, TempoFieldShowsRoundedTempoAndReportsTypedValues)
{
    InspectorPanel panel;
    panel.setSize (900, InspectorGeometry::fullHeight);
    panel.setFile (record (51), 0, 1);
    std::vector<double> typed;
    panel.onTempoEdited = [&] (double bpm) { typed.push_back (bpm); };

    panel.setTempoFieldShown (true);
    auto& label = panel.getTempoLabel();
    EXPECT_TRUE (label.isVisible());
    panel.setTempo (0.0);
    EXPECT_EQ (panel.getShownTempo(), 120.0);
    // The shown value is 120, and 120.4 differs by only 0.4, so the field is left alone. This
    // keeps small drifts in the tempo from rewriting it.
    panel.setTempo (120.4);
    EXPECT_EQ (panel.getShownTempo(), 120.0) << "less than half a BPM changes nothing";
    // 96.6 is far enough from 120 to be taken, and the label rounds it to a whole 97.
    panel.setTempo (96.6);
    EXPECT_EQ (label.getText(), "97");

    // The synchronous notification runs the label's callbacks before setText returns, so no
    // messages have to be pumped. The panel reports 5 as typed, without raising it to the lowest
    // tempo, and turns a blank field into 0.
    label.setText ("5", juce::sendNotificationSync);
    label.setText (" ", juce::sendNotificationSync);
    EXPECT_EQ (typed, (std::vector<double> { 5.0, 0.0 })) << "the window clamps; an empty field means no fixed tempo";

    // The first argument picks the wording: false speaks of the host's tempo, true of the file's.
    // Once the highlight is on, the same file source gets a text about clearing the field instead.
    panel.setTempoSource (false, true);
    EXPECT_EQ (panel.getTempoTooltip(), "Playback tempo in BPM. Clear the field to follow the host tempo.");
    panel.setTempoSource (true, true);
    EXPECT_EQ (panel.getTempoTooltip(),
               "Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead.");
    panel.setTempoHighlight (true);
    EXPECT_EQ (panel.getTempoTooltip(), "Playback tempo in BPM. Clear the field to use the tempo of the file.");
}

TEST (InspectorPanel, FactsTruncateBarsAndTheStripLineJoinsWhatIsKnown)
{
    InspectorPanel panel;
    // No size is set, since the facts come from the record alone and need no layout.
    panel.setFile (record (61), 0, 1);
    const auto facts = panel.buildFacts();
    // The duration 7.9 counts bars and is cut to 7, not rounded to 8, so an unfinished bar is not
    // counted.
    EXPECT_EQ (facts["Bars"], "7 (4/4)");
    EXPECT_EQ (facts["Tempo"], "96");
    EXPECT_EQ (facts["Range"], "-");
    EXPECT_EQ (panel.buildFactsLine(), "A min   7 bar   96 bpm");

    // Unknown values are stored as zero or an empty text. The table shows a dash for them, while
    // the line leaves them out together with their separators and ends up empty.
    auto empty = record (62);
    empty.duration = 0.0;
    empty.tempo = 0;
    empty.key = {};
    panel.setFile (empty, 0, 1);
    EXPECT_EQ (panel.buildFacts()["Bars"], "-");
    EXPECT_EQ (panel.buildFactsLine(), "");
}
TEST (InspectorPanel, NoteRangeFollowsTheTransformsAndIgnoresAStaleResult)
{
    // Declared before the panel so that they are destroyed after it: a TemporaryFile deletes its
    // file when it goes, and the panel reads these.
    const juce::TemporaryFile tmpA (".mid"), tmpB (".mid");
    juce::MidiMessageSequence track;
    // The pitches are out of order on purpose. The lowest comes first but the highest is in the
    // middle, so taking the first and last notes would give the wrong range.
    for (int pitch : { 36, 67, 50 })
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), 240.0);
    }
    track.updateMatchedPairs();
    ASSERT_TRUE (corvane::test::writeTrackFile (tmpA.getFile(), track));
    ASSERT_TRUE (corvane::test::writeBeatsFile (tmpB.getFile(), 4));

    InspectorPanel panel;
    panel.setSize (700, InspectorGeometry::fullHeight);
    TransformChain chain;
    int revision = 0;
    // Both callbacks read the locals at the time of the call, so the test changes the transform by
    // assigning to them. The revision has to move along with the chain, since it tells the panel
    // that an earlier result is out of date.
    panel.getTransformChain = [&] { return chain; };
    panel.getTransformRevision = [&] { return revision; };

    auto a = record (71), b = record (72);
    a.filePath = tmpA.getFile().getFullPathName();
    b.filePath = tmpB.getFile().getFullPathName();
    panel.setFile (a, 0, 1);
    // The range arrives later through the message loop and the text is a dash until then. With
    // middle C written as C3, pitch 36 is C1 and 67 is G3.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel.getRangeText() != "-"; }));
    EXPECT_EQ (panel.getRangeText(), "C1-G3");
    EXPECT_FALSE (panel.thumbnail.hasPattern()) << "no transform and no cached pattern: nothing to draw";

    chain.semitones = 12;
    ++revision;
    panel.refreshNoteRange();
    // Waits for the exact text because the old range is still shown and a test for anything but a
    // dash would pass at once. Twelve semitones turn 36 and 67 into 48 and 79, which are C2 and
    // G4.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel.getRangeText() == "C2-G4"; }));
    EXPECT_TRUE (panel.thumbnail.hasPattern()) << "a transform shows the transformed notes";

    // A result for a file no longer shown is dropped.
    ++revision;
    panel.refreshNoteRange();
    // Two quick changes leave results on their way for files that are no longer shown.
    panel.setFile (b, 0, 1);
    panel.clearFile();
    // The condition is never true, so this pumps messages for the whole wait and gives a late
    // result every chance to arrive.
    corvane::test::pumpUntil ([] { return false; }, 300);
    EXPECT_EQ (panel.getRangeText(), "-");

    // A single pitch is still written as a range. A low above the high, as a search over no notes
    // would leave it, gives a dash.
    EXPECT_EQ (InspectorRules::noteRangeText (60, 60), "C3-C3");
    EXPECT_EQ (InspectorRules::noteRangeText (128, -1), "-");
}

TEST (InspectorPanel, TheShownFilesPictureStaysWhenTheCacheIsEmptiedUnderIt)
{
    // A library change empties the window's pattern cache just as the file
    // is shown again with a new type: the picture must not turn into
    // "Pattern loading" for good.
    const juce::TemporaryFile tmpA (".mid"), tmpB (".mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (tmpA.getFile(), 4));
    ASSERT_TRUE (corvane::test::writeBeatsFile (tmpB.getFile(), 2));
    InspectorPanel panel;
    panel.setSize (700, InspectorGeometry::fullHeight);
    // With a default chain and a fixed revision no transform is active, so the picture can come
    // only from the cached pattern.
    panel.getTransformChain = [] { return TransformChain(); };
    panel.getTransformRevision = [] { return 0; };
    auto notes = std::make_shared<NotePattern>();
    notes->notes.push_back ({});
    // Stands in for the window's cache: null means emptied. The variable notes keeps the pattern
    // alive meanwhile, so the cache can be filled again further down.
    std::shared_ptr<const NotePattern> cached = notes;
    std::vector<juce::int64> requested;
    // Requests are only recorded and never answered, so the panel has to manage with what it
    // already holds.
    panel.requestPattern = [&] (juce::int64 id, const juce::String&, juce::int64) { requested.push_back (id); };
    panel.getReadyPattern = [&] (juce::int64) { return cached; };

    auto a = record (71), b = record (72);
    a.filePath = tmpA.getFile().getFullPathName();
    b.filePath = tmpB.getFile().getFullPathName();
    panel.setFile (a, 0, 1);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel.getRangeText() != "-"; }));
    ASSERT_TRUE (panel.thumbnail.hasPattern());

    cached = nullptr;
    // Only the type changes. The id, the path and the last argument of setFile stay the same, so
    // the notes are still those of the picture.
    a.classification = "bass";
    // Drops the requests of the first showing, so the count of two below covers the second showing
    // alone: one from setFile and one when the range job ends.
    requested.clear();
    panel.setFile (a, 0, 1);
    EXPECT_TRUE (panel.thumbnail.hasPattern()) << "the same notes, shown again";
    // The range job ends finding the cache still empty: it asks for the notes again.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return requested.size() == 2; }));
    EXPECT_EQ (requested, (std::vector<juce::int64> { 71, 71 }));
    EXPECT_TRUE (panel.thumbnail.hasPattern());

    // Other notes never show the last picture: a rewritten file, another file.
    panel.setFile (a, 0, 2);
    EXPECT_FALSE (panel.thumbnail.hasPattern()) << "a rewritten file";
    // Fills the cache again to bring the picture back. Without it the check for file b would start
    // from an empty thumbnail and prove nothing.
    cached = notes;
    panel.setFile (a, 0, 2);
    ASSERT_TRUE (panel.thumbnail.hasPattern());
    cached = nullptr;
    // The last argument stays 2 here, so it is the different file alone that must remove the
    // picture.
    panel.setFile (b, 0, 2);
    EXPECT_FALSE (panel.thumbnail.hasPattern()) << "another file";
}
} // namespace inspector_panel_test
