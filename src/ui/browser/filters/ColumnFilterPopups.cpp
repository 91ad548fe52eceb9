/*
 * Builds the popups that edit one column filter each, inside a call-out box. A popup works on its
 * own copy of the filter: Apply hands the edited state to a callback, Clear calls another callback
 * and drops the edits, and both then dismiss the box. The numeric popups (tempo, tracks, bars)
 * share mode buttons, presets and text fields driven by a Config, while the set popups (key,
 * rating, type, genre, time signature) share a grid of toggle buttons. The base constructors run
 * before the derived state exists, so set popups call build() from their own constructors.
 */
#include "ui/browser/filters/ColumnFilterPopups.h"

#include "library/database/rules/FileTypeTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int margin = 12;
constexpr int titleBand = 28;
// The row positions in the resized() methods (40, 78, 116, 156) are written out as numbers that
// count on this height, so they have to change with it.
constexpr int rowHeight = 30;
constexpr int buttonRowHeight = 34;
} // namespace

//==============================================================================
namespace ColumnFilterPopupLayout
{
// Rounds the text width up, so that a fraction of a pixel is not lost, and adds 30 pixels around
// it: 41.2 becomes 42 + 30 = 72.
int measureFilterButtonWidth (const juce::String& text, bool bold)
{
    const juce::Font font (13.0f, bold ? juce::Font::bold : juce::Font::plain);
    return (int) std::ceil (font.getStringWidthFloat (text)) + 30;
}

// Cells in a row are equally wide, so the widest text sets them all. The count is the number of
// columns, not of texts: twelve texts in 4 columns with a widest button of 50 need 200. No texts
// give 0, which leaves the width to the other rows.
int measureFilterRowWidth (const juce::StringArray& texts, int count)
{
    int widest = 0;
    for (const auto& text : texts)
        widest = juce::jmax (widest, measureFilterButtonWidth (text, true));
    return texts.isEmpty() ? 0 : count * widest;
}

// Uses the same minimum of 80, the same bold and plain fonts and the same gap of 6 as
// layoutClearApplyButtons(). Keep the two in step, or the popup's width may no longer hold both
// buttons. The least result is 80 + 80 + 6 = 166.
int clearApplyRowWidth (const juce::Button& apply, const juce::Button& clear)
{
    return juce::jmax (80, measureFilterButtonWidth (apply.getButtonText(), true))
         + juce::jmax (80, measureFilterButtonWidth (clear.getButtonText(), false)) + 6;
}

// Fills the row from the right: Clear at the edge, then the gap, then Apply. Each piece is limited
// to what is left, so a narrow row squeezes Apply first: with 100 pixels and two buttons of 80,
// Clear gets 80 and Apply 14.
void layoutClearApplyButtons (juce::Rectangle<int> row, juce::Button& apply, juce::Button& clear)
{
    const int clearWidth = juce::jmin (juce::jmax (80, measureFilterButtonWidth (clear.getButtonText(), false)), row.getWidth());
    clear.setBounds (row.removeFromRight (clearWidth));
    row.removeFromRight (juce::jmin (6, row.getWidth()));
    const int applyWidth = juce::jmin (juce::jmax (80, measureFilterButtonWidth (apply.getButtonText(), true)), row.getWidth());
    apply.setBounds (row.removeFromRight (applyWidth));
}
} // namespace ColumnFilterPopupLayout

//==============================================================================
ColumnFilterPopup::ColumnFilterPopup (juce::String titleText, std::function<void()> clearCallback)
    : title (std::move (titleText)),
      onClear (std::move (clearCallback)),
      clearButton (TRANS ("Clear"), StyledButton::secondary),
      applyButton (TRANS ("Apply"), StyledButton::primary)
{
    setLookAndFeel (&lookAndFeel);
    // Width measuring and layout read the button texts, so they have to be in place before a
    // derived constructor works out its size.
    clearButton.setButtonText (TRANS ("Clear"));
    applyButton.setButtonText (TRANS ("Apply"));
    // Does not call handOverState(), so whatever was changed in the popup is lost.
    clearButton.onClick = [this]
    {
        if (onClear)
            onClear();
        dismissCallOut();
    };
    applyButton.onClick = [this]
    {
        // Resolved at the click, when the derived popup is complete, so its own override runs.
        handOverState();
        dismissCallOut();
    };
    addAndMakeVisible (clearButton);
    addAndMakeVisible (applyButton);
}

