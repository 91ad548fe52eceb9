// The controller popup over a real adapter on a fake port and a temporary
// data root: its sizes and rows, the device and preset choosers, the name
// checks of new presets, the preset actions, learn and the monitor.

#include "ui/controller/support/ControllerViewRig.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "ui/controller/popup/MidiControllerPopup.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

namespace midi_controller_popup_test
{
using namespace controller_view_test;
using widget_test::pumpUntil;

// The events of category Controller recorded while it lives.
struct ControllerEvents final : CorvaneActivity::Sink
{
    // Listens from construction to destruction, so the scope of the object decides which events a
    // test sees. Tests create it after their setup to leave the setup's events out.
    ControllerEvents() { CorvaneActivity::addSink (this); }
    ~ControllerEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        if (e.category != CorvaneActivity::Category::Controller)
            return;
        // Flattens an event to "name | detail | key=value", with one further part for each key, so
        // that a single string comparison covers the whole event and the order of its keys.
        juce::String line = e.name + " | " + e.detail;
        for (int i = 0; i < e.keys.size(); ++i)
            line << " | " << e.keys[i] << "=" << e.values[i];
        lines.add (line);
    }
    juce::StringArray lines;
};

// A desktop window holding the popup, so that its dialogs have a top-level
// component to cover.
struct Rig : AdapterRig
{
    // The devices go to the base class, whose adapter exists before this body runs. The window is
    // built by its member initialiser, so makePopup() can already add the popup to it.
    explicit Rig (std::vector<MidiDevicePort::Device> devices = {}) : AdapterRig (std::move (devices))
    {
        top->setBounds (0, 0, 800, 600);
        top->addToDesktop (0);
        top->setVisible (true);
        makePopup();
    }

    // The popup goes before its parent window. Messages that closing has posted are then delivered
    // here, while the adapter in the base class still exists; it is destroyed after this body.
    ~Rig()
    {
        popup.reset();
        top.reset();
        corvane::test::deliverPendingMessages();
    }

    void makePopup()
    {
        // Closing the old popup first matters: its destructor can change the adapter's learn mode
        // and monitor. Assigning the new popup directly would construct it before the old one is
        // destroyed, and that destructor would then undo state the new popup had already read.
        popup.reset();
        popup = std::make_unique<MidiControllerPopup> (adapter.get(), adapter->destroyedFlag);
        top->addAndMakeVisible (*popup);
    }

    // Looks among the window's direct children, where the dialogs are placed, and returns the
    // first one found, or nullptr when none is open.
    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : top->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }

    // The message of the dialog on screen ("" for none), which is closed.
    juce::String takeMessage()
    {
        auto* d = dialog();
        if (d == nullptr)
            return {};
        // Copied before the key press, because closing deletes the dialog together with its label.
        // Waiting for it to go keeps the next lookup from finding the same dialog.
        const auto text = d->getMessageLabel().getText();
        d->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (pumpUntil ([this] { return dialog() == nullptr; }));
        return text;
    }

    // Types text into the prompt on screen and accepts it.
    void answer (const juce::String& text)
    {
        auto* d = dialog();
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
        // checks still run.
        ASSERT_NE (d, nullptr);
        ASSERT_NE (d->getTextField(), nullptr);
        // Watches this one prompt. Waiting for dialog() to become nullptr would hang when
        // accepting the text opens a notice at once.
        juce::Component::SafePointer<CorvaneMessageDialog> prompt (d);
        // The false suppresses the text change message; the return key below is what submits the
        // answer.
        d->getTextField()->setText (text, false);
        d->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // A notice about the answer may open before the prompt is gone.
        EXPECT_TRUE (pumpUntil ([&prompt] { return prompt == nullptr; }));
    }

    // Local bounds start at 0, 0, so they compare equal to a rectangle made from width and height
    // wherever the popup sits.
    juce::Rectangle<int> size() const { return popup->getLocalBounds(); }

    std::unique_ptr<juce::Component> top = std::make_unique<juce::Component>();
    std::unique_ptr<MidiControllerPopup> popup;
};

// One entry of a chooser's menu in comparable form. Headings carry id 0, so a test can list them
// beside the selectable items.
struct ComboItem
{
    int id;
    juce::String text;
    bool heading;
    bool operator== (const ComboItem& o) const { return id == o.id && text == o.text && heading == o.heading; }
};

