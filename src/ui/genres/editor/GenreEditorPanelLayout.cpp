// The genre editor's face: its children with their texts and colours, the
// veil with the centred card, the two columns, the list rows and the help.
//
// Every gap and row of the layout takes at most the room that is left, so a
// small window squeezes the lower rows to nothing instead of overlapping.
#include "ui/genres/editor/GenreEditorPanel.h"

#include "ui/browser/look/UiLanguage.h"
#include "ui/genres/editor/GenreEditorRules.h"
#include "ui/genres/suggestions/GenreSuggestions.h"
#include "ui/genres/wizard/GenreWizardPanel.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
constexpr juce::uint32 fieldBackground = 0xff1a1a1a;
constexpr juce::uint32 fieldOutline = 0xff3a3a3a;
constexpr juce::uint32 labelText = 0xffe0e0e0;

// An empty hint skips the placeholder call, so a field without one (the name field) keeps whatever
// empty text the editor already has.
void styleField (juce::TextEditor& field, const juce::String& hint)
{
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (fieldBackground));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (fieldOutline));
    if (hint.isNotEmpty())
        field.setTextToShowWhenEmpty (hint, juce::Colour (0xff5a5a5a));
}

// The text is set without notification, so styling a label never looks like an edit to its
// listeners.
void styleLabel (juce::Label& label, const juce::String& text, const juce::String& tooltip)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (labelText));
    label.setTooltip (tooltip);
}

// Measures at 13 px bold. The layout adds 26 px of padding to the result and applies a minimum per
// button, so translated captions widen their buttons: a text of 90 px gives a tab of 116 px, one
// of 60 px gives the minimum of 100.
int boldTextWidth (const juce::String& text)
{
    return textWidthCeil (juce::Font (13.0f, juce::Font::bold), text);
}

/** Hands out rows from the top of a column, each no taller than what is left. */
struct ColumnCursor
{
    int y, bottom;
    // Returns the top of the row and moves y to its end, so the caller gets the real height as y
    // minus the returned top. With y = 95 and bottom = 110, take (30) returns 95 and leaves y at
    // 110, a row of 15 px; each later call returns 110 with height 0.
    int take (int nominal)
    {
        const auto h = juce::jlimit (0, juce::jmax (0, bottom - y), nominal);
        const auto top = y;
        y += h;
        return top;
    }
    int last (int nominal) const { return juce::jlimit (0, juce::jmax (0, bottom - y), nominal); }
};
} // namespace

