// The Chord Fit panel's shell: the reference and its sources, the recent
// list, a reference without chords, the mapping cards and the enable
// switch, and the cards' and veil's pictures.

#include "ui/harmony/chordfit/ChordFitTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseSettings.h"
#include "support/DrawnText.h"
#include "support/HelpCardContent.h"
#include "ui/help/HelpPages.h"

#include <gtest/gtest.h>

namespace chord_fit_panel_test
{
using namespace chord_fit_test_support;
using namespace widget_test;

// Collects the events that report chord fit being switched on and drops the rest. The sink list
// holds this object's address, so it registers on construction, must not be copied, and removes
// itself before it dies.
struct RecordedChordFitEvents : CorvaneActivity::Sink
{
    RecordedChordFitEvents() { CorvaneActivity::addSink (this); }
    ~RecordedChordFitEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        if (e.name == "transform.chordfit.enable")
            events.push_back (e);
    }
    std::vector<CorvaneActivity::Event> events;
};

// Builds a drag description in the shape the panel reads: an object with the lists "paths" and
// "dbIds". Ids are passed as text, so tests can also send ones that are no number or negative.
juce::var libraryDrag (const juce::StringArray& paths, const juce::StringArray& ids)
{
    // DynamicObject is reference counted; the returned var takes it over and frees it with the
    // last reference.
    auto* object = new juce::DynamicObject();
    juce::Array<juce::var> p, i;
    for (const auto& s : paths)
        p.add (s);
    for (const auto& s : ids)
        i.add (s);
    object->setProperty ("paths", p);
    object->setProperty ("dbIds", i);
    return juce::var (object);
}

juce::DragAndDropTarget::SourceDetails detailsOf (const juce::var& description)
{
    // No source component and a default position: the panel has to get by on the description
    // alone.
    return { description, nullptr, {} };
}

TEST (ChordFitPanel, TheRecentListKeepsOneEntryPerReferenceAndFiveAtMost)
{
    PanelRig rig;
    auto& panel = rig.make();
    EXPECT_FALSE (panel.getRecentButton().isVisible()) << "nothing to list yet";

    juce::StringArray paths;
    for (int i = 0; i < 6; ++i)
        paths.add (rig.write ("ref" + juce::String (i) + ".mid", triads (4)).getFullPathName());
    // Differs from ref0.mid in case alone. It has the same content, so the test also holds on a
    // disk that treats the two names as one file.
    const auto upperCase = rig.write ("REF0.mid", triads (4)).getFullPathName();

    panel.loadReferenceChords (paths[0], true);
    panel.loadReferenceChords (paths[1], true);
    panel.loadReferenceChords (paths[0], true);
    // Loading 0, 1 and 0 again moves the repeated path to the front instead of listing it twice.
    EXPECT_EQ (panel.getRecentRefs(), juce::StringArray (paths[0], paths[1]));
    EXPECT_TRUE (panel.getRecentButton().isVisible());

    for (int i = 1; i < 6; ++i)
        panel.loadReferenceChords (paths[i], true);
    const juce::StringArray newestFirst { paths[5], paths[4], paths[3], paths[2], paths[1] };
    EXPECT_EQ (panel.getRecentRefs(), newestFirst) << "the sixth drops the oldest";
    // The list is in the settings as soon as it changes, not just in the panel.
    EXPECT_EQ (BrowseSettings::getBrowseChordFitRecentRefs (rig.settings), newestFirst);

    panel.loadReferenceChords (upperCase, true);
    // The list is now ref0, REF0, ref5, ref4, ref3. The steps below delete ref4 and pick ref3, so
    // two more loads here would push them out.
    panel.loadReferenceChords (paths[0], true);
    EXPECT_EQ (panel.getRecentRefs()[0], paths[0]);
    EXPECT_EQ (panel.getRecentRefs()[1], upperCase) << "paths differing in case are two references";

    // A reference whose file went stays listed; picking it changes nothing
    // and closes the list.
    juce::File (paths[4]).deleteFile();
    panel.getRecentButton().triggerClick();
    // triggerClick posts its click as a message, so nothing has happened until the queue is
    // pumped.
    pumpMessages (1);
    ASSERT_TRUE (panel.getRecentDropdown().isVisible());
    // Counted after the list has opened, so that any write from here on belongs to the pick.
    const int writes = rig.host.settingsWrites;
    auto& dropdown = panel.getRecentDropdown();
    const int gone = dropdown.getItems().indexOf (paths[4]);
    // indexOf gives -1 for a path that is not listed, and that must not reach getRow.
    ASSERT_GE (gone, 0);
    dropdown.getRow (gone).triggerClick();
    pumpMessages (1);
    EXPECT_FALSE (dropdown.isVisible());
    EXPECT_EQ (rig.host.settingsWrites, writes);
    EXPECT_EQ (panel.getReferencePath(), paths[0]);
    EXPECT_TRUE (panel.getRecentRefs().contains (paths[4]));

    // A listed file that still exists becomes the reference.
    dropdown.setVisible (true);
    dropdown.getRow (dropdown.getItems().indexOf (paths[3])).triggerClick();
    pumpMessages (1);
    EXPECT_EQ (panel.getReferencePath(), paths[3]);

    // The list is read back by a new panel.
    ChordFitPanel second (rig.host, rig.settings, rig.patterns, rig.seams);
    EXPECT_EQ (second.getRecentRefs(), panel.getRecentRefs());
}

