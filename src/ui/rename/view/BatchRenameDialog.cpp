/*
 * Runs the batch rename dialog by joining the left column (the option cards or the rules editor),
 * the preview list and the footer to one model. A change on the left ends in a preview request;
 * the model reads the options back through getCurrentOptions() and reports through onChanged,
 * which refreshes rows, buttons and layout. A rename goes from confirmRename() through
 * startRename() to the host, whose progress and result come back through weak references.
 * resized() computes the one layout that painting and placing share, so code that moves something
 * has to go through it before it repaints.
 */
#include "ui/rename/view/BatchRenameDialog.h"

#include "analysis/plans/RenameOptionsJson.h"
#include "ui/rename/model/BatchRenameSavedState.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <utility>

namespace
{
const juce::Colour dialogPanel (0xff242424), dialogLines (0xff3a3a3a), dialogMainText (0xffe8e8e8),
    dialogSecondaryText (0xff8a8a8a), dialogTrack (0xff141414), dialogAccent (0xffff8c00);

// Rounds up, so that a fraction of a pixel never makes a text wider than the room measured for it.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

juce::String BatchRenameDialog::remarksText (int count)
{
    return countedText (count, juce::translate ("%d file has remarks"), juce::translate ("%d files have remarks"));
}

// Wires the callbacks first and ends in updateControls(), which gives the buttons their state. The
// info order starts as the default one and is handed to both editors, so they agree before any
// state is restored.
BatchRenameDialog::BatchRenameDialog (int fileCount, BatchRenameHost* programHost,
                                      std::unique_ptr<BatchRenameRebuildDelay> delay,
                                      std::unique_ptr<BatchRenamePreviewWorker> worker)
    : host (programHost), model (fileCount, std::move (delay), std::move (worker)),
      infoOrder (CorvaneRename::Options().infoOrder)
{
    setWantsKeyboardFocus (true);
    // The model pulls the options instead of receiving them with a request, so it works from what
    // the controls say at the moment it asks.
    model.setOptionsSource ([this] { return getCurrentOptions(); });
    // std::exchange stores the new version and returns the old one. With version 3 shown and 4 in
    // the model, 3 != 4 copies the rows; the next report compares 4 with 4 and skips the copy.
    model.onChanged = [this] {
        // The rows are copied only when they changed: a large batch's
        // pending preview changes its texts, not its rows.
        if (std::exchange (shownRowsVersion, model.getRowsVersion()) != model.getRowsVersion())
            previewList.setRows (model.getRows());
        // Comes before the repaints because it ends in resized(): the areas invalidated below are
        // then those of the new layout.
        updateControls();
        // What the model's texts and rows show: the title, the preview side
        // and the footer. The left column repaints itself when it changes.
        repaint (layout.panel.withHeight (BatchRenameLayout::titleHeight));
        repaint (layout.rightColumn);
        repaint (layout.footer);
    };

    // plainCard keeps the last card that was not the custom one. The rules editor is seeded from
    // that card and names it, even while the custom card is the selected one.
    cards.onOptionsChanged = [this] {
        // The cards grow and shrink with the selected card's controls.
        if (cards.getSelectedCard() != CorvaneRename::Options::cardCustom)
            plainCard = cards.getSelectedCard();
        layoutLeftColumn();
        model.requestPreview();
    };
    cards.onEditCustomRules = [this] { openRulesEditor(); };
    // The cards and the rules editor both report a chip move to the same method, which hands the
    // merged order back to both, so the two never show different orders.
    cards.onInfoOrderChanged = [this] (const std::vector<CorvaneRename::InfoPart>& order) { setInfoOrder (order); };
    cards.setInfoOrder (infoOrder);

    rules.onRulesChanged = [this] { model.requestPreview(); };
    rules.onInfoOrderChanged = [this] (const std::vector<CorvaneRename::InfoPart>& order) { setInfoOrder (order); };
    rules.onBack = [this] { closeRulesEditor(); };
    rules.onResetFromCard = [this] { seedRulesFromPlainCard(); };
    rules.setInfoOrder (infoOrder);

    previewList.onRowToggle = [this] (int row) { model.toggleRow (row); };
    previewList.onNameEdited = [this] (int row, const juce::String& text) { model.setCustomName (row, text); };

    // The panel's width goes along at the start of the drag and at each step, since the model
    // holds the left width but does not know the size of the panel.
    divider.onDragStart = [this] { model.beginDividerDrag (layout.panel.getWidth()); };
    divider.onDrag = [this] (int dx) {
        model.dragDivider (dx, layout.panel.getWidth());
        // Called directly, resized() only places the children; the divider line and the headers
        // are painted by the dialog itself and need the repaint as well.
        resized();
        repaint();
    };

    // False keeps the viewport from deleting the cards, which are a member of the dialog.
    cardsViewport.setViewedComponent (&cards, false);
    cardsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (cardsViewport);
    // Added hidden: the cards are shown first, and openRulesEditor() or restoreState() swaps the
    // two.
    addChildComponent (rules);
    addAndMakeVisible (previewList);
    addAndMakeVisible (divider);
    addChildComponent (resultBanner);

    cancelButton.setButtonText (juce::translate ("Cancel"));
    // The dialog ends with 0 from Cancel and with 1 from the Close button that appears after a
    // run.
    cancelButton.onClick = [this] { close (0); };
    startButton.onClick = [this] { confirmRename(); };
    stopButton.setButtonText (juce::translate ("Stop"));
    stopButton.onClick = [this] { requestStop(); };
    closeButton.setButtonText (juce::translate ("Close"));
    closeButton.onClick = [this] { close (1); };

    selectAllButton.setButtonText (juce::translate ("All"));
    selectAllButton.onClick = [this] { model.applySelectionCommand (CorvaneRename::SelectionCommand::all); };
    selectNoneButton.setButtonText (juce::translate ("None"));
    selectNoneButton.onClick = [this] { model.applySelectionCommand (CorvaneRename::SelectionCommand::none); };
    // This button and the start button get no text here, because theirs comes from the model and
    // is set anew in updateControls().
    selectSureButton.onClick = [this] { model.applySelectionCommand (CorvaneRename::SelectionCommand::sure); };
    selectInvertButton.setButtonText (juce::translate ("Invert selection"));
    selectInvertButton.onClick = [this] { model.applySelectionCommand (CorvaneRename::SelectionCommand::invert); };

    // All buttons start hidden; updateControls() shows those that fit the phase.
    for (auto* b : { &cancelButton, &startButton, &stopButton, &closeButton, &selectAllButton, &selectNoneButton,
                     &selectSureButton, &selectInvertButton })
        addChildComponent (*b);

    updateControls();
}

BatchRenameDialog::~BatchRenameDialog()
{
    // Has to happen before the members go: from here on the weak references held by host callbacks
    // and by the confirm question read as null.
    masterReference.clear();
}

// Searches by component name and not by the translated button text; returns null when no button
// has the name.
StyledButton* BatchRenameDialog::findButton (const juce::String& name)
{
    for (auto* b : { &cancelButton, &startButton, &stopButton, &closeButton, &selectAllButton, &selectNoneButton,
                     &selectSureButton, &selectInvertButton })
        if (b->getName() == name)
            return b;
    return nullptr;
}

CorvaneRename::Options BatchRenameDialog::getCurrentOptions() const
{
    if (cards.getSelectedCard() == CorvaneRename::Options::cardCustom)
        return rules.getOptions();
    return cards.getOptions (cards.getSelectedCard());
}

// Every card other than the one-name card gets the metadata title, so the argument is meant to be
// a plain card.
juce::String BatchRenameDialog::plainCardTitle (int card)
{
    return card == CorvaneRename::Options::cardOneName ? juce::translate ("One name + number")
                                                       : juce::translate ("Name from metadata");
}

void BatchRenameDialog::setInfoOrder (const std::vector<CorvaneRename::InfoPart>& visibleOrder)
{
    // The chips may show only some of the parts, so their order is merged into the full one
    // instead of replacing it.
    infoOrder = CorvaneRename::applyChipOrder (infoOrder, visibleOrder);
    cards.setInfoOrder (infoOrder);
    rules.setInfoOrder (infoOrder);
    // Another order can break the chips into a different number of lines, which changes the height
    // the cards need.
    layoutLeftColumn();
    model.requestPreview();
}

// Overwrites whatever the rules editor holds. It reads plainCard and not the selected card, so it
// also works for a reset, when the custom card is already selected.
void BatchRenameDialog::loadRulesFromPlainCard()
{
    rules.loadOptions (CorvaneRename::customOptionsFrom (cards.getOptions (plainCard)), plainCardTitle (plainCard));
}

void BatchRenameDialog::seedRulesFromPlainCard()
{
    // Loading the rules is silent, so the preview has to be requested separately.
    loadRulesFromPlainCard();
    model.requestPreview();
}

// Seeds the rules only when coming from a plain card. If the custom card is already selected, the
// editor just opens again and the user's rules stay as they are.
void BatchRenameDialog::openRulesEditor()
{
    if (cards.getSelectedCard() != CorvaneRename::Options::cardCustom)
    {
        // The card changes before the preview is asked for, so that the
        // preview is the rules' and not the plain card's.
        loadRulesFromPlainCard();
        cards.setSelectedCard (CorvaneRename::Options::cardCustom);
        model.requestPreview();
    }
    rulesShown = true;
    rules.setVisible (true);
    cardsViewport.setVisible (false);
    resized();
}

// Only swaps the views: the custom card stays selected, so the rules go on deciding the preview
// while the cards are visible.
void BatchRenameDialog::closeRulesEditor()
{
    rulesShown = false;
    rules.setVisible (false);
    cardsViewport.setVisible (true);
    resized();
}

juce::var BatchRenameDialog::saveState() const
{
    BatchRenameSavedState state;
    state.card = cards.getSelectedCard();
    state.plainCard = plainCard;
    // Both plain cards and the rules are stored whichever card is selected, so the settings of the
    // other cards survive too.
    state.smart = cards.getOptions (CorvaneRename::Options::cardFileInfo);
    state.oneName = cards.getOptions (CorvaneRename::Options::cardOneName).oneName;
    state.custom = rules.getOptions();
    state.leftWidth = model.getLeftWidth();
    state.previewOldWidth = previewList.getOldColumnWidth();
    state.previewNoteWidth = previewList.getNoteColumnWidth();
    return state.toVar();
}

// Puts the stored choices onto the live controls without a report: the
// dialog is still loading, so no preview is built.
void BatchRenameDialog::restoreState (const juce::var& state)
{
    // Anything but an object, such as the void var of a first start, leaves the defaults in place.
    if (! state.isObject())
        return;
    const auto stored = BatchRenameSavedState::fromVar (state);
    // Set before the rules are loaded, because their title is made from it.
    plainCard = stored.plainCard;
    infoOrder = stored.smart.infoOrder;
    cards.setOptions (stored.smart);
    if (stored.oneName.has_value())
        cards.setOneName (*stored.oneName);
    rules.loadOptions (stored.custom, plainCardTitle (plainCard));
    // Comes after both sets of options are loaded, so the cards and the rules end with the order
    // stored in the smart options, whatever order the custom ones carried.
    cards.setInfoOrder (infoOrder);
    rules.setInfoOrder (infoOrder);
    cards.setSelectedCard (stored.card);

    model.setLeftWidth (stored.leftWidth);
    previewList.setColumnWidths (stored.previewOldWidth, stored.previewNoteWidth);

    // Follows from the selected card, as the open editor is not stored itself: a dialog left with
    // the custom card selected comes back with the rules editor open.
    rulesShown = stored.card == CorvaneRename::Options::cardCustom;
    rules.setVisible (rulesShown);
    cardsViewport.setVisible (! rulesShown);
    resized();
    repaint();
}

BatchRenameHost::InputsDelivery BatchRenameDialog::safeDelivery()
{
    // The inputs can arrive after the dialog has been closed; they are then dropped. The null
    // check does not guard against deletion on another thread, so the delivery belongs on the
    // message thread.
    juce::WeakReference<BatchRenameDialog> safe (this);
    return [safe] (RenameInputs inputs) {
        if (safe != nullptr)
            safe->setInputs (std::move (inputs));
    };
}

// Returns at once; the inputs come later through setInputs(). Without a host nothing is loaded.
void BatchRenameDialog::loadFolder (const juce::String& folderPath)
{
    if (host != nullptr)
        host->loadFolder (folderPath, safeDelivery());
}

void BatchRenameDialog::loadFiles (const std::vector<std::pair<juce::int64, juce::String>>& files)
{
    if (host != nullptr)
        host->loadFiles (files, safeDelivery());
}

void BatchRenameDialog::setInputs (RenameInputs inputs)
{
    model.setInputs (std::move (inputs));
}

void BatchRenameDialog::setProgress (int done, int total)
{
    model.setProgress (done, total);
}

void BatchRenameDialog::showResult (const BatchRenameRunner::Result& result)
{
    // The model takes the result first, because the banner's texts, the button states and the
    // layout below are all read from it.
    const int kind = model.showResult (result);
    resultBanner.setResult (kind, model.getStatusText(), model.getDetailText());
    resultBanner.setVisible (true);
    previewList.showResultHeaders();
    updateControls();
    repaint();
}

void BatchRenameDialog::close (int result)
{
    // Works on a copy, since the callback may destroy the dialog and onClose with it. No member
    // may be touched after the call.
    auto callback = onClose;
    if (isCurrentlyModal())
        exitModalState (result);
    if (callback)
        callback (result);
}

void BatchRenameDialog::confirmRename()
{
    // The question counts the files that will run, so it waits for the
    // preview of the latest change (the button does too).
    if (! model.canStart())
        return;

    // The count is fixed when the question is asked, and a count of 1 has a sentence of its own.
    const int count = model.getPreview().renameCount;
    const auto title = count == 1 ? juce::translate ("Rename 1 file?") : juce::translate ("Rename %d files?").replace ("%d", juce::String (count));
    juce::WeakReference<BatchRenameDialog> safe (this);
    showConfirmDialog (this, title, juce::translate ("The files are renamed on disk. This cannot be undone."),
                       juce::translate ("Rename"), juce::translate ("Cancel"), [safe] (bool confirmed) {
                           // The answer comes later, when the dialog may already be gone.
                           if (confirmed && safe != nullptr)
                               safe->startRename();
                       });
}

void BatchRenameDialog::startRename()
{
    // The model decides whether a run begins; if its phase is not running afterwards, it refused
    // and the items are not used.
    auto items = model.beginRun();
    if (model.getPhase() != BatchRenameModel::Phase::running)
        return;

    if (host == nullptr)
    {
        // Nothing can run without the program: answer as a refused start
        // rather than wait for a result that never comes.
        showResult ({ {}, {}, "busy" });
        return;
    }

    juce::WeakReference<BatchRenameDialog> safe (this);
    // The host takes over the items. Both callbacks go through the weak reference, so a run that
    // outlasts the dialog reports to nobody.
    host->startRun (
        std::move (items),
        [safe] (int done, int total) {
            if (safe != nullptr)
                safe->setProgress (done, total);
        },
        [safe] (const BatchRenameRunner::Result& result) {
            if (safe != nullptr)
                safe->showResult (result);
        });
}

void BatchRenameDialog::requestStop()
{
    // Disabled before anything else, so a second click cannot ask for the stop again.
    stopButton.setEnabled (false);
    model.requestStop();
    if (host != nullptr)
        host->stopRun();
}

bool BatchRenameDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape counts; with Shift, Ctrl or Alt the key is left to others.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    // A run cannot be left by Escape; the key goes on unhandled and the dialog stays open.
    if (model.getPhase() == BatchRenameModel::Phase::running)
        return false;
    close (0);
    return true;
}

