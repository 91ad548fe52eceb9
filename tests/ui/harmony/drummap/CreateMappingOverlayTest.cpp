// The creation dialog: its card's layout, the preset grids, how it ends
// (buttons, backdrop, Escape) and how the panel opens it and lets it go.

#include "ui/harmony/drummap/DrumMapTestSupport.h"

#include "ui/harmony/drummap/overlay/CreateMappingOverlay.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace CreateMappingOverlayTest
{
using namespace drum_map_test;

// Runs the dialog modally in a 900 x 700 window of its own, without the panel, and catches the
// value it ends with.
struct ModalOverlay
{
    juce::Component host;
    CreateMappingOverlay overlay;
    // -1 means still open. The modal callback holds its own share of this int, so a callback that
    // arrives after the fixture is gone still writes to live memory.
    std::shared_ptr<int> result = std::make_shared<int> (-1);

    explicit ModalOverlay (bool usable = true) : overlay (usable, "Create from 'x.mid'", { "(empty)", "GM" })
    {
        host.setSize (900, 700);
        host.addToDesktop (0);
        host.setVisible (true);
        host.addAndMakeVisible (overlay);
        overlay.setBounds (host.getLocalBounds());
        // The last argument keeps JUCE from deleting the overlay when it is dismissed; it is a
        // member here and would otherwise be destroyed twice.
        overlay.enterModalState (true, juce::ModalCallbackFunction::create ([r = result] (int value) { *r = value; }), false);
    }

    int ended()
    {
        // The modal callback arrives through the message loop, so the loop has to run before the
        // result can change. If nothing ends the dialog in time, this returns -1.
        widget_test::pumpUntil ([this] { return *result >= 0; }, 2000);
        return *result;
    }
};

TEST (CreateMappingOverlay, TheCardIsLaidOutInsideTheWindowLessItsMargins)
{
    ModalOverlay m;
    auto& card = m.overlay.getContainer();
    // The window less 12 on every side would allow 876 x 676, so the card's own limit decides.
    // Centring gives x = (900 - 700) / 2 = 100 and y = (700 - 580) / 2 = 60.
    EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (100, 60, 700, 580)) << "at most 700 x 580, centred";
    EXPECT_EQ (card.titleLabel.getBounds(), juce::Rectangle<int> (12, 12, 676, 32));
    EXPECT_EQ (card.midiFileButton.getBounds(), juce::Rectangle<int> (12, 74, 676, 24));
    EXPECT_EQ (card.separatorY, 108);
    EXPECT_EQ (card.sourcePresetChooser.getBounds(), juce::Rectangle<int> (112, 146, 576, 24));
    EXPECT_EQ (card.targetPresetChooser.getBounds(), juce::Rectangle<int> (112, 178, 576, 24));
    // The two previews mirror each other: 17 on the left, 17 + 328 = 345, a gap of 10, then 355 +
    // 328 = 683, which leaves 17 of the card's 700.
    EXPECT_EQ (card.sourcePreview.getBounds(), juce::Rectangle<int> (17, 241, 328, 290));
    EXPECT_EQ (card.targetPreview.getBounds(), juce::Rectangle<int> (355, 241, 328, 290));
    EXPECT_EQ (card.createFromPresetsButton.getRight(), 688);
    EXPECT_EQ (card.createFromPresetsButton.getY(), 538);
    EXPECT_EQ (card.cancelButton.getRight(), card.createFromPresetsButton.getX() - 10);

    // Here the margins decide: 60 - 24 = 36 and 40 - 24 = 16. That is less than the card's
    // contents need, so the loop below checks that no child ends up with a negative size.
    m.host.setSize (60, 40);
    m.overlay.setBounds (m.host.getLocalBounds());
    EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (12, 12, 36, 16));
    for (auto* child : card.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST (CreateMappingOverlay, EndsWithItsButtonsTheBackdropAndEscapeWithoutModifiers)
{
    {
        ModalOverlay m;
        // Shift+Escape must be left unhandled. Had it closed the dialog, the plain Escape after it
        // would prove nothing.
        EXPECT_FALSE (m.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (m.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (m.ended(), 0);
    }
    {
        ModalOverlay m;
        // The card starts at (100, 60), so (5, 5) lies outside it.
        m.overlay.mouseDown (widget_test::mouseAt (m.overlay, { 5.0f, 5.0f }));
        EXPECT_EQ (m.ended(), 0) << "a click on the dark backdrop";
    }
    {
        ModalOverlay m;
        // The results 0, 1 and 2 stand for cancel, presets and MIDI file, the same numbers
        // createMappingFromOverlay() takes as its first argument. triggerClick() posts the click,
        // which ended() then lets through.
        m.overlay.getContainer().createFromPresetsButton.triggerClick();
        EXPECT_EQ (m.ended(), 1);
    }
    {
        ModalOverlay m;
        m.overlay.getContainer().midiFileButton.triggerClick();
        EXPECT_EQ (m.ended(), 2);
    }
    ModalOverlay unusable (false);
    EXPECT_FALSE (unusable.overlay.getContainer().midiFileButton.isEnabled());
}

TEST (CreateMappingOverlay, APresetsGridLightsTheDrumNotesItUses)
{
    corvane::test::ScopedTestHome home;
    const auto preset = home.home().getChildFile ("Kit.csv");
    // The grid goes by the source notes: both rows leave their target at -1 and still count as
    // used.
    preset.replaceWithText (DrumMapProcessor::writeMappingCsv ({ { 36, "Kick", -1, "", "" }, { 90, "FX", -1, "", "" } }));
    CreateMappingPreviewPanel panel (false);
    panel.setSize (330, 280);
    // The index counts the chooser's entries, where 0 is "(empty)", so 1 means the first path in
    // the list.
    panel.showPreset ({ preset.getFullPathName() }, 1);
    EXPECT_EQ (panel.presetName, "Kit");
    EXPECT_EQ (panel.notes, (std::set<int> { 36, 90 }));

    // Cell i holds note 81 - i at (40 (i mod 8), 30 + 40 (i div 8)).
    const auto image = widget_test::renderComponent (panel);
    auto cellColour = [&] (int note)
    {
        const auto i = 81 - note;
        // The 3 pixels step in from the cell's corner. Note 36 is cell 45, column 5 of row 5, read
        // at (203, 233); its neighbour 35 is read at (243, 233). Note 90 lies above the grid's
        // first note, 81, and has no cell.
        return widget_test::argb (image, 40 * (i % 8) + 3, 30 + 40 * (i / 8) + 3);
    };
    EXPECT_EQ (cellColour (36), 0xffcc6600u);
    EXPECT_EQ (cellColour (35), 0xff444444u);
    EXPECT_EQ (cellColour (81), 0xff444444u);

    panel.showPreset ({ preset.getFullPathName() }, 0);
    EXPECT_EQ (panel.presetName, "(empty)");
    EXPECT_TRUE (panel.notes.empty());
}

TEST (CreateMappingOverlay, ThePanelOpensItOverTheWindowAndDropsItWhenItEnds)
{
    ShownPanel shown;
    // 45 characters with the extension. The button is expected to keep the first 37 and add "...",
    // 40 in total.
    const auto longName = juce::String::repeatedString ("g", 41) + ".mid";
    const auto midi = shown.writeDrumFile (longName, { { 36, 0, 100 } });
    mappingsFolder().getChildFile ("presets").createDirectory();
    // Empty files are enough, as the chooser lists them by file name. "b kit" is made first, yet
    // "A kit" must come first in the list.
    mappingsFolder().getChildFile ("presets/b kit.csv").replaceWithText ("");
    mappingsFolder().getChildFile ("presets/A kit.csv").replaceWithText ("");

    shown.panel->openCreateMappingOverlay();
    auto* overlay = shown.panel->getCreateOverlay();
    ASSERT_NE (overlay, nullptr);
    auto& card = overlay->getContainer();
    EXPECT_EQ (card.midiFileButton.getButtonText(), "(no MIDI file loaded)");
    EXPECT_FALSE (card.midiFileButton.isEnabled());
    ASSERT_EQ (card.sourcePresetChooser.getNumItems(), 3);
    EXPECT_EQ (card.sourcePresetChooser.getItemText (0), "(empty)");
    EXPECT_EQ (card.sourcePresetChooser.getItemText (1), "A kit");
    // The dialog belongs to the window, not to the panel, so it covers everything around the panel
    // as well.
    EXPECT_EQ (overlay->getParentComponent(), shown.panel->getTopLevelComponent());
    EXPECT_EQ (overlay->getBounds(), shown.panel->getTopLevelComponent()->getLocalBounds());

    // Opening again replaces it; the replaced one's ending does not drop the new one.
    shown.panel->setSelectedFile (ShownPanel::record (midi));
    shown.panel->openCreateMappingOverlay();
    // From here on the first overlay and its card have been replaced, and their pointers must not
    // be used again.
    auto* second = shown.panel->getCreateOverlay();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getContainer().midiFileButton.getButtonText(), "Create from '" + longName.substring (0, 37) + "...'");
    EXPECT_TRUE (second->getContainer().midiFileButton.isEnabled());
    // Gives the replaced dialog's late ending time to arrive; it must find that the panel now
    // holds another overlay and leave that one alone.
    widget_test::pumpMessages (30);
    EXPECT_EQ (shown.panel->getCreateOverlay(), second);

    EXPECT_TRUE (second->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The panel lets the overlay go once the ending comes through the message loop, not inside
    // keyPressed(), hence the wait. The second pointer is not used after this.
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return shown.panel->getCreateOverlay() == nullptr; }));
    EXPECT_TRUE (shown.panel->getRows().empty()) << "cancelled: nothing made";
}
} // namespace CreateMappingOverlayTest
