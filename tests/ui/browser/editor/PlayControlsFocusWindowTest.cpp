// A play control clicked in the browser window leaves the keyboard focus
// where it was: no text field (the inspector's Comments, a drum-map row's
// names, the search box) takes it, so Space still stops what plays and the
// next key typed lands in no file's notes. Clicks and keys arrive through
// the window's peer, as a person's do.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"
#include "support/WindowPeerInput.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/inspector/panel/InspectorPanel.h"
#include "ui/variations/split/SplitPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace play_controls_focus_window_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::ListedFileFacts;
using corvane::test::pumpUntil;

// Positions of the drawer's tabs, handed to openWindow through openOnScreen.
constexpr int stackTab = 0, splitTab = 2, drumMapTab = 5;

/** A bar of kick and snare on channel 10 and a bass line on channel 2. */
juce::MidiMessageSequence kitAndBass()
{
    juce::MidiMessageSequence track;
    // One pass per beat of 480 ticks: note 36 on beats 0 and 2, note 38 on beats 1 and 3, and the
    // bass climbing from 40 to 43.
    for (int beat = 0; beat < 4; ++beat)
    {
        const double t = beat * 480.0;
        track.addEvent (juce::MidiMessage::noteOn (10, beat % 2 == 0 ? 36 : 38, (juce::uint8) 100), t);
        track.addEvent (juce::MidiMessage::noteOff (10, beat % 2 == 0 ? 36 : 38), t + 120.0);
        track.addEvent (juce::MidiMessage::noteOn (2, 40 + beat, (juce::uint8) 90), t);
        track.addEvent (juce::MidiMessage::noteOff (2, 40 + beat), t + 400.0);
    }
    // Links each note-on to its note-off, which JUCE needs to tell a note's length.
    track.updateMatchedPairs();
    return track;
}

/** The library file the processor's audition plays after one audio block, -1 none. */
juce::int64 soundingFile (CorvaneMasterProcessor& p)
{
    // The block comes first so that a start or stop asked for by a click or key has passed through
    // the audio side before the state is read.
    corvane::test::master::runBlock (p);
    const auto state = p.audition().getPlaybackState();
    return state.active ? state.dbId : -1;
}

// For failure messages only. It accepts null, since it is handed the focused component and there
// may be none; typeid on the reference gives the object's actual class, not juce::Component.
juce::String describe (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";
    return juce::String (typeid (*c).name()) + " '" + c->getName() + "' " + c->getTitle();
}

class PlayFocus : public corvane::test::ListedFilesWindow
{
protected:
    PlayFocus()
    {
        // With auto-play on, the click that selects a row could start the file itself, and a
        // sounding file would no longer prove that the play button worked.
        BrowseSettings::setAutoPlayEnabled (settings, false);
        addFile (folder.getChildFile ("Kit And Bass.mid"), kitAndBass(), ListedFileFacts ("song"));
        // The second file gives the first test another row to move to.
        addFile (folder.getChildFile ("Other.mid"), kitAndBass(), ListedFileFacts ("song"));
    }

    ~PlayFocus() override
    {
        // The editor may be null here, as the case loop below destroys it after each case. It goes
        // before the fixture's members and the processor do, and the messages it left behind are
        // delivered while those still exist.
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
        deliverPendingMessages();
    }

    /** The window on screen on `tab`, the first file chosen by a click on
        its name: the list holds the keyboard focus, as after any click on
        a row. */
    void openOnScreen (int tab)
    {
        openWindow (tab);
        editor->addToDesktop (0);
        editor->setVisible (true);
        deliverPendingMessages();
        // Keys go in through the peer and reach whatever holds the focus, so without it the later
        // checks would say nothing.
        ASSERT_TRUE (corvane::test::takeWindowFocus (*editor)) << "the window never got the keyboard focus";
        auto& table = editor->table().getFileTable();
        ASSERT_NE (table.getComponentForRowNumber (0), nullptr);
        click (table, table.getCellPosition (BrowseTableColumns::name, 0, true).getCentre());
        ASSERT_EQ (editor->fileList().getSelectedFileId(), editor->fileList().getActiveModel()->getRow (0)->id);
        // `true` also counts a focused child of the table. Starting from the list means that a
        // text field found focused later got there through the click under test.
        ASSERT_TRUE (table.hasKeyboardFocus (true)) << describe (juce::Component::getCurrentlyFocusedComponent());
    }

    void click (juce::Component& target, juce::Point<int> local) { corvane::test::clickThroughPeer (*editor, target, local); }

    InspectorPanel& inspector() { return editor->inspector().getInspector(); }

    /** The centre of a thumbnail's play (or stop) marker. */
    static juce::Point<int> playMarkerOf (NoteThumbnailComponent& thumbnail)
    {
        // The marker's id depends on whether the file is playing, so both are accepted. Its bounds
        // are in the gutter's coordinates and are converted to the thumbnail's, which click()
        // expects.
        for (const auto& marker : thumbnail.getGutter().getEntries())
            if (marker.id == "play" || marker.id == "stop")
                return thumbnail.getLocalPoint (&thumbnail.getGutter(), marker.bounds.getCentre());
        // Marks the test as failed but does not end it; the caller goes on with the point 0,0.
        ADD_FAILURE() << "the thumbnail has no play marker";
        return {};
    }

    static bool textFieldHasFocus()
    {
        // With nothing focused the cast yields null, and the answer is false. Classes derived from
        // TextEditor count as text fields too.
        return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
    }

    corvane::test::QuietWindowSeams quiet;
    CorvaneSettings settings;
    juce::File folder = home.home().getChildFile ("Music").getChildFile ("Songs");
};