// Brings buttons and editors in line with the model's phase. Texts and visibility are set before
// the closing resized(), because button widths are measured from the texts and the footer skips
// hidden buttons.
void BatchRenameDialog::updateControls()
{
    const bool editable = model.isEditable();
    cancelButton.setVisible (editable);
    startButton.setVisible (editable);
    startButton.setButtonText (model.getStartText());
    startButton.setEnabled (model.canStart());
    stopButton.setVisible (model.offersStop());
    closeButton.setVisible (model.getPhase() == BatchRenameModel::Phase::finished);
    cards.setEnabled (editable);
    rules.setEnabled (editable);
    divider.setEnabled (editable);
    previewList.setEditable (editable);

    const bool selecting = model.getPhase() == BatchRenameModel::Phase::preview;
    selectSureButton.setButtonText (model.getSureButtonText());
    // While a rebuild is pending the count still belongs to the previous preview, so the button
    // waits for the new one.
    selectSureButton.setEnabled (model.getSureCount() > 0 && ! model.isRebuildPending());
    for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &selectInvertButton })
        b->setVisible (selecting);

    resized();
}

// The selection buttons flow in lines after the "Select:" label; returns the
// number of lines, placing them only once the row's place is known.
int BatchRenameDialog::layoutSelectionRow (int rightWidth)
{
    const juce::Font labelFont (12.0f, juce::Font::plain), buttonFont (13.0f, juce::Font::bold);
    const int labelWidth = textWidth (labelFont, juce::translate ("Select:")) + 10;
    int x = labelWidth, line = 0;
    // In the first of the two calls from resized() the layout is still the previous one, so the
    // buttons may land in their old places; the second call puts them right.
    const bool place = ! layout.selectRow.isEmpty();
    for (auto* b : { &selectAllButton, &selectNoneButton, &selectSureButton, &selectInvertButton })
    {
        const int bw = textWidth (buttonFont, b->getButtonText()) + 30;
        // With a right width of 400 a line may reach 372, which leaves 14 pixels free on either
        // side. A button of 150 at x = 318 would end at 468, so it starts the next line. The first
        // button stays beside the label even when it is too wide.
        if (x > 0 && x + bw > rightWidth - 28 && x > labelWidth)
        {
            x = 0;
            ++line;
        }
        // Lines are 26 apart for buttons 22 high. Two lines end at 5 + 26 + 22 = 53 in a row of 2
        // * 26 + 6 = 58, leaving the same 5 pixels below as above.
        if (place)
            b->setBounds (layout.selectRow.getX() + 14 + x, layout.selectRow.getY() + 5 + 26 * line, bw, 22);
        x += bw + 6;
    }
    return line + 1;
}