ColumnFilterPopup::~ColumnFilterPopup()
{
    // A component must let go of a custom LookAndFeel before that object is destroyed.
    setLookAndFeel (nullptr);
}

// Does nothing when the popup is not inside a call-out box.
void ColumnFilterPopup::dismissCallOut()
{
    // The box deletes this popup later, from its own posted command.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void ColumnFilterPopup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (title, margin, 8, getWidth() - 2 * margin, 20, juce::Justification::centredLeft, true);
}

// The size is still zero when setMode() first lays out the numeric popup from its constructor; the
// limit then gives 0 instead of 0 - 24.
juce::Rectangle<int> ColumnFilterPopup::getInnerArea() const
{
    return { margin, margin, juce::jmax (0, getWidth() - 2 * margin), juce::jmax (0, getHeight() - 2 * margin) };
}

// The height is cut to what remains above the bottom margin. In a numeric popup of height 202 the
// inner area ends at 190, so y = 156 leaves exactly the 34 of a full row.
void ColumnFilterPopup::placeButtonRow (int y)
{
    const auto inner = getInnerArea();
    const int left = juce::jmax (0, inner.getBottom() - y);
    ColumnFilterPopupLayout::layoutClearApplyButtons ({ inner.getX(), y, inner.getWidth(), juce::jmin (buttonRowHeight, left) },
                                                      applyButton, clearButton);
}

//==============================================================================
NumericFilterPopup::NumericFilterPopup (Config c, Values initial, std::function<void()> clearCallback)
    : ColumnFilterPopup (c.title, std::move (clearCallback)),
      config (std::move (c))
{
    // A button's index doubles as the mode number, so modeTexts and modes must have the same
    // length and order.
    for (int i = 0; i < config.modeTexts.size(); ++i)
    {
        auto button = std::make_unique<StyledButton> (config.modeTexts[i], StyledButton::secondary);
        button->onClick = [this, i] { setMode (i); };
        addAndMakeVisible (*button);
        modeButtons.push_back (std::move (button));
    }
    for (int i = 0; i < (int) config.presets.size(); ++i)
    {
        auto button = std::make_unique<StyledButton> (config.presets[(size_t) i].text, StyledButton::secondary);
        button->onClick = [this, i] { applyPreset (i); };
        addAndMakeVisible (*button);
        presetButtons.push_back (std::move (button));
    }

    for (auto* field : { &firstField, &secondField })
    {
        field->setJustification (juce::Justification::centred);
        // Passing true makes the editor own and delete the filter, so each field needs one of its
        // own.
        field->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (config.maxLength, config.allowedCharacters), true);
        // Added hidden; setMode() decides which fields are seen.
        addChildComponent (*field);
    }

    // Prefills just the numbers the stored mode uses, and leaves a field empty for zero. The first
    // field takes a lower bound or an exact value and the second an upper bound, the same split
    // that buildValues() reads back.
    const auto initialMeaning = meaningOf (initial.type);
    if ((initialMeaning == Meaning::range || initialMeaning == Meaning::above) && initial.min > 0.0)
        firstField.setText (showValue (initial.min), false);
    if (initialMeaning == Meaning::exact && initial.exact > 0.0)
        firstField.setText (showValue (initial.exact), false);
    if ((initialMeaning == Meaning::range || initialMeaning == Meaning::below) && initial.max > 0.0)
        secondField.setText (showValue (initial.max), false);

    // fromUTF8 is needed because juce::String takes a plain char literal as ASCII.
    dashLabel.setText (juce::String::fromUTF8 ("\xe2\x80\x93"), juce::dontSendNotification);
    dashLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (dashLabel);
    unitsLabel.setText (config.units, juce::dontSendNotification);
    unitsLabel.setFont (juce::Font (11.0f));
    unitsLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5a5a5a));
    addAndMakeVisible (unitsLabel);
    comparisonLabel.setFont (juce::Font (13.0f));
    comparisonLabel.setColour (juce::Label::textColourId, juce::Colour (0xff5a5a5a));
    comparisonLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (comparisonLabel);

    // Comes after all buttons, fields and labels are set up, as it shows, hides and places them.
    // The size is still zero here; setSize() below lays everything out again.
    setMode (initial.type);

    juce::StringArray presetTexts;
    for (const auto& p : config.presets)
        presetTexts.add (p.text);
    // The widest row wins. The field row is not measured, so minimumWidth has to cover it: a count
    // range takes 70 + 20 + 70 + 4 + 35 = 199 of 200, and a bars range 60 + 20 + 60 + 4 + 35 = 179
    // of 180.
    const int width = std::max ({ config.minimumWidth,
                                    ColumnFilterPopupLayout::measureFilterRowWidth (config.modeTexts, (int) config.modes.size()),
                                    ColumnFilterPopupLayout::measureFilterRowWidth (presetTexts, config.presetColumns),
                                    ColumnFilterPopupLayout::clearApplyRowWidth (applyButton, clearButton) });
    // The height is the button row's top plus its height and the bottom margin: 156 + 34 + 12.
    setSize (width + 2 * margin, 202);
}

