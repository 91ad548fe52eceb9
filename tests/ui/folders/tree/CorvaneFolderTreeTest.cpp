// Drops of MIDI files on the folder tree's rows: which files reach the
// window, into which folder, copied or moved, and what the rows show while
// the drag hovers.

#include "FakeFolderTreeHost.h"

#include "support/DrawnText.h"
#include "support/PumpUntil.h"

#include "ui/folders/drop/FolderDrop.h"
#include "ui/folders/tree/CorvaneFolderTree.h"
#include "ui/folders/tree/FolderTreeNode.h"

#include <gtest/gtest.h>

namespace corvane_folder_tree_test
{
// base/{lib/{in.mid, sub/}, library/x.mid, out.MID, take.Kar, sound.wav}
struct DropFixture
{
    // Builds the folders on disk, then a tree with an unshown root node and one watched root under
    // it, then replaces the tree's hooks with lambdas that read or record into the fixture's
    // fields. The lambdas capture this, so the fixture has to stay where it was constructed.
    DropFixture()
    {
        // base is just an unused name until here; creating the nested folder makes base and lib on
        // the way, and create() below makes library for x.mid.
        lib.getChildFile ("sub").createDirectory();
        for (auto* name : { "lib/in.mid", "library/x.mid", "out.MID", "take.Kar", "sound.wav" })
            base.getChildFile (name).create();

        // TreeView does not own its root item, so the fixture keeps it in a unique_ptr. The
        // watched root below is different: addSubItem hands it to this node, which is why root is
        // a plain pointer.
        invisible = std::make_unique<FolderTreeNode> (FolderTreeNode::Kind::invisibleRoot, juce::String(), host);
        tree.setRootItem (invisible.get());
        tree.setRootItemVisible (false);
        root = new FolderTreeNode (FolderTreeNode::Kind::watchedRoot, lib.getFullPathName(), host);
        // A non-zero id, so the chip test can tell this root (7) from no chip hovered (0).
        root->folderId = 7;
        invisible->addSubItem (root);
        tree.setSize (240, 300);
        // The view lays its rows out on a posted message.
        rowsReady = corvane::test::pumpUntil ([this] { return tree.getItemAt (rowY) == root; });

        // The modifier and the button are read through hooks, so a test sets a bool instead of
        // faking keyboard or mouse state.
        tree.isShiftHeld = [this] { return shift; };
        tree.isLeftButtonHeld = [this] { return leftButton; };
        // Counts its calls as well as answering, so a test can prove the roots are cached for the
        // length of a drag.
        tree.getWatchedRoots = [this] {
            ++rootQueries;
            return juce::StringArray { lib.getFullPathName() };
        };
        // Stores each accepted drop and reports success. A drop the tree turns down never gets
        // here, so the size of drops is the number of accepted ones.
        tree.onFilesDropped = [this] (const juce::StringArray& files, const std::vector<juce::int64>& ids,
                                      const juce::String& target, bool move) {
            drops.push_back ({ files, ids, target, move });
            return true;
        };
        // Reads the list that payload() builds. A description without a "paths" array gives an
        // empty list, not an error.
        tree.midiPathsOfPayload = [] (const juce::var& description) {
            juce::StringArray paths;
            if (const auto* list = description.getProperty ("paths", {}).getArray())
                for (const auto& p : *list)
                    paths.add (p.toString());
            return FolderDrop::midiFilesAmong (paths);
        };
        tree.onPayloadDropped = [this] (const juce::DragAndDropTarget::SourceDetails&, const juce::String& target) {
            payloadTargets.add (target);
        };
    }
    // Detaches the root item first, so the view holds no pointer to a node while the members are
    // torn down, then removes everything the constructor and the test made on disk.
    ~DropFixture()
    {
        tree.setRootItem (nullptr);
        base.deleteRecursively();
    }

    juce::String pathOf (const char* relative) const { return base.getChildFile (relative).getFullPathName(); }

    // Wraps the paths in the object form that the midiPathsOfPayload hook unpacks. DynamicObject
    // is reference counted and the returned var holds the reference, so the bare new needs no
    // delete.
    static juce::var payload (const juce::StringArray& paths)
    {
        auto* object = new juce::DynamicObject();
        juce::Array<juce::var> list;
        for (const auto& p : paths)
            list.add (p);
        object->setProperty ("paths", list);
        return juce::var (object);
    }