TEST (ChordFitPanel, AFileWithoutChordsSaysSoAndChangesNothing)
{
    PanelRig rig;
    auto& panel = rig.make();
    const auto reference = rig.write ("ref.mid", triads (4));
    const auto tune = rig.write ("tune.mid", melody (2));
    panel.loadReferenceChords (reference.getFullPathName(), true);
    // A copy, because the panel writes into `stored` in place. The chord data is compared as a
    // pointer below, so even equal data analysed again would show as a change.
    const auto before = rig.host.stored;
    const int writes = rig.host.settingsWrites;

    // The second argument says whether the user asked for the load. It decides whether a failure
    // is reported; in both cases the old reference stays.
    panel.loadReferenceChords (tune.getFullPathName(), false);
    EXPECT_TRUE (rig.messages.empty()) << "a load the user did not ask for stays silent";

    panel.loadReferenceChords (tune.getFullPathName(), true);
    ASSERT_EQ (rig.messages.size(), 1u);
    EXPECT_EQ (rig.messages[0], "Chord Detection: No chords could be detected in this file.\nPlease try a file with clear "
                                "harmonic content.");
    EXPECT_EQ (rig.host.settingsWrites, writes);
    EXPECT_EQ (rig.host.stored.referenceFile, before.referenceFile);
    EXPECT_EQ (rig.host.stored.chordData, before.chordData);
    EXPECT_EQ (panel.getReferencePath(), reference.getFullPathName());
    EXPECT_EQ (panel.getRecentRefs().size(), 1);

    // Missing files and folders are ignored without a word.
    panel.loadReferenceChords (rig.home.home().getChildFile ("nothing.mid").getFullPathName(), true);
    // A missing file, a folder and a relative path are turned away before chords are looked for,
    // so the message count stays at 1 even though the user asked.
    panel.loadReferenceChords (rig.home.home().getFullPathName(), true);
    panel.loadReferenceChords ("relative.mid", true);
    EXPECT_EQ (rig.messages.size(), 1u);
}

TEST (ChordFitPanel, AReferenceWithChordsGoesIntoTheSettingsWithItsChords)
{
    PanelRig rig;
    auto& panel = rig.make();
    int changes = 0;
    panel.onSettingsChanged = [&] { ++changes; };
    const auto reference = rig.write ("ref.mid", triads (4));
    panel.loadReferenceChords (reference.getFullPathName(), true);

    const auto& s = rig.host.stored;
    EXPECT_EQ (s.referenceFile, reference.getFullPathName());
    ASSERT_NE (s.chordData, nullptr);
    // One chord for each bar: four bars of four beats also give the 16 beats checked below.
    EXPECT_EQ (s.chordData->chords.size(), 4u);
    EXPECT_TRUE (s.wrap);
    EXPECT_TRUE (s.skipDrums);
    EXPECT_FALSE (s.enabled) << "a reference alone does not switch chord fit on";
    // Path and chords are stored together and announced once, so a listener does not see one
    // without the other.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (panel.getFileNameLabel().getText(), "ref.mid");
    EXPECT_EQ (panel.getReferenceLengthBeats(), 16.0);
    EXPECT_EQ (panel.getReferenceThumbnail().sections.size(), 4u);
    EXPECT_TRUE (panel.getReferenceThumbnail().hasPattern());

    // A project restored with a reference but no chords gets them back.
    FakeChordFitHost restored;
    // The host holds a path and a mode but no chord data. The constructor has to analyse the file,
    // write the chords back into the host and leave the stored mode alone.
    restored.stored.referenceFile = reference.getFullPathName();
    restored.stored.mappingMode = "root";
    ChordFitPanel reopened (restored, rig.settings, rig.patterns, rig.seams);
    ASSERT_NE (restored.stored.chordData, nullptr);
    EXPECT_EQ (restored.stored.chordData->chords.size(), 4u);
    EXPECT_EQ (reopened.getMappingMode(), "root");
}

