#pragma once

// The batch rename dialog: a full-window overlay that dims the window and
// shows a centred panel with the title bar, the left column for choosing how
// names are built, the divider, the preview side with its header, selection
// row, result banner and legend, and the footer with the status lines, the
// progress bar and the buttons. What it shows and decides is its
// BatchRenameModel's; it reaches the program only through BatchRenameHost.
// Message thread only.

#include "ui/rename/cards/BatchRenameCards.h"
#include "ui/rename/list/BatchRenamePreviewList.h"
#include "ui/rename/model/BatchRenameHost.h"
#include "ui/rename/model/BatchRenameModel.h"
#include "ui/rename/rules/BatchRenameRules.h"
#include "ui/rename/view/BatchRenameDivider.h"
#include "ui/rename/view/BatchRenameLayout.h"
#include "ui/rename/view/BatchRenameResultBanner.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BatchRenameDialog final : public juce::Component
{
public:
    /** fileCount: the files chosen, 0 when a folder loads. The host may be
        null (nothing runs); it must outlive the dialog. The delay and the
        worker are the model's (null: its own). */
    BatchRenameDialog (int fileCount, BatchRenameHost* host, std::unique_ptr<BatchRenameRebuildDelay> delay = {},
                       std::unique_ptr<BatchRenamePreviewWorker> worker = {});
    ~BatchRenameDialog() override;

    /** Called with 0 for "Cancel" and Escape, 1 for "Close"; the dialog also
        leaves its modal state with that result when it is modal. */
    std::function<void (int result)> onClose;

    /** Asks the host for the library files under a folder, or for the given
        (library id, path) files; they reach setInputs when the host delivers
        them and are dropped when the dialog is gone by then. */
    void loadFolder (const juce::String& folderPath);
    void loadFiles (const std::vector<std::pair<juce::int64, juce::String>>& files);

    void setInputs (RenameInputs inputs);
    void setProgress (int done, int total);
    void showResult (const BatchRenameRunner::Result& result);

    /** The choices that carry over to the next dialog, as a new object. */
    juce::var saveState() const;
    /** Called once, before the inputs arrive; a value that is not an
        object leaves the defaults. */
    void restoreState (const juce::var& state);

    BatchRenameModel& getModel() noexcept { return model; }
    const BatchRenameLayout& getLayout() const noexcept { return layout; }
    juce::String getTitleText() const { return model.getTitleText(); }
    bool isShowingResult() const noexcept { return model.isShowingResult(); }
    BatchRenameResultBanner& getResultBanner() noexcept { return resultBanner; }
    BatchRenameDivider& getDivider() noexcept { return divider; }
    BatchRenamePreviewList& getPreviewList() noexcept { return previewList; }
    BatchRenameCards& getCards() noexcept { return cards; }
    juce::Viewport& getCardsViewport() noexcept { return cardsViewport; }
    BatchRenameRules& getRules() noexcept { return rules; }
    /** The rules editor stands in the cards' place. */
    bool isRulesShown() const noexcept { return rulesShown; }
    StyledButton* findButton (const juce::String& name);

    /** The confirmed start: hands the rows to be renamed to the host. */
    void startRename();

    /** The options of the selected card: the rules editor's for the custom
        card, else the naming cards'. Previews and runs are built from them. */
    CorvaneRename::Options getCurrentOptions() const;
    /** The plain card chosen last (metadata or one name): the custom rules
        start from it. */
    int getPlainCard() const noexcept { return plainCard; }
    /** The full order of the eight info parts that both chip rows share. */
    const std::vector<CorvaneRename::InfoPart>& getInfoOrder() const noexcept { return infoOrder; }
    /** Merges the order a chip row reports into the full order, hands it to
        both chip rows and asks for a new preview. */
    void setInfoOrder (const std::vector<CorvaneRename::InfoPart>& visibleOrder);

    /** Loads the rules editor from the plain card's options. */
    void seedRulesFromPlainCard();
    /** Shows the rules editor in the cards' place; the custom card becomes
        the selected one, its rules seeded from the plain card when it was
        not selected before. */
    void openRulesEditor();
    /** The cards again, the selected card kept. */
    void closeRulesEditor();

    static juce::String plainCardTitle (int card);
    /** "1 file has remarks", "3 files have remarks". */
    static juce::String remarksText (int count);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    BatchRenameHost::InputsDelivery safeDelivery();
    void close (int result);
    void confirmRename();
    void requestStop();
    void updateControls();
    void layoutLeftColumn();
    void loadRulesFromPlainCard();
    int layoutSelectionRow (int rightWidth);
    void layoutFooterButtons();
    void paintLegend (juce::Graphics& g, int lt, int lh);
    void paintFooterTexts (juce::Graphics& g);

    BatchRenameHost* host = nullptr;
    BatchRenameModel model;
    BatchRenameLayout layout;

    int shownRowsVersion = -1;   // the model's rows the list holds
    int plainCard = CorvaneRename::Options::cardFileInfo;
    std::vector<CorvaneRename::InfoPart> infoOrder;
    bool rulesShown = false;

    BatchRenameCards cards;
    juce::Viewport cardsViewport;
    BatchRenameRules rules;
    BatchRenamePreviewList previewList;
    BatchRenameDivider divider;
    BatchRenameResultBanner resultBanner;
    StyledButton cancelButton { "cancel", StyledButton::secondary }, startButton { "start", StyledButton::primary },
        stopButton { "stop", StyledButton::secondary }, closeButton { "close", StyledButton::primary };
    StyledButton selectAllButton { "selectAll", StyledButton::subtle }, selectNoneButton { "selectNone", StyledButton::subtle },
        selectSureButton { "selectSure", StyledButton::subtle }, selectInvertButton { "selectInvert", StyledButton::subtle };

    juce::WeakReference<BatchRenameDialog>::Master masterReference;
    friend class juce::WeakReference<BatchRenameDialog>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameDialog)
};