    /** Paints the root's row into an image of its size. */
    juce::Image paintRootRow()
    {
        const auto area = root->getItemPosition (true);
        // The width is at least 1 because an image without width is not valid. The image starts
        // out transparent, so an alpha of 0 later means that the row painted nothing at that
        // pixel.
        juce::Image image (juce::Image::ARGB, juce::jmax (area.getWidth(), 1), FolderTreeNode::rowHeight, true);
        juce::Graphics g (image);
        root->paintItem (g, image.getWidth(), image.getHeight());
        return image;
    }

    // The arguments of one onFilesDropped call. The hook fills it by position, so the fields must
    // keep the order files, ids, target, move.
    struct Drop
    {
        juce::StringArray files;
        std::vector<juce::int64> ids;
        juce::String target;
        bool move;
    };

    juce::File base = juce::File::createTempFile ("tree-drop");
    juce::File lib = base.getChildFile ("lib");
    // Declared ahead of the nodes and the tree: members are destroyed in reverse order, so the
    // host outlives the nodes that were built with it.
    FakeFolderTreeHost host;
    std::unique_ptr<FolderTreeNode> invisible;
    FolderTreeNode* root = nullptr;
    CorvaneFolderTree tree;
    bool shift = false, leftButton = false;
    int rootQueries = 0;
    // The constructor stores the outcome instead of asserting, since a fatal assertion there could
    // not stop the test. DROP_FIXTURE checks it in the test body.
    bool rowsReady = false;
    std::vector<Drop> drops;
    juce::StringArray payloadTargets;
    // The middle of the first row. The root item is invisible, so that row belongs to the watched
    // root.
    static constexpr int rowY = FolderTreeNode::rowHeight / 2;
};

// Expands to two statements, so that f lives in the test's own scope and a failed layout wait ends
// the test. It therefore cannot be the body of an if without braces.
#define DROP_FIXTURE(f) \
    DropFixture f;      \
    ASSERT_TRUE (f.rowsReady)

TEST (CorvaneFolderTree, OnlyTheMidiFilesOfADropReachTheFolderUnderThePointer)
{
    DROP_FIXTURE (f);
    const juce::StringArray mixed { f.pathOf ("out.MID"), f.pathOf ("sound.wav"), f.pathOf ("take.Kar") };
    // One importable file is enough for the tree to take the drag; the wav among the three is
    // filtered out at the drop.
    ASSERT_TRUE (f.tree.isInterestedInFileDrag (mixed));
    f.tree.fileDragEnter (mixed, 10, DropFixture::rowY);
    f.tree.filesDropped (mixed, 10, DropFixture::rowY);
    ASSERT_EQ (f.drops.size(), 1u);
    EXPECT_EQ (f.drops[0].files, (juce::StringArray { f.pathOf ("out.MID"), f.pathOf ("take.Kar") }));
    // Files from outside carry no library ids, so the window gets an empty id list along with the
    // paths.
    EXPECT_TRUE (f.drops[0].ids.empty());
    EXPECT_EQ (f.drops[0].target, f.lib.getFullPathName());
    EXPECT_FALSE (f.drops[0].move);
    EXPECT_FALSE (f.tree.isDropHoverActive()) << "a drop ends the hover";

    // The three drops from here on must each be ignored for a different reason: no row at y 200,
    // no MIDI file left after filtering, and a target folder deleted since the row was built. The
    // count therefore stays at the one drop made above.
    f.tree.filesDropped (mixed, 10, 200);                       // below the last row
    f.tree.filesDropped ({ f.pathOf ("sound.wav") }, 10, DropFixture::rowY); // nothing to import
    f.lib.getChildFile ("sub").deleteRecursively();
    f.lib.getChildFile ("in.mid").deleteFile();
    f.lib.deleteRecursively();                                  // the row's folder went away
    // The node still exists and still lies under the pointer, so this drop can be refused just by
    // asking the disk again at drop time.
    f.tree.filesDropped (mixed, 10, DropFixture::rowY);
    EXPECT_EQ (f.drops.size(), 1u);
}

TEST (CorvaneFolderTree, ShiftMovesOnlyFilesAlreadyInAWatchedFolder)
{
    DROP_FIXTURE (f);
    const auto inside = f.pathOf ("lib/in.mid");
    // Each case runs a whole enter and drop on the same tree, so nothing decided for one drag may
    // leak into the next. The second case follows a move with the same file and must come out as a
    // copy.
    const struct
    {
        bool shift;
        juce::StringArray files;
        bool move;
    } cases[] = {
        { true, { inside }, true },
        { false, { inside }, false },
        { true, { inside, f.pathOf ("out.MID") }, false },   // one file from outside copies them all
        { true, { f.pathOf ("library/x.mid") }, false },     // a sibling sharing the root's name as prefix
    };
    for (const auto& c : cases)
    {
        f.shift = c.shift;
        f.tree.fileDragEnter (c.files, 10, DropFixture::rowY);
        f.tree.filesDropped (c.files, 10, DropFixture::rowY);
        // Stops the test before back() is called on an empty vector, should the first drop be
        // refused.
        ASSERT_FALSE (f.drops.empty());
        EXPECT_EQ (f.drops.back().move, c.move) << c.files.joinIntoString (" | ");
    }

    // The roots are asked once per drag, not on every move.
    f.shift = true;
    // The cases above have already asked for the roots, so the counter starts again from zero. One
    // enter and five moves must then leave it at 1.
    f.rootQueries = 0;
    f.tree.fileDragEnter ({ inside }, 10, DropFixture::rowY);
    for (int i = 0; i < 5; ++i)
        f.tree.fileDragMove ({ inside }, 10, DropFixture::rowY);
    EXPECT_TRUE (f.tree.isDropMove());
    EXPECT_EQ (f.rootQueries, 1);
    // No new enter follows: the next move alone must read Shift again, while the cached answer
    // about the roots stays valid.
    f.shift = false;
    f.tree.fileDragMove ({ inside }, 10, DropFixture::rowY);
    EXPECT_FALSE (f.tree.isDropMove()) << "letting go of Shift turns the move back into a copy";

    // The hook is optional. Shift is held and the file is inside lib, so the missing roots are the
    // one thing that can turn this into a copy.
    f.tree.getWatchedRoots = nullptr;
    f.shift = true;
    EXPECT_FALSE (f.tree.decideDropIsMove ({ inside })) << "without the roots every drop copies";
}

TEST (CorvaneFolderTree, FoldersAreLeftToTheWindowAndOtherFilesAreRefusedOverTheTree)
{
    DROP_FIXTURE (f);
    // A single folder among the files is enough for the tree to decline the whole drag, even
    // though out.MID alone would be taken.
    EXPECT_FALSE (f.tree.isInterestedInFileDrag ({ f.pathOf ("out.MID"), f.pathOf ("lib/sub") }));
    int asked = 0;
    // Still gives the true answer from the disk but counts the questions. It is installed after
    // the first offer, so that one is not counted.
    f.tree.isFolderOnDisk = [&asked] (const juce::String& path) {
        ++asked;
        return juce::File (path).isDirectory();
    };
    // The tree shows interest in a file it cannot import, because it must receive the drag to be
    // able to show the refusal.
    EXPECT_TRUE (f.tree.isInterestedInFileDrag ({ f.pathOf ("sound.wav") }));

    f.tree.fileDragEnter ({ f.pathOf ("sound.wav") }, 10, DropFixture::rowY);
    EXPECT_EQ (asked, 1) << "the offer's answer serves the enter";
    EXPECT_FALSE (f.tree.isDropHoverActive());
    // A reference to the tree's own overlay, so the check after fileDragExit sees its current
    // state and not a copy from now.
    const auto& overlay = f.tree.getDropOverlay();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.isAccepted());
    EXPECT_EQ (overlay.getText(), "Files not accepted, only folders");
    // The refusal concerns the tree as a whole, so the overlay covers all of it and not just the
    // row under the pointer.
    EXPECT_EQ (overlay.getBounds(), f.tree.getLocalBounds());
    f.tree.fileDragExit ({ f.pathOf ("sound.wav") });
    EXPECT_FALSE (overlay.isVisible());
}