TEST (ChordFitPanel, TheReferenceIsShownAsLongAsTheLongerOfItsNotesAndItsChords)
{
    struct Case
    {
        int chordBars;  // the notes run 8 bars
        double lengthBeats;
    };
    for (const auto& c : { Case { 4, 32.0 }, Case { 12, 48.0 } })
    {
        PanelRig rig;
        const auto reference = rig.write ("ref.mid", triads (8));
        auto chords = MidiAlgorithms::ChordFitData::fromFile (reference);
        ASSERT_EQ (chords.ticksPerQuarter, 480);
        // Stretches or shortens the chord data alone, so it disagrees with the file's notes. A bar
        // is 4 * 480 = 1920 ticks: 12 bars are 23040 ticks or 48 beats, longer than the notes' 32,
        // while 4 bars are 16 beats and the notes win.
        chords.totalTicks = c.chordBars * 1920;
        rig.host.stored.referenceFile = reference.getFullPathName();
        // Stored before the panel is made, so the constructor finds chords present and uses these
        // altered ones.
        rig.host.stored.chordData = MidiAlgorithms::makeSharedChordFitData (std::move (chords));

        auto& panel = rig.make();
        EXPECT_EQ (panel.getReferenceLengthBeats(), c.lengthBeats) << c.chordBars;
        const auto& thumbnail = panel.getReferenceThumbnail();
        ASSERT_FALSE (thumbnail.sections.empty());
        // Sections come from the chords and the picture's length from the longer of the two, so
        // the last section must be checked against that length.
        EXPECT_LE (thumbnail.sections.back().endBeat, c.lengthBeats) << "chord labels stop where the picture ends";
    }
}

TEST (ChordFitPanel, DropsAndTheChooserLoadTheReference)
{
    PanelRig rig;
    auto& panel = rig.make();
    const auto a = rig.write ("a.mid", triads (4)).getFullPathName();
    const auto b = rig.write ("b.midi", triads (2)).getFullPathName();
    const auto moved = rig.write ("moved.mid", triads (4)).getFullPathName();
    rig.host.library[7] = rig.record (juce::File (moved), 7);

    // The first file of a drag decides: b.midi followed by a text file is welcome, the other way
    // round is not.
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ b, "/x/readme.txt" }));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "/x/readme.txt", a }));
    EXPECT_FALSE (panel.isInterestedInDragSource (detailsOf (libraryDrag ({}, {}))));
    EXPECT_TRUE (panel.isInterestedInDragSource (detailsOf (libraryDrag ({ a }, {}))));
    // The thumbnail is a drop target in its own right, so a file held over it is accepted there
    // too.
    EXPECT_TRUE (panel.getReferenceThumbnail().isInterestedInFileDrag ({ a }));

    panel.filesDropped ({ b, a }, 0, 0);
    // Both files could serve as reference; the first one dropped is taken.
    EXPECT_EQ (panel.getReferencePath(), b);

    // The library's current path of the id wins over the dragged path.
    panel.itemDropped (detailsOf (libraryDrag ({ a }, { "7" })));
    EXPECT_EQ (panel.getReferencePath(), moved);
    // A text that is no number reads as id 0, which the library does not know.
    panel.itemDropped (detailsOf (libraryDrag ({ a }, { "seven" })));
    EXPECT_EQ (panel.getReferencePath(), a);
    // The 0 shows that the unreadable id was really looked up before the dragged path was used
    // instead.
    EXPECT_EQ (rig.host.lookups, (std::vector<juce::int64> { 7, 0 }));
    panel.itemDropped (detailsOf (libraryDrag ({ b }, { "-3" })));
    EXPECT_EQ (panel.getReferencePath(), b);
    EXPECT_EQ (rig.host.lookups.size(), 2u) << "a negative id is not looked up";

    panel.getBrowseButton().triggerClick();
    pumpMessages (1);
    ASSERT_EQ (rig.chooserCallbacks.size(), 1u);
    // The rig keeps the chooser's callback, so the test gives the answer itself; an empty File
    // stands for cancel.
    rig.chooserCallbacks[0] (juce::File());
    EXPECT_EQ (panel.getReferencePath(), b) << "a cancelled chooser changes nothing";
    rig.chooserCallbacks[0] (juce::File (moved));
    EXPECT_EQ (panel.getReferencePath(), moved);

    // A chooser that answers after the panel went is ignored.
    panel.getBrowseButton().triggerClick();
    pumpMessages (1);
    // The callback outlives the panel here and has to notice that. The local `panel` reference is
    // dead from this point, so the check reads the host instead.
    rig.panel.reset();
    const int writes = rig.host.settingsWrites;
    rig.chooserCallbacks[1] (juce::File (a));
    EXPECT_EQ (rig.host.settingsWrites, writes);
}

