/*
 * Drives the filter popups as a user would, by mode, text, toggles and button clicks, and checks
 * what comes back. A popup is built from a stored state and callbacks; edits stay inside it until
 * Apply passes a new state to the apply callback, while Clear only calls the clear callback.
 * Button clicks are posted as messages, so deliverPendingMessages() has to run between
 * triggerClick() and the checks. Popup heights and the placing of the Clear and Apply buttons are
 * checked as plain numbers.
 */
#include "ui/browser/filters/ColumnFilterPopups.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace column_filter_popups_test
{
// Empties the field first, without a change message, so the new text replaces what the constructor
// or an earlier call put there.
void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // Through the input filter, as typing and pasting do.
    field.setText ({}, false);
    field.insertTextAtCaret (text);
}

TEST (NumericFilterPopups, ApplyBuildsTheStateFromModeAndFields)
{
    struct Case { int mode; const char* first; const char* second; TempoFilterState expected; };
    // Expected values are type, min, max, exact. A 0 bound counts as missing, so "130" with "0"
    // becomes above 130 and is not swapped into 0-130, while "130" with "90" is swapped to 90-130.
    const Case cases[] = {
        { 0, "120", "", { 2, 120, 0, 0 } },   // range with the lower bound only: above
        { 0, "", "90", { 3, 0, 90, 0 } },     // upper bound only: below
        { 0, "130", "90", { 0, 90, 130, 0 } }, // swapped into order
        { 0, "130", "0", { 2, 130, 0, 0 } },
        { 0, "", "", { 0, 0, 0, 0 } },
        { 1, "", "", { 1, 0, 0, 0 } },
        { 1, "1000", "", { 1, 0, 0, 1000 } }, // the tempo Change BPM allows
        { 2, "95", "140", { 2, 95, 0, 0 } },  // hidden fields hand nothing over
    };
    for (const auto& c : cases)
    {
        std::optional<TempoFilterState> applied;
        TempoFilterPopupContent popup ({}, [&] (TempoFilterState s) { applied = s; }, {});
        popup.setMode (c.mode);
        typeInto (popup.getFirstField(), c.first);
        // Filled in modes that hide it too: in mode 2 the "140" is typed, but max must still be 0.
        typeInto (popup.getSecondField(), c.second);
        popup.getApplyButton().triggerClick();
        corvane::test::deliverPendingMessages();
        SCOPED_TRACE (juce::String (c.mode) + " " + c.first + " " + c.second);
        ASSERT_TRUE (applied.has_value());
        EXPECT_EQ (applied->type, c.expected.type);
        EXPECT_EQ (applied->min, c.expected.min);
        EXPECT_EQ (applied->max, c.expected.max);
        EXPECT_EQ (applied->exact, c.expected.exact);
    }
}

TEST (NumericFilterPopups, FieldsClampFilterAndReopenFromTheStoredState)
{
    TracksFilterPopupContent tracks ({}, {}, {});
    tracks.setMode (1);
    typeInto (tracks.getFirstField(), "5000");
    EXPECT_EQ (tracks.buildState().exact, 1000);
    // The input filter drops the unwanted characters rather than refusing the whole text, so "-7x"
    // leaves "7".
    typeInto (tracks.getFirstField(), "-7x");
    EXPECT_EQ (tracks.getFirstField().getText(), "7");

    DurationFilterPopupContent bars ({ 1, 16.0, 0.0 }, {}, {});
    EXPECT_EQ (bars.getFirstField().getText(), "16.0");
    EXPECT_EQ (bars.getMode(), 1);
    EXPECT_FALSE (bars.getSecondField().isVisible());

    TempoFilterPopupContent tempo ({ 0, 0, 130, 0 }, {}, {});
    // A 0 bound reopens as an empty field, not as "0".
    EXPECT_EQ (tempo.getFirstField().getText(), "");
    EXPECT_EQ (tempo.getSecondField().getText(), "130");

    // A preset fills mode and fields and applies nothing.
    bool appliedByPreset = false;
    TempoFilterPopupContent preset ({ 0, 100, 120, 0 }, [&] (TempoFilterState) { appliedByPreset = true; }, {});
    // Preset 0 replaces what was loaded: mode 0 becomes 3, the 100 is cleared and the 120 becomes
    // 90.
    preset.getPresetButton (0).triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (preset.getMode(), 3);
    EXPECT_EQ (preset.getFirstField().getText(), "");
    EXPECT_EQ (preset.getSecondField().getText(), "90");
    EXPECT_FALSE (appliedByPreset);
}