// Fills the footer from the right, with available as the width still free. In a panel 600 wide it
// starts at 568; a button of 118 goes to 16 + 568 - 118 = 466 and ends 16 before the edge. After
// it 440 remain, so the next one ends 10 pixels to its left. When the room runs out, widths shrink
// to 0 and never turn negative.
void BatchRenameDialog::layoutFooterButtons()
{
    const auto& panel = layout.panel;
    const auto& footer = layout.footer;
    int available = juce::jmax (0, panel.getWidth() - 32);
    for (auto* b : { &startButton, &closeButton, &cancelButton, &stopButton })
    {
        if (! b->isVisible())
            continue;
        const bool bold = b == &startButton || b == &closeButton;
        const juce::Font font (13.0f, bold ? juce::Font::bold : juce::Font::plain);
        const int bw = juce::jmin (available, juce::jmax (80, textWidth (font, b->getButtonText()) + 28));
        b->setBounds (panel.getX() + 16 + available - bw, footer.getY() + 14, bw, juce::jmax (0, footer.getHeight() - 28));
        available -= bw;
        available -= juce::jmin (10, available);
    }
}

void BatchRenameDialog::resized()
{
    const bool selecting = model.getPhase() == BatchRenameModel::Phase::preview;
    int rowHeight = 0;
    if (selecting)
    {
        // The row's height depends on its number of lines, and that on the column's width. A first
        // pass without the row finds the width, the second computes the real layout. This holds
        // only as long as the row's height does not change the column's width.
        const auto probe = BatchRenameLayout::compute (getWidth(), getHeight(), model, 0);
        rowHeight = 26 * layoutSelectionRow (probe.rightColumn.getWidth()) + 6;
    }
    layout = BatchRenameLayout::compute (getWidth(), getHeight(), model, rowHeight);
    // The second call places the buttons, now that the row's position is known.
    if (selecting)
        layoutSelectionRow (layout.rightColumn.getWidth());

    divider.setBounds (layout.divider);
    layoutLeftColumn();
    previewList.setBounds (layout.list);
    resultBanner.setBounds (layout.banner);
    layoutFooterButtons();
}