std::vector<ComboItem> itemsOf (juce::ComboBox& box)
{
    std::vector<ComboItem> items;
    // Walks the menu itself because the item count and accessors of juce::ComboBox leave section
    // headings out, and the headings are part of what is tested.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.isSectionHeader ? 0 : item.itemID, item.text, item.isSectionHeader });
    }
    return items;
}

// Picked up by GoogleTest when a comparison fails, so the output shows readable entries instead of
// raw bytes.
std::ostream& operator<< (std::ostream& os, const ComboItem& item)
{
    return os << (item.heading ? "[heading " : "[") << item.id << " " << item.text << "]";
}

TEST (MidiControllerPopup, SizeFollowsMonitorAndLearnWhichExcludeEachOther)
{
    Rig rig;
    auto& p = *rig.popup;
    // The base height is 112. The monitor adds 200 to it and learn adds 230, and as they exclude
    // each other the two are never summed.
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 112));
    EXPECT_EQ (p.getLearnButton().getButtonText(), "MIDI-Learn");
    EXPECT_FALSE (p.getMonitorView().isVisible());

    p.toggleMonitor();
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 312));
    EXPECT_TRUE (p.getMonitorView().isVisible());
    EXPECT_FALSE (p.getNewPresetButton().isVisible());
    EXPECT_EQ (p.getMonitorButton().getButtonText(), "Stop");
    EXPECT_TRUE (p.getMonitorButton().isAccent());
    EXPECT_TRUE (rig.adapter->monitorEnabled.load());

    p.toggleLearn();   // the monitor goes first
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 342));
    EXPECT_FALSE (p.isMonitorOn());
    // The adapter's flag is checked beside the popup's own: hiding the view alone would leave the
    // adapter recording.
    EXPECT_FALSE (rig.adapter->monitorEnabled.load());
    EXPECT_TRUE (rig.adapter->learnMode.load());
    EXPECT_EQ (p.getLearnButton().getButtonText(), "Done");
    EXPECT_TRUE (p.getNewPresetButton().isVisible());

    p.toggleMonitor();   // and learn goes before the monitor
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 312));
    EXPECT_FALSE (p.isLearnOn());
    EXPECT_FALSE (rig.adapter->learnMode.load());

    p.toggleMonitor();
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 112));

    // Opened while learn mode is on: "Done", at the normal size.
    rig.popup.reset();
    // Set after the old popup has closed, because a popup that closes with learn off switches
    // learn mode off again.
    rig.adapter->setLearnMode (true);
    rig.makePopup();
    EXPECT_EQ (rig.popup->getLearnButton().getButtonText(), "Done");
    // The tall size belongs to learn started in this popup. Learn mode found on opening changes
    // the button's text but not the size.
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 112));
    EXPECT_TRUE (rig.popup->isLearnOn());
}

TEST (MidiControllerPopup, RowsAfterResized)
{
    Rig rig;
    auto& p = *rig.popup;
    struct Case { const char* name; juce::Component& c; juce::Rectangle<int> bounds; };
    // Every row fills the width between margins of 8, that is from x 8 to 312. For the buttons: 98
    // + 4 + 98 + 4 + 100 = 304. The preset box ends at 58 + 226 = 284, exactly where the actions
    // button begins.
    const Case rows[] {
        { "device label", p.getDeviceLabel(), { 8, 8, 50, 24 } },
        { "device box", p.getDeviceBox(), { 58, 8, 254, 24 } },
        { "preset label", p.getPresetLabel(), { 8, 36, 50, 24 } },
        { "preset box", p.getPresetBox(), { 58, 36, 226, 24 } },
        { "preset actions", p.getPresetActionsButton(), { 284, 36, 28, 24 } },
        { "learn", p.getLearnButton(), { 8, 64, 98, 28 } },
        { "new preset", p.getNewPresetButton(), { 110, 64, 98, 28 } },
        { "monitor", p.getMonitorButton(), { 212, 64, 100, 28 } },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.c.getBounds(), r.bounds) << r.name;

    p.toggleMonitor();
    // Starts 6 below the buttons, which end at 92, and its height of 206 leaves a margin of 8 in
    // the popup's 312.
    EXPECT_EQ (p.getMonitorView().getBounds(), juce::Rectangle<int> (8, 98, 304, 206));
    EXPECT_EQ (p.getMonitorButton().getBounds(), juce::Rectangle<int> (212, 64, 100, 28));
}

