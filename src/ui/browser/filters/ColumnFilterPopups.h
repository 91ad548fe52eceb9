#pragma once

// The eight column filter popups shown in a call-out box under the table
// header. Each edits its own copy of one column's filter: Apply hands the
// edited copy to onApply, Clear asks the owner through onClear to reset the
// column, and both then dismiss the enclosing call-out box. A box closed any
// other way (a click outside, Escape) calls neither, so nothing of the edits
// survives it. Every popup installs its own CorvaneLookAndFeel so its text
// fields take the dark scheme. Message thread only.
//
// The numeric popups (Tempo, Tracks, Bars) offer modes, presets and one or
// two fields; Apply builds a fresh state from the mode and the fields. The
// value-set popups (Key, Rating, Type, Genre, Time Sig) toggle values; a
// stored value without a button (a deleted genre, an unknown type) stays in
// the set and is handed back by Apply.

#include "library/database/rules/BrowseColumnFilters.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ColumnFilterPopupLayout
{
/** The text's width at 13 px (bold or plain), rounded up, plus 30. */
int measureFilterButtonWidth (const juce::String& text, bool bold);
/** count times the widest bold button of the texts; 0 for no texts. */
int measureFilterRowWidth (const juce::StringArray& texts, int count);
int clearApplyRowWidth (const juce::Button& apply, const juce::Button& clear);
/** Clear keeps the right edge; Apply shrinks first when the row is narrow. */
void layoutClearApplyButtons (juce::Rectangle<int> row, juce::Button& apply, juce::Button& clear);
} // namespace ColumnFilterPopupLayout

/** The frame all eight share: title, margins, the Clear and Apply row. */
class ColumnFilterPopup : public juce::Component
{
public:
    ~ColumnFilterPopup() override;

    void paint (juce::Graphics&) override;

    StyledButton& getApplyButton() noexcept { return applyButton; }
    StyledButton& getClearButton() noexcept { return clearButton; }

protected:
    ColumnFilterPopup (juce::String title, std::function<void()> onClear);

    /** Calls onApply with the state to hand over. */
    virtual void handOverState() = 0;

    juce::Rectangle<int> getInnerArea() const;
    void placeButtonRow (int y);

private:
    void dismissCallOut();

    CorvaneLookAndFeel lookAndFeel; // first, so it outlives every child
    juce::String title;
    std::function<void()> onClear;

protected:
    StyledButton clearButton;
    StyledButton applyButton;
};

//==============================================================================
/** Modes, presets and fields shared by the Tempo, Tracks and Bars popups. */
class NumericFilterPopup : public ColumnFilterPopup
{
public:
    enum class Meaning { range, exact, above, below };

    struct Preset
    {
        juce::String text;
        Meaning meaning;
        juce::String first, second;
    };

    struct Config
    {
        juce::String title;
        std::vector<Meaning> modes; // button index = the state's type
        juce::StringArray modeTexts;
        std::vector<Preset> presets;
        int presetColumns = 3;
        juce::String allowedCharacters;
        int maxLength = 3;
        int fieldWidth = 70;
        juce::String units;
        int minimumWidth = 200;
        bool decimal = false; // Bars: one decimal shown, decimals read
        double maximum = 1000.0;
    };

    /** What Apply hands over, before the concrete popup turns it into its state. */
    struct Values
    {
        int type = 0;
        double min = 0.0, max = 0.0, exact = 0.0;
    };

    void resized() override;

    int getMode() const noexcept { return mode; }
    void setMode (int newMode);
    void applyPreset (int index);
    Values buildValues() const;

    juce::TextEditor& getFirstField() noexcept { return firstField; }
    juce::TextEditor& getSecondField() noexcept { return secondField; }
    juce::Button& getModeButton (int index) { return *modeButtons[(size_t) index]; }
    juce::Button& getPresetButton (int index) { return *presetButtons[(size_t) index]; }

protected:
    NumericFilterPopup (Config config, Values initial, std::function<void()> onClear);

private:
    Meaning meaningOf (int modeIndex) const;
    int indexOf (Meaning meaning) const;
    double readField (const juce::TextEditor& field) const;
    bool isFilledIn (const juce::TextEditor& field) const;
    juce::String showValue (double value) const;

    Config config;
    int mode = 0;
    std::vector<std::unique_ptr<StyledButton>> modeButtons;
    std::vector<std::unique_ptr<StyledButton>> presetButtons;
    juce::TextEditor firstField, secondField;
    juce::Label dashLabel, unitsLabel, comparisonLabel;
};