// The cards keep their place in the viewport, so a scrolled position
// survives a new layout; their height is what they need at the width.
void BatchRenameDialog::layoutLeftColumn()
{
    cardsViewport.setBounds (layout.leftColumn);
    // The rules editor and the cards' viewport share one area; visibility decides which of them is
    // seen.
    rules.setBounds (layout.leftColumn);
    // The scroll bar's width is always left out, shown or not, so the cards' width, and with it
    // their height, does not change when the bar appears.
    const int width = juce::jmax (0, layout.leftColumn.getWidth() - cardsViewport.getScrollBarThickness() - 2);
    cards.setSize (width, cards.getPreferredHeight (width));
}

void BatchRenameDialog::paint (juce::Graphics& g)
{
    // Darkens everything around the panel; the dialog component is larger than the panel it draws.
    g.fillAll (juce::Colour (0x99000000));

    const auto& panel = layout.panel;
    const int px = panel.getX(), py = panel.getY(), pw = panel.getWidth(), ph = panel.getHeight();
    const int ct = layout.content.getY(), ch = layout.content.getHeight();
    const int ft = layout.footer.getY();
    const int dx0 = layout.dividerX;

    g.setColour (dialogPanel);
    g.fillRoundedRectangle (panel.toFloat(), 6.0f);
    g.setColour (dialogLines);
    g.drawRoundedRectangle (panel.toFloat(), 6.0f, 1.0f);
    // The upper line takes the last pixel row above the content, the lower one the first row of
    // the footer.
    g.fillRect (px, ct - 1, pw, 1);
    g.fillRect (px, ft, pw, 1);
    g.fillRect (dx0, ct, 1, ch);

    // Title and folder.
    const int titleBar = juce::jmin (BatchRenameLayout::titleHeight, ph);
    const juce::Font titleFont (14.0f, juce::Font::bold), smallFont (12.0f, juce::Font::plain);
    const auto title = model.getTitleText();
    const int tw = textWidth (titleFont, title) + 4;
    g.setColour (dialogMainText);
    g.setFont (titleFont);
    g.drawText (title, px + 16, py, tw, titleBar, juce::Justification::centredLeft, true);
    g.setColour (dialogSecondaryText);
    g.setFont (smallFont);
    // Begins 14 pixels after the title and ends 16 before the panel's edge: with a panel of 800
    // and a title of 200 it runs from 230 to 784.
    g.drawText (model.getFolderLabel(), px + tw + 30, py, pw - tw - 46, titleBar, juce::Justification::centredLeft, true);

    // The right column's header.
    const bool result = model.isShowingResult();
    const int headerHeight = juce::jmin (BatchRenameLayout::headerHeight, ch);
    const int rightWidth = juce::jmax (0, px + pw - dx0 - 1);
    const juce::Font headerFont (13.0f, juce::Font::bold);
    const auto word = result ? juce::translate ("Result") : juce::translate ("Preview");
    const int hw = textWidth (headerFont, word) + 4;
    g.setColour (dialogMainText);
    g.setFont (headerFont);
    g.drawText (word, dx0 + 15, ct, hw, headerHeight, juce::Justification::centredLeft, false);
    // The hint is about the preview, so it goes once there is a result, and also when the column
    // leaves no room for it.
    if (! result && rightWidth - hw - 40 > 0)
    {
        g.setColour (dialogSecondaryText);
        g.setFont (smallFont);
        g.drawText (juce::translate ("Nothing is renamed yet. Double-click a new name to edit it."), dx0 + hw + 27, ct,
                    rightWidth - hw - 40, headerHeight, juce::Justification::centredLeft, true);
    }

    // In a very low panel the header takes its height first and the legend gets what is left.
    const int lh = juce::jmin (BatchRenameLayout::legendHeight, ch - headerHeight);
    if (rightWidth > 0)
    {
        g.setColour (dialogLines);
        g.fillRect (dx0 + 1, ct + headerHeight - 1, rightWidth, 1);
        g.fillRect (dx0 + 1, ct + ch - lh, rightWidth, 1);
    }

    // The selection row.
    const auto& row = layout.selectRow;
    if (row.getWidth() > 0 && row.getHeight() > 0)
    {
        g.setColour (dialogLines);
        g.fillRect (row.getX(), row.getBottom() - 1, row.getWidth(), 1);
        g.setColour (dialogSecondaryText);
        g.setFont (smallFont);
        g.drawText (juce::translate ("Select:"), row.getX() + 14, row.getY(), 80, 32, juce::Justification::centredLeft, false);
        // 32 is the height of a row with one line (26 + 6). Only then is the invert button the
        // last on the first line, with free space to its right; with more lines the remark count
        // is left out.
        if (row.getHeight() <= 32 && model.getRemarkCount() > 0)
        {
            const int x = selectInvertButton.getRight() + 10;
            // Needs more than 26 pixels of room, as the text ends 14 before the row's edge.
            if (x < row.getRight() - 40)
                g.drawText (remarksText (model.getRemarkCount()), x, row.getY(),
                            row.getRight() - 14 - x, 32, juce::Justification::centredRight, true);
        }
    }

    paintLegend (g, ct + ch - lh, lh);
    // With a result, the banner carries the status and detail texts instead.
    if (! result)
        paintFooterTexts (g);
}