TEST (MidiControllerPopup, DeviceChooserListsNamedDevicesAndRecordsRealChanges)
{
    // Accents, quotes and shell characters have to appear in the list exactly as the port reports
    // them.
    const juce::String oddName = juce::String::fromUTF8 ("Caf\xc3\xa9 \"pads\" $(rm) ;");
    // The device without a name is left out and takes no id: the third device gets id 3, not 4.
    // Choosing 3 must therefore lead to "28:0" and not to the skipped "25:0".
    Rig rig ({ { "APC mini mk2", "24:0" }, { "", "25:0" }, { oddName, "28:0" } });
    auto& box = rig.popup->getDeviceBox();
    const std::vector<ComboItem> expected {
        { 1000, "Off", false }, { 1, "All Devices", false }, { 2, "APC mini mk2", false }, { 3, oddName, false },
    };
    EXPECT_EQ (itemsOf (box), expected);
    EXPECT_EQ (box.getSelectedId(), 1000) << "a first start has input off";

    struct Step
    {
        int id;
        bool inputOff;
        const char* identifier;
        const char* event;   // "" for none
    };
    // The order matters, as each step starts from the state the last one left. Repeating a choice
    // records no event, yet it still has to save.
    const Step steps[] {
        { 3, false, "28:0", "controller.connect | Connected MIDI controller input | device=28:0" },
        { 3, false, "28:0", "" },
        { 1000, true, "", "controller.connect | Disabled MIDI controller input | device=off" },
        { 1000, true, "", "" },
        // Turning input off emptied the identifier: "All Devices" is no change.
        { 1, false, "", "" },
        { 2, false, "24:0", "controller.connect | Connected MIDI controller input | device=24:0" },
        { 1, false, "", "controller.connect | Connected MIDI controller input | device=all" },
    };
    for (const auto& s : steps)
    {
        ControllerEvents events;
        // Removed before each step, so that finding the file afterwards proves this step saved it.
        rig.mappingsFile().deleteFile();
        // Selects silently and then calls onChange() by hand. The handler runs exactly once and at
        // once, even when the id was selected already, where the box itself would report no
        // change.
        box.setSelectedId (s.id, juce::dontSendNotification);
        box.onChange();
        EXPECT_EQ (rig.adapter->isInputDisabled(), s.inputOff) << s.id;
        EXPECT_EQ (rig.adapter->getDeviceIdentifier(), s.identifier) << s.id;
        EXPECT_EQ (events.lines.joinIntoString ("\n"), s.event) << s.id;
        EXPECT_TRUE (rig.mappingsFile().existsAsFile()) << "saved after choosing " << s.id;
    }

    // A reopened popup selects what the adapter holds.
    rig.makePopup();
    // The last step chose "All Devices", which the new popup has to work out from input being on
    // and the identifier being empty.
    EXPECT_EQ (rig.popup->getDeviceBox().getSelectedId(), 1);
}

TEST (MidiControllerPopup, PresetChooserHasBuiltInsThenUserPresetsUnderHeadings)
{
    Rig rig;
    auto& p = *rig.popup;
    // No "Custom" heading yet: it appears once there is a user preset to put under it.
    std::vector<ComboItem> expected {
        { 0, "Built-in", true }, { 1, "Generic (C1)", false }, { 2, "APC mini mk2", false },
        { 3, "Launchpad X", false }, { 4, "QuNeo", false }, { 5, "MPD218", false },
    };
    EXPECT_EQ (itemsOf (p.getPresetBox()), expected);
    EXPECT_EQ (p.getPresetBox().getSelectedId(), 1);

    // Parallel to the menu: item id n stands for the entry at n - 1, so id 4 selects "quneo".
    const char* builtInIds[] { "generic", "apc_mini_mk2", "launchpad", "quneo", "mpd218" };
    // Counts down because the chooser starts at 1: beginning with 5 makes each choice a real
    // change, and the loop ends on the generic preset again.
    for (int id = 5; id >= 1; --id)
    {
        rig.mappingsFile().deleteFile();
        p.getPresetBox().setSelectedId (id, juce::dontSendNotification);
        p.getPresetBox().onChange();
        EXPECT_EQ (rig.adapter->getPreset(), builtInIds[id - 1]);
        EXPECT_TRUE (rig.mappingsFile().existsAsFile()) << "saved after choosing " << id;
    }

    ASSERT_TRUE (rig.adapter->createUserPreset ("Drums"));
    // Creating a preset also makes it the current one, so "Bass" is what the rebuilt chooser has
    // to select.
    ASSERT_TRUE (rig.adapter->createUserPreset ("Bass"));
    p.buildPresetList();
    // The order is taken from the adapter instead of being assumed. User presets get the ids from
    // 101 upwards in that order, clear of the built-in ones.
    const auto names = rig.adapter->listUserPresetNames();
    ASSERT_EQ (names.size(), 2);
    EXPECT_EQ (p.getUserPresetNames(), names);
    expected.push_back ({ 0, "Custom", true });
    for (int i = 0; i < names.size(); ++i)
        expected.push_back ({ 101 + i, names[i], false });
    EXPECT_EQ (itemsOf (p.getPresetBox()), expected);
    EXPECT_EQ (p.getPresetBox().getSelectedId(), 101 + names.indexOf ("Bass")) << "the current user preset";

    // "Drums" is not the current preset at this point, so choosing it tests a real switch between
    // user presets.
    const int drums = 101 + names.indexOf ("Drums");
    rig.mappingsFile().deleteFile();
    p.getPresetBox().setSelectedId (drums, juce::dontSendNotification);
    p.getPresetBox().onChange();
    EXPECT_EQ (rig.adapter->getPreset(), "user:Drums");
    EXPECT_TRUE (rig.mappingsFile().existsAsFile()) << "saved after choosing a user preset";
    EXPECT_EQ (p.currentUserPresetName(), "Drums");
    EXPECT_EQ (p.getPresetBox().getSelectedId(), drums);
}