// Sets up texts, colours and callbacks and adds the children; positions come from updateLayout().
// The order of the add calls is the stacking order, later children lying in front. Each call
// appends a full palette to colourSwatches, so a second call would leave two sets of swatches.
void GenreEditorPanel::createChildren()
{
    addButton.setButtonText (TRANS ("+Add"));
    deleteButton.setButtonText (TRANS ("-Delete"));
    addButton.onClick = [this] { addGenre(); };
    deleteButton.onClick = [this] { confirmDeleteGenre(); };
    addAndMakeVisible (addButton);
    addAndMakeVisible (deleteButton);

    genreList.setRowHeight (30);
    genreList.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff2a2a2a));
    genreList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (genreList);

    styleLabel (enabledLabel, TRANS ("Enabled:"),
                TRANS ("If enabled, this genre will be used for auto-detection.\nDisabled genres keep their settings but "
                       "won't match new files."));
    addAndMakeVisible (enabledLabel);
    // The new state is ignored here: the callback only reports that something changed.
    enabledToggle.onToggle = [this] (bool) { markDirty(); };
    addAndMakeVisible (enabledToggle);

    styleLabel (nameLabel, TRANS ("Name:"),
                TRANS ("Display name for this genre.\nUsed in the table column, filter chips, and Galaxy view."));
    addAndMakeVisible (nameLabel);
    styleField (nameField, {});
    // TextEditor::setText notifies by default, so code that fills this field from a genre has to
    // switch the notification off, or loading counts as an edit.
    nameField.onTextChange = [this] { markDirty(); };
    // Escape reaches the panel (it closes it) from every field; Return runs
    // the field's own action and the panel keeps it from the window.
    nameField.setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (nameField);

    styleLabel (colourLabel, TRANS ("Color:"),
                TRANS ("Color used for the genre chip in the table\nand the Galaxy view dot cluster."));
    addAndMakeVisible (colourLabel);
    for (const auto colour : genreColorPalette())
    {
        auto swatch = std::make_unique<GenreColorSwatch>();
        swatch->colour = colour;
        // The swatch hands over its colour, not its index, so the callback does not depend on the
        // order of the palette.
        swatch->onClick = [this] (juce::uint32 c) { setSelectedColor (c); };
        addAndMakeVisible (*swatch);
        // The vector owns the swatch while the panel's child list only points to it. Moving the
        // unique_ptr leaves the component at its address, so adding it before the move is fine.
        colourSwatches.push_back (std::move (swatch));
    }

    styleLabel (keywordsLabel, TRANS ("Path keywords:"), {});
    addAndMakeVisible (keywordsLabel);
    styleField (keywordField, TRANS ("Add keyword..."));
    keywordField.onReturnKey = [this] { addKeywordFromField(); };
    keywordField.setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (keywordField);
    keywordAddButton.setButtonText (TRANS ("Add"));
    keywordAddButton.onClick = [this] { addKeywordFromField(); };
    addAndMakeVisible (keywordAddButton);

    keywordsTab.setButtonText (TRANS ("Keywords"));
    keywordsTab.setTooltip (TRANS ("Match genre by keywords in folder names and file names."));
    keywordsTab.setAccent (true);
    // Tab 0 is the keywords tab and tab 1 the folders tab; updateLayout() tests activeTab against
    // 0 and treats any other value as folders.
    keywordsTab.onClick = [this] { setActiveTab (0); };
    addAndMakeVisible (keywordsTab);
    foldersTab.setButtonText (TRANS ("Folders"));
    foldersTab.setTooltip (TRANS ("Pin specific folders to this genre.\nAll files in pinned folders are always assigned to "
                                  "this genre,\nregardless of keyword matching."));
    foldersTab.onClick = [this] { setActiveTab (1); };
    addAndMakeVisible (foldersTab);

    styleField (folderField, TRANS ("Enter folder path or use Browse..."));
    folderField.onReturnKey = [this] { addPinnedFolderFromField(); };
    folderField.setEscapeAndReturnKeysConsumed (false);
    // The controls of the folders tab are added hidden; updateLayout() shows them when that tab is
    // active.
    addChildComponent (folderField);
    browseButton.setButtonText (TRANS ("Browse..."));
    browseButton.setTooltip (TRANS ("Browse for a folder to pin to this genre"));
    browseButton.onClick = [this] { browseForPinFolder(); };
    addChildComponent (browseButton);

    styleLabel (matchingLabel, TRANS ("Matching folders:"),
                TRANS ("Top folders containing files tagged with this genre.\nUse 'Test' to preview how many files would "
                       "match."));
    addAndMakeVisible (matchingLabel);

    // Only the vertical bar is allowed in these viewports, so content wider than the view could
    // not be reached with a bar; updateLayout() therefore sets the content width itself.
    previewViewport.setScrollBarsShown (true, false);
    // Passing false leaves ownership with the panel. With true the viewport would delete a
    // component it did not allocate.
    previewViewport.setViewedComponent (&preview, false);
    addAndMakeVisible (previewViewport);
    keywordChipViewport.setScrollBarsShown (true, false);
    keywordChipViewport.setViewedComponent (&keywordChipContainer, false);
    addAndMakeVisible (keywordChipViewport);
    pinnedChipViewport.setScrollBarsShown (true, false);
    pinnedChipViewport.setViewedComponent (&pinnedChipContainer, false);
    addChildComponent (pinnedChipViewport);

    // The header, the list and the wizard are built by their own files; they
    // are (re)added here so that the stacking order stays the one above.
    if (suggestionsHeader != nullptr)
    {
        // Adding a component that is already a child does not move it in the stacking order, so it
        // has to be taken out first. The viewport and the wizard below follow the same pattern.
        removeChildComponent (suggestionsHeader.get());
        // The tooltip is set only if the header's type supports one; otherwise the header is added
        // without it.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (suggestionsHeader.get()))
            tip->setTooltip (TRANS ("Scans your folder structure for unmatched genre suggestions. Expand to "
                                              "review and adopt keywords."));
        addAndMakeVisible (*suggestionsHeader);
    }
    suggestionsViewport.setScrollBarsShown (true, false);
    if (suggestionsPanel != nullptr && suggestionsViewport.getViewedComponent() != suggestionsPanel.get())
        suggestionsViewport.setViewedComponent (suggestionsPanel.get(), false);
    removeChildComponent (&suggestionsViewport);
    // Added hidden, because its visibility follows suggestionsExpanded in updateLayout().
    addChildComponent (suggestionsViewport);

    wizardButton.setButtonText (TRANS ("Genre Wizard"));
    wizardButton.setTooltip (TRANS ("Click opens Genre Wizard"));
    wizardButton.onClick = [this] { toggleGenreWizard(); };
    addAndMakeVisible (wizardButton);
    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this] { showHelp(); };
    addAndMakeVisible (helpButton);
    if (wizard != nullptr)
    {
        removeChildComponent (wizard.get());
        // Also added hidden; updateLayout() shows the wizard over the right column while
        // wizardVisible is set.
        addChildComponent (*wizard);
    }

    saveButton.setButtonText (TRANS ("Save"));
    // Save starts disabled and ignores clicks until other code of the panel enables it.
    saveButton.setEnabled (false);
    saveButton.onClick = [this] { saveGenres(); };
    addAndMakeVisible (saveButton);
    testButton.setButtonText (TRANS ("Test"));
    testButton.onClick = [this] { startTest(); };
    addAndMakeVisible (testButton);
    closeButton.setButtonText (TRANS ("Close"));
    // Close does not hide the panel directly but goes through confirmDiscardChanges().
    closeButton.onClick = [this] { confirmDiscardChanges(); };
    addAndMakeVisible (closeButton);
}

