// A groove donor dragged by its row's handle onto the Groove tool's drop
// zone, as a person drags it: the press, the moves and the release go in
// through the window's peer. The donor joins the list's selection, as any
// drag from a row outside it does, but the file the inspector and the tools
// work on stays the one the user chose, so the groove goes onto that file
// and not onto its donor.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"
#include "support/WindowPeerInput.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/inspector/panel/InspectorPanel.h"

#include <gtest/gtest.h>

namespace groove_donor_drag_window_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::ListedFileFacts;
using corvane::test::pumpUntil;

constexpr int grooveTab = 6;

/** Two bars of swung eighths on channel 10, or of a straight lead on channel 1. */
juce::MidiMessageSequence bars (bool drums)
{
    juce::MidiMessageSequence track;
    for (int eighth = 0; eighth < 16; ++eighth)
    {
        const double t = eighth * 240.0 + (drums && eighth % 2 == 1 ? 80.0 : 0.0);
        const int channel = drums ? 10 : 1, note = drums ? (eighth % 4 == 0 ? 36 : 42) : 60 + eighth % 5;
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (drums && eighth % 2 == 1 ? 70 : 100)), t);
        track.addEvent (juce::MidiMessage::noteOff (channel, note), t + 100.0);
    }
    track.updateMatchedPairs();
    return track;
}

class DonorDrag : public corvane::test::ListedFilesWindow
{
protected:
    DonorDrag()
    {
        BrowseSettings::setAutoPlayEnabled (settings, false);
        const auto folder = home.home().getChildFile ("Music");
        addFile (folder.getChildFile ("A Swing Groove.mid"), bars (true), ListedFileFacts ("drums"));
        addFile (folder.getChildFile ("B Straight Lead.mid"), bars (false), ListedFileFacts ("melody"));
    }

    ~DonorDrag() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
        deliverPendingMessages();
    }

    corvane::test::QuietWindowSeams quiet;
    CorvaneSettings settings;
};

TEST_F (DonorDrag, ADonorDraggedByItsHandleOntoTheDropZoneGroovesTheChosenFileNotItself)
{
    openWindow (grooveTab);
    editor->addToDesktop (0);
    editor->setVisible (true);
    deliverPendingMessages();
    ASSERT_TRUE (corvane::test::takeWindowFocus (*editor));
    auto* groove = editor->transforms().getGroovePanel();
    ASSERT_NE (groove, nullptr);
    auto& table = editor->table().getFileTable();
    const int donorRow = rowOf ("A Swing Groove.mid"), targetRow = rowOf ("B Straight Lead.mid");
    ASSERT_GE (donorRow, 0);
    ASSERT_GE (targetRow, 0);
    auto& model = *editor->fileList().getActiveModel();
    const auto donorId = model.getRow (donorRow)->id, targetId = model.getRow (targetRow)->id;
    const auto targetPath = model.getRow (targetRow)->filePath;

    // The user chooses the lead by a click on its name.
    corvane::test::clickThroughPeer (*editor, table, table.getCellPosition (BrowseTableColumns::name, targetRow, true).getCentre());
    ASSERT_EQ (editor->fileList().getSelectedFileId(), targetId);
    ASSERT_TRUE (pumpUntil ([&] { return groove->getSourcePath() == targetPath; }, 10000)) << groove->getSourcePath();

    // ... and drags the groove's handle onto the drop zone.
    auto* handle = table.getCellComponent (BrowseTableColumns::dragHandle, donorRow);
    ASSERT_NE (handle, nullptr);
    // The zone lies below the lanes: the user scrolls the tool down to it.
    auto& zone = groove->getDropZone();
    // The wheel over the tool's own parts (the lane list keeps the wheel for itself).
    for (int notch = 0; notch < 40 && corvane::test::shownAreaOf (zone).getHeight() < 30; ++notch)
    {
        auto& under = corvane::test::shownAreaOf (zone).isEmpty() ? (juce::Component&) groove->getPreviewHeader() : (juce::Component&) zone;
        corvane::test::wheelThroughPeer (*editor, under, corvane::test::shownAreaOf (under).getCentre(), -0.5f);
    }
    const auto shown = corvane::test::shownAreaOf (zone);
    ASSERT_GE (shown.getHeight(), 30) << "the drop zone never came into view";
    corvane::test::dragThroughPeer (*editor, *handle, handle->getLocalBounds().getCentre(), zone, shown.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return zone.hasDonor(); }, 10000)) << "the drop took no donor";
    EXPECT_TRUE (zone.donorName.contains ("A Swing Groove")) << zone.donorName;
    EXPECT_TRUE (groove->getDonorTemplate().has_value());

    // The donor joined the selection; the chosen file is still the one the
    // tools and the inspector work on, and the groove's target.
    EXPECT_TRUE (table.isRowSelected (donorRow));
    EXPECT_TRUE (table.isRowSelected (targetRow));
    EXPECT_EQ (editor->fileList().getSelectedFileId(), targetId) << "not the donor " << donorId;
    EXPECT_EQ (editor->inspector().getInspector().getFile().id, targetId);
    EXPECT_EQ (groove->getSourcePath(), targetPath);
}
} // namespace groove_donor_drag_window_test