TEST (CorvaneFolderTree, TheRowUnderTheDragIsLitAndSaysCopyOrMove)
{
    DROP_FIXTURE (f);
    const auto idle = f.paintRootRow();
    const int x = idle.getWidth() / 2;
    EXPECT_EQ (idle.getPixelAt (x, DropFixture::rowY).getAlpha(), 0) << "an idle row leaves its middle unpainted";

    f.tree.fileDragEnter ({ f.pathOf ("out.MID") }, 10, DropFixture::rowY);
    EXPECT_TRUE (f.tree.isHoverTarget (f.lib.getFullPathName()));
    const auto copy = f.paintRootRow();
    EXPECT_GT (copy.getPixelAt (x, DropFixture::rowY).getAlpha(), 0);
    // Two pixels in from the left edge lies the outline. Comparing red with blue tests for a warm
    // colour without fixing the exact shade.
    EXPECT_GT (copy.getPixelAt (2, DropFixture::rowY).getRed(), copy.getPixelAt (2, DropFixture::rowY).getBlue())
        << "an orange outline";

    // With Shift, a file already in the folder moves: another tint, another word.
    f.shift = true;
    // The tree is entered a second time without an exit between, so this also checks that a new
    // enter replaces the earlier target and the copy decision.
    f.tree.fileDragEnter ({ f.pathOf ("lib/in.mid") }, 10, DropFixture::rowY);
    ASSERT_TRUE (f.tree.isDropMove());
    const auto move = f.paintRootRow();
    const int badgeX = copy.getWidth() - 60; // the badge's left, clear of its word
    EXPECT_GT (move.getPixelAt (badgeX, DropFixture::rowY).getBlue(), copy.getPixelAt (badgeX, DropFixture::rowY).getBlue())
        << "the move tint is the paler orange";
    // The word's coverage over the badge's own fill, whatever the tint: the
    // two words' shapes differ in many pixels, one word's in none or a few.
    const auto wordMask = [&] (const juce::Image& image) {
        const float fill = image.getPixelAt (badgeX, DropFixture::rowY).getFloatAlpha();
        std::vector<bool> mask;
        for (int y = 4; y < image.getHeight() - 4; ++y)
            for (int px = badgeX; px < image.getWidth() - 10; ++px)
                mask.push_back ((image.getPixelAt (px, y).getFloatAlpha() - fill) / (1.0f - fill) > 0.5f);
        return mask;
    };
    // Both images come from the same row at the same size, so the masks have equal length and one
    // index serves both in the loop below.
    const auto copyWord = wordMask (copy), moveWord = wordMask (move);
    int differing = 0;
    for (size_t i = 0; i < copyWord.size(); ++i)
        differing += copyWord[i] != moveWord[i] ? 1 : 0;
    EXPECT_GT (differing, 10) << "the badge says Move, not Copy";
    f.shift = false;

    // A move to y 200 without an exit: the highlight must go as soon as the pointer leaves the
    // rows, although the drag is still over the tree.
    f.tree.fileDragMove ({ f.pathOf ("out.MID") }, 10, 200);
    EXPECT_FALSE (f.tree.isHoverTarget (f.lib.getFullPathName())) << "below the rows nothing is lit";
    EXPECT_EQ (f.tree.getHoverTargetPath(), "");
    EXPECT_EQ (f.paintRootRow().getPixelAt (x, DropFixture::rowY).getAlpha(), 0);
}