//==============================================================================
void GenreEditorPanel::paint (juce::Graphics& g)
{
    // The alpha of 0x94 (148 of 255) darkens what lies behind the panel to a bit under half its
    // brightness.
    g.fillAll (juce::Colour (0x94000000));
    // The same cardBounds() call starts updateLayout(), so the painted card and the children
    // placed on it agree at every size.
    const auto card = GenreEditorRules::cardBounds (getWidth(), getHeight()).toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);
}

void GenreEditorPanel::resized()
{
    updateLayout();
}

// Places the children from the current state and also decides which of them are visible. It reads
// wizardVisible, suggestionsExpanded, activeTab, the chips and the preview rows, so a change to
// one of these shows up only after another call. The fixed rows come first, then the bottom
// buttons, and the chips and preview share what remains between them.
void GenreEditorPanel::updateLayout()
{
    const auto card = GenreEditorRules::cardBounds (getWidth(), getHeight());
    // The content keeps 10 px from each card edge. In a 1000 x 700 panel the card is 760 x 520 at
    // (120, 90), so x0 = 130, y0 = 100, W = 740, H = 500 and bottom = 600; the numbers below
    // continue this case.
    const auto x0 = card.getX() + 10, y0 = card.getY() + 10;
    const auto W = juce::jmax (0, card.getWidth() - 20), H = juce::jmax (0, card.getHeight() - 20);
    const auto bottom = y0 + H;

    helpButton.setBounds (card.getRight() - 32, y0, 22, 22);

    // Left column: the wizard button, +Add and -Delete, then the list.
    const auto L = juce::jmin (W, juce::jmax (240, (int) std::floor (0.4 * W)));
    // The left column is 40 percent of the width but at least 240 px, and it is served first: W =
    // 740 gives L = 296, gap = 10 and F = 434, while W = 200 gives L = 200 and no gap or form. F
    // cannot go below 0, which the form code relies on.
    const auto gap = juce::jmin (W - L, 10);
    const auto xF = x0 + L + gap, F = W - L - gap;
    {
        ColumnCursor left { y0, bottom };
        auto rowTop = left.take (40);
        // left.y - rowTop is the height the row really got; the button sits 2 px inside it and
        // shrinks to 0 with it.
        wizardButton.setBounds (x0 + 2, rowTop + 2, juce::jmax (0, L - 4), juce::jmin (36, juce::jmax (0, left.y - rowTop - 2)));
        rowTop = left.take (40);
        const auto rowH = left.y - rowTop;
        // Splits the row into two equal buttons 8 px apart. L = 296 gives l = 292 and half = 144:
        // +Add covers offsets 4 to 144 from x0 and -Delete 152 to 292, each 140 px wide.
        const auto l = L - 4, half = l / 2 - 2;
        addButton.setBounds (x0 + 4, rowTop + 4, juce::jmax (0, half - 4), juce::jlimit (0, 32, rowH - 4));
        deleteButton.setBounds (x0 + half + 8, rowTop + 4, juce::jmax (0, l - half - 8), juce::jlimit (0, 32, rowH - 4));
        left.take (10);
        // The list has no nominal height and takes the rest of the column.
        genreList.setBounds (x0, left.y, L, juce::jmax (0, bottom - left.y));
    }

    if (wizardVisible)
    {
        if (wizard != nullptr)
        {
            wizard->setBounds (xF, y0, F, H);
            wizard->setVisible (true);
        }
        // The wizard replaces the whole right column, so everything there is hidden, the help
        // button included. The left column stays usable. A control newly added to the form belongs
        // in this list and in the one at the end of the method.
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &enabledLabel, &enabledToggle, &nameLabel, &nameField, &colourLabel, &keywordsLabel, &keywordField,
                 &keywordAddButton, &keywordsTab, &foldersTab, &folderField, &browseButton, &matchingLabel,
                 &previewViewport, &keywordChipViewport, &pinnedChipViewport, &suggestionsViewport, &helpButton,
                 &saveButton, &testButton, &closeButton })
            c->setVisible (false);
        if (suggestionsHeader != nullptr)
            suggestionsHeader->setVisible (false);
        for (auto& swatch : colourSwatches)
            swatch->setVisible (false);
        // Leaving here keeps the form's old bounds, which does no harm while it is hidden; the
        // next pass without the wizard places it afresh and shows it again.
        return;
    }
    if (wizard != nullptr)
        wizard->setVisible (false);

    // Labels get up to 150 px and the controls the remaining A, which may be 0: F = 434 gives A =
    // 284, F = 120 gives lw = 120 and A = 0.
    const auto lw = juce::jmin (F, 150), cx = xF + lw, A = F - lw;
    ColumnCursor form { y0, bottom };

    form.take (10);
    // Each row follows the same steps: take the gap, take the row, then read its real height from
    // the cursor. The first one here runs from 110 to 140.
    auto y = form.take (30);
    auto rowH = form.y - y;
    enabledLabel.setBounds (xF, y, lw, rowH);
    // The toggle keeps its width of 42 px. If A is smaller, it moves left by half of what is
    // missing, so A = 20 shifts it by 11 px. A row of 30 px centres its 24 px height with 3 px
    // above.
    enabledToggle.setBounds (cx - (A < 42 ? (42 - A) / 2 : 0), y + (rowH - 24) / 2, 42, juce::jmin (24, rowH));

    form.take (10);
    y = form.take (30);
    rowH = form.y - y;
    nameLabel.setBounds (xF, y, lw, rowH);
    nameField.setBounds (cx, y, juce::jmax (0, juce::jmin (A, 200)), rowH);

    form.take (10);
    y = form.take (30);
    rowH = form.y - y;
    colourLabel.setBounds (xF, y, lw, rowH);
    // All swatches share one width and gap, so swatch i starts at i times their sum. The rule
    // narrows them when the palette does not fit in A.
    const auto swatchRow = GenreEditorRules::colourSwatchRow ((int) colourSwatches.size(), A);
    for (size_t i = 0; i < colourSwatches.size(); ++i)
        colourSwatches[i]->setBounds (cx + (int) i * (swatchRow.width + swatchRow.gap), y, swatchRow.width, rowH);

    form.take (10);
    y = form.take (44);
    if (suggestionsHeader != nullptr)
        suggestionsHeader->setBounds (xF, y, F, form.y - y);

    if (suggestionsExpanded)
    {
        const auto content = suggestionsContentHeight();
        // The viewport is as tall as its content up to 150 px, and the panel inside always gets
        // the full content height, so the excess scrolls. Collapsed, the block takes no room and
        // the rows below move up.
        y = form.take (juce::jmin (150, content));
        suggestionsViewport.setBounds (xF, y, F, form.y - y);
        // The 12 px are kept free for the scroll bar whether or not it is showing.
        if (suggestionsPanel != nullptr)
            suggestionsPanel->setSize (juce::jmax (0, F - 12), content);
    }
    suggestionsViewport.setVisible (suggestionsExpanded);

    form.take (10);
    y = form.take (28);
    rowH = form.y - y;
    {
        auto tabX = xF;
        for (auto* tab : { &keywordsTab, &foldersTab })
        {
            // A tab fits its caption but is at least 100 px wide, and it never passes the right
            // edge of the form. When room is short the second tab is cut first, down to 0.
            const auto w = juce::jmax (0, juce::jmin (xF + F - tabX, juce::jmax (100, boldTextWidth (tab->getButtonText()) + 26)));
            tab->setBounds (tabX, y, w, rowH);
            tabX += w;
        }
    }

    form.take (4);
    y = form.take (30);
    rowH = form.y - y;
    // Only the controls of the active tab are placed; the others keep old bounds and are hidden
    // below. Switching tabs therefore needs a new layout pass.
    if (activeTab == 0)
    {
        const auto labelW = juce::jmin (F, 150);
        keywordsLabel.setBounds (xF, y, labelW, rowH);
        // The button is sized first, the field gets what is left less a 4 px gap. With F = 434 and
        // a button of 50 px the field is 434 - 150 - 50 - 4 = 230 px wide.
        const auto buttonW = juce::jmin (F - labelW, juce::jmax (50, boldTextWidth (keywordAddButton.getButtonText()) + 26));
        keywordAddButton.setBounds (xF + F - buttonW, y, buttonW, rowH);
        keywordField.setBounds (xF + labelW, y, juce::jmax (0, F - labelW - buttonW - 4), rowH);
    }
    else
    {
        const auto buttonW = juce::jmin (F, juce::jmax (70, boldTextWidth (browseButton.getButtonText()) + 26));
        browseButton.setBounds (xF + F - buttonW, y, buttonW, rowH);
        folderField.setBounds (xF, y, juce::jmax (0, F - buttonW - 4), rowH);
    }

    // The bottom row, then the middle between the input row and it.
    const auto bottomRowH = juce::jmin (30, juce::jmax (0, bottom - form.y));
    // The button row hangs on the card's bottom and is reserved before the middle, so the chips
    // and the preview shrink before the buttons do. Here it starts at 570.
    const auto bottomTop = bottom - bottomRowH;
    const auto buttonH = juce::jlimit (0, 26, bottomRowH - 2);
    // The three buttons are anchored to the right edge, 9 px apart, and read Test, Close, Save
    // from left to right.
    saveButton.setBounds (xF + F - 98, bottomTop + 2, 96, buttonH);
    closeButton.setBounds (xF + F - 203, bottomTop + 2, 96, buttonH);
    testButton.setBounds (xF + F - 308, bottomTop + 2, 96, buttonH);

    // Both limits are clamped so that middle is never negative. With suggestions collapsed the
    // form ends at 346, so the middle runs from 350 to 560, which is 210 px.
    const auto middleTop = juce::jmin (form.y + 4, bottomTop);
    const auto middleBottom = juce::jmax (middleTop, bottomTop - 10);
    const auto middle = middleBottom - middleTop;
    // P caps the chip area so that 122 px stay for the part below: 32 for the gaps and the label
    // and 90 for the preview. A middle of 210 gives P = 88, so three keyword rows (78 px) fit and
    // four (104 px) scroll. Below 148 px the chips keep their 26 px and the preview gives way.
    const auto P = juce::jmax (26, middle - 122);
    auto& chipViewport = activeTab == 0 ? keywordChipViewport : pinnedChipViewport;
    auto& chipContainer = activeTab == 0 ? keywordChipContainer : pinnedChipContainer;
    const auto thickness = chipViewport.getScrollBarThickness();
    int chipContent = 0;
    int chipWidth = F;
    if (activeTab == 0)
    {
        juce::StringArray keywords;
        for (auto& chip : keywordChips)
            keywords.add (chip->keyword);
        auto flow = GenreEditorRules::flowKeywordChips (keywords, F);
        // A scroll bar is needed only if the chips overflow at full width. It then takes room from
        // them, so they are flowed a second time in the narrower width, which can add rows.
        // Without this step the bar would cover the crosses at the right edge.
        if (flow.contentHeight > P && thickness > 0)
        {
            chipWidth = juce::jmax (10, F - thickness);
            flow = GenreEditorRules::flowKeywordChips (keywords, chipWidth);
        }
        // The flow returns one rectangle per keyword in the same order, which is what pairs the
        // two by index.
        for (size_t i = 0; i < keywordChips.size(); ++i)
            keywordChips[i]->setBounds (flow.chips[i]);
        chipContent = flow.contentHeight;
    }
    else
    {
        chipContent = (int) pinnedChips.size() * 28;
        // Pinned folders stand one per row at a pitch of 28 px, so no second flow is needed: the
        // width changes but not the height. Four of them need 112 px and scroll when P is 88.
        chipWidth = chipContent > P ? juce::jmax (0, F - thickness) : F;
        for (size_t i = 0; i < pinnedChips.size(); ++i)
            pinnedChips[i]->setBounds (0, (int) i * 28, chipWidth, 26);
    }
    // The area is as tall as its chips, with 26 px as the minimum even without chips, P as the cap
    // and middle as the hard limit. Two keyword rows give 52 px.
    const auto chipViewportH = juce::jmin (middle, juce::jmax (26, juce::jmin (P, chipContent)));
    chipViewport.setBounds (xF, middleTop, F, chipViewportH);
    // The container is at least as tall as the viewport, so it fills the view even when the chips
    // do not.
    chipContainer.setSize (chipWidth, juce::jmax (chipContent, chipViewportH));

    // Continues under the chips with the same cursor rules: after 52 px of chips the label runs
    // from 412 to 432 and the preview from 434 to 560.
    ColumnCursor lower { middleTop + chipViewportH, middleBottom };
    lower.take (10);
    y = lower.take (20);
    matchingLabel.setBounds (xF, y, F, lower.y - y);
    lower.take (2);
    previewViewport.setBounds (xF, lower.y, F, juce::jmax (0, middleBottom - lower.y));
    // 18 px per row matches the row height in the preview's paint(), and the extra 16 covers its 6
    // px margins with 4 to spare. Ten rows need 196 px.
    const auto previewContent = juce::jmax (30, 18 * (int) preview.rows.size() + 16);
    const auto previewH = juce::jmax (previewViewport.getHeight(), previewContent);
    // The preview fills its viewport at least, and gives up the bar's width only when it is
    // taller: 196 px of content in a view of 126 px scrolls.
    preview.setSize (previewH > previewViewport.getHeight() ? juce::jmax (0, F - previewViewport.getScrollBarThickness()) : F,
                     previewH);

    const auto keywordsShown = activeTab == 0;
    // Undoes what the wizard branch hid. The controls that depend on the tab are set apart below,
    // so that only one tab's set is visible.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &enabledLabel, &enabledToggle, &nameLabel, &nameField, &colourLabel, &keywordsTab, &foldersTab,
             &matchingLabel, &previewViewport, &saveButton, &testButton, &closeButton, &helpButton })
        c->setVisible (true);
    if (suggestionsHeader != nullptr)
        suggestionsHeader->setVisible (true);
    for (auto& swatch : colourSwatches)
        swatch->setVisible (true);
    keywordsLabel.setVisible (keywordsShown);
    keywordField.setVisible (keywordsShown);
    keywordAddButton.setVisible (keywordsShown);
    keywordChipViewport.setVisible (keywordsShown);
    folderField.setVisible (! keywordsShown);
    browseButton.setVisible (! keywordsShown);
    pinnedChipViewport.setVisible (! keywordsShown);
}

