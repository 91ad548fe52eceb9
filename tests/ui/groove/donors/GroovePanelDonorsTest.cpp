/*
 * Exercises the groove panel from its two inputs: donor MIDI files, whose timing becomes a groove
 * template stored as a user preset, and the source file, whose notes become strength lanes. The
 * tests act through the panel or its child widgets' callbacks, then read the result from the
 * fixture's host, the grooves folder, the recorded events and the captured log. Lane notes also
 * pass through the transform chain when one is provided.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "support/LogCapture.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace GroovePanelDonorsTest
{
using groove_test::PanelFixture;
using groove_test::RecordedEvents;

// One drop has to leave the JSON file, the host settings, the preset fields and the widgets in
// agreement. The upper-case .MIDI extension is normalised, so the file and the event both carry
// "mid".
TEST (GroovePanelDonors, ADroppedDonorBecomesAUserPresetThatIsAppliedClean)
{
    PanelFixture f;
    auto& panel = f.make();
    RecordedEvents events;
    const auto donor = f.writeDonor ("X.MIDI");

    // The -1 means no library item, which is why the event further down says drop-file and not
    // drop-library.
    panel.getDropZone().onFilesDropped (donor.getFullPathName(), -1);

    const auto presets = f.grooves().findChildFiles (juce::File::findFiles, false, "*.json");
    ASSERT_EQ (presets.size(), 1);
    EXPECT_EQ (presets[0].getFileName(), "X.json");
    EXPECT_TRUE (presets[0].loadFileAsString().contains ("\"sourceExt\": \"mid\""));
    EXPECT_TRUE (f.host.settings.enabled);
    EXPECT_TRUE (f.host.settings.grooveTemplate.isValid());
    EXPECT_EQ (f.host.presetName, "X");
    EXPECT_EQ (f.host.presetPath, presets[0].getFullPathName());
    EXPECT_FALSE (f.host.presetDirty) << "after an import the title row shows the name without \" *\"";
    EXPECT_EQ (panel.getCurrentPresetKey(), "u:" + presets[0].getFullPathName());
    EXPECT_EQ (panel.getDropZone().donorName, "X");
    EXPECT_TRUE (panel.getDonorTemplate().has_value());
    EXPECT_TRUE (panel.getKnob (timingKnob).interactive);
    EXPECT_EQ (panel.getLibraryList().getNumRows(), 1);

    const auto imports = events.named ("transform.groove.donor.import");
    ASSERT_EQ (imports.size(), 1u);
    EXPECT_EQ (imports[0].keys, juce::StringArray ({ "source", "ext" }));
    EXPECT_EQ (imports[0].values, juce::StringArray ({ "drop-file", "mid" }));
}

TEST (GroovePanelDonors, TheImportEventNamesWhereTheDonorCameFrom)
{
    PanelFixture f;
    auto& panel = f.make();
    RecordedEvents events;
    const auto donor = f.writeDonor ("Swing.mid");

    f.chosenFile = donor;
    panel.getDropZone().onBrowse();
    // Id 12 resolves through the host to a real path, and that path is used in place of the one
    // dropped along with it.
    f.host.libraryPaths[12] = donor.getFullPathName();
    panel.getDropZone().onFilesDropped ("/not/used.mid", 12);
    f.chosenFile = juce::File();
    panel.getDropZone().onBrowse();   // cancelled: nothing

    const auto imports = events.named ("transform.groove.donor.import");
    ASSERT_EQ (imports.size(), 2u);
    EXPECT_EQ (RecordedEvents::value (imports[0], "source"), "browse");
    EXPECT_EQ (RecordedEvents::value (imports[1], "source"), "drop-library");
    EXPECT_EQ (f.grooves().getNumberOfChildFiles (juce::File::findFiles, "*.json"), 2) << "every import adds a preset";
}

TEST (GroovePanelDonors, AMidiDonorExtractsWithItsOwnMetre)
{
    PanelFixture f;
    auto& panel = f.make();
    std::vector<std::pair<int, double>> notes;
    // Twelve notes half a beat apart fill six beats, which is two bars of 3/4. With 12 steps of
    // 1/16 to a bar that makes 24 steps: divisible by 12, but 8 are left over after 16.
    for (int i = 0; i < 12; ++i)
        notes.emplace_back (42, i * 0.5);
    panel.importDonor (f.writeNotes ("Waltz.mid", notes, 1, 3, 4).getFullPathName(), -1, 0);
    EXPECT_EQ (f.host.settings.grooveTemplate.lengthSteps % 12, 0) << "3/4 bars of 1/16 steps";
    // Rules out a 4/4 reading, and also an empty template, since a length of 0 would pass the
    // check above.
    EXPECT_NE (f.host.settings.grooveTemplate.lengthSteps % 16, 0);
}

// The first three imports yield no groove, so they end without a message, an event or a folder.
// The last one has a groove but cannot store it; that is reported, and the host settings must not
// be written at all.
TEST (GroovePanelDonors, ADonorWithoutNotesOrAFailedWriteChangesNothing)
{
    PanelFixture f;
    auto& panel = f.make();
    RecordedEvents events;

    panel.importDonor (f.writeNotes ("Empty.mid", {}).getFullPathName(), -1, 0);
    panel.importDonor (f.files().getChildFile ("missing.mid").getFullPathName(), -1, 0);
    panel.importDonor ({}, 99, 0);   // a library id the library does not know, and no path
    EXPECT_TRUE (events.events.empty());
    EXPECT_TRUE (f.messages.isEmpty());
    EXPECT_FALSE (f.grooves().exists());

    // The grooves folder cannot be made: a file stands in its place.
    f.grooves().replaceWithText ("not a folder");
    corvane::test::ScopedLogCapture log;
    panel.importDonor (f.writeDonor ("Tight.mid").getFullPathName(), -1, 0);
    EXPECT_EQ (f.messages, juce::StringArray ({ "Error|Could not save groove preset" }));
    EXPECT_TRUE (log.contains ("[Groove] importGroove addUserGroove write failed name=Tight"));
    EXPECT_FALSE (f.host.settings.enabled);
    // Counting the writes catches a change that was applied and then rolled back, which the final
    // settings would not reveal.
    EXPECT_EQ (f.host.settingsWrites, 0);
    EXPECT_TRUE (events.events.empty());
}

// Clearing removes the template and the tie to the preset, but not the swing of 30 or the enabled
// state. With a groove still on and no preset behind it, the title reads as unsaved.
TEST (GroovePanelDonors, ClearingTheDonorKeepsTheControlsAndForgetsThePreset)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.importDonor (f.writeDonor ("X.mid").getFullPathName(), -1, 0);
    panel.getKnob (swingKnob).setValue (30);
    RecordedEvents events;

    panel.getDropZone().onClear();
    EXPECT_FALSE (f.host.settings.grooveTemplate.isValid());
    EXPECT_TRUE (f.host.settings.enabled);
    EXPECT_EQ (f.host.settings.swing, 30);
    EXPECT_EQ (f.host.presetName, "");
    EXPECT_EQ (f.host.presetPath, "");
    EXPECT_EQ (panel.presetDisplayText(), "(unsaved) *");
    EXPECT_FALSE (panel.getKnob (timingKnob).interactive);
    EXPECT_FALSE (panel.getDonorTemplate().has_value());
    EXPECT_FALSE (panel.getDropZone().hasDonor());
    EXPECT_EQ (panel.getCurrentPresetKey(), "");
    ASSERT_EQ (events.named ("transform.groove.donor.clear").size(), 1u);
    EXPECT_TRUE (events.named ("transform.groove.donor.clear")[0].keys.isEmpty());
}

// Lanes follow descending note order, not the order of playing. Names are shown for the channel 10
// file and not for the channel 1 file; note 62 gets its drum name with a question mark, while note
// 30 has a lane with an empty name.
TEST (GroovePanelDonors, DrumLanesRunFromTheHighestNoteWithGeneralMidiNamesAndSpreadHues)
{
    PanelFixture f;
    auto& panel = f.make();
    const auto drums = f.writeNotes ("Beat.mid", { { 36, 0.0 }, { 38, 1.0 }, { 42, 0.5 }, { 62, 2.0 }, { 30, 3.0 } }, 10);
    panel.setSourceFile (PanelFixture::recordOf (drums));

    const auto& lanes = panel.getLaneList().lanes;
    ASSERT_EQ (lanes.size(), 5u);
    std::vector<int> notes;
    for (const auto& l : lanes)
        notes.push_back (l.note);
    EXPECT_EQ (notes, std::vector<int> ({ 62, 42, 38, 36, 30 }));
    EXPECT_TRUE (panel.getLaneList().showNames);
    EXPECT_EQ (lanes[0].name, gmDrumNameForNote (62) + " ?");
    EXPECT_EQ (lanes[1].name, "Closed Hi-Hat");
    EXPECT_EQ (lanes[3].name, "Bass Drum 1");
    EXPECT_EQ (lanes[4].name, "");
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        // Five lanes give hues 0.06, 0.26, 0.46, 0.66 and 0.86; subtracting the floor would wrap a
        // hue past 1 back into the range from 0 to 1.
        auto hue = (double) i / 5.0 + 0.06;
        EXPECT_NEAR (lanes[i].colour.getHue(), hue - std::floor (hue), 0.01) << i;
    }

    const auto melodic = f.writeNotes ("Keys.mid", { { 60, 0.0 }, { 64, 0.0 } }, 1);
    panel.setSourceFile (PanelFixture::recordOf (melodic));
    EXPECT_EQ (panel.getLaneList().lanes.size(), 2u);
    EXPECT_FALSE (panel.getLaneList().showNames);
    EXPECT_EQ (panel.getLaneList().lanes[0].name, "");
}

// A hidden panel puts off reading the file until it is shown, and being handed the same unchanged
// record must not cause another read. The log is the evidence, since reading the lanes writes a
// [GrooveLanes] line.
TEST (GroovePanelDonors, TheLanesAreReadOnlyWhileThePanelShowsAndOnlyWhenTheSourceChanged)
{
    PanelFixture f;
    auto& panel = f.make();
    const auto drums = f.writeNotes ("Beat.mid", { { 36, 0.0 }, { 38, 1.0 } }, 10);
    corvane::test::ScopedLogCapture log;
    // A constant generation means that no change of the transform chain can be the cause of a new
    // read.
    panel.transformGeneration = [] { return (juce::int64) 1; };

    f.showing = false;
    panel.setSourceFile (PanelFixture::recordOf (drums));
    panel.refreshPreviewIfStale (false);
    EXPECT_EQ (panel.getLanesKey(), "");
    EXPECT_TRUE (panel.getLaneList().lanes.empty());
    EXPECT_FALSE (panel.getPreviewPattern().has_value()) << "no preview is read either";
    EXPECT_FALSE (log.contains ("[GrooveLanes]"));

    f.showing = true;
    // JUCE acts on setVisible only when the value differs, so the panel is hidden first and then
    // shown to make it refresh.
    panel.setVisible (false);
    panel.setVisible (true);   // shown again: the lanes are computed
    EXPECT_EQ (panel.getLaneList().lanes.size(), 2u);
    EXPECT_TRUE (log.contains ("[GrooveLanes] Beat.mid lanes=2 range=36..38 names=1 drumMap=0 octShift=0"));
    EXPECT_TRUE (panel.getPreviewPattern().has_value());

    const auto lines = log.count ("[GrooveLanes]");
    panel.setSourceFile (PanelFixture::recordOf (drums));
    EXPECT_EQ (log.count ("[GrooveLanes]"), lines) << "the same unchanged file is not read again";
}

// Because reading is put off while hidden, the cleared source has to be noticed on the next
// showing; otherwise two lanes would remain with no file behind them.
TEST (GroovePanelDonors, ASelectionClearedWhileHiddenLeavesNoLanesOfTheOldFile)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.setSourceFile (PanelFixture::recordOf (f.writeNotes ("Beat.mid", { { 36, 0.0 }, { 38, 1.0 } }, 10)));
    ASSERT_EQ (panel.getLaneList().lanes.size(), 2u);

    f.showing = false;
    panel.setSourceFile (std::nullopt);
    f.showing = true;
    panel.setVisible (false);
    panel.setVisible (true);
    EXPECT_TRUE (panel.getLaneList().lanes.empty());
}

// Lanes carry source notes while the preview holds transformed ones, so a selected lane goes
// through the same shift and map before its notes are lit. Lane 64 is the unmapped case: 64 - 12 =
// 52 has no lookup entry and is kept.
TEST (GroovePanelDonors, AnOctaveHighDrumFileLightsTheMappedNotesOfItsLane)
{
    PanelFixture f;
    auto& panel = f.make();
    TransformChain chain;
    chain.drumMap.enabled = true;
    chain.drumMap.octaveEquivalence = true;
    chain.drumMap.lookup[38] = { 40 };
    panel.transformChainProvider = [&] { return chain; };
    panel.transformGeneration = [] { return (juce::int64) 1; };

    // Median 62: one octave above the General MIDI drums.
    const auto high = f.writeNotes ("High.mid", { { 60, 0.0 }, { 62, 1.0 }, { 62, 2.0 }, { 64, 3.0 }, { 50, 3.5 } }, 10);
    panel.setSourceFile (PanelFixture::recordOf (high));
    EXPECT_EQ (panel.getOctaveShift(), 12);
    EXPECT_EQ (panel.notesForLane (50), std::vector<int> ({ 40 })) << "50 - 12 is mapped 38 -> 40";
    EXPECT_EQ (panel.notesForLane (64), std::vector<int> ({ 52 })) << "unmapped notes follow the shift";

    panel.selectLane (50);
    ASSERT_TRUE (panel.getPreviewPattern().has_value());
    const auto& pattern = *panel.getPreviewPattern();
    const auto& mask = panel.getThumbnail().selectedNotes;
    // The mask has one entry per pattern note in the same order, so the two can be compared index
    // by index.
    ASSERT_EQ (mask.size(), pattern.notes.size());
    for (size_t i = 0; i < mask.size(); ++i)
        EXPECT_EQ (mask[i] == 1, pattern.notes[i].noteNumber == 40) << i;
    panel.selectLane (-1);
    EXPECT_TRUE (panel.getThumbnail().selectedNotes.empty());
}

// Notes 30 and 42 share a pitch class (both leave 6 when divided by 12), so under octave
// equivalence a mapping by note alone would turn the bass's 30 into a hi-hat. The channel has to
// decide. Lane 42 holds notes of both parts, hence two results.
TEST (GroovePanelDonors, ASongsPitchedLanesKeepTheirNotesUnderADrumMap)
{
    PanelFixture f;
    auto& panel = f.make();
    TransformChain chain;
    chain.drumMap.enabled = true;
    chain.drumMap.octaveEquivalence = true;
    chain.drumMap.lookup[42] = { 46 };
    panel.transformChainProvider = [&] { return chain; };
    panel.transformGeneration = [] { return (juce::int64) 1; };

    // A kit on channel 10 and a bass on channel 2 that plays F#0 (the hat's
    // pitch class) and the hat's own note 42.
    juce::MidiMessageSequence track;
    for (int i = 0; i < 8; ++i)
    {
        const auto addNote = [&track] (int channel, int note, double beat)
        {
            track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (channel, note), beat * 480.0 + 120.0);
        };
        // Even steps play 36 on the kit and 30 on the bass; odd steps play 42 on both channels at
        // the same moment.
        addNote (10, i % 2 == 0 ? 36 : 42, i * 0.5);
        addNote (2, i % 2 == 0 ? 30 : 42, i * 0.5);
    }
    track.updateMatchedPairs();
    const auto song = f.files().getChildFile ("Song.mid");
    corvane::test::writeTrackFile (song, track);
    panel.setSourceFile (PanelFixture::recordOf (song));

    EXPECT_EQ (panel.notesForLane (30), std::vector<int> ({ 30 })) << "the bass's F# is no hi-hat";
    EXPECT_EQ (panel.notesForLane (42), std::vector<int> ({ 46, 42 })) << "the hat opens; the bass's 42 stays";
    EXPECT_EQ (panel.notesForLane (36), std::vector<int> ({ 36 }));
}

// Setting a value and announcing it are separate calls, and the test makes both before it looks at
// the host. The 140 must arrive there as 100.
TEST (GroovePanelDonors, LaneStrengthsReachTheHostAndMarkThePresetChanged)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    auto& panel = f.make();
    panel.setSourceFile (PanelFixture::recordOf (f.writeNotes ("Beat.mid", { { 36, 0.0 } }, 10)));
    auto& list = panel.getLaneList();
    list.setStrength (36, 140);
    list.onStrengthsChanged();
    EXPECT_EQ (f.host.settings.laneStrength[36], 100) << "clamped to 0..100";
    list.setStrength (36, 40);
    list.onStrengthsChanged();
    EXPECT_EQ (f.host.settings.laneStrength[36], 40);
    EXPECT_TRUE (f.host.presetDirty);
}
} // namespace GroovePanelDonorsTest