TEST (CorvaneFolderTree, AFileListDragIsTakenOnReleaseAndTrackedByThePointer)
{
    DROP_FIXTURE (f);
    const auto description = DropFixture::payload ({ f.pathOf ("lib/in.mid"), f.pathOf ("sound.wav") });
    // The position in these details is relative to the tree. The source component is null, so the
    // target has to be found from the description and the position alone.
    const juce::DragAndDropTarget::SourceDetails over (description, nullptr, { 10, DropFixture::rowY });

    // While the button is held the tree declines the list, and it accepts the same details once
    // the button is up. The target is therefore chosen at the release, and until then the hover
    // comes from trackInternalDragAt.
    f.leftButton = true;
    EXPECT_FALSE (f.tree.isInterestedInDragSource (over)) << "not while the button is down";
    f.leftButton = false;
    EXPECT_TRUE (f.tree.isInterestedInDragSource (over));

    f.tree.beginInternalFileDrag ({ f.pathOf ("lib/in.mid") });
    EXPECT_TRUE (f.tree.isInternalDragActive());
    f.shift = true;
    f.tree.trackInternalDragAt ({ 10, DropFixture::rowY });
    EXPECT_TRUE (f.tree.isHoverTarget (f.lib.getFullPathName()));
    EXPECT_TRUE (f.tree.isDropMove());
    // A negative y lies above the tree. The target is cleared but the drag goes on, as the drop
    // below shows.
    f.tree.trackInternalDragAt ({ 10, -40 });
    EXPECT_EQ (f.tree.getHoverTargetPath(), "") << "outside the tree";

    // The hover was just cleared, so the target found here must come from the position in the
    // details and not from the last hovered row.
    f.tree.itemDropped (over);
    EXPECT_EQ (f.payloadTargets, (juce::StringArray { f.lib.getFullPathName() }));
    EXPECT_FALSE (f.tree.isInternalDragActive());
    EXPECT_FALSE (f.tree.isDropHoverActive());

    f.tree.itemDropped ({ description, nullptr, { 10, 200 } });
    EXPECT_EQ (f.payloadTargets.size(), 1) << "nothing under the pointer";
}