//==============================================================================
void GenreEditorPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the end of the model to fill its height, so the index is
    // checked before genres is read.
    if (! juce::isPositiveAndBelow (row, (int) genres.size()))
        return;
    const auto& genre = genres[(size_t) row];
    if (selected)
        g.fillAll (juce::Colour (0xff1d1d1d));

    g.setColour (juce::Colour (genre.color));
    g.fillEllipse (8.0f, (float) (height - 10) / 2.0f, 10.0f, 10.0f);

    // Counts are looked up by the genre's exact name, and a name the map lacks shows 0. find() is
    // used because operator[] would insert an entry while painting.
    const auto found = genreFileCounts.find (genre.name);
    const auto count = found != genreFileCounts.end() ? found->second : 0;
    const auto m = GenreEditorRules::countColumnWidth (count);
    // The row is measured from the right: 16 px for the enabled dot, then the count. A width of
    // 296 and a count of 1234 give m = 38 and o = 242, and the name gets 216 px from 24, ending 2
    // px before the count.
    const auto o = width - m - 16;

    g.setFont (juce::Font (13.0f));
    g.setColour (juce::Colour (selected ? 0xffff8c00 : 0xffd3d3d3));
    g.drawText (genre.name, 24, 0, juce::jmax (0, o - 26), height, juce::Justification::centredLeft, true);

    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (0xff5a5a5a));
    g.drawText (juce::String (count), o, 0, m, height, juce::Justification::centredRight, false);

    // Green for an enabled genre, grey for a disabled one, which stays in the list.
    g.setColour (juce::Colour (genre.enabled ? 0xff4caf50 : 0xff5a5a5a));
    g.fillEllipse ((float) width - 14.0f, (float) (height - 7) / 2.0f, 7.0f, 7.0f);
}