TEST (MidiControllerPopup, NewPresetNamesAreCheckedBeforeAnythingIsWritten)
{
    const juce::String invalid = "Preset names can use letters, numbers, spaces, dashes, and underscores.";
    const juce::String reserved = "This name is reserved for a built-in preset. Choose another.";
    const juce::String exists = "A preset with this name already exists. Choose another.";
    struct Case { const char* typed; juce::String message; };
    // Names are cleaned before they are compared: "!!!" leaves nothing and is invalid, while "
    // DRUMS!  " becomes "DRUMS" and matches "Drums" regardless of case. Both the visible names and
    // the ids of built-in presets are reserved.
    const Case cases[] {
        { "", invalid }, { "!!!", invalid }, { "QuNeo", reserved }, { "quneo", reserved },
        { "APC_MINI_MK2", reserved }, { "drums", exists }, { "  DRUMS!  ", exists },
    };
    // Creating and copying must refuse the same names with the same messages, so each name goes
    // through both.
    for (const bool copy : { false, true })
        for (const auto& c : cases)
        {
            Rig rig;
            ASSERT_TRUE (rig.adapter->createUserPreset ("Drums"));
            // createUserPreset() switched to "Drums". Going back to "generic" lets the check below
            // notice a refused name that changed the preset anyway.
            rig.adapter->resetToPreset ("generic");
            rig.popup->refreshAll();
            // Taken after "Drums" exists, so an equal list later means that no file was added and
            // none was removed.
            const auto files = rig.adapter->getMidiPresetsFolder().findChildFiles (juce::File::findFiles, false);
            ControllerEvents events;

            if (copy)
                rig.popup->copyPreset (true, c.typed);
            else
                rig.popup->createPreset (true, c.typed);
            const auto what = juce::String (copy ? "copy " : "create ") + "\"" + c.typed + "\"";
            EXPECT_EQ (rig.takeMessage(), c.message) << what;
            EXPECT_EQ (rig.adapter->getPreset(), "generic") << what;
            EXPECT_EQ (rig.adapter->getMidiPresetsFolder().findChildFiles (juce::File::findFiles, false), files) << what;
            EXPECT_FALSE (rig.adapter->learnMode.load()) << what;
            EXPECT_TRUE (events.lines.isEmpty()) << what;
        }
}