class TempoFilterPopupContent : public NumericFilterPopup
{
public:
    TempoFilterPopupContent (TempoFilterState state, std::function<void (TempoFilterState)> onApply,
                             std::function<void()> onClear);
    TempoFilterState buildState() const;

private:
    void handOverState() override;
    std::function<void (TempoFilterState)> onApply;
};

class TracksFilterPopupContent : public NumericFilterPopup
{
public:
    TracksFilterPopupContent (TracksFilterState state, std::function<void (TracksFilterState)> onApply,
                              std::function<void()> onClear);
    TracksFilterState buildState() const;

private:
    void handOverState() override;
    std::function<void (TracksFilterState)> onApply;
};

class DurationFilterPopupContent : public NumericFilterPopup
{
public:
    DurationFilterPopupContent (DurationFilterState state, std::function<void (DurationFilterState)> onApply,
                                std::function<void()> onClear);
    DurationFilterState buildState() const;

private:
    void handOverState() override;
    std::function<void (DurationFilterState)> onApply;
};

//==============================================================================
/** A grid of toggle buttons over a set of values, with an optional mode row. */
class ValueSetFilterPopup : public ColumnFilterPopup
{
public:
    void resized() override;

    int getNumOptions() const noexcept { return (int) optionButtons.size(); }
    StyledButton& getOptionButton (int index) { return *optionButtons[(size_t) index]; }
    juce::Button& getModeButton (int index) { return *modeButtons[(size_t) index]; }

    void toggleValue (int index);
    void refreshToggleStates();

protected:
    ValueSetFilterPopup (juce::String title, std::function<void()> onClear);

    /** Builds the buttons and sets the size; called by the concrete constructor. */
    void build (const juce::StringArray& optionTexts, int columns, const juce::StringArray& modeTexts,
                int widthFromRows, int height);

    virtual bool isValueSelected (int index) const = 0;
    virtual void flipValue (int index) = 0;
    virtual int getSelectedMode() const { return -1; }
    virtual void chooseMode (int) {}

private:
    int columns = 1;
    std::vector<std::unique_ptr<StyledButton>> optionButtons;
    std::vector<std::unique_ptr<StyledButton>> modeButtons;
};

class KeyFilterPopupContent : public ValueSetFilterPopup
{
public:
    KeyFilterPopupContent (KeyFilterState state, std::function<void (KeyFilterState)> onApply, std::function<void()> onClear);
    const KeyFilterState& getState() const noexcept { return state; }

private:
    void handOverState() override;
    bool isValueSelected (int index) const override;
    void flipValue (int index) override;
    int getSelectedMode() const override { return state.mode; }
    void chooseMode (int newMode) override;

    KeyFilterState state;
    std::function<void (KeyFilterState)> onApply;
};

class RatingFilterPopupContent : public ValueSetFilterPopup
{
public:
    RatingFilterPopupContent (RatingFilterState state, std::function<void (RatingFilterState)> onApply,
                              std::function<void()> onClear);
    const RatingFilterState& getState() const noexcept { return state; }

private:
    void handOverState() override;
    bool isValueSelected (int index) const override;
    void flipValue (int index) override;

    RatingFilterState state;
    std::function<void (RatingFilterState)> onApply;
};

/** The shared body of the Type, Genre and Time Sig popups: a set of texts. */
class StringSetFilterPopup : public ValueSetFilterPopup
{
public:
    const std::set<juce::String>& getValues() const noexcept { return values; }

protected:
    StringSetFilterPopup (juce::String title, std::set<juce::String> values, juce::StringArray optionValues,
                          std::function<void()> onClear);

    std::set<juce::String> values;
    juce::StringArray optionValues;

private:
    bool isValueSelected (int index) const override;
    void flipValue (int index) override;
};

class TypeFilterPopupContent : public StringSetFilterPopup
{
public:
    TypeFilterPopupContent (TypeFilterState state, std::function<void (TypeFilterState)> onApply, std::function<void()> onClear);

private:
    void handOverState() override;
    std::function<void (TypeFilterState)> onApply;
};

class GenreFilterPopupContent : public StringSetFilterPopup
{
public:
    GenreFilterPopupContent (GenreFilterState state, const std::set<juce::String>& genres,
                             std::function<void (GenreFilterState)> onApply, std::function<void()> onClear);

private:
    void handOverState() override;
    std::function<void (GenreFilterState)> onApply;
};

class TimeSignatureFilterPopupContent : public StringSetFilterPopup
{
public:
    TimeSignatureFilterPopupContent (TimeSignatureFilterState state, const juce::StringArray& timeSignatures,
                                     std::function<void (TimeSignatureFilterState)> onApply, std::function<void()> onClear);

private:
    void handOverState() override;
    std::function<void (TimeSignatureFilterState)> onApply;
};