TEST (ChordFitPanel, UseSelectedNamesTheSelectedFile)
{
    PanelRig rig;
    auto& panel = rig.make();
    // Nothing is selected yet, so the button is disabled and names no file.
    EXPECT_FALSE (panel.getUseSelectedButton().isEnabled());
    EXPECT_EQ (panel.getUseSelectedButton().getButtonText(), "Use selected");

    const auto song = rig.write ("song.mid", triads (4));
    panel.setSelectedFile (rig.record (song, 3));
    EXPECT_TRUE (panel.getUseSelectedButton().isEnabled());
    EXPECT_EQ (panel.getUseSelectedButton().getButtonText(), "Use selected 'song.mid'");
    panel.getUseSelectedButton().triggerClick();
    pumpMessages (1);
    EXPECT_EQ (panel.getReferencePath(), song.getFullPathName());

    // The selected library file as reference: its picture comes from the cache.
    EXPECT_EQ (rig.patterns.requests.back(), 3);
}

TEST (ChordFitPanel, AModeCardSwitchesChordFitOnOnceAndPicksTheMode)
{
    // Created before the rig, so it hears whatever the panel reports from the start and is still
    // registered while the rig is taken down.
    RecordedChordFitEvents recorded;
    PanelRig rig;
    auto& panel = rig.make();
    std::vector<bool> pill;
    panel.onEnableChanged = [&] (bool on) { pill.push_back (on); };

    // The cards are rectangles the panel paints and tests for hits itself, so the press goes to
    // the panel at the card's centre.
    panel.mouseDown (mouseAt (panel, panel.getModeCard (1).getCentre().toFloat()));
    ASSERT_EQ (recorded.events.size(), 1u);
    EXPECT_EQ (recorded.events[0].detail, "Enabled ChordFit");
    EXPECT_EQ (recorded.events[0].values, juce::StringArray ("1"));
    EXPECT_TRUE (rig.host.stored.enabled);
    EXPECT_EQ (rig.host.stored.mappingMode, "scale");
    EXPECT_TRUE (panel.getEnableToggle().isAnimating()) << "the pill slides on";
    // The press on a card has already switched chord fit on in the stored settings;
    // onEnableChanged is kept for presses on the pill itself.
    EXPECT_TRUE (pill.empty()) << "the window is not asked";

    const int writes = rig.host.settingsWrites;
    panel.mouseDown (mouseAt (panel, panel.getModeCard (2).getCentre().toFloat()));
    panel.mouseDown (mouseAt (panel, panel.getModeCard (2).getCentre().toFloat()));
    EXPECT_EQ (rig.host.stored.mappingMode, "root");
    // The first press changes the mode to "root", the second finds it current and still writes,
    // which makes two writes. No further enable event follows, since chord fit was on already.
    EXPECT_EQ (rig.host.settingsWrites, writes + 2) << "the current card applies again";
    EXPECT_EQ (recorded.events.size(), 1u);

    EXPECT_EQ (panel.tooltipAt (panel.getModeCard (2).getCentre()),
               "Maps all notes to the chord root note. Creates a monophonic bassline effect.");
    // A point in the panel's corner, outside the cards, has no tooltip.
    EXPECT_EQ (panel.tooltipAt ({ 2, 2 }), "");

    // The pill only asks the window, which answers.
    panel.getEnableToggle().triggerClick();
    pumpMessages (1);
    // The pill passes on the wish, false, but the panel stays on until its owner calls
    // setChordFitEnabled. An owner that refuses simply does not call it.
    EXPECT_EQ (pill, std::vector<bool> { false });
    EXPECT_TRUE (panel.isChordFitEnabled());
    panel.setChordFitEnabled (false);
    EXPECT_FALSE (panel.isChordFitEnabled());
    EXPECT_FALSE (panel.getEnableToggle().getToggleState());
}