TEST (MidiControllerPopup, CreatingAPresetSelectsItAndEntersLearnMode)
{
    Rig rig;
    ControllerEvents events;
    // False stands for a dismissed dialog: the name that comes with it has to be ignored, valid or
    // not.
    rig.popup->createPreset (false, "Ignored");
    EXPECT_TRUE (rig.adapter->listUserPresetNames().isEmpty()) << "a cancelled dialog creates nothing";

    // The outer spaces and the exclamation mark are dropped, and the cleaned name is used for the
    // preset id, the file and the chooser alike.
    rig.popup->createPreset (true, "  My Preset!  ");
    EXPECT_EQ (rig.takeMessage(), "");
    EXPECT_EQ (rig.adapter->getPreset(), "user:My Preset");
    EXPECT_TRUE (rig.adapter->userPresetFile ("My Preset").existsAsFile());
    EXPECT_TRUE (rig.adapter->learnMode.load());
    EXPECT_TRUE (rig.popup->isLearnOn());
    EXPECT_EQ (rig.popup->getLearnButton().getButtonText(), "Done");
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 342));
    EXPECT_EQ (rig.popup->getPresetBox().getText(), "My Preset");
    // Compares the whole list, so it also shows that the cancelled attempt above recorded nothing.
    EXPECT_EQ (events.lines, juce::StringArray ("controller.preset.save | Saved MIDI controller preset | source=new | name=My Preset"));

    // A copy keeps learn mode and the size as they are.
    rig.popup->copyPreset (true, "Second");
    EXPECT_EQ (rig.takeMessage(), "");
    EXPECT_TRUE (rig.adapter->userPresetFile ("Second").existsAsFile());
    // Still the learn size, since learn mode was on before the copy and a copy does not touch it.
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 342));
    EXPECT_EQ (events.lines[1], "controller.preset.save | Saved MIDI controller preset | source=copy | name=Second");
}

// The call-out box may close, and take the popup with it, while the New
// Preset prompt is still open over the window.
TEST (MidiControllerPopup, ANewPresetAnsweredAfterThePopupClosedIsStillCreated)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool adapterGoes;
        bool created;
        juce::String message;
    };
    const Case cases[] {
        { "popup closed", "Pads", false, true, "" },
        { "popup closed, reserved name", "quneo", false, false,
          "This name is reserved for a built-in preset. Choose another." },
        { "adapter gone too", "Pads", true, false, "" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.popup->showNewPresetDialog();
        ASSERT_NE (rig.dialog(), nullptr) << c.name;
        // The prompt is a child of the window and survives this. Its answer then has to be handled
        // without the popup that opened it.
        rig.popup.reset();
        if (c.adapterGoes)
            rig.adapter.reset();
        // Shows that closing wrote nothing, so a mappings file found later must come from the
        // answer.
        ASSERT_FALSE (rig.mappingsFile().exists()) << c.name;
        ControllerEvents events;

        rig.answer (c.typed);
        EXPECT_EQ (rig.takeMessage(), c.message) << c.name;
        // The path is built from the data root because the adapter, which could name the folder,
        // is gone in the last case.
        const auto presetFiles = rig.dataRoot().getChildFile ("midi_presets").findChildFiles (juce::File::findFiles, false);
        EXPECT_EQ (presetFiles.size(), c.created ? 1 : 0) << c.name;
        EXPECT_EQ (rig.mappingsFile().existsAsFile(), c.created) << c.name;
        EXPECT_EQ (events.lines.joinIntoString ("\n"),
                   c.created ? "controller.preset.save | Saved MIDI controller preset | source=new | name=Pads" : "")
            << c.name;
        // The remaining checks ask the adapter, so the case that destroyed it stops here.
        if (rig.adapter == nullptr)
            continue;
        EXPECT_EQ (rig.adapter->getPreset(), c.created ? "user:Pads" : "generic") << c.name;
        // Learn mode must be on although no popup is open: it is part of creating a preset, not of
        // the popup's display.
        EXPECT_EQ (rig.adapter->learnMode.load(), c.created) << c.name;
    }
}

// What a dialog on screen shows; text is "(none)" without a text field.
juce::String describe (CorvaneMessageDialog& d)
{
    juce::String title;
    // The title has no accessor of its own here, so it is found as the label among the children
    // that is not the message label.
    for (auto* child : d.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label != &d.getMessageLabel())
            title = label->getText();
    return title + " | " + d.getMessageLabel().getText() + " | " + d.getFirstButton().getButtonText() + " | "
           + (d.getTextField() != nullptr ? d.getTextField()->getText() : juce::String ("(none)"));
}