TEST (ValueSetFilterPopups, ApplyHandsBackChosenAndUnknownValues)
{
    std::optional<TypeFilterState> types;
    TypeFilterPopupContent type ({}, [&] (TypeFilterState s) { types = s; }, {});
    ASSERT_EQ (type.getNumOptions(), 9);
    type.toggleValue (8); // "-"
    // Toggling option 0 twice takes it out again, so only option 8 reaches the set.
    type.toggleValue (0);
    type.toggleValue (0);
    type.getApplyButton().triggerClick();
    corvane::test::deliverPendingMessages();
    ASSERT_TRUE (types.has_value());
    EXPECT_EQ (types->values, (std::set<juce::String> { "" }));

    std::optional<GenreFilterState> genres;
    GenreFilterState stored;
    stored.values = { "Deleted", "Rock" };
    // "Deleted" is stored but not offered, so it has no button. Apply must still carry it along,
    // or opening and applying the popup would silently drop it from the filter.
    GenreFilterPopupContent genre (stored, { "House", "Rock" }, [&] (GenreFilterState s) { genres = s; }, {});
    EXPECT_FALSE (genre.getOptionButton (0).isAccent());
    EXPECT_TRUE (genre.getOptionButton (1).isAccent());
    genre.toggleValue (0);
    genre.getApplyButton().triggerClick();
    corvane::test::deliverPendingMessages();
    ASSERT_TRUE (genres.has_value());
    EXPECT_EQ (genres->values, (std::set<juce::String> { "Deleted", "House", "Rock" }));

    std::optional<KeyFilterState> key;
    KeyFilterPopupContent keyPopup ({}, [&] (KeyFilterState s) { key = s; }, {});
    // A mode without roots is handed over as chosen, although the chips bar treats that state as
    // inactive.
    keyPopup.getModeButton (1).triggerClick();
    corvane::test::deliverPendingMessages();
    keyPopup.getApplyButton().triggerClick();
    corvane::test::deliverPendingMessages();
    ASSERT_TRUE (key.has_value());
    EXPECT_TRUE (key->roots.empty());
    EXPECT_EQ (key->mode, 1);
}

TEST (ColumnFilterPopups, HeightsAndClearOnlyCallsBack)
{
    EXPECT_EQ (KeyFilterPopupContent ({}, {}, {}).getHeight(), 222);
    EXPECT_EQ (RatingFilterPopupContent ({}, {}, {}).getHeight(), 184);
    EXPECT_EQ (TypeFilterPopupContent ({}, {}, {}).getHeight(), 184);
    EXPECT_EQ (GenreFilterPopupContent ({}, {}, {}, {}).getHeight(), 120);
    EXPECT_EQ (TimeSignatureFilterPopupContent ({}, { "3/4", "4/4", "5/4", "6/8" }, {}, {}).getHeight(), 154);
    EXPECT_EQ (TempoFilterPopupContent ({}, {}, {}).getHeight(), 202);

    int cleared = 0;
    bool applied = false;
    RatingFilterPopupContent rating ({}, [&] (RatingFilterState) { applied = true; }, [&] { ++cleared; });
    rating.toggleValue (3);
    rating.getClearButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (cleared, 1);
    EXPECT_FALSE (applied);
}

TEST (ColumnFilterPopupLayout, ClearKeepsTheRightEdgeAndApplyShrinksFirst)
{
    juce::TextButton apply ("Apply"), clear ("Clear");
    ColumnFilterPopupLayout::layoutClearApplyButtons ({ 12, 0, 200, 34 }, apply, clear);
    EXPECT_EQ (clear.getRight(), 212);
    EXPECT_GE (clear.getWidth(), 80);
    EXPECT_GE (apply.getWidth(), 80);
    EXPECT_EQ (apply.getRight(), clear.getX() - 6);

    // Clear keeps its 80 px at the right, x = 120 - 80 = 40, and Apply gets what is left after the
    // 6 px gap: 120 - 80 - 6 = 34.
    ColumnFilterPopupLayout::layoutClearApplyButtons ({ 0, 0, 120, 34 }, apply, clear);
    EXPECT_EQ (clear.getBounds(), juce::Rectangle<int> (40, 0, 80, 34));
    EXPECT_EQ (apply.getBounds(), juce::Rectangle<int> (0, 0, 34, 34));
}
} // namespace column_filter_popups_test
