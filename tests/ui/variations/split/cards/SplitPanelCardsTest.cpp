// The Split panel's part cards against a fake host: where the cards go,
// what a drag hands out (and refuses), what single and selection sends
// pass on, and the source picture through the parts' chains.

#include "ui/variations/split/SplitPanel.h"

#include "analysis/read/NoteOverview.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace split_panel_cards_test
{
/** Splits into the parts it is given and answers sends from its fields.
    The chain of a melodic part is `semitones` plus `keyShift`; drum parts
    get none. */
class CardsHost : public SplitHost
{
public:
    SplitSourceAnalysis analyseSplitSource (const juce::File&) override { return {}; }

    // Ignores both arguments, so the source file need not exist and options such as the voice
    // count do not change the parts. The counter rises before the result is returned: a higher
    // count alone does not mean that the panel has its cards yet. It is atomic, so a split may run
    // on another thread while a test polls it.
    SplitResult applySplit (const juce::File&, const SplitOptions&) override
    {
        ++splits;
        return { parts, sourcePattern };
    }

    NotePattern loadPartPattern (const juce::File& file) override { return loadNoteOverview (file); }

    TransformChain partTransformChain (bool drumPart) override
    {
        TransformChain chain;
        // Set ahead of the drum check because groove applies to drums too; only the pitch changes
        // below are kept from them.
        chain.groove.enabled = grooveOn;
        if (! drumPart)
        {
            chain.semitones = semitones;
            chain.keyShift = keyShift;
        }
        return chain;
    }

    SplitStackPlacement sendPartToStack (int row, const juce::File& file) override
    {
        // Records the request and returns the preset placement whatever the row, so a test can
        // check what was asked for and how the panel reports the answer separately.
        sent.emplace_back (row, file.getFullPathName());
        return placement;
    }

    juce::StringArray stackRowLabels() override { return labels; }
    double loopLengthBeats (const juce::File&) override { return loopBeats; }

    std::vector<SplitPartRecord> parts;
    NotePattern sourcePattern;
    std::atomic<int> splits { 0 };
    int semitones = 0;
    KeyShiftParams keyShift;
    bool grooveOn = false;
    SplitStackPlacement placement;
    // The index is the stack row, in the same order as the roles 0 to 3 that CardsRig gives its
    // parts.
    juce::StringArray labels { "Drums", "Bass", "Keys", "Lead" };
    // Zero stands for an unknown length, which makes a selection send fail.
    double loopBeats = 8.0;
    std::vector<std::pair<int, juce::String>> sent;
};

/** A key shift from C to D that moves every note. */
KeyShiftParams cToD()
{
    // The two roots lie 2 semitones apart, so together with an octave of transpose a melodic note
    // rises by 14.
    KeyShiftParams shift;
    shift.enabled = true;
    shift.algorithm = 0;
    shift.sourceRoot = 0;
    shift.targetRoot = 2;
    return shift;
}

/** One-note part files and the panel showing their split: drums
    (channel 10), bass, keys and lead, roles 0 to 3, plus any extra parts. */
struct CardsRig
{
    explicit CardsRig (int extraParts = 0, int width = 520, int height = 900)
    {
        // createTempFile only picks an unused name, so the folder has to be made before the part
        // files are written.
        folder.createDirectory();
        const struct { const char* name; int channel, note, role; } kinds[] {
            { "drums", 10, 36, 0 }, { "bass", 2, 40, 1 }, { "keys", 3, 60, 2 }, { "lead", 4, 72, 3 },
        };
        for (int i = 0; i < 4 + extraParts; ++i)
        {
            // Extra parts cycle through the four kinds again, with their index in the name to keep
            // the files apart: part 4 is "drums4", on channel 10 with role 0.
            const auto& kind = kinds[i % 4];
            const auto name = juce::String (kind.name) + (i < 4 ? juce::String() : juce::String (i));
            const auto file = folder.getChildFile (name + ".mid");
            juce::MidiMessageSequence track;
            track.addEvent (juce::MidiMessage::noteOn (kind.channel, kind.note, (juce::uint8) 100), 0.0);
            // 480 ticks at 480 per quarter note make the note one beat long.
            track.addEvent (juce::MidiMessage::noteOff (kind.channel, kind.note), 480.0);
            track.updateMatchedPairs();
            juce::MidiFile midi;
            midi.setTicksPerQuarterNote (480);
            midi.addTrack (track);
            juce::FileOutputStream out (file);
            // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot
            // be used in a constructor. The stream is flushed when it goes out of scope at the end
            // of this pass, before anything reads the file.
            EXPECT_TRUE (out.openedOk() && midi.writeTo (out));
            SplitPartRecord part;
            part.name = name;
            part.channel = part.outputChannel = part.sourceChannel = kind.channel;
            part.lowestNote = part.highestNote = kind.note;
            part.noteCount = 1;
            part.role = kind.role;
            part.path = file.getFullPathName();
            part.trackIndex = i;
            host.parts.push_back (part);
        }
        // Lies inside the temporary folder, so the destructor deletes it too, but one level down,
        // where bakedCopies() does not count its files.
        panel.setRenderFolder (folder.getChildFile ("renders"));
        // Keeps the file list instead of starting a real drag. The callbacks capture this, so a
        // rig must stay where it was built.
        panel.startExternalDrag = [this] (const juce::StringArray& files)
        {
            dragged.push_back (files);
            return true;
        };
        panel.onOpenStackPicker = [this] (AutoSplitProposal proposal) { proposals.push_back (std::move (proposal)); };
        panel.onStackChanged = [this] { ++stackChanges; };
        // A component without a parent needs a native window of its own before it can count as
        // showing.
        panel.addToDesktop (0);
        panel.setSize (width, height);
        panel.setVisible (true);
    }

    ~CardsRig()
    {
        panel.removeFromDesktop();
        folder.deleteRecursively();
    }

    /** Splits the source and waits for the cards. */
    void split()
    {
        // Read before the source is set, so that an earlier split cannot satisfy the wait. The
        // count shows that the host ran; the status text ending in "extracted" shows that the
        // panel has taken the result, and only then is it time to compare the number of cards.
        const auto before = host.splits.load();
        panel.setSourceFile (folder.getChildFile ("song.mid"), "Song");
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return host.splits.load() > before && panel.getStatusText().endsWith ("extracted"); }));
        ASSERT_EQ (panel.getNumCards(), (int) host.parts.size());
    }

    void selectAll()
    {
        for (int i = 0; i < panel.getNumCards(); ++i)
            if (! panel.getCard (i)->isSelected())
                panel.getCard (i)->onSelectToggle();
    }

    juce::File blockRenders()
    {
        // A plain file takes the place of the render folder, so nothing can be created beneath it.
        // Call this after construction, because the constructor sets a working folder.
        const auto blocked = folder.getChildFile ("blocked");
        blocked.replaceWithText ("not a folder");
        panel.setRenderFolder (blocked);
        return blocked;
    }

    // Looks only at the top level of the folder, where the baked copies of a selection send land
    // beside the part files.
    int bakedCopies() const { return folder.getNumberOfChildFiles (juce::File::findFiles, "*_fx_*.mid"); }

    juce::File folder = juce::File::createTempFile ("split-cards");
    CardsHost host;
    // Built from host, so it must be declared after it.
    SplitPanel panel { host };
    std::vector<juce::StringArray> dragged;
    std::vector<AutoSplitProposal> proposals;
    int stackChanges = 0;
};