TEST (ChordFitPanel, TheLayoutClampsOnANarrowPanelAndTheListStaysAboveTheBottom)
{
    PanelRig rig;
    auto& panel = rig.make (false);
    panel.setSize (600, 540);
    EXPECT_EQ (panel.getReferenceThumbnail().getBounds(), juce::Rectangle<int> (10, 62, 580, 120));
    // A margin of 10 on both sides leaves 580; two gaps of 8 leave 564, so each card is 188 wide
    // and the third starts at 10 + 2 * 196 = 402.
    EXPECT_EQ (panel.getModeCard (0), juce::Rectangle<int> (10, 273, 188, 44));
    EXPECT_EQ (panel.getModeCard (2), juce::Rectangle<int> (402, 273, 188, 44));
    EXPECT_EQ (panel.getPreviewThumbnail().getY(), 351);
    EXPECT_EQ (panel.getPlayTogetherButton().getBounds(), juce::Rectangle<int> (10, 477, 220, 28));

    // Fills the recent list to its limit of five, so that its full height would not fit the low
    // panel set next.
    for (int i = 0; i < 5; ++i)
        panel.loadReferenceChords (rig.write ("r" + juce::String (i) + ".mid", triads (1)).getFullPathName(), true);
    panel.setSize (600, 200);
    // The list starts at y 62 and stops 10 above the bottom, which leaves 128 of the 200; its
    // right edge, 250 + 340 = 590, keeps the side margin.
    EXPECT_EQ (panel.getRecentDropdown().getBounds(), juce::Rectangle<int> (250, 62, 340, 200 - 62 - 10));

    // Margins and gaps need more than 20 pixels, and 40 - 62 - 10 is negative, so without clamping
    // both sizes would drop below zero.
    panel.setSize (20, 40);
    for (int card = 0; card < 3; ++card)
        EXPECT_GE (panel.getModeCard (card).getWidth(), 0);
    EXPECT_EQ (panel.getRecentDropdown().getHeight(), 0);
}