TEST (MidiControllerPopup, PresetDialogsShowTheirTitlesTextsAndFailures)
{
    const juce::String rule = "Use letters, numbers, spaces, dashes, or underscores.";
    struct Case
    {
        const char* name;
        std::function<void (MidiControllerPopup&)> open;
        // With an answer the first dialog is accepted, and the one compared is the failure notice
        // that follows it.
        const char* answer;   // typed and accepted; nullptr to read the first dialog
        bool readOnlyPresets;
        juce::String shown;
    };
    using P = MidiControllerPopup;
    // The preset name reaches the popup as an argument, so "Keys" needs no file for these dialogs.
    // Copying proposes "Keys Copy" for a user preset; an empty name stands for a built-in preset
    // and proposes nothing.
    const Case cases[] {
        { "rename", [] (P& p) { p.handlePresetAction (P::renameAction, "Keys"); }, nullptr, false,
          "Rename Preset | " + rule + " | Rename | Keys" },
        { "copy a user preset", [] (P& p) { p.handlePresetAction (P::copyAction, "Keys"); }, nullptr, false,
          "Copy to New Preset | " + rule + " | Copy | Keys Copy" },
        { "copy a built-in", [] (P& p) { p.handlePresetAction (P::copyAction, ""); }, nullptr, false,
          "Copy to New Preset | " + rule + " | Copy | " },
        { "delete", [] (P& p) { p.handlePresetAction (P::deleteAction, "Keys"); }, nullptr, false,
          "Delete Preset? | Delete MIDI preset \"Keys\"? | Delete | (none)" },
        { "new", [] (P& p) { p.showNewPresetDialog(); }, nullptr, false, "New Preset | " + rule + " | Create | " },
        // Last: a file system that ignores permissions skips the rest.
        { "create fails", [] (P& p) { p.showNewPresetDialog(); }, "Pads", true,
          "Create Failed | Could not create the preset file. | OK | (none)" },
        { "copy fails", [] (P& p) { p.handlePresetAction (P::copyAction, "Keys"); }, "Pads", true,
          "Copy Failed | Could not write the preset file. | OK | (none)" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        const auto folder = rig.adapter->getMidiPresetsFolder();
        if (c.readOnlyPresets)
        {
            // Mode 0500 lets the owner list and enter the folder but not create files in it, so
            // writing a preset fails while the name checks still pass.
            ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0500), 0);
            const auto probe = folder.getChildFile ("probe");
            // Tries the permission out first. If the write succeeds, the failure cannot be
            // provoked, so the folder gets its normal mode back, which cleaning up needs, and the
            // test is skipped.
            if (probe.replaceWithText ("x"))
            {
                probe.deleteFile();
                ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
                GTEST_SKIP() << "permissions do not hold here (running as root?)";
            }
        }
        c.open (*rig.popup);
        if (c.answer != nullptr)
            rig.answer (c.answer);
        auto* d = rig.dialog();
        ASSERT_NE (d, nullptr) << c.name;
        EXPECT_EQ (describe (*d), c.shown) << c.name;
        rig.takeMessage();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        if (c.readOnlyPresets)
        {
            // A failed create or copy must not leave an empty or partial file behind.
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0) << c.name;
        }
    }
}

TEST (MidiControllerPopup, PresetActionsRenameAndDeleteTheCurrentUserPreset)
{
    Rig rig;
    auto& p = *rig.popup;
    // Lists the menu's texts and marks disabled items with " (off)", so one string covers wording,
    // order and state.
    const auto enabledItems = [&p] (const juce::String& user) {
        juce::StringArray enabled;
        auto menu = p.buildPresetActionsMenu (user);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                enabled.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return enabled.joinIntoString (", ");
    };
    // An empty name means that a built-in preset is current. It can be copied but neither renamed
    // nor deleted.
    EXPECT_EQ (enabledItems (""), "Rename... (off), Copy to New Preset..., Delete (off), Show in file manager");
    EXPECT_EQ (enabledItems ("Keys"), "Rename..., Copy to New Preset..., Delete, Show in file manager");

    ASSERT_TRUE (rig.adapter->createUserPreset ("Keys"));
    p.refreshAll();
    // Looked up before the rename, to check later that the old file is gone and was not merely
    // copied.
    const auto oldFile = rig.adapter->userPresetFile ("Keys");

    // Reserved names are refused regardless of case here as well, and the preset keeps its old
    // name.
    p.renamePreset ("Keys", true, "QUNEO");
    EXPECT_EQ (rig.takeMessage(), "Choose a valid unused preset name (built-in names are reserved).");
    EXPECT_EQ (rig.adapter->getPreset(), "user:Keys");

    p.renamePreset ("Keys", true, " Piano Keys ");
    EXPECT_EQ (rig.takeMessage(), "");
    EXPECT_EQ (rig.adapter->getPreset(), "user:Piano Keys");
    EXPECT_FALSE (oldFile.exists());
    EXPECT_TRUE (rig.adapter->userPresetFile ("Piano Keys").existsAsFile());
    EXPECT_EQ (p.getPresetBox().getText(), "Piano Keys");

    // False is a declined confirmation, so the file has to survive it.
    p.deletePreset ("Piano Keys", false);
    EXPECT_TRUE (rig.adapter->userPresetFile ("Piano Keys").existsAsFile());
    p.deletePreset ("Piano Keys", true);
    EXPECT_FALSE (rig.adapter->userPresetFile ("Piano Keys").exists());
    // Deleting the current preset would leave the adapter pointing at nothing, so it falls back to
    // the generic one and the chooser follows.
    EXPECT_EQ (rig.adapter->getPreset(), "generic");
    EXPECT_EQ (p.getPresetBox().getSelectedId(), 1);
    EXPECT_TRUE (p.getUserPresetNames().isEmpty());
}