void BatchRenameDialog::paintLegend (juce::Graphics& g, int lt, int lh)
{
    struct Entry { juce::uint32 colour; juce::String label; };
    const bool result = model.isShowingResult();
    // The same red marks a conflict before the run and a file that was not renamed after it, so
    // the labels change with the phase; only the excluded entry stays.
    const Entry entries[] {
        result ? Entry { 0xff4caf50, juce::translate ("Renamed") } : Entry { 0xffe04040, juce::translate ("Conflict, blocks renaming") },
        result ? Entry { 0xffe04040, juce::translate ("Not renamed") } : Entry { 0xffffc24b, juce::translate ("Note, part left out") },
        Entry { 0xff8a8a8a, juce::translate ("Excluded") },
    };

    const juce::Font font (11.0f, juce::Font::plain);
    g.setFont (font);
    int x = layout.dividerX + 15;
    for (const auto& e : entries)
    {
        g.setColour (juce::Colour (e.colour));
        g.fillRoundedRectangle ((float) x, (float) (lt + lh / 2 - 5), 10.0f, 10.0f, 2.0f);
        const int lw = textWidth (font, e.label) + 4;
        g.setColour (dialogSecondaryText);
        g.drawText (e.label, x + 15, lt, lw, lh, juce::Justification::centredLeft, true);
        // 15 for the colour box and its gap, the label's width, then 16 before the next entry.
        x += lw + 31;
    }
}