// Mode numbers have a meaning only within one config: 1 is exact for tempo and tracks but above
// for bars. Code that chooses by mode goes through here instead of testing the number.
NumericFilterPopup::Meaning NumericFilterPopup::meaningOf (int modeIndex) const
{
    // An unknown mode shows as the range, with no button selected.
    if (modeIndex < 0 || modeIndex >= (int) config.modes.size())
        return Meaning::range;
    return config.modes[(size_t) modeIndex];
}

// The reverse of meaningOf(). A meaning the config does not offer falls back to index 0, which is
// the range in the configs below.
int NumericFilterPopup::indexOf (Meaning meaning) const
{
    for (size_t i = 0; i < config.modes.size(); ++i)
        if (config.modes[i] == meaning)
            return (int) i;
    return 0;
}

// Keeps the number as given, even an unknown one, and updates the buttons, fields and signs to
// match. Typed text is left alone, so a number in a field that gets hidden is back when its mode
// is chosen again.
void NumericFilterPopup::setMode (int newMode)
{
    mode = newMode;
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setAccent ((int) i == mode);

    const auto meaning = meaningOf (mode);
    // Below is the one mode without a lower bound or exact value, so it alone hides the first
    // field.
    firstField.setVisible (meaning != Meaning::below);
    secondField.setVisible (meaning == Meaning::range || meaning == Meaning::below);
    dashLabel.setVisible (meaning == Meaning::range);
    const bool compares = meaning == Meaning::above || meaning == Meaning::below;
    comparisonLabel.setText (meaning == Meaning::above ? juce::String::fromUTF8 ("\xe2\x89\xa5")
                             : meaning == Meaning::below ? juce::String::fromUTF8 ("\xe2\x89\xa4") : juce::String(),
                             juce::dontSendNotification);
    comparisonLabel.setVisible (compares);
    // JUCE calls resized() by itself on a change of size, but here the set of visible parts
    // changed, so the row must be placed again by hand.
    resized();
}

// Fills in the popup without applying it; the user still presses Apply. Both fields are written,
// so an empty preset text clears an older number: "Slow <90" selects below, empties the first
// field and puts "90" in the second.
void NumericFilterPopup::applyPreset (int index)
{
    if (index < 0 || index >= (int) config.presets.size())
        return;
    const auto& preset = config.presets[(size_t) index];
    setMode (indexOf (preset.meaning));
    firstField.setText (preset.first, false);
    secondField.setText (preset.second, false);
}

// Empty text reads as 0, as does a negative or non-finite value, and larger numbers are cut to the
// maximum: "9999" tracks becomes 1000.
double NumericFilterPopup::readField (const juce::TextEditor& field) const
{
    const auto text = field.getText();
    double value = config.decimal ? text.getDoubleValue() : (double) std::atoi (text.toRawUTF8());
    if (! std::isfinite (value) || value < 0.0)
        value = 0.0;
    return juce::jmin (value, config.maximum);
}