TEST (CorvaneFolderTree, AHoveredRowAsksTheDiskOnceAndAnOfflineRootsRowNever)
{
    DROP_FIXTURE (f);
    int asked = 0;
    // Answers false each time. The tree has to remember a negative answer too, or each further
    // move over the row would ask again.
    f.tree.isFolderOnDisk = [&asked] (const juce::String&) {
        ++asked;
        return false; // the row's folder has gone
    };
    const juce::StringArray files { f.pathOf ("out.MID") };
    const juce::DragAndDropTarget::SourceDetails over (DropFixture::payload (files), nullptr, { 10, DropFixture::rowY });
    // Takes the same row through both kinds of drag: an outside drag with an enter and five moves,
    // then an internal one with five rounds of tracking and itemDragMove. Each ends properly, so
    // the next starts without a remembered answer.
    const auto hoverTheRow = [&] {
        f.tree.fileDragEnter (files, 10, DropFixture::rowY);
        for (int i = 0; i < 5; ++i)
            f.tree.fileDragMove (files, 10, DropFixture::rowY);
        f.tree.fileDragExit (files);
        f.tree.beginInternalFileDrag (files);
        for (int i = 0; i < 5; ++i)
        {
            f.tree.trackInternalDragAt ({ 10, DropFixture::rowY });
            f.tree.itemDragMove (over);
        }
        EXPECT_EQ (f.tree.getHoverTargetPath(), "");
        f.tree.endInternalFileDrag();
    };

    hoverTheRow();
    // Twelve pointer events or more reach the row per pass, yet the outside drag and the internal
    // drag each ask once, which makes 2.
    EXPECT_EQ (asked, 2) << "one question per drag over the row";

    asked = 0;
    // The node's own flag is tested before the disk, so neither hovering nor the drop that follows
    // asks anything.
    f.root->isOnline = false;
    hoverTheRow();
    f.tree.filesDropped (files, 10, DropFixture::rowY);
    EXPECT_EQ (asked, 0) << "a root known to be offline is no target";
    EXPECT_TRUE (f.drops.empty());
}

TEST (CorvaneFolderTree, AMissingRootsChipLightsUpUnderThePointer)
{
    DROP_FIXTURE (f);
    f.root->isOnline = false;
    const auto idle = f.paintRootRow();
    // The chip sits at the row's right end.
    const auto rowArea = f.root->getItemPosition (true);
    // The point is in the tree's coordinates, which updateMissingChipHover takes. For reading
    // pixels it is turned back into a row coordinate by subtracting the row's left edge.
    const juce::Point<int> onChip { rowArea.getX() + rowArea.getWidth() - 20, rowArea.getY() + DropFixture::rowY };
    f.tree.updateMissingChipHover (onChip);
    EXPECT_EQ (f.tree.getHoveredMissingChipFolderId(), 7);
    const auto hovered = f.paintRootRow();
    const int chipX = onChip.x - rowArea.getX();
    EXPECT_NE (idle.getPixelAt (chipX, DropFixture::rowY), hovered.getPixelAt (chipX, DropFixture::rowY));

    // Still on the same row but near its left end, so the hover has to depend on the chip's area
    // and not just on the row.
    f.tree.updateMissingChipHover ({ rowArea.getX() + 30, onChip.y });
    EXPECT_EQ (f.tree.getHoveredMissingChipFolderId(), 0);
    f.tree.updateMissingChipHover (onChip);
    ASSERT_EQ (f.tree.getHoveredMissingChipFolderId(), 7);
    f.tree.updateMissingChipHover ({ -1, -1 }); // the pointer left the tree
    EXPECT_EQ (f.tree.getHoveredMissingChipFolderId(), 0);
}
} // namespace corvane_folder_tree_test