int firstPitchOf (const juce::String& path)
{
    const auto notes = loadNoteOverview (juce::File (path)).notes;
    // -1 lies outside the MIDI pitch range, so a pattern without notes cannot match an expected
    // pitch.
    return notes.empty() ? -1 : notes.front().noteNumber;
}
} // namespace split_panel_cards_test

using namespace split_panel_cards_test;

TEST (SplitPanelCards, FiveCardsIn500PxFillTwoColumnsOf246AndListRowsSitUnderTheHeader)
{
    CardsRig rig (1); // the viewport of a 520 px panel is 500 px wide
    rig.split();
    rig.panel.setViewMode (0);
    EXPECT_EQ (rig.panel.getCard (0)->getBounds(), juce::Rectangle<int> (0, 0, 246, 166));
    EXPECT_EQ (rig.panel.getCard (1)->getBounds(), juce::Rectangle<int> (254, 0, 246, 166));
    EXPECT_EQ (rig.panel.getCard (4)->getBounds(), juce::Rectangle<int> (0, 348, 246, 166));

    rig.panel.setViewMode (1);
    // Third row: the 20 px header plus 2 x 50 px. The width is the full 500 because the rows fit
    // without a scroll bar.
    EXPECT_EQ (rig.panel.getCard (2)->getBounds(), juce::Rectangle<int> (0, 120, 500, 42));
}