// A typed "0" counts as not filled in, so a range from "0" to "8" turns into below 8 in
// buildValues().
bool NumericFilterPopup::isFilledIn (const juce::TextEditor& field) const
{
    return field.getText().trim().isNotEmpty() && readField (field) > 0.0;
}

// One decimal for bars, where 8 shows as "8.0", and a whole number for the counts.
juce::String NumericFilterPopup::showValue (double value) const
{
    return config.decimal ? juce::String (value, 1) : juce::String ((int) value);
}

// Turns the mode and the field texts into numbers. The returned type can differ from the selected
// mode, because a half-filled range becomes an open one. Numbers the mode does not use keep their
// defaults.
NumericFilterPopup::Values NumericFilterPopup::buildValues() const
{
    Values v;
    // An unknown stored mode shows and applies as the range.
    v.type = juce::isPositiveAndBelow (mode, (int) config.modes.size()) ? mode : 0;
    const double first = readField (firstField);
    const double second = readField (secondField);
    switch (meaningOf (mode))
    {
        case Meaning::exact: v.exact = first; break;
        case Meaning::above: v.min = first; break;
        case Meaning::below: v.max = second; break;
        case Meaning::range:
        {
            const bool hasFirst = isFilledIn (firstField);
            const bool hasSecond = isFilledIn (secondField);
            // A range with one number is stored as a bound on that side. Tempo with "120" and an
            // empty second field becomes type 2 with min 120; for bars the same case gives type 1,
            // hence the lookup by meaning.
            if (hasFirst && ! hasSecond)
            {
                v.type = indexOf (Meaning::above);
                v.min = first;
            }
            else if (hasSecond && ! hasFirst)
            {
                v.type = indexOf (Meaning::below);
                v.max = second;
            }
            else
            {
                // Reached with both fields filled or neither. Two numbers in the wrong order are
                // swapped, so 130 and 90 become 90 to 130; with neither filled the range is 0 to
                // 0.
                v.min = first;
                v.max = second;
                if (v.max > 0.0 && v.max < v.min)
                    std::swap (v.min, v.max);
            }
            break;
        }
    }
    return v;
}

// Places mode buttons, presets, fields and the bottom buttons in rows from top to bottom. Every
// width is limited to what is left, so a popup that is too narrow cuts parts off at the margin
// instead of drawing over it.
void NumericFilterPopup::resized()
{
    const auto inner = getInnerArea();
    const int w = inner.getWidth();

    auto placeRow = [&] (std::vector<std::unique_ptr<StyledButton>>& buttons, int columns, int y)
    {
        int x = inner.getX();
        for (auto& b : buttons)
        {
            // Divides the row by the column count, treating zero columns as one. The division
            // drops the remainder: 200 pixels in 3 columns give 66 each and leave 2 free at the
            // right.
            const int width = juce::jmin (inner.getRight() - x, w / juce::jmax (1, columns));
            b->setBounds (x, y, juce::jmax (0, width), rowHeight);
            x += juce::jmax (0, width);
        }
    };
    placeRow (modeButtons, (int) config.modes.size(), 40);
    placeRow (presetButtons, config.presetColumns, 78);

    const int y = 116;
    int x = inner.getX();
    // place and gap both move x onward, so the order of the calls is the order on screen from left
    // to right.
    auto place = [&] (juce::Component& c, int width)
    {
        const int actual = juce::jmax (0, juce::jmin (width, inner.getRight() - x));
        c.setBounds (x, y, actual, rowHeight);
        x += actual;
    };
    auto gap = [&] (int width) { x += juce::jmax (0, juce::jmin (width, inner.getRight() - x)); };
    // The cases must name the same parts that setMode() makes visible, or a visible one would keep
    // its old place.
    switch (meaningOf (mode))
    {
        case Meaning::range:
            place (firstField, config.fieldWidth);
            place (dashLabel, 20);
            place (secondField, config.fieldWidth);
            break;
        case Meaning::exact:
            place (firstField, config.fieldWidth);
            break;
        case Meaning::above:
            place (comparisonLabel, 20);
            place (firstField, config.fieldWidth);
            break;
        case Meaning::below:
            place (comparisonLabel, 20);
            place (secondField, config.fieldWidth);
            break;
    }
    gap (4);
    place (unitsLabel, 35);

    placeButtonRow (156);
}