namespace corvane_folder_tree_test
{
TEST (CorvaneFolderTree, TheFolderDropHintShowsBelowTheRowsOnlyWhileNothingHovers)
{
    DROP_FIXTURE (f);
    // With a black background any pixel brighter than the threshold must come from something drawn
    // on top of it.
    f.tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    const auto bandOf = [&] {
        // The band under the only row, where the dashed box and its text sit.
        return f.tree.createComponentSnapshot ({ 0, FolderTreeNode::rowHeight + 4, 240, 90 }, false);
    };
    // Counts pixels above a brightness of 0.1, which passes over traces that are barely lighter
    // than the black background.
    const auto litPixels = [] (const juce::Image& image) {
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.1f ? 1 : 0;
        return lit;
    };
    EXPECT_GT (litPixels (bandOf()), 100);
    f.tree.fileDragEnter ({ f.pathOf ("out.MID") }, 10, DropFixture::rowY);
    // The pointer is on the row and not in the band, so it is the drag as such that must hide the
    // hint, down to the last lit pixel.
    EXPECT_EQ (litPixels (bandOf()), 0);
}
TEST (CorvaneFolderTree, SiblingsWithALongCommonStartReadApartAtTheSidebarsWidth)
{
    // Two folders of one parent whose names differ only at their ends, in
    // rows as wide as the sidebar of a window at its first size.
    FakeFolderTreeHost host;
    const int rowWidth = 184;
    struct Row
    {
        const char* name;
        const char* end;   // what tells it from its sibling
    };
    // Both names share "fretsonfire-songs-", and the end strings are their last four letters.
    // Cutting a name off at its end would leave both rows reading the same.
    const Row rows[] { { "fretsonfire-songs-muldjord", "jord" }, { "fretsonfire-songs-sectoid", "toid" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        FolderTreeNode node (FolderTreeNode::Kind::subfolder, juce::String ("/music/") + row.name, host);
        // Collects the glyphs that paintItem draws, so the test can look for pieces of text
        // without comparing pixels.
        DrawnText drawn (rowWidth, FolderTreeNode::rowHeight);
        drawn.paintWith ([&] (juce::Graphics& g) { node.paintItem (g, rowWidth, FolderTreeNode::rowHeight); });
        ASSERT_FALSE (drawn.getGlyphs().empty());
        const auto end = drawn.find (row.end);
        ASSERT_TRUE (end.has_value()) << "the end of the name is drawn";
        for (const auto& other : rows)
        {
            if (&other != &row)
            {
                // Rules out a false match: the end that marks this row must not also be found in
                // its sibling, or the check above would prove nothing.
                EXPECT_FALSE (drawn.find (other.end).has_value());
            }
        }
        juce::Array<int> startGlyphs;
        juce::Array<float> offsets;
        // Glyphs carry numbers and not letters, so "fre" is turned into glyph numbers with the
        // font the row itself used, and compared with the first three drawn.
        drawn.getGlyphs().front().font.getGlyphPositions ("fre", startGlyphs, offsets);
        ASSERT_GE (drawn.getGlyphs().size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (drawn.getGlyphs()[(size_t) i].number, startGlyphs[i]) << "and its start";
        // Inside the row, clear of the count column at its right.
        for (const auto& glyph : drawn.getGlyphs())
            EXPECT_LT (glyph.baseline.x, (float) rowWidth - 9 - 56);
        EXPECT_LE (end->bounds.getRight(), (float) rowWidth - 9 - 56 + 0.5f);
    }
}
} // namespace corvane_folder_tree_test