TEST (ChordFitPanel, ModeCardsShowTheirIconOnlyWhereItFits)
{
    for (int i = 0; i < 3; ++i)
    {
        PanelRig rig;
        auto& panel = rig.make (false);
        const auto& icon = panel.getModeIcon (i);
        ASSERT_TRUE (icon.isValid());
        EXPECT_EQ (icon.getWidth(), 128);
        EXPECT_EQ (icon.getHeight(), 99);
    }

    PanelRig rig;
    auto& panel = rig.make (false);
    const auto& icon = panel.getModeIcon (0);
    // Draws one card on its own and returns the number of bright pixels in its icon column
    // together with the image, so one helper serves the icon checks and the outline checks.
    const auto iconPixels = [&] (int width, int height, bool selected) {
        const auto image = render (width, height, [&] (juce::Graphics& g) {
            ChordFitPanel::drawModeCard (g, { 0, 0, width, height }, "Nearest", "Closest tone", icon, selected);
        });
        // The icon column: the card's right end, clear of the outline.
        int bright = 0;
        for (int y = 8; y < height - 8; ++y)
            for (int x = width - 30; x < width - 8; ++x)
                bright += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return std::make_pair (bright, image);
    };

    const auto [wide, wideImage] = iconPixels (180, 44, false);
    // The positive case comes first: it shows that the column does hit the icon, without which the
    // zeros below would prove nothing.
    EXPECT_GT (wide, 0);
    EXPECT_EQ (iconPixels (77, 44, false).first, 0) << "a card narrower than 78 px has no icon";
    EXPECT_EQ (iconPixels (180, 31, false).first, 0) << "nor one lower than 32 px";

    // 86 px, a card of the drawer at the window's first size: the icon would
    // fit, but beside it "Scale Aware" would be cut, so the card draws the
    // title whole and leaves the icon out.
    {
        DrawnText drawn (86, 44);
        drawn.paintWith ([&] (juce::Graphics& g) {
            ChordFitPanel::drawModeCard (g, { 0, 0, 86, 44 }, "Scale Aware", "Prefer scale", icon, false);
        });
        EXPECT_TRUE (drawn.find ("Scale Aware").has_value()) << "the title is cut";
        // An icon of 16 pixels or more would have room on this card, so the missing icon is down
        // to the title and not to the card's size.
        EXPECT_GE (ChordFitPanel::modeCardIconSize ({ 0, 0, 86, 44 }), 16);
        EXPECT_FALSE (ChordFitPanel::modeCardTitleFitsBesideIcon ({ 0, 0, 86, 44 }, "Scale Aware"));
        // A short title on the same card leaves room for the icon, so the decision depends on the
        // text as well as the width.
        EXPECT_TRUE (ChordFitPanel::modeCardTitleFitsBesideIcon ({ 0, 0, 86, 44 }, "Root"));
        int bright = 0;
        for (int y = 8; y < 36; ++y)
            for (int x = 56; x < 78; ++x)
                bright += drawn.getImage().getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        EXPECT_EQ (bright, 0) << "no icon beside a title it would cut";
    }

    // Selected: the orange outline; otherwise the grey one.
    EXPECT_EQ (argb (iconPixels (180, 44, true).second, 90, 0), 0xffff8c00u);
    EXPECT_EQ (argb (wideImage, 90, 0), 0xff3a3a3au);
}

TEST (ChordFitPanel, WhileChordFitIsOffAVeilCoversAllButThePillAndHelp)
{
    PanelRig rig;
    auto& panel = rig.make (false);
    // Just inside the card's left edge and halfway down: clear of the outline and left of the
    // text, so the pixel shows plain card background.
    const auto card = juce::Point<int> (panel.getModeCard (1).getX() + 3, panel.getModeCard (1).getCentreY());
    const auto help = juce::Point<int> (583, 17);
    // Drawn before chord fit is switched on, so this is the veiled picture; the second one shows
    // the same panel without the veil.
    const auto off = renderComponent (panel);
    panel.setChordFitEnabled (true);
    const auto on = renderComponent (panel);

    EXPECT_EQ (argb (on, card.x, card.y), 0xff141414u);
    // Lays the veil's colour over the clear pixel by hand. Its alpha 0x8c is 140 of 255, so 20
    // goes to 20 + (36 - 20) * 140 / 255, about 29.
    const auto veiled = on.getPixelAt (card.x, card.y).overlaidWith (juce::Colour (0x8c242424));
    const auto seen = off.getPixelAt (card.x, card.y);
    for (auto [a, b] : { std::pair<int, int> { seen.getRed(), veiled.getRed() }, { seen.getGreen(), veiled.getGreen() },
                         { seen.getBlue(), veiled.getBlue() } })
        EXPECT_NEAR (a, b, 1);
    EXPECT_EQ (argb (off, help.x, help.y), argb (on, help.x, help.y)) << "the help button stays clear";
}

TEST (ChordFitPanel, HelpShowsTheChordFitPageUntilThePanelHides)
{
    PanelRig rig;
    auto& panel = rig.make();
    EXPECT_EQ (panel.getHelpButton().getTitle(), HelpPages::buildChordFitHelpPage().title);
    panel.getHelpButton().triggerClick();
    pumpMessages (1);
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpCard(), HelpPages::buildChordFitHelpPage()));
    // The card covers the whole panel while it is open.
    EXPECT_EQ (panel.getHelpCard().getBounds(), panel.getLocalBounds());
    panel.setVisible (false);
    // isVisible reads the card's own flag, not its parent's, so the card itself was closed and
    // does not come back when the panel is shown again.
    EXPECT_FALSE (panel.getHelpCard().isVisible());
}