//==============================================================================
namespace
{
using Meaning = NumericFilterPopup::Meaning;

// The common part of tempo and tracks; the caller still adds the presets, their column count and
// the text length. The order of modes fixes the stored type numbers, which describeCount() in
// ColumnFilterKinds.cpp reads too, so reordering them would change what a stored filter means.
NumericFilterPopup::Config countConfig (juce::String title, juce::String units)
{
    NumericFilterPopup::Config c;
    c.title = std::move (title);
    c.modes = { Meaning::range, Meaning::exact, Meaning::above, Meaning::below };
    c.modeTexts = { TRANS ("Range"), TRANS ("Exact"), TRANS ("Above"), TRANS ("Below") };
    c.allowedCharacters = "0123456789";
    c.fieldWidth = 70;
    c.units = std::move (units);
    c.minimumWidth = 200;
    c.maximum = 1000.0;
    return c;
}

NumericFilterPopup::Config tempoConfig()
{
    auto c = countConfig (TRANS ("Filter by Tempo"), TRANS ("BPM"));
    // Four digits, as Change BPM takes tempos up to 1000.
    c.maxLength = 4;
    // Each preset holds its text, its meaning and the texts for the first and second field. A
    // below preset needs its number in the second field, an above or exact one in the first.
    c.presets = { { TRANS ("Slow <90"), Meaning::below, "", "90" },
                  { "90-130", Meaning::range, "90", "130" },
                  { TRANS ("Fast >130"), Meaning::above, "130", "" } };
    c.presetColumns = 3;
    return c;
}

NumericFilterPopup::Config tracksConfig()
{
    auto c = countConfig (TRANS ("Filter by Tracks"), TRANS ("Tracks").toLowerCase());
    // Four characters are needed to type the maximum, 1000; readField() cuts anything higher.
    c.maxLength = 4;
    c.presets = { { "1", Meaning::exact, "1", "" },
                  { "2-4", Meaning::range, "2", "4" },
                  { "5-8", Meaning::range, "5", "8" },
                  { "9+", Meaning::above, "9", "" } };
    c.presetColumns = 4;
    return c;
}

NumericFilterPopup::Config barsConfig()
{
    NumericFilterPopup::Config c;
    c.title = TRANS ("Filter by Bars");
    // With no exact mode, above is type 1 and below type 2, the numbering describeDuration()
    // expects.
    c.modes = { Meaning::range, Meaning::above, Meaning::below };
    c.modeTexts = { TRANS ("Range"), TRANS ("Above"), TRANS ("Below") };
    c.presets = { { TRANS ("Short <4"), Meaning::below, "", "4" },
                  { TRANS ("4-16 bars"), Meaning::range, "4", "16" },
                  { TRANS ("Long >16"), Meaning::above, "16", "" } };
    c.presetColumns = 3;
    c.allowedCharacters = "0123456789.";
    c.maxLength = 5;
    c.fieldWidth = 60;
    c.units = TRANS ("Bars").toLowerCase();
    c.minimumWidth = 180;
    c.decimal = true;
    // Five characters let in numbers such as "12345", which readField() brings down to this.
    c.maximum = 9999.0;
    return c;
}

template <typename CountState>
NumericFilterPopup::Values countValues (const CountState& s)
{
    return { s.type, (double) s.min, (double) s.max, (double) s.exact };
}

// The casts lose nothing, since count fields are read as whole numbers up to 1000. The state type
// appears just in the result, so the caller has to name it.
template <typename CountState>
CountState countState (const NumericFilterPopup::Values& v)
{
    CountState s;
    s.type = v.type;
    s.min = (int) v.min;
    s.max = (int) v.max;
    s.exact = (int) v.exact;
    return s;
}
} // namespace

// onApply is set after the base has built the whole popup. That order works because the base
// touches it through handOverState() alone, which runs on a click.
TempoFilterPopupContent::TempoFilterPopupContent (TempoFilterState state, std::function<void (TempoFilterState)> apply,
                                                  std::function<void()> clear)
    : NumericFilterPopup (tempoConfig(), countValues (state), std::move (clear)), onApply (std::move (apply))
{
}