// Builds the text anew on each call, so it follows the language in use, and shows it in a call-out
// pointing at the help button.
void GenreEditorPanel::showHelp()
{
    juce::String text;
    text << translateOr ("help.genre.title", "Genre System") << "\n\n"
         << translateOr ("help.genre.intro",
                         "Genres help you organize MIDI files by musical style.\nCorvane detects a file's genre from keywords "
                         "in its filename or folder path, and assigns exactly one genre per file. You can pin folders "
                         "where you know all files belong to a single genre.\nEach genre has two tabs:\n  - Keywords: words "
                         "that identify the genre\n  - Folders:  pinned folders assigned to the genre")
         << "\n\n"
         << translateOr ("help.genre.howitworks.header", "HOW IT WORKS") << "\n"
         << translateOr ("help.genre.howitworks.body",
                         "Matching priority for each file:\n  1. Pinned folders (exact folder assignment)\n  2. Filename "
                         "(word-boundary match on keywords)\n  3. Folder path (walks up from the file)")
         << "\n\n"
         << translateOr ("help.genre.wizard.header", "GENRE WIZARD") << "\n"
         << translateOr ("help.genre.wizard.body",
                         "The wizard suggests standard genres and discovers new ones from your folder names. Selected "
                         "genres are added to your library.")
         << "\n\n"
         << translateOr ("help.genre.tips.header", "TIPS") << "\n"
         << translateOr ("help.genre.tips.body",
                         "- Add keywords that match your folder naming style\n- Pin folders for genres that don't fit "
                         "keyword rules\n- Use 'Test' to preview which files match");

    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setEditable (false);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::topLeft);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff2a2a2a));
    // The call-out takes its size from its content, so the label needs its size before the launch.
    label->setSize (340, 400);
    // The call-out takes ownership of the label and the call returns at once. Without a parent
    // component it opens on the desktop, which is why the button's bounds are given in screen
    // coordinates.
    juce::CallOutBox::launchAsynchronously (std::move (label), helpButton.getScreenBounds(), nullptr);
}