namespace
{
/** Whether `text` is drawn whole on one line inside `area` of the panel. */
bool drawnWholeIn (juce::Component& panel, const juce::String& text, juce::Rectangle<int> area)
{
    // Paints the whole panel and records its text runs, so the text is judged where it really
    // lands and not by the size of its component.
    DrawnText drawn (panel.getWidth(), panel.getHeight());
    drawn.paint (panel);
    // One pixel of slack for rounding. Across, the whole run has to lie inside; down, its centre
    // line is enough, since a font's box may be taller than the row.
    const auto inside = area.toFloat().expanded (1.0f);
    for (const auto& run : drawn.findAll (text))
        if (inside.getX() <= run.bounds.getX() && run.bounds.getRight() <= inside.getRight()
            && inside.getY() <= run.bounds.getCentreY() && run.bounds.getCentreY() <= inside.getBottom())
            return true;
    return false;
}
} // namespace

TEST (ChordFitPanel, ANarrowPanelMovesRowsUnderEachOtherRatherThanCutTheirTexts)
{
    // 296 px: the panel in the drawer of a window at its first size.
    PanelRig rig;
    auto& panel = rig.make();
    panel.setSize (296, 362);
    const auto title = juce::translate ("Chord Reference File");
    // Finds the title by its text among the panel's children. It is a lambda because the label
    // moves with each layout; if no label matches, the empty rectangle makes the text checks fail.
    auto titleBounds = [&] {
        for (auto* child : panel.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == title)
                return label->getBounds();
        return juce::Rectangle<int>();
    };
    EXPECT_FALSE (panel.getRecentButton().isVisible());
    EXPECT_TRUE (drawnWholeIn (panel, title, titleBounds())) << "without recent files the title has the row";

    // With a recent file the button takes the row under the title.
    panel.loadReferenceChords (rig.write ("ref.mid", triads (4)).getFullPathName(), true);
    ASSERT_TRUE (panel.getRecentButton().isVisible());
    EXPECT_TRUE (drawnWholeIn (panel, title, titleBounds()));
    const auto recent = panel.getRecentButton().getBounds();
    // The button starts at or below the title's bottom edge, so the two cannot overlap.
    EXPECT_GE (recent.getY(), titleBounds().getBottom());
    EXPECT_GE (recent.getWidth(), panel.getRecentButton().getWidthForWholeText());

    // The hint under the file's name, the Browse button whole, and all the
    // rows down to Play Together in the height the panel asks for.
    EXPECT_TRUE (drawnWholeIn (panel, panel.getFileNameLabel().getText(), panel.getFileNameLabel().getBounds()));
    EXPECT_GE (panel.getBrowseButton().getWidth(), panel.getBrowseButton().getWidthForWholeText());
    // 362 is the height set above, so the rows as stacked at this width need more than the panel
    // has.
    EXPECT_GT (panel.getHeightForWholeContent(), 362);
    // The height is asked for after the width is set, because the width decides which rows are
    // stacked.
    panel.setSize (296, panel.getHeightForWholeContent());
    const auto play = panel.getPlayTogetherButton().getBounds();
    EXPECT_EQ (play.getHeight(), 28);
    // The last row keeps its full height of 28 and the bottom margin of 10, so nothing was
    // squeezed to fit.
    EXPECT_LE (play.getBottom(), panel.getHeight() - 10);
    EXPECT_TRUE (drawnWholeIn (panel, panel.getPlayTogetherButton().getButtonText(), play));

    // A wide panel keeps its rows side by side.
    panel.setSize (600, 540);
    EXPECT_EQ (panel.getRecentButton().getY(), titleBounds().getY());
    // Play Together ends at 477 + 28 = 505 at this width, and the margin of 10 makes 515.
    EXPECT_EQ (panel.getHeightForWholeContent(), 515);
}
} // namespace chord_fit_panel_test
