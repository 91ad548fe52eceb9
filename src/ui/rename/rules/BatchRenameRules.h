#pragma once

// The editor of the "Custom rules" card: the custom fields of
// CorvaneRename::Options as six switchable sections, in the order in which
// the name builder applies them (info parts, replace, remove, number in old
// name, add, numbering), each a header switch above a flow of labels, fields
// and toggles in a scrolled content component that paints the section boxes.
//
// The editor applies no rule itself; the one text it works out is the
// example of the number rule. loadOptions fills every control silently;
// after that every change the user makes ends in onRulesChanged, and a
// change inside a section that is off switches the section on. getOptions
// starts from the options last loaded, so the fields the editor does not
// show (writeUnsure, numberingSeparator, oneName) keep their values.
// Message thread only.
//
//     rules.loadOptions (CorvaneRename::defaultFileInfoOptions(), titleOfThePlainCard);
//     rules.onRulesChanged = [this] { model.setOptions (rules.getOptions()); };

#include "analysis/plans/RenameOptions.h"
#include "ui/rename/cards/BatchRenameChipRow.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BatchRenameRules final : public juce::Component
{
public:
    /** The scrolled component: parent of every section control; paints the
        section boxes behind them. */
    class Content final : public juce::Component
    {
    public:
        explicit Content (BatchRenameRules& owner);
        void paint (juce::Graphics& g) override;

    private:
        BatchRenameRules& rules;
    };

    /** One switchable section: its header, its controls in flow order (a
        null entry makes the next control start a new line) and its box. */
    struct Section
    {
        std::unique_ptr<PillToggle> header;
        std::vector<juce::Component*> items;
        juce::Rectangle<int> bounds;
    };

    enum SectionIndex
    {
        infoSection = 0,
        replaceSection = 1,
        removeSection = 2,
        moveNumberSection = 3,
        addSection = 4,
        numberingSection = 5
    };

    BatchRenameRules();
    ~BatchRenameRules() override;

    std::function<void()> onRulesChanged;
    std::function<void (const std::vector<CorvaneRename::InfoPart>&)> onInfoOrderChanged;
    std::function<void()> onBack;
    std::function<void()> onResetFromCard;

    /** Fills every control from the options without reporting anything;
        basisTitle names the card the rules start from. */
    void loadOptions (const CorvaneRename::Options& options, const juce::String& basisTitle);
    /** The options the controls describe, on top of the options last loaded. */
    CorvaneRename::Options getOptions() const;
    /** The full order of the eight info parts, as the dialog merged it;
        the sections are laid out again, as the chips may need another line. */
    void setInfoOrder (const std::vector<CorvaneRename::InfoPart>& order);

    /** Places the section headers, controls and boxes for a content width;
        returns the content height. */
    int layoutContent (int contentWidth);

    const std::vector<Section>& getSections() const noexcept { return sections; }
    PillToggle& getSectionHeader (int section) { return *sections[(size_t) section].header; }
    /** Fields 0 to 12 and toggles 0 to 8 in creation order. */
    juce::TextEditor& getField (int index) { return *fields[index]; }
    PillToggle& getToggle (int index) { return *toggles[index]; }
    juce::Label& getExampleLabel() noexcept { return exampleLabel; }
    BatchRenameChipRow& getChipRow() noexcept { return chipRow; }
    juce::TextEditor& getWordStemEditor() noexcept { return wordStemEditor; }
    const juce::String& getStartedText() const noexcept { return startedText; }
    const std::vector<CorvaneRename::InfoPart>& getInfoOrder() const noexcept { return infoOrder; }
    Content& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    StyledButton& getBackButton() noexcept { return backButton; }
    StyledButton& getResetButton() noexcept { return resetButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label* addLabel (const juce::String& text);
    juce::TextEditor* addField (int width, bool digitsOnly, int section);
    PillToggle* addToggle (const juce::String& text, int section, int radioGroup);
    void appendSection (const juce::String& title, std::vector<juce::Component*> items);

    void sectionEdited (int section);
    void wordStemEdited();
    void updateWordStemAlpha();
    void updateExample();
    bool isSectionOn (int section) const;

    CorvaneRename::Options baseOptions;
    juce::String startedText;
    std::vector<CorvaneRename::InfoPart> infoOrder;

    StyledButton backButton { "back", StyledButton::subtle };
    StyledButton resetButton { "reset", StyledButton::subtle };
    juce::Viewport viewport;
    Content content { *this };

    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::TextEditor> fields;
    juce::OwnedArray<PillToggle> toggles;
    juce::Label exampleLabel;
    // The word stem field rides on its chip; the row keeps only a safe
    // pointer to it, and goes first.
    juce::TextEditor wordStemEditor;
    bool wordStemHadText = false;
    BatchRenameChipRow chipRow;
    std::vector<Section> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameRules)
};
