/*
 * Checks which Receiver names count as placeholders or roles, then drives the editor directly,
 * with no host, through its name field, recent names, chips and status box. The presets file on
 * disk is the state the editor and these tests share. Each editor test therefore writes or deletes
 * it before constructing an editor. Tests that edit names read the file back through
 * savedPresets() to see that the change reached the disk as well as the editor's list.
 */
#include "ReceiverTestSupport.h"

#include "receiver/CorvaneReceiverEditor.h"
#include "receiver/ReceiverNames.h"

#include <gtest/gtest.h>

using namespace corvane::test::receiver;

namespace receiver_editor_test
{
// An ASSERT that fails here leaves only this helper. The calling test carries on with whatever the
// file held before.
void writePresets (const juce::String& json)
{
    ASSERT_TRUE (receiverPresetsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (receiverPresetsFile().replaceWithText (json));
}

// Gives an empty list, not an error, when the file is missing, isn't JSON or has no "presets"
// array. Indexing that result yields an empty string, so a comparison with a real name still fails
// cleanly.
juce::StringArray savedPresets()
{
    juce::StringArray names;
    const auto parsed = juce::JSON::parse (receiverPresetsFile().loadFileAsString());
    if (auto* list = parsed["presets"].getArray())
        for (const auto& v : *list)
            names.add (v.toString());
    return names;
}

TEST (ReceiverNames, PlaceholdersAreTheGeneratedNamesOnly)
{
    struct Case
    {
        const char* name;
        bool placeholder;
    };
    // Outer spaces and the case of "Receiver" are ignored, but a number needs a space before it
    // and at most two digits: " RECEIVER 9 " matches, "Receiver1" and "Receiver 123" don't.
    // "Disconnected" must match in case.
    const Case cases[] = { { "", true },           { "   ", true },          { "Receiver", true },
                           { "receiver 1", true }, { "Receiver 12", true },  { " RECEIVER 9 ", true },
                           { "Receiver 123", false }, { "Receiver1", false }, { "Disconnected", true },
                           { "disconnected", false }, { "Bass", false },     { "My Receiver", false } };
    for (const auto& c : cases)
        EXPECT_EQ (isPlaceholderReceiverName (c.name), c.placeholder) << "\"" << c.name << "\"";

    // Roles match as whole words once outer spaces are dropped, so a shortened form is no role.
    EXPECT_TRUE (isReceiverRoleName (" drums "));
    EXPECT_FALSE (isReceiverRoleName ("Drum"));
    EXPECT_EQ (receiverRoleColour ("HARMONY"), juce::Colour (0xff9050d8));
    EXPECT_EQ (receiverRoleColour ("Keys"), juce::Colour (0xff242424));
}

TEST (ReceiverEditor, RecentNamesComeFromThePresetsFileOrTheEightDefaults)
{
    CorvaneReceiverProcessor rx;
    const juce::StringArray defaults { "Arp", "Chords", "Keys", "Lead", "Pad", "Pluck", "Strings", "Synth" };

    struct Case
    {
        const char* json;
        juce::StringArray expected;
    };
    // An empty list counts as no list and gives the defaults, while a single name isn't topped up
    // with them. Of twelve names the first nine stay, in file order. In the last case one bad
    // number costs the valid name beside it too.
    const Case cases[] = {
        { R"({"presets": []})", defaults },
        { "not json", defaults },
        { R"({"other": ["a"]})", defaults },
        { R"({"presets": ["n1","n2","n3","n4","n5","n6","n7","n8","n9","n10","n11","n12"]})",
          { "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9" } },
        { R"({"presets": ["Only"]})", { "Only" } },
        // A whole number JUCE would wrap is the double it means; an exponent
        // JUCE would overflow is refused by the JSON reader.
        { R"({"presets": ["Only"], "n": 99999999999999999999})", { "Only" } },
        { R"({"presets": ["Only", 1e9999999999]})", defaults },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        writePresets (c.json);
        // Built anew after each write, so no list carries over from the previous case.
        CorvaneReceiverEditor editor (rx);
        EXPECT_EQ (editor.getRecentNames(), c.expected);
    }

    receiverPresetsFile().deleteFile();
    CorvaneReceiverEditor editor (rx);
    EXPECT_EQ (editor.getRecentNames(), defaults);
}

TEST (ReceiverEditor, TypedNamesAreCutTrimmedAndRememberedUnlessTheyArePlaceholders)
{
    receiverPresetsFile().deleteFile();
    CorvaneReceiverProcessor rx;
    CorvaneReceiverEditor editor (rx);
    auto& field = editor.getNameField();

    // Set silently, so the explicit onNameEdited() call is what handles the edit.
    field.setText ("Receiver 12", juce::dontSendNotification);
    editor.onNameEdited();
    EXPECT_EQ (rx.getDisplayName(), "Receiver 12");
    EXPECT_FALSE (editor.getRecentNames().contains ("Receiver 12"));
    EXPECT_EQ (field.getText(), "") << "a placeholder shows as the grey hint";

    const juce::String forty ("  Forty characters of a really long name..");
    field.setText (forty, juce::dontSendNotification);
    editor.onNameEdited();
    // The cut comes before the trim. The two leading spaces use up part of the 30 characters,
    // leaving the 28 of "Forty characters of a really"; trimming first would have kept two more.
    const auto stored = forty.substring (0, 30).trim();
    EXPECT_EQ (rx.getDisplayName(), stored);
    EXPECT_EQ (editor.getRecentNames()[0], stored);
    EXPECT_EQ (field.getText(), stored);
    EXPECT_EQ (savedPresets()[0], stored);

    // A tenth distinct name pushes the oldest out of the list and the file.
    for (int i = 0; i < 9; ++i)
        editor.addRecentName ("Name " + juce::String (i));
    // The stored name was at the front, so eight additions move it to index 8 and the ninth drops
    // it.
    EXPECT_EQ (editor.getRecentNames().size(), 9);
    EXPECT_EQ (editor.getRecentNames()[0], "Name 8");
    EXPECT_FALSE (editor.getRecentNames().contains (stored));
    EXPECT_EQ (savedPresets(), editor.getRecentNames());

    // Entering a known name moves it to the front instead of doubling it.
    editor.addRecentName (" Name 3 ");
    EXPECT_EQ (editor.getRecentNames()[0], "Name 3");
    EXPECT_EQ (editor.getRecentNames().size(), 9);
    // Index 0 is "Name 3", just moved to the front. Index 42 is out of range and must change
    // nothing, hence 8 names left and not 7.
    editor.removeRecentName (0);
    editor.removeRecentName (42);
    EXPECT_FALSE (editor.getRecentNames().contains ("Name 3"));
    EXPECT_EQ (savedPresets().size(), 8);
}

TEST (ReceiverEditor, ChipsWrapAndTheWindowGrowsSoTheIdLineKeeps16PixelsBelowIt)
{
    // A role name as the only preset keeps the list from falling back to the defaults, which would
    // add name chips and spoil the one-row height.
    writePresets (R"({"presets": ["Bass"]})");
    CorvaneReceiverProcessor rx;
    CorvaneReceiverEditor editor (rx);
    EXPECT_EQ (editor.getWidth(), 420);
    EXPECT_EQ (editor.getHeight(), 350) << "one row of chips: id line at 209 + 25 + 11 + 71, 18 high, 16 below";
    EXPECT_EQ (editor.getRoleChips().size(), 4u);
    EXPECT_TRUE (editor.getNameChips().empty()) << "role names never show as name chips";

    for (const auto* name : { "A very long first name", "Another long name", "Third long name here", "Fourth name chip",
                              "Fifth name chip" })
        editor.addRecentName (name);
    const auto& chips = editor.getNameChips();
    ASSERT_EQ (chips.size(), 5u);
    int rows = 1;
    // Counts a new row whenever a chip sits lower than the one before it, which relies on the
    // chips being stored in layout order.
    for (size_t i = 1; i < chips.size(); ++i)
        if (chips[i].bounds.getY() > chips[i - 1].bounds.getY())
            ++rows;
    EXPECT_GE (rows, 2);
    for (const auto& chip : chips)
    {
        EXPECT_LE (chip.bounds.getRight(), 420 - 16);
        EXPECT_EQ (chip.removeBounds.getWidth(), 20);
        EXPECT_EQ (chip.removeBounds.getRight(), chip.bounds.getRight());
    }
    EXPECT_EQ (editor.getHeight(), editor.getIdLine().getBottom() + 16);
    EXPECT_GT (editor.getHeight(), 350);

    // Clicking a chip names the Receiver; clicking its mark forgets it.
    const auto first = chips[0];
    // The chip was copied because a click may change the list behind the reference, and its name
    // and rectangles are needed afterwards.
    editor.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), first.bounds.getCentre().toFloat(),
                                        {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, juce::Time::getCurrentTime(),
                                        first.bounds.getCentre().toFloat(), juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (rx.getDisplayName(), first.name);
    // The mark lies inside the chip's right end, so this point is in both rectangles and the mark
    // has to win. The position dates from before the first click, so choosing a name must not move
    // the chip.
    editor.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), first.removeBounds.getCentre().toFloat(),
                                        {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, juce::Time::getCurrentTime(),
                                        first.removeBounds.getCentre().toFloat(), juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE (editor.getRecentNames().contains (first.name));
}

TEST (ReceiverEditor, TheStatusBoxPaintsEachLinkStateDifferently)
{
    receiverPresetsFile().deleteFile();
    CorvaneReceiverProcessor rx;
    CorvaneReceiverEditor editor (rx);

    const ReceiverLinkStatus states[] = { {}, { true, true, 2, 3 }, { true, true, -1, 1 }, { true, false, -1, 0 } };
    std::vector<juce::Image> pictures;
    for (const auto& status : states)
    {
        rx.setLinkStatus (status);
        // The snapshot paints synchronously, so each picture shows the status set just before it
        // without a running message loop.
        pictures.push_back (editor.createComponentSnapshot (editor.getLocalBounds()));
        EXPECT_EQ (pictures.back().getWidth(), 420);
        EXPECT_GE (pictures.back().getHeight(), 300);
    }
    // Each state paints its status box differently.
    const auto box = editor.getStatusBox();
    // Compares all six pairs of the four pictures, looking only inside the status box, so a
    // difference elsewhere doesn't count. Snapshots are at scale 1, which lets component
    // coordinates serve as pixel coordinates.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
        {
            bool differs = false;
            for (int y = box.getY(); y < box.getBottom() && ! differs; ++y)
                for (int x = box.getX(); x < box.getRight() && ! differs; ++x)
                    differs = pictures[a].getPixelAt (x, y) != pictures[b].getPixelAt (x, y);
            EXPECT_TRUE (differs) << a << " and " << b;
        }

    // Without the variable the default is empty and no picture is written. Nothing in this block
    // is asserted.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("CORVANE_SCREENSHOT_DIR", {}); folder.isNotEmpty())
    {
        juce::PNGImageFormat png;
        juce::FileOutputStream out (juce::File (folder).getChildFile ("receiver-editor.png"));
        png.writeImageToStream (pictures[1], out);
    }
}
} // namespace receiver_editor_test
