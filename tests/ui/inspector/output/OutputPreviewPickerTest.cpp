// The output chooser's menu: which choice each entry reports, that a gone
// Receiver cannot be chosen, and that the indicator moves only while a
// preview plays.

#include "ui/inspector/output/OutputPreviewPicker.h"

#include <gtest/gtest.h>

namespace output_preview_picker_test
{
using namespace output_choice;

struct Heard
{
    std::vector<juce::String> events;
};

void listen (OutputPreviewPicker& picker, Heard& heard)
{
    picker.onTargetChosen = [&heard] (const OutputPreviewPicker::Target& t) {
        heard.events.push_back ("target " + juce::String (t.kind) + " " + t.uuid);
    };
    picker.onProgramChosen = [&heard] (int program, bool drums) {
        heard.events.push_back ("program " + juce::String (program) + (drums ? " drums" : ""));
    };
    picker.onRemoveChosen = [&heard] { heard.events.push_back ("remove"); };
}

OutputState pluginWithGoneReceiver()
{
    OutputState s;
    s.isPlugin = true;
    s.receivers = { { "u1", "Keys", 0 } };
    s.target = targetReceiver;
    s.storedReceiverUuid = "u2";
    return s;
}

TEST (OutputPreviewPicker, EachMenuEntryReportsItsChoice)
{
    const auto state = pluginWithGoneReceiver();
    OutputPreviewPicker picker;
    const auto items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));
    EXPECT_EQ (picker.getSelectedIndex(), 3);

    Heard heard;
    listen (picker, heard);
    const std::pair<int, const char*> cases[] = {
        { OutputPreviewPicker::idSynth, "target 1 " },
        { OutputPreviewPicker::idThisTrack, "target 0 " },
        { OutputPreviewPicker::idFirstReceiver, "target 2 u1" },
        { OutputPreviewPicker::idFirstReceiver + 1, nullptr },  // the gone Receiver
        { OutputPreviewPicker::idFirstReceiver + 2, nullptr },  // no such Receiver
        { OutputPreviewPicker::idAutoProgram, "program -1" },
        { OutputPreviewPicker::idDrums, "program -1 drums" },
        { OutputPreviewPicker::idFirstProgram, "program 0" },
        { OutputPreviewPicker::idFirstProgram + 127, "program 127" },
        { OutputPreviewPicker::idFirstProgram + 128, nullptr },
        { OutputPreviewPicker::idRemove, "remove" },
        { 0, nullptr },
    };
    for (const auto& [id, expected] : cases)
    {
        heard.events.clear();
        picker.handleMenuResult (id);
        if (expected == nullptr)
            EXPECT_TRUE (heard.events.empty()) << id;
        else
        {
            ASSERT_EQ (heard.events.size(), 1u) << id;
            EXPECT_EQ (heard.events[0], expected) << id;
        }
    }
}

TEST (OutputPreviewPicker, TheMenuOffersRemoveOnlyForAReceiverAndGreysAGoneOne)
{
    auto state = pluginWithGoneReceiver();
    OutputPreviewPicker picker;
    picker.programName = [] (int p) { return "P" + juce::String (p); };
    auto items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));

    auto find = [] (const juce::PopupMenu& menu, int id, bool& enabled) {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID == id)
            {
                enabled = it.getItem().isEnabled;
                return true;
            }
        return false;
    };
    bool enabled = false;
    const auto menu = picker.buildMenu();
    ASSERT_TRUE (find (menu, OutputPreviewPicker::idFirstReceiver + 1, enabled));
    EXPECT_FALSE (enabled);
    ASSERT_TRUE (find (menu, OutputPreviewPicker::idFirstReceiver, enabled));
    EXPECT_TRUE (enabled);
    EXPECT_TRUE (find (menu, OutputPreviewPicker::idRemove, enabled));
    EXPECT_TRUE (find (menu, OutputPreviewPicker::idFirstProgram + 127, enabled));

    state.target = targetSynth;
    items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));
    EXPECT_FALSE (find (picker.buildMenu(), OutputPreviewPicker::idRemove, enabled));
    EXPECT_FALSE (find (picker.buildMenu(), OutputPreviewPicker::idFirstReceiver + 1, enabled));
}

TEST (OutputPreviewPicker, TheIndicatorMovesOnlyWhileAPreviewPlays)
{
    OutputPreviewPicker picker;
    EXPECT_FALSE (picker.isAnimating());
    picker.setPlaying (true);
    EXPECT_TRUE (picker.isAnimating());
    picker.setPlaying (false);
    EXPECT_FALSE (picker.isAnimating());
    EXPECT_EQ (picker.getPhase(), 0.0f);
}

TEST (OutputPreviewPicker, TheDescriptionNamesTheOutputAndForTheSynthTheInstrument)
{
    OutputState s;
    s.gmProgram = 0;
    OutputPreviewPicker picker;
    picker.setItems (buildItems (s), 0);
    picker.setChipLabel ("001 - Acoustic Grand Piano");
    EXPECT_EQ (picker.getDescription(), "Internal Synth (GM) - 001 - Acoustic Grand Piano");

    s.receivers = { { "u1", "Keys", 0 } };
    s.target = targetReceiver;
    s.storedReceiverUuid = "u1";
    const auto items = buildItems (s);
    picker.setItems (items, selectedIndex (s, items));
    EXPECT_EQ (picker.getDescription(), "Keys");
}
} // namespace output_preview_picker_test