// Reads the fields afresh on each call, so it gives what is typed now and not the state the popup
// opened with.
TempoFilterState TempoFilterPopupContent::buildState() const { return countState<TempoFilterState> (buildValues()); }

void TempoFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (buildState());
}

// Differs from the tempo popup in its config and state type; the numbering of the modes is the
// same.
TracksFilterPopupContent::TracksFilterPopupContent (TracksFilterState state, std::function<void (TracksFilterState)> apply,
                                                    std::function<void()> clear)
    : NumericFilterPopup (tracksConfig(), countValues (state), std::move (clear)), onApply (std::move (apply))
{
}

TracksFilterState TracksFilterPopupContent::buildState() const { return countState<TracksFilterState> (buildValues()); }

void TracksFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (buildState());
}

DurationFilterPopupContent::DurationFilterPopupContent (DurationFilterState state, std::function<void (DurationFilterState)> apply,
                                                        std::function<void()> clear)
    : NumericFilterPopup (barsConfig(), { state.type, state.minBars, state.maxBars, 0.0 }, std::move (clear)),
      onApply (std::move (apply))
{
}

// Copies the numbers without a cast, so 2.5 bars stays 2.5. There is no exact value to copy, as
// barsConfig() has no such mode.
DurationFilterState DurationFilterPopupContent::buildState() const
{
    const auto v = buildValues();
    DurationFilterState s;
    s.type = v.type;
    s.minBars = v.min;
    s.maxBars = v.max;
    return s;
}

void DurationFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (buildState());
}

//==============================================================================
ValueSetFilterPopup::ValueSetFilterPopup (juce::String titleText, std::function<void()> clear)
    : ColumnFilterPopup (std::move (titleText), std::move (clear))
{
}

// Kept out of the constructor because it asks the derived class which values are selected, and
// that state does not exist while the base is being built. A derived constructor calls it once, at
// its end; a second call would add the buttons again.
void ValueSetFilterPopup::build (const juce::StringArray& optionTexts, int gridColumns, const juce::StringArray& modeTexts,
                                 int widthFromRows, int height)
{
    // At least 1, as resized() divides by it.
    columns = juce::jmax (1, gridColumns);
    for (int i = 0; i < modeTexts.size(); ++i)
    {
        auto button = std::make_unique<StyledButton> (modeTexts[i], StyledButton::secondary);
        button->onClick = [this, i]
        {
            // The derived class stores the choice, and the refresh then reads it back to light the
            // right button.
            chooseMode (i);
            refreshToggleStates();
        };
        addAndMakeVisible (*button);
        modeButtons.push_back (std::move (button));
    }
    for (int i = 0; i < optionTexts.size(); ++i)
    {
        auto button = std::make_unique<StyledButton> (optionTexts[i], StyledButton::secondary);
        button->onClick = [this, i] { toggleValue (i); };
        addAndMakeVisible (*button);
        optionButtons.push_back (std::move (button));
    }
    // Has to follow the creation of the buttons; setSize() then lays out the finished grid through
    // resized().
    refreshToggleStates();
    const int width = juce::jmax (widthFromRows, ColumnFilterPopupLayout::clearApplyRowWidth (applyButton, clearButton));
    setSize (width + 2 * margin, height);
}

// The index is checked before flipValue(), which the derived classes implement without a check of
// their own.
void ValueSetFilterPopup::toggleValue (int index)
{
    if (index < 0 || index >= getNumOptions())
        return;
    flipValue (index);
    refreshToggleStates();
}

// The buttons hold no truth of their own: each is set from what the derived class reports, and
// left alone when it already matches.
void ValueSetFilterPopup::refreshToggleStates()
{
    for (size_t i = 0; i < optionButtons.size(); ++i)
    {
        const bool selected = isValueSelected ((int) i);
        if (optionButtons[i]->isAccent() != selected)
            optionButtons[i]->setAccent (selected);
    }
    const int selectedMode = getSelectedMode();
    for (size_t i = 0; i < modeButtons.size(); ++i)
    {
        const bool selected = (int) i == selectedMode;
        if (modeButtons[i]->isAccent() != selected)
            modeButtons[i]->setAccent (selected);
    }
}