TEST_F (PlayFocus, TheInspectorsPlayButtonLeavesTheFocusSoSpaceStopsAndTypingReachesNoNotes)
{
    openOnScreen (stackTab);
    auto& panel = inspector();
    // The inspector fills in after the selection, so the test waits for the file and its picture
    // before looking for the marker.
    ASSERT_TRUE (pumpUntil ([&] { return panel.hasShownFile() && panel.thumbnail.isShowing(); }, 10000));
    // Kept now, because the click on row 1 at the end puts another file in the inspector.
    const auto fileId = panel.getFile().id;

    click (panel.thumbnail, playMarkerOf (panel.thumbnail));
    EXPECT_FALSE (textFieldHasFocus()) << describe (juce::Component::getCurrentlyFocusedComponent());
    EXPECT_EQ (soundingFile (*processor), fileId) << "the click plays the file";

    // Letters go first: had the notes field taken the focus, they would show up in it, and the
    // Space after them would be typed there instead of stopping the audition.
    corvane::test::typeThroughPeer (*editor, "ab");
    corvane::test::pressThroughPeer (*editor, juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' '));
    EXPECT_EQ (panel.getNotesEditor().getText(), "");
    EXPECT_EQ (soundingFile (*processor), -1) << "Space stops the audition";

    // Nothing went to the file's notes, now or when the focus moves on.
    click (editor->table().getFileTable(), editor->table().getFileTable().getCellPosition (BrowseTableColumns::name, 1, true).getCentre());
    // A notes field stores its text when it loses the focus, so the click on the other row would
    // bring out a stray edit. Pending messages are delivered before the library is read.
    deliverPendingMessages();
    EXPECT_EQ (processor->library().getLibraryFileById (fileId).description, "");
}

TEST_F (PlayFocus, NoPlayControlOfTheWindowHandsTheFocusToATextField)
{
    // One control to click. `find` runs only once the case's window is open, because every case
    // builds a new editor and a component looked up earlier would be gone.
    struct Case
    {
        const char* what;
        int tab;
        /** The control and the point of it to click; null when it is not shown. */
        std::function<std::pair<juce::Component*, juce::Point<int>>()> find;
    };
    const Case cases[] = {
        { "the inspector's play button", stackTab,
          [this] { return std::make_pair (&inspector().thumbnail, playMarkerOf (inspector().thumbnail)); } },
        { "the inspector's picture, which plays from where it is clicked", stackTab,
          [this] {
              // A point in the picture itself, three quarters across and halfway down, instead of
              // the marker: at 400 by 100 it is 300,50.
              auto& thumb = inspector().thumbnail;
              return std::make_pair ((juce::Component*) &thumb, juce::Point<int> (thumb.getWidth() * 3 / 4, thumb.getHeight() / 2));
          } },
        { "a row's play button", stackTab,
          [this] {
              // The table returns null for a cell it has not built; the point is then a dummy, and
              // the null check in the loop ends the test before any click.
              auto* cell = editor->table().getFileTable().getCellComponent (BrowseTableColumns::play, 0);
              return std::make_pair (cell, cell != nullptr ? cell->getLocalBounds().getCentre() : juce::Point<int>());
          } },
        { "the Split source's play button", splitTab,
          [this] {
              auto& thumb = editor->variationTools().getSplitPanel()->getSourceThumbnail();
              return std::make_pair ((juce::Component*) &thumb, playMarkerOf (thumb));
          } },
        { "the Drum Map's Original play button", drumMapTab,
          [this] {
              auto& thumb = editor->transforms().getDrumMapPanel()->getOriginalThumbnail();
              return std::make_pair ((juce::Component*) &thumb, playMarkerOf (thumb));
          } },
        { "a drum-map row's target play button", drumMapTab,
          [this] {
              // Row 0 exists because the loop calls setRows before it calls `find`.
              auto* cell = editor->transforms().getDrumMapPanel()->getTable().getCellComponent (DrumMapColumns::targetPlay, 0);
              return std::make_pair (cell, cell != nullptr ? cell->getLocalBounds().getCentre() : juce::Point<int>());
          } },
        { "a drum-map row's status dot, which plays its source note", drumMapTab,
          [this] {
              auto* cell = editor->transforms().getDrumMapPanel()->getTable().getCellComponent (DrumMapColumns::status, 0);
              return std::make_pair (cell, cell != nullptr ? cell->getLocalBounds().getCentre() : juce::Point<int>());
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openOnScreen (c.tab);
        if (c.tab == drumMapTab)
        {
            auto* drumMap = editor->transforms().getDrumMapPanel();
            ASSERT_NE (drumMap, nullptr);
            // Fixed rows, so the row cases do not depend on what the panel reads from the file.
            // Row 0, the one clicked, has 36 on both sides; row 1 pairs 38 with 40.
            drumMap->setRows ({ { 36, "Kick", 36, "Kick", "" }, { 38, "Snare", 40, "Rim", "" } });
        }
        const auto [control, at] = c.find();
        ASSERT_NE (control, nullptr);
        // The init-capture makes a plain variable of `control`, as a C++17 lambda may not capture
        // a structured binding by name. isShowing also needs every parent to be visible.
        ASSERT_TRUE (pumpUntil ([control = control] { return control->isShowing(); }, 10000));
        click (*control, at);
        EXPECT_FALSE (textFieldHasFocus()) << "the focus went to " << describe (juce::Component::getCurrentlyFocusedComponent());
        // The audition belongs to the processor, which outlives this window, so it is stopped here
        // lest it play on into the next case.
        processor->audition().stopPlayback();
        editor->removeFromDesktop();
        // The next case opens its own window; this one is destroyed and its messages delivered
        // first, so no focus or selection carries over.
        editor.reset();
        deliverPendingMessages();
    }
}
} // namespace play_controls_focus_window_test