void BatchRenameDialog::paintFooterTexts (juce::Graphics& g)
{
    const auto& panel = layout.panel;
    const int ft = layout.footer.getY(), fh = layout.footer.getHeight();
    int x0 = panel.getX() + 16;
    int a = juce::jmax (0, panel.getWidth() - 32);
    int limit = x0 + a;
    for (auto* b : { &startButton, &closeButton, &cancelButton, &stopButton })
    {
        if (! b->isVisible())
            continue;
        // Ends as the position 12 pixels left of the leftmost visible button, whatever order the
        // buttons stand in.
        limit = juce::jmin (limit, b->getX() - 12);
        // Pulls the start back when the buttons leave no room, so the width computed after the
        // loop is never negative.
        x0 = juce::jmin (x0, limit);
    }
    a = limit - x0;

    const juce::Font statusFont (13.0f, juce::Font::plain);
    // The status gets at most half of the room: with 300 free, a text needing 206 is cut to 150,
    // which keeps space for the detail text.
    const int sw = juce::jmin (textWidth (statusFont, model.getStatusText()) + 6, a / 2, a);
    g.setColour (dialogMainText);
    g.setFont (statusFont);
    g.drawText (model.getStatusText(), x0, ft, sw, fh, juce::Justification::centredLeft, true);
    const int afterStatus = sw + juce::jmin (14, a - sw);
    x0 += afterStatus;
    a -= afterStatus;

    // The check on the total also keeps the division for the filled part from dividing by zero.
    if (model.getPhase() == BatchRenameModel::Phase::running && model.getRunTotal() > 0)
    {
        const int slot = juce::jmin (180, a);
        const int slotStart = x0;
        x0 += slot;
        a -= slot;
        const int bw = juce::jmin (180, a);
        const juce::Rectangle<float> track ((float) (slotStart + (slot - bw) / 2), (float) (ft + (fh - 6) / 2), (float) bw, 6.0f);
        g.setColour (dialogTrack);
        g.fillRoundedRectangle (track, 3.0f);
        // 25 of 100 files fill 45 of 180 pixels; a negative count draws an empty bar.
        const float filled = juce::jmax (0.0f, (float) model.getRunDone() * (float) bw / (float) model.getRunTotal());
        g.setColour (dialogAccent);
        g.fillRoundedRectangle (track.withWidth (filled), 3.0f);
        const int gap = juce::jmin (14, a);
        x0 += gap;
        a -= gap;
    }

    g.setColour (juce::Colour (model.getStatusColour()));
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    // The detail text takes all the room that status and progress bar left over.
    g.drawText (model.getDetailText(), x0, ft, a, fh, juce::Justification::centredLeft, true);
}
