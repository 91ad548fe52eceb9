/*
 * Drives the label editor by calling its text editor's callbacks directly, without key events or
 * real focus. The fixture supplies the parent component and collects the commits as pairs of row
 * and text. Tests that close the editor through a callback pump messages at the end, because its
 * deletion is posted and not done on the spot.
 */
#include "ui/midistack/targets/RowLabelEditor.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace row_label_editor_test
{
struct Fixture
{
    // Declared before `labels`, which holds it as parent and so must be destroyed first.
    juce::Component grid;
    RowLabelEditor labels { grid };
    std::vector<std::pair<int, juce::String>> commits;

    Fixture()
    {
        grid.setSize (400, 300);
        labels.onCommit = [this] (int row, const juce::String& text) { commits.emplace_back (row, text); };
    }
};

TEST (RowLabelEditor, ReturnCommitsOnceEvenWhenFocusIsLostAfterwards)
{
    Fixture f;
    f.labels.begin (2, { 22, 100, 160, 20 }, "Keys");
    ASSERT_TRUE (f.labels.isOpen());
    auto* editor = f.labels.getEditor();
    EXPECT_EQ (editor->getParentComponent(), &f.grid);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (22, 100, 160, 20));
    EXPECT_EQ (editor->getText(), "Keys");

    editor->setText ("Rhodes");
    // Copied beforehand, so that it can still be called after Return has closed the editor.
    auto focusLost = editor->onFocusLost;  // as it would fire after Return
    editor->onReturnKey();
    // Calling an empty std::function would throw.
    if (focusLost)
        focusLost();
    EXPECT_EQ (f.commits, (std::vector<std::pair<int, juce::String>> { { 2, "Rhodes" } }));
    EXPECT_FALSE (f.labels.isOpen());
    EXPECT_EQ (f.labels.getEditingRow(), -1);
    // The editor leaves its parent at once, ahead of the deletion.
    EXPECT_EQ (f.grid.getNumChildComponents(), 0);
    widget_test::pumpMessages (20);  // the posted deletion runs
}

TEST (RowLabelEditor, EscapeCancelsAndOnlyOneEditorOpensForRowsInTheGrid)
{
    Fixture f;
    // Rows run from 0 to 3, so 4 and -1 open nothing.
    f.labels.begin (4, { 0, 0, 100, 20 }, "x");
    f.labels.begin (-1, { 0, 0, 100, 20 }, "x");
    EXPECT_FALSE (f.labels.isOpen());

    f.labels.begin (1, { 0, 0, 100, 20 }, "Bass");
    auto* first = f.labels.getEditor();
    f.labels.begin (3, { 0, 50, 100, 20 }, "Melody");
    // While one editor is open, a second begin() changes neither the editor nor its row.
    EXPECT_EQ (f.labels.getEditor(), first);
    EXPECT_EQ (f.labels.getEditingRow(), 1);

    first->setText ("Sub");
    first->onEscapeKey();
    EXPECT_TRUE (f.commits.empty());
    EXPECT_FALSE (f.labels.isOpen());

    // Closed: the next one opens.
    f.labels.begin (3, { 0, 50, 100, 20 }, "Melody");
    EXPECT_EQ (f.labels.getEditingRow(), 3);
    widget_test::pumpMessages (20);
}

TEST (RowLabelEditor, LabelIsLimitedToSixteenCharacters)
{
    Fixture f;
    f.labels.begin (0, { 0, 0, 200, 20 }, "");
    auto* editor = f.labels.getEditor();
    // Passes through the editor's input filter, as typed text does.
    editor->insertTextAtCaret ("A label far longer than sixteen");
    EXPECT_EQ (editor->getText().length(), 16);
    f.labels.commit();
    ASSERT_EQ (f.commits.size(), 1u);
    EXPECT_EQ (f.commits[0].second, "A label far long");
}
} // namespace row_label_editor_test