TEST (MidiControllerPopup, ShowInExplorerOpensThePresetsFolderItCreates)
{
    Rig rig;
    juce::StringArray opened;
    // Replaces the call to the desktop. Returning true reports that the folder was shown, so no
    // other program is tried and no window opens during the test.
    rig.popup->openFolder = [&opened] (const juce::File& folder) {
        opened.add (folder.getFullPathName());
        return true;
    };
    const auto folder = rig.dataRoot().getChildFile ("midi_presets");
    // Removed first, so that the folder can only exist afterwards because the action created it.
    folder.deleteRecursively();
    rig.popup->handlePresetAction (MidiControllerPopup::revealAction, {});
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (opened, juce::StringArray (folder.getFullPathName()));
}

TEST (MidiControllerPopup, ShowInFileManagerSaysWhenNoFileManagerCouldShowTheFolder)
{
    Rig rig;
    bool askedDesktop = false;
    rig.popup->openFolder = [&askedDesktop] (const juce::File&) {
        askedDesktop = true;
        return false;   // no desktop opener
    };
    const auto opener = rig.dataRoot().getChildFile ("opener");
    // An opener that starts but ends with status 3. Together with the path below that does not
    // exist, every way of showing the folder fails, one by not starting and one by its exit
    // status.
    opener.replaceWithText ("#!/bin/sh\nexit 3\n", false, false, "\n");
    opener.setExecutePermission (true);
    rig.popup->revealPrograms.dbusSend = "/nonexistent/dbus-send";
    rig.popup->revealPrograms.opener = opener.getFullPathName();

    rig.popup->handlePresetAction (MidiControllerPopup::revealAction, {});
    EXPECT_TRUE (askedDesktop);
    // The notice depends on a separate process ending, so this wait is given its own limit instead
    // of the default.
    ASSERT_TRUE (pumpUntil ([&] { return rig.dialog() != nullptr; }, 10000));
    const auto folder = rig.dataRoot().getChildFile ("midi_presets").getFullPathName();
    // The message has to name the folder, so that the user can still find it by hand.
    EXPECT_TRUE (rig.takeMessage().contains (folder));
}

TEST (MidiControllerPopup, LearnOnClosesTheCallOutBoxAndOffSavesTheMappings)
{
    Rig rig;
    // This test needs the popup inside a call-out box, so the one the Rig placed in the window
    // goes first.
    rig.popup.reset();
    auto content = std::make_unique<MidiControllerPopup> (rig.adapter.get(), rig.adapter->destroyedFlag);
    // The box takes over the popup and deletes itself when it closes. Safe pointers become null at
    // that moment, which is what the wait below looks for.
    juce::Component::SafePointer<MidiControllerPopup> popup (content.get());
    juce::Component::SafePointer<juce::CallOutBox> box (
        &juce::CallOutBox::launchAsynchronously (std::move (content), { 100, 100, 40, 20 }, rig.top.get()));
    ASSERT_NE (box, nullptr);

    popup->toggleLearn();
    // The box closes asynchronously, so messages have to run before both are gone.
    EXPECT_TRUE (pumpUntil ([&] { return box == nullptr && popup == nullptr; }));
    EXPECT_TRUE (rig.adapter->learnMode.load()) << "learn mode outlives the popup";
    EXPECT_FALSE (rig.mappingsFile().exists()) << "switching on saves nothing";

    // Off from "Done": the armed learn is cancelled and the mappings saved.
    rig.makePopup();
    // Arms a learn directly in the adapter, so that switching off has something to cancel.
    rig.adapter->startLearn (Mapping::NextFile, -1, -1);
    rig.popup->toggleLearn();
    EXPECT_FALSE (rig.adapter->learnMode.load());
    EXPECT_FALSE (rig.adapter->learnArmed.load());
    EXPECT_TRUE (rig.mappingsFile().existsAsFile());
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 112));
}

