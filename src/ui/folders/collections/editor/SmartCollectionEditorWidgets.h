#pragma once

// The small parts of the smart-collection editor's form: a palette colour,
// a removable search term, the two-part switches (OR/AND, Off/On, AI filter
// off/on) and the grid of AI types. The editor creates, places and fills
// them; each reports a press through its callback and keeps no state of the
// collection beyond what it paints. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The display name of the type's row in the file-type table, else the id. */
juce::String aiTypeLabel (const juce::String& typeId);

/** One disc of the palette row; laid out at 18 x 18. */
class SmartCollectionColorSwatch final : public juce::Component, public juce::SettableTooltipClient
{
public:
    SmartCollectionColorSwatch (juce::uint32 colourToShow, std::function<void (juce::uint32)> clicked);

    juce::uint32 getColour() const noexcept { return colour; }
    bool isSelected() const noexcept { return selected; }
    /** Repaints only when the mark changes. */
    void setSelected (bool shouldBeSelected);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::uint32 colour;
    bool selected = false;
    std::function<void (juce::uint32)> onClick;
};

/** A search term with its "x". */
class SearchTermCard final : public juce::Component
{
public:
    SearchTermCard (const juce::String& term, std::function<void()> removed);

    /** The term on one line in the label's font, plus 40, within 70..260. */
    int getIdealWidth() const;

    juce::Label& getLabel() noexcept { return label; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void enablementChanged() override;

private:
    juce::Label label;
    juce::TextButton removeButton { "x" };
    std::function<void()> onRemove;

    void updateLabelColour();
};

/** Colours of one part of a two-part switch or of a type chip. */
struct SwitchPartColours
{
    juce::Colour fill, text;
};
SwitchPartColours switchPartColours (bool inactive, bool selected, bool hovered, bool typeGrid);

/** "OR" | "AND": two parts of 58 x 26 at x = 0 and x = 62. */
class TermMatchingContainer : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (bool)> onChange;
    bool useAnd = false;
    int hoverIndex = -1;

    /** The part under a point: 0, 1 or -1. */
    static int partAt (juce::Point<int> p);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

protected:
    virtual bool secondPartSelected() const { return useAnd; }
    virtual void choose (bool second) { useAnd = second; }
    virtual juce::String partText (int part) const { return part == 0 ? "OR" : "AND"; }
};

/** "Off" | "On" for matching in the whole file path; its value is `on`. */
class SearchInFilePathContainer final : public TermMatchingContainer
{
public:
    bool on = false;

protected:
    bool secondPartSelected() const override { return on; }
    void choose (bool second) override { on = second; }
    juce::String partText (int part) const override { return part == 0 ? "Off" : "On"; }
};

/** "No AI filter" | "Match these types" over the two halves. */
class AIModeSegment final : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (bool)> onChange;
    bool matchTypes = false;
    bool locked = false;
    int hoverIndex = -1;

    int partAt (juce::Point<int> p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
};

/** The AI types (SmartCollectionEditorModel::builtInCollectionTypes) as chips of 58 x 26 in rows of four, 62 and 30 apart. A press
    asks the owner to toggle the type; the grid itself changes nothing. */
class AITypesContainer final : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (int)> onToggle;
    std::function<bool()> isLocked;
    const juce::StringArray* selectedTypes = nullptr; // the editor's, not owned
    int hoverIndex = -1;

    /** The chip index under a point, or -1. */
    static int chipAt (juce::Point<int> p);
    /** Height of the grid for a number of types: rows of 30 less the last gap. */
    static int heightFor (int typeCount);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    bool locked() const { return isLocked != nullptr && isLocked(); }
};