// The grid starts at 40, or at 78 when a row of mode buttons sits above it, and the bottom buttons
// follow 8 pixels below its last row.
void ValueSetFilterPopup::resized()
{
    const auto inner = getInnerArea();
    const int w = inner.getWidth();
    int gridTop = 40;
    if (! modeButtons.empty())
    {
        int x = inner.getX();
        for (auto& b : modeButtons)
        {
            const int width = juce::jmax (0, juce::jmin (inner.getRight() - x, w / (int) modeButtons.size()));
            b->setBounds (x, 40, width, rowHeight);
            x += width;
        }
        gridTop = 78;
    }
    const int cell = w / columns;
    // Fills row by row: with 4 columns, option 5 lands in column 5 % 4 = 1 and row 5 / 4 = 1, both
    // counted from 0.
    for (size_t i = 0; i < optionButtons.size(); ++i)
        optionButtons[i]->setBounds (margin + cell * ((int) i % columns), gridTop + rowHeight * ((int) i / columns), cell, rowHeight);

    // Rounds up so that a part-filled last row counts: 12 options in 4 columns make 3 rows, 13
    // make 4.
    const int rows = ((int) optionButtons.size() + columns - 1) / columns;
    const int left = juce::jmax (0, inner.getBottom() - gridTop);
    placeButtonRow (gridTop + juce::jmin (left, rowHeight * rows + 8));
}

//==============================================================================
namespace
{
// The position is the number stored in the key filter's roots. Note names are not translated, so
// they can be a constant, while the texts below are functions that translate when a popup opens.
const juce::StringArray rootTexts { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The position is the stored mode: 0 both, 1 major, 2 minor.
juce::StringArray keyModeTexts() { return { TRANS ("Both"), TRANS ("Major"), TRANS ("Minor") }; }

// The position is the rating itself, with 0 for files that have none.
juce::StringArray ratingTexts()
{
    return { TRANS ("No rating"), TRANS ("1 star"), TRANS ("2 stars"), TRANS ("3 stars"), TRANS ("4 stars"), TRANS ("5 stars") };
}

// The 94 is everything but the grid in a popup without mode buttons: 40 above it, 8 below, 34 for
// the buttons and 12 of margin. Twelve options in 3 columns give 4 * 30 + 94 = 214.
int setGridHeight (int buttons, int columns, int minimum)
{
    return juce::jmax (minimum, rowHeight * ((buttons + columns - 1) / columns) + 94);
}
} // namespace

KeyFilterPopupContent::KeyFilterPopupContent (KeyFilterState s, std::function<void (KeyFilterState)> apply,
                                              std::function<void()> clear)
    : ValueSetFilterPopup (TRANS ("Filter by Key"), std::move (clear)), state (std::move (s)), onApply (std::move (apply))
{
    const auto modes = keyModeTexts();
    // 222 is the sum for 3 rows under a mode row: 78 + 90 + 8 + 34 + 12. More rows would need a
    // larger number.
    build (rootTexts, 4, modes,
           juce::jmax (ColumnFilterPopupLayout::measureFilterRowWidth (rootTexts, 4),
                       ColumnFilterPopupLayout::measureFilterRowWidth (modes, 3)),
           222);
}

bool KeyFilterPopupContent::isValueSelected (int index) const { return state.roots.count (index) != 0; }

void KeyFilterPopupContent::flipValue (int index)
{
    // erase returns how many entries it removed, so 0 means the root was not selected and is to be
    // added.
    if (! state.roots.erase (index))
        state.roots.insert (index);
}

void KeyFilterPopupContent::chooseMode (int newMode) { state.mode = newMode; }

void KeyFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (state);
}

RatingFilterPopupContent::RatingFilterPopupContent (RatingFilterState s, std::function<void (RatingFilterState)> apply,
                                                    std::function<void()> clear)
    : ValueSetFilterPopup (TRANS ("Filter by Rating"), std::move (clear)), state (std::move (s)), onApply (std::move (apply))
{
    const auto texts = ratingTexts();
    // Six ratings in 2 columns make 3 rows, and without a mode row the height is 40 + 90 + 8 + 34
    // + 12 = 184.
    build (texts, 2, {}, ColumnFilterPopupLayout::measureFilterRowWidth (texts, 2), 184);
}