TEST (SplitPanelCards, ADragHandsOutWhatThePartSoundsLikeAndIsRefusedWhenThatCannotBeRendered)
{
    const struct
    {
        const char* what;
        int semitones;
        bool blocked;
        int pitch; // of the dragged file; -1: refused
    } cases[] {
        { "unchanged: the part file itself", 0, false, 40 },
        { "an octave up: its render", 12, false, 52 },
        { "an octave up without room to render", 12, true, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CardsRig rig;
        rig.host.semitones = c.semitones;
        rig.split();
        if (c.blocked)
            rig.blockRenders();
        auto* bass = rig.panel.getCard (1);
        // Opened after the split, so that only messages from the drag are counted.
        corvane::test::ScopedLogCapture log;
        bass->onDragOut();

        const auto refused = "split: drag render failed, drag refused for '" + bass->getPart().path + "'";
        if (c.pitch < 0)
        {
            EXPECT_TRUE (rig.dragged.empty());
            EXPECT_EQ (rig.panel.getStatusText(), "Drag refused: the part could not be rendered with its transforms");
            EXPECT_EQ (log.count (refused), 1);
            // Drag Selected refuses the same way.
            bass->onSelectToggle();
            EXPECT_TRUE (rig.panel.collectDragFiles().isEmpty());
            // Nothing was dragged, and the checks below index the first drag.
            continue;
        }
        ASSERT_EQ (rig.dragged.size(), 1u);
        ASSERT_EQ (rig.dragged[0].size(), 1);
        EXPECT_EQ (firstPitchOf (rig.dragged[0][0]), c.pitch);
        // Checks both directions: an unchanged part must hand out its own file, and a transposed
        // one must not.
        EXPECT_EQ (rig.dragged[0][0] == bass->getPart().path, c.semitones == 0);
        EXPECT_EQ (log.count (refused), 0);
    }
}

TEST (SplitPanelCards, ACardSentAloneGoesRawToTheRowOfItsRoleAndSaysWhere)
{
    // A placement is a row, a slot counted from zero and a result code. { 0, 1, 0 } therefore
    // reads "Drums 2": label 0 and slot 1 + 1. Code 1 gives the full stack message and 3 the
    // general failure; both leave the tooltip as it was and report no stack change.
    const struct
    {
        int card;
        SplitStackPlacement placement;
        const char* status;
        const char* tooltip;
        int stackChanges;
    } cases[] {
        { 0, { 0, 1, 0 }, "Sent to Drums 2", "-> Drums 2", 1 },
        { 3, { 3, 0, 0 }, "Sent to Lead 1", "-> Lead 1", 1 },
        { 1, { -1, -1, 1 }, "Stack is full", "Send to MidiStack", 0 },
        { 2, { -1, -1, 3 }, "Split send failed", "Send to MidiStack", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        CardsRig rig;
        rig.host.semitones = 12; // a single card's send never bakes
        rig.host.placement = c.placement;
        rig.split();
        auto* card = rig.panel.getCard (c.card);
        card->onSendToStack();

        ASSERT_EQ (rig.host.sent.size(), 1u);
        // The part's role is the row asked for. This holds for the failing cases as well, since
        // the host is asked before it can decline.
        EXPECT_EQ (rig.host.sent[0].first, card->getPart().role);
        EXPECT_EQ (rig.host.sent[0].second, card->getPart().path);
        EXPECT_EQ (rig.panel.getStatusText(), c.status);
        EXPECT_EQ (card->getSendButton().getTooltip(), c.tooltip);
        EXPECT_EQ (rig.stackChanges, c.stackChanges);
    }
}

TEST (SplitPanelCards, SendingTheSelectionBakesTransformedPartsOnceAndProposesARowPerRole)
{
    CardsRig rig;
    rig.host.semitones = 12;
    rig.host.keyShift = cToD();
    rig.split();
    rig.selectAll();

    corvane::test::ScopedLogCapture log;
    rig.panel.getSendSelectedButton().onClick();
    ASSERT_EQ (rig.proposals.size(), 1u);
    // This reference is valid only until the second send adds to the vector, which may move its
    // elements. The checks after that send index rig.proposals again.
    const auto& proposal = rig.proposals[0];
    ASSERT_EQ (proposal.parts.size(), 4u);
    EXPECT_EQ (proposal.roleOfPart, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_FALSE (proposal.conflict);
    EXPECT_DOUBLE_EQ (proposal.loopLengthBeats, 8.0);
    // True for the whole proposal, even though the drums among its parts were not shifted.
    EXPECT_TRUE (proposal.keyShiftBaked);
    // Drums keep their pitch, so their own file goes; the others' bakes
    // carry the octave and the key shift.
    EXPECT_EQ (proposal.parts[0].filePath, rig.host.parts[0].path);
    for (size_t i = 1; i < 4; ++i)
    {
        const juce::File baked (proposal.parts[i].filePath);
        EXPECT_TRUE (baked.getFileName().startsWith (juce::File (rig.host.parts[i].path).getFileNameWithoutExtension() + "_fx_"));
        EXPECT_EQ (baked.getParentDirectory(), rig.folder);
        // For the bass, 40 + 12 + 2 = 54.
        EXPECT_EQ (firstPitchOf (baked.getFullPathName()), rig.host.parts[i].lowestNote + 14);
    }
    EXPECT_EQ (log.count ("SplitStack: picker for 4 parts, keyShiftBaked=1 first='drums.mid'"), 1);
    EXPECT_EQ (rig.bakedCopies(), 3);

    // The same selection again: the same copies, none written anew.
    const auto old = juce::Time (2001, 0, 1, 0, 0);
    for (size_t i = 1; i < 4; ++i)
        juce::File (proposal.parts[i].filePath).setLastModificationTime (old);
    rig.panel.sendSelectionToStack();
    ASSERT_EQ (rig.proposals.size(), 2u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (rig.proposals[1].parts[i].filePath, rig.proposals[0].parts[i].filePath);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ (juce::File (rig.proposals[1].parts[i].filePath).getLastModificationTime(), old);
    EXPECT_EQ (rig.bakedCopies(), 3);
}

TEST (SplitPanelCards, WithoutActiveTransformsTheSelectionSendsTheRawPartFiles)
{
    // The second case leaves an octave and a key shift active in the host, so raw files there show
    // that the Apply switch alone holds them back.
    const struct { const char* what; int semitones; bool keyShift; bool apply; } cases[] {
        { "no transform on", 0, false, true },
        { "Apply transforms off", 12, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CardsRig rig;
        rig.host.semitones = c.semitones;
        if (c.keyShift)
            rig.host.keyShift = cToD();
        rig.panel.getTransformPill().setApplyOn (c.apply);
        rig.split();
        rig.selectAll();
        rig.panel.sendSelectionToStack();
        ASSERT_EQ (rig.proposals.size(), 1u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (rig.proposals[0].parts[i].filePath, rig.host.parts[i].path);
        EXPECT_FALSE (rig.proposals[0].keyShiftBaked);
        EXPECT_EQ (rig.bakedCopies(), 0);
    }
}

TEST (SplitPanelCards, ASelectionSendWithoutLengthOrWithAFailedBakeFailsWholeAndOpensNoPicker)
{
    // The logged part count tells the failures apart. Without a length all four parts were ready,
    // hence parts=4. With renders blocked the drums could still go as their own file, yet parts=0:
    // one failed bake drops the whole list.
    const struct
    {
        const char* what;
        double loopBeats;
        int semitones;
        bool blocked;
        bool select;
        const char* log;
    } cases[] {
        { "no length", 0.0, 0, false, true, "SplitStack: send failed, parts=4 lenBeats=0" },
        { "one bake fails", 8.0, 12, true, true, "SplitStack: send failed, parts=0 lenBeats=8" },
        { "nothing selected", 8.0, 0, false, false, "SplitStack: send failed, parts=0 lenBeats=8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CardsRig rig;
        rig.host.loopBeats = c.loopBeats;
        rig.host.semitones = c.semitones;
        rig.split();
        if (c.blocked)
            rig.blockRenders();
        if (c.select)
            rig.selectAll();
        corvane::test::ScopedLogCapture log;
        rig.panel.sendSelectionToStack();
        EXPECT_TRUE (rig.proposals.empty());
        EXPECT_EQ (rig.panel.getStatusText(), "Split send failed");
        EXPECT_EQ (log.count (c.log), 1);
        EXPECT_EQ (rig.bakedCopies(), 0);
    }
}

TEST (SplitPanelCards, ASelectionSendAskedWhileASplitIsDueSendsThePartsOfThatSplit)
{
    CardsRig rig;
    rig.split();
    rig.selectAll();
    rig.panel.setVoiceCount (3); // a new split is due
    // Without a pending split the send would not have to wait, and the test would prove nothing.
    ASSERT_TRUE (rig.panel.isSplitScheduled());
    rig.panel.sendSelectionToStack();
    EXPECT_TRUE (rig.proposals.empty());

    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! rig.proposals.empty(); }));
    // One split from rig.split() and one from the new voice count. All four parts arriving below
    // means that the selection outlived the second split.
    EXPECT_EQ (rig.host.splits.load(), 2);
    EXPECT_EQ (rig.proposals[0].parts.size(), 4u);
    // Only once, and no further split was started for it.
    corvane::test::pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (rig.proposals.size(), 1u);
    EXPECT_EQ (rig.host.splits.load(), 2);
}

TEST (SplitPanelCards, TheSourcePictureDrawsEachPartThroughItsOwnChain)
{
    CardsRig rig;
    // Track 0 is the rest of the file, track i + 1 part i: drums, then bass.
    NotePattern source;
    // One note per track, given as start, length, pitch, velocity and track.
    for (const auto& [track, pitch] : std::vector<std::pair<int, int>> { { 0, 50 }, { 1, 36 }, { 2, 40 } })
        source.notes.push_back ({ 0.0, 1.0, pitch, 100, track });
    source.lowestNote = 36;
    source.highestNote = 50;
    source.lengthBeats = 1.0;
    rig.host.sourcePattern = source;
    rig.host.semitones = 12;
    rig.split();

    const auto shows = [&] (std::map<int, int> pitchOfTrack)
    {
        // Keeps one pitch per track, which is enough with single notes. The maps must be equal, so
        // a missing or additional track fails as well.
        std::map<int, int> shown;
        for (const auto& note : rig.panel.getShownSourcePattern().notes)
            shown[note.track] = note.noteNumber;
        return shown == pitchOfTrack;
    };
    // The rest of the file goes through the melodic chain, 50 + 12 = 62, as does the bass, 40 + 12
    // = 52; the drums stay at 36. The picture is polled because it may not be ready as soon as the
    // split is.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return shows ({ { 0, 62 }, { 1, 36 }, { 2, 52 } }); }));

    rig.host.semitones = 7;
    // Changing the host's field notifies nobody, so the panel has to be told to fetch the chains
    // again.
    rig.panel.rerenderCards();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return shows ({ { 0, 57 }, { 1, 36 }, { 2, 47 } }); }));
}

TEST (SplitPanelCards, AGrooveClickWhileApplyIsOffSwitchesApplyOnAndThePartsThenPlayWithGroove)
{
    CardsRig rig;
    auto& pill = rig.panel.getTransformPill();
    // Plays the owner's part: the panel only reports the toggle, and the host's chain changes
    // because this callback stores it.
    rig.panel.onTransformToggled = [&] (SplitTransformPill::Transform t, bool on)
    {
        if (t == SplitTransformPill::Transform::groove)
            rig.host.grooveOn = on;
    };
    rig.host.grooveOn = true;
    pill.setApplyOn (false);
    EXPECT_FALSE (rig.panel.makePartTransformChain (false).groove.enabled); // apply off: no transforms at all

    // Cleared so that groove can come back only through the click's callback and not from the
    // value set above.
    rig.host.grooveOn = false;
    pill.onTransformClicked (SplitTransformPill::Transform::groove);
    EXPECT_TRUE (pill.isApplyOn());
    EXPECT_TRUE (rig.panel.makePartTransformChain (false).groove.enabled);
    // Drum parts receive groove as well, unlike the pitch transforms.
    EXPECT_TRUE (rig.panel.makePartTransformChain (true).groove.enabled);
}

TEST (SplitPanelCards, ANarrowHeaderShowsOnlyApplyTransformsSoEveryClickHitsItOrNothing)
{
    CardsRig narrow (0, 420);
    auto& pill = narrow.panel.getTransformPill();
    ASSERT_FALSE (pill.isExpanded());
    // Sweeps from just left of the pill to just past its right edge. Segment 0 is Apply transforms
    // and -1 means no hit, so no hidden transform may answer to a position in the collapsed pill.
    for (int x = -2; x < pill.getWidth() + 10; ++x)
    {
        const auto segment = pill.segmentAt (x);
        EXPECT_TRUE (segment == 0 || segment == -1) << x;
    }

    CardsRig wide (0, 1200);
    EXPECT_TRUE (wide.panel.getTransformPill().isExpanded());
}