TEST (MidiControllerPopup, ClosingWithLearnOffLeavesLearnModeAndStopsTheMonitor)
{
    Rig rig;
    rig.popup->toggleMonitor();
    // Writes the flag directly instead of calling setLearnMode(), so no listener runs and the
    // popup goes on believing that learn is off.
    rig.adapter->learnMode.store (true);   // switched on elsewhere while the popup showed "MIDI-Learn"
    rig.popup.reset();
    EXPECT_FALSE (rig.adapter->learnMode.load());
    EXPECT_FALSE (rig.adapter->monitorEnabled.load());
}

TEST (MidiControllerPopup, MonitorShowsTimedLinesAndKeepsTheAdaptersRecentOnes)
{
    Rig rig;
    auto& p = *rig.popup;
    p.toggleMonitor();
    // Two messages on different channels give the two lines that the pattern below requires.
    rig.deliver (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    rig.deliver (juce::MidiMessage::controllerEvent (2, 21, 64));
    // Called by hand, so the test need not wait for the view to refresh itself.
    p.refreshMonitor();

    const auto text = p.getMonitorView().getText().toStdString();
    // Exactly two lines, each with a time of day, two spaces, some text and a line end. The time
    // itself is left open because it changes from run to run.
    EXPECT_TRUE (std::regex_match (text, std::regex (R"((\d\d:\d\d:\d\d  [^\n]+\n){2})"))) << text;
    EXPECT_NE (text.find ("  NoteOn  Ch1  C3  vel=100\n"), std::string::npos) << text;
    // The caret at the end keeps the newest line in view.
    EXPECT_EQ (p.getMonitorView().getCaretPosition(), p.getMonitorView().getTotalNumChars());

    // Off stops recording; on again clears the view until the next refresh,
    // which shows the lines the adapter kept.
    p.toggleMonitor();
    // Played while the monitor is off. The final comparison with the earlier text shows that this
    // note was never recorded.
    rig.deliver (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100));
    p.toggleMonitor();
    EXPECT_TRUE (p.getMonitorView().isEmpty());
    p.refreshMonitor();
    EXPECT_EQ (p.getMonitorView().getText().toStdString(), text);
}

TEST (MidiControllerPopup, PresetActionsButtonMarksMappingsThatDifferFromThePreset)
{
    Rig rig;
    auto& p = *rig.popup;
    EXPECT_FALSE (p.getPresetActionsButton().isAccent());
    EXPECT_EQ (p.getPresetActionsButton().getTooltip(), "Preset actions");

    // A learn on a built-in preset leaves the table changed against it.
    rig.adapter->startLearn (Mapping::NextFile, -1, -1);
    // Built-in presets have no user file that a learn could be written to, so the new mapping
    // counts as a difference from the preset.
    rig.deliver (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    ASSERT_TRUE (rig.adapter->areMappingsDirty());
    // The mark is brought up to date by this call, so the test does not rely on a notification
    // from the learn.
    p.refreshPresetActions();
    EXPECT_TRUE (p.getPresetActionsButton().isAccent());
    EXPECT_EQ (p.getPresetActionsButton().getTooltip(), "Preset actions - mappings differ from saved preset");
    EXPECT_EQ (p.getPresetActionsButton().getButtonText(), "...");
}

TEST (MidiControllerPopup, AfterTheAdapterWentOnlyThePopupsOwnStateChanges)
{
    Rig rig (std::vector<MidiDevicePort::Device> { { "APC mini mk2", "24:0" } });
    auto& p = *rig.popup;
    // The popup still holds its raw pointer to the adapter. From here on the shared destroyedFlag
    // is what tells it not to follow that pointer.
    rig.adapter.reset();

    p.toggleMonitor();
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 312));
    // The two modes still exclude each other without an adapter: the height goes from 312 to 342,
    // so the monitor was closed first.
    p.toggleLearn();
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (320, 342));
    EXPECT_TRUE (p.isLearnOn());
    p.getDeviceBox().setSelectedId (2, juce::dontSendNotification);
    // The device was listed while the adapter lived, so the item can still be chosen, and the
    // handler must then do nothing with it.
    p.getDeviceBox().onChange();
    p.createPreset (true, "Drums");
    EXPECT_EQ (rig.takeMessage(), "") << "no name check without an adapter";
    p.refreshMonitor();
    // Without an adapter there are no recent lines to fetch, so the refresh has to leave the view
    // empty.
    EXPECT_TRUE (p.getMonitorView().isEmpty());
}
} // namespace midi_controller_popup_test