bool RatingFilterPopupContent::isValueSelected (int index) const { return state.values.count (index) != 0; }

void RatingFilterPopupContent::flipValue (int index)
{
    if (! state.values.erase (index))
        state.values.insert (index);
}

// Passes on the popup's own copy, with every click so far included.
void RatingFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (state);
}

StringSetFilterPopup::StringSetFilterPopup (juce::String titleText, std::set<juce::String> initial, juce::StringArray options,
                                            std::function<void()> clear)
    : ValueSetFilterPopup (std::move (titleText), std::move (clear)), values (std::move (initial)), optionValues (std::move (options))
{
}

// Selection goes by the string and not by position. A selected value that has no button stays in
// the set and is handed back on Apply.
bool StringSetFilterPopup::isValueSelected (int index) const { return values.count (optionValues[index]) != 0; }

void StringSetFilterPopup::flipValue (int index)
{
    // StringArray gives an empty string for an index out of range, and that is a real value in the
    // type popup, so the check in toggleValue() matters here.
    const auto value = optionValues[index];
    if (! values.erase (value))
        values.insert (value);
}

namespace
{
// Must list the ids in the order of the button texts in the constructor below, as a click finds
// its id by position.
juce::StringArray typeIds()
{
    juce::StringArray ids;
    for (const auto& info : getFileTypeTable())
        ids.add (info.id);
    ids.add ({}); // "-": files without a type
    return ids;
}
} // namespace

TypeFilterPopupContent::TypeFilterPopupContent (TypeFilterState state, std::function<void (TypeFilterState)> apply,
                                                std::function<void()> clear)
    : StringSetFilterPopup (TRANS ("Filter by Type"), std::move (state.values), typeIds(), std::move (clear)),
      onApply (std::move (apply))
{
    juce::StringArray names;
    for (const auto& info : getFileTypeTable())
        names.add (TRANS (info.displayName));
    // The names are kept without the dash for measuring the width; the dash is added last to line
    // up with the empty id at the end of typeIds().
    auto texts = names;
    texts.add ("-");
    build (texts, 4, {}, ColumnFilterPopupLayout::measureFilterRowWidth (names, 4), setGridHeight (texts.size(), 4, 0));
}

void TypeFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (TypeFilterState { values });
}

namespace
{
// The set is sorted and has no duplicates, so the genre buttons come out in order and each value
// has one button.
juce::StringArray toArray (const std::set<juce::String>& values)
{
    juce::StringArray out;
    for (const auto& v : values)
        out.add (v);
    return out;
}
} // namespace

GenreFilterPopupContent::GenreFilterPopupContent (GenreFilterState state, const std::set<juce::String>& genres,
                                                  std::function<void (GenreFilterState)> apply, std::function<void()> clear)
    : StringSetFilterPopup (TRANS ("Filter by Genre"), std::move (state.values), toArray (genres), std::move (clear)),
      onApply (std::move (apply))
{
    // The values serve as button texts, untranslated. With no genres the row width is 0 and the
    // Clear and Apply row sets the width, while the minimum of 120 replaces the computed height of
    // 94.
    build (optionValues, 3, {}, ColumnFilterPopupLayout::measureFilterRowWidth (optionValues, 3),
           setGridHeight (optionValues.size(), 3, 120));
}

void GenreFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (GenreFilterState { values });
}

TimeSignatureFilterPopupContent::TimeSignatureFilterPopupContent (TimeSignatureFilterState state,
                                                                  const juce::StringArray& timeSignatures,
                                                                  std::function<void (TimeSignatureFilterState)> apply,
                                                                  std::function<void()> clear)
    : StringSetFilterPopup (TRANS ("Filter by Time Signature"), std::move (state.values), timeSignatures, std::move (clear)),
      onApply (std::move (apply))
{
    // Same grid as for genres, but the buttons keep the order of the list the caller passed in.
    build (optionValues, 3, {}, ColumnFilterPopupLayout::measureFilterRowWidth (optionValues, 3),
           setGridHeight (optionValues.size(), 3, 120));
}

void TimeSignatureFilterPopupContent::handOverState()
{
    if (onApply)
        onApply (TimeSignatureFilterState { values });
}
