// The MIDI settings page on a real processor whose preview device and
// built-in synthesiser are fakes the test steps: the rectangles and heights
// with and without the warning box, the device list and what a choice
// writes, the status line of each device state, the test chord on a device
// and on the built-in sound, the drums switch, the controller row and the
// reset, which leaves the controller alone.

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"

#include "audition/output/MidiOutputSinkEngine.h"
#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/MidiBootstrap.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/tabs/midi/SettingsMidiTab.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace settings_midi_tab_test
{
using corvane::test::deliverPendingMessages;

/** Preview outputs the sink's engine sees: "Good Port" opens, "Broken Port"
    is listed but will not open. */
struct PreviewPorts
{
    // The sink takes ownership of this object, so it keeps only a reference to the ports. The test
    // can then read the open id and the sent messages after the sink has been handed to the
    // processor.
    struct Io final : public MidiOutputSink::DeviceIo
    {
        explicit Io (PreviewPorts& p) : ports (p) {}
        std::vector<MidiOutputSink::DeviceInfo> listOutputs() override
        {
            return { { "Good Port", "good" }, { "Broken Port", "broken" } };
        }
        bool open (const juce::String& id) override
        {
            // An id other than "good" leaves openId empty, so a failed open also ends a connection
            // that was there before: open ("broken") after open ("good") returns false and
            // isOpen() is false too.
            ports.openId = id == "good" ? id : juce::String();
            return ports.openId.isNotEmpty();
        }
        void close() override { ports.openId.clear(); }
        bool isOpen() const override { return ports.openId.isNotEmpty(); }
        void send (const juce::MidiMessage& m) override { ports.sent.push_back (m); }
        PreviewPorts& ports;
    };

    // Empty means closed. There is no separate flag, and isOpen() is worked out from this string.
    juce::String openId;
    // Grows in sending order and is not emptied by open or close, so a test that counts messages
    // clears it first.
    std::vector<juce::MidiMessage> sent;
};

/** The built-in synthesiser's device: opens, or fails every time. */
class SynthOutput final : public SystemSynthEngine::Output
{
public:
    explicit SynthOutput (bool opens) : works (opens) {}
    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        return { { SystemSynthEngine::synthDeviceName, "synth" } };
    }
    // The assignment both records and returns the result, so with works false each attempt fails
    // and leaves the device closed.
    bool open (const juce::String&) override { return opened = works; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage&) override {}
    void close() override { opened = false; }

private:
    const bool works;
    bool opened = false;
};

// Members are destroyed in reverse order, so their order here is a rule: the page goes before the
// window and the processor, the processor before the ports, and the temporary home goes last,
// after everything that may still read or write files in it.
struct Rig
{
    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture log;
    PreviewPorts ports;   // outlives the processor, whose sink sends to it until it goes
    std::unique_ptr<CorvaneMasterProcessor> processor;
    // Not owned. The processor's outputs hold the sink once the constructor has swapped it in, so
    // this pointer is good only as long as the processor.
    MidiOutputSink* sink = nullptr;

    // What the page lists (JUCE's MIDI service in the program).
    bool serviceReady = true;
    // The entry without a name sits between the two others on purpose: the page leaves it out but
    // its place still uses up an id, so Good Port gets 2 and Broken Port 4. This list feeds the
    // page only; the sink's engine sees the one in PreviewPorts::Io.
    juce::Array<juce::MidiDeviceInfo> listed { juce::MidiDeviceInfo ("Good Port", "good"), juce::MidiDeviceInfo ("", "unnamed"),
                                               juce::MidiDeviceInfo ("Broken Port", "broken") };

    // Each call of the page's popup callback adds the rectangle it was given, so a test can check
    // both how often it was asked and where.
    std::vector<juce::Rectangle<int>> popupRequests;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<SettingsMidiTab> tab;

    /** mappingsJson, when given, is the controller's "midi_mappings.json". */
    explicit Rig (bool synthWorks = true, const juce::String& mappingsJson = {})
    {
        // The file has to be in place before the processor is built, because the saved controller
        // is picked up while the processor starts. With the default empty string no file is
        // written and no controller is known.
        if (mappingsJson.isNotEmpty())
        {
            const auto file = getAppDataRoot().getChildFile ("midi_mappings.json");
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithText (mappingsJson));
        }
        processor = corvane::test::makeSettledWindowProcessor (log);
        // Each pass handles one waiting message and returns if there is none. The limit of 100
        // passes keeps a service that never gets ready from hanging the test.
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);

        auto& outputs = processor->audition().outputs();
        auto fake = std::make_unique<MidiOutputSink> (std::make_unique<PreviewPorts::Io> (ports), nullptr, false, false);
        // Taken before the move below, after which fake is null. The sink itself stays at the same
        // address when its ownership changes hands.
        sink = fake.get();
        outputs.replacePreviewSink (std::move (fake));
        // With steppedByCaller the synth's queued work waits for serviceStep(), so the moment at
        // which an open succeeds or fails is decided here and not by a thread.
        outputs.replaceSystemSynth (std::make_unique<SystemSynthEngine> (std::make_unique<SynthOutput> (synthWorks),
                                                                         SystemSynthEngine::WorkerThread::steppedByCaller));
        // requestOpen() only queues the attempt. It is stepped through to its failure before any
        // page exists, so that a page opened on this rig finds the failure already known and shows
        // the warning box from the start.
        if (! synthWorks)
        {
            auto& synth = outputs.getSystemSynth();
            synth.requestOpen();
            while (synth.serviceStep())
            {
            }
            EXPECT_TRUE (synth.hasOpenFailed());
        }

        window = std::make_unique<juce::Component>();
        // The position is away from the screen's origin so that screen coordinates and the
        // window's own differ, which the popup test relies on.
        window->setBounds (100, 50, 900, 700);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    // The page refers to the processor and is a child of the window, so it goes first. Messages
    // that either left behind are delivered while the processor, the ports and the home still
    // exist.
    ~Rig()
    {
        tab.reset();
        window.reset();
        deliverPendingMessages();
    }

    /** Sized as the overlay sizes a page: to the height it asks for. */
    SettingsMidiTab& open (int width = 788)
    {
        // Both functions read the rig's members at each call, so a test can change serviceReady or
        // listed after the page has opened and the page sees the new value the next time it asks.
        SettingsMidiTab::DeviceSource source;
        source.isReady = [this] { return serviceReady; };
        source.listOutputs = [this] { return listed; };
        tab = std::make_unique<SettingsMidiTab> (
            *processor, [this] (juce::Rectangle<int> r) { popupRequests.push_back (r); }, source);
        // The height is asked for before the page has had any size, so it must not depend on an
        // earlier layout. Later changes of height are up to the page itself.
        tab->setSize (width, tab->getContentHeight());
        window->addAndMakeVisible (*tab);
        return *tab;
    }

    /** The engine runs what the page queued; then the page's next tick. */
    void settle()
    {
        // The engine has to finish first, because the tick reads the state it leaves. The other
        // way round, the status line would still show the state before the choice. Calling
        // timerCallback() directly saves waiting for the real timer.
        while (sink->getEngine().serviceStep())
        {
        }
        tab->timerCallback();
    }

    // Loads the settings anew at each call instead of asking the page or the processor. A key that
    // is not stored gives a void var, which reads as an empty string or as false.
    juce::var stored (const char* key) const { return CorvaneSettings().load()[juce::Identifier (key)]; }

    // Returns ids along with texts so that a gap in the numbering shows up in a comparison. The
    // page must be open, since the box is reached through tab.
    std::vector<std::pair<int, juce::String>> items() const
    {
        std::vector<std::pair<int, juce::String>> out;
        auto& box = tab->getOutputBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            out.emplace_back (box.getItemId (i), box.getItemText (i));
        return out;
    }
};

using Items = std::vector<std::pair<int, juce::String>>;

TEST (SettingsMidiTab, RowsAndHeightWithAndWithoutTheWarningBox)
{
    struct Case
    {
        bool synthWorks;
        int contentHeight, inputCaptionY, controllerY;
        juce::String status;
        bool testEnabled;
    };
    // The warning box pushes whatever is below it down by 54: the caption goes from 336 to 390,
    // the controller row from 370 to 424 and the full height from 448 to 502. In both cases the
    // page ends 18 below the controller row, as 370 + 60 + 18 = 448 and 424 + 60 + 18 = 502.
    const Case cases[] {
        { true, 448, 336, 370, "Built-in sound", true },
        { false, 502, 390, 424, "No sound: the built-in synth could not open an audio output. Pick a MIDI device in Settings > MIDI.", false },
    };
    for (const auto& c : cases)
    {
        // Whether the synth works is settled in the rig's constructor, so each case needs a rig of
        // its own.
        Rig rig (c.synthWorks);
        auto& tab = rig.open (788);
        SCOPED_TRACE (c.status);
        EXPECT_EQ (tab.getContentHeight(), c.contentHeight);
        EXPECT_EQ (tab.isWarningShown(), ! c.synthWorks);

        // A margin of 32 on each side leaves 724 for the rows.
        const int w = 788 - 64;
        EXPECT_EQ (tab.getOutputRow().getBounds(), juce::Rectangle<int> (32, 114, w, 60));
        // The label is inset by 4 from each side of the row and has 4 above and below it: the
        // output row ends at 174, the label runs from 178 to 198 and the drums row starts at 202.
        EXPECT_EQ (tab.getStatusLabel().getBounds(), juce::Rectangle<int> (36, 178, w - 8, 20));
        EXPECT_EQ (tab.getDrumsRow().getBounds(), juce::Rectangle<int> (32, 202, w, 60));
        EXPECT_EQ (tab.getTestRow().getBounds(), juce::Rectangle<int> (32, 262, w, 60));
        EXPECT_EQ (tab.getInputCaptionBounds(), juce::Rectangle<int> (32, c.inputCaptionY, w, 28));
        EXPECT_EQ (tab.getControllerRow().getBounds(), juce::Rectangle<int> (32, c.controllerY, w, 60));
        // A hidden warning reports an empty rectangle, not its last place. When shown it starts 6
        // below the test row, which ends at 322.
        EXPECT_EQ (tab.getWarningBounds(), c.synthWorks ? juce::Rectangle<int>() : juce::Rectangle<int> (32, 328, w, 42));

        // The controls sit at the rows' right edges at their own sizes.
        EXPECT_EQ (tab.getOutputBox().getBounds(), juce::Rectangle<int> (w - 4 - 260, 17, 260, 26));
        // Only the right edge is fixed here. The width depends on the font, so the next check
        // takes it from the same measuring function instead of a literal number.
        EXPECT_EQ (tab.getTestButton().getBounds().getRight(), w - 4);
        EXPECT_EQ (tab.getTestButton().getWidth(), measureSettingsButtonWidth ("Play"));
        EXPECT_EQ (tab.getTestButton().getHeight(), 28);

        EXPECT_EQ (tab.getStatusLabel().getText(), c.status);
        EXPECT_EQ (tab.getStatusLabel().findColour (juce::Label::textColourId),
                   juce::Colour (c.synthWorks ? 0xff4caf50 : 0xffe04040));
        EXPECT_EQ (tab.getTestButton().isEnabled(), c.testEnabled);
    }
}

TEST (SettingsMidiTab, TheWarningGoesOnceADeviceIsConnected)
{
    Rig rig (false);
    auto& tab = rig.open();
    ASSERT_TRUE (tab.isWarningShown());

    // The synchronous notification runs the page's change handler before this call returns, so the
    // sink already has the choice queued when settle() steps its engine.
    tab.getOutputBox().setSelectedId (2, juce::sendNotificationSync);   // "Good Port"
    rig.settle();
    EXPECT_EQ (tab.getStatusLabel().getText(), "Connected: Good Port");
    EXPECT_FALSE (tab.isWarningShown());
    // Nothing in the test resizes the page after open() gave it 502, so this shows that the page
    // shrinks by itself when the box goes.
    EXPECT_EQ (tab.getHeight(), 448);
    EXPECT_EQ (tab.getControllerRow().getY(), 370);
    EXPECT_TRUE (tab.getTestButton().isEnabled());
}

TEST (SettingsMidiTab, TheListShowsNamedDevicesAndKeepsARememberedOneThatIsGone)
{
    struct Case
    {
        juce::String selectedId, selectedName;
        Items expected;
        int selected;
    };
    // Id 1 is the built-in sound and a listed device gets its index plus 2: index 0 gives 2 and
    // index 2 gives 4, while 3 is skipped with the unnamed device. A remembered device that is
    // gone comes after all of them with 3 + 2 = 5, shown by its name or, lacking one, by its id.
    const Items listed { { 1, "Built-in sound" }, { 2, "Good Port" }, { 4, "Broken Port" } };
    const Case cases[] {
        { "", "", listed, 1 },
        { "broken", "Broken Port", listed, 4 },
        { "gone", "Old Synth", { { 1, "Built-in sound" }, { 2, "Good Port" }, { 4, "Broken Port" }, { 5, "Old Synth" } }, 5 },
        { "gone", "", { { 1, "Built-in sound" }, { 2, "Good Port" }, { 4, "Broken Port" }, { 5, "gone" } }, 5 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        // The choice is made on the sink before the page exists, so the page meets it as a
        // remembered one. The snapshot of the settings follows it, so that a difference found
        // later can only come from opening the page.
        rig.sink->selectDevice (c.selectedId, c.selectedName);
        const auto before = CorvaneSettings().load();
        auto& tab = rig.open();
        SCOPED_TRACE (c.selectedId + "/" + c.selectedName);
        EXPECT_EQ (rig.items(), c.expected);
        EXPECT_EQ (tab.getOutputBox().getSelectedId(), c.selected);
        // Compared as text, because two loads give two separate objects and a var holding an
        // object compares by identity, not by content.
        EXPECT_EQ (juce::JSON::toString (CorvaneSettings().load()), juce::JSON::toString (before)) << "opening writes nothing";
        EXPECT_EQ (rig.sink->getSelectedId(), c.selectedId) << "opening selects nothing";

        // Choosing the remembered device that is not there opens nothing.
        if (c.selected == 5)
        {
            // A combo box sends no change when the id it already has is set again. The silent step
            // to 2 makes the return to 5 a real change without telling the sink, which still has
            // "gone" selected.
            tab.getOutputBox().setSelectedId (2, juce::dontSendNotification);
            tab.getOutputBox().setSelectedId (5, juce::sendNotificationSync);
            EXPECT_EQ (rig.sink->getSelectedId(), "gone");
        }
    }
}

TEST (SettingsMidiTab, TheListWaitsForTheMidiServiceAndIsNotRebuiltByTheTimer)
{
    Rig rig;
    rig.serviceReady = false;
    auto& tab = rig.open();
    // Before the service is ready the box stays empty, without even the built-in sound. The first
    // tick that finds it ready fills the list.
    EXPECT_EQ (tab.getOutputBox().getNumItems(), 0);

    rig.serviceReady = true;
    tab.timerCallback();
    EXPECT_EQ (rig.items(), (Items { { 1, "Built-in sound" }, { 2, "Good Port" }, { 4, "Broken Port" } }));

    rig.listed.clear();
    tab.timerCallback();
    EXPECT_EQ (tab.getOutputBox().getNumItems(), 3) << "only a refresh lists the devices again";
    tab.refreshFromSettings();
    // The built-in sound does not come from the device source, so it stays when no device is
    // listed.
    EXPECT_EQ (rig.items(), (Items { { 1, "Built-in sound" } }));
}

TEST (SettingsMidiTab, EachDeviceStateHasItsStatusLine)
{
    struct Case
    {
        int itemId;
        bool synthWorks;
        int state;
        juce::String status;
        bool ok, testEnabled, warning;
    };
    // The two cases with item 4 differ only in the synth. The status line speaks of the device and
    // is the same in both, while the warning box appears only when the synth has failed as well.
    const Case cases[] {
        { 2, true, MidiOutputSink::statusOpen, "Connected: Good Port", true, true, false },
        { 4, true, MidiOutputSink::statusFailed, "Device could not be opened - preview uses the built-in sound.", false, false, false },
        { 4, false, MidiOutputSink::statusFailed, "Device could not be opened - preview uses the built-in sound.", false, false, true },
        { 1, true, MidiOutputSink::statusNone, "Built-in sound", true, true, false },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.synthWorks);
        // With nothing selected the box would open on item 1, and choosing 1 again would send no
        // change. Selecting the device first makes the step back to the built-in sound a real one.
        if (c.itemId == 1)
            rig.sink->selectDevice ("good", "Good Port");
        auto& tab = rig.open();
        tab.getOutputBox().setSelectedId (c.itemId, juce::sendNotificationSync);
        rig.settle();
        SCOPED_TRACE (c.status);
        EXPECT_EQ (rig.sink->getStatus(), c.state);
        EXPECT_EQ (tab.getStatusLabel().getText(), c.status);
        EXPECT_EQ (tab.getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (c.ok ? 0xff4caf50 : 0xffe04040));
        EXPECT_EQ (tab.getTestButton().isEnabled(), c.testEnabled);
        EXPECT_EQ (tab.isWarningShown(), c.warning);

        // The choice is saved as the sink selected it.
        EXPECT_EQ (rig.stored ("midiPreviewOutputId").toString(), c.itemId == 2 ? "good" : c.itemId == 4 ? "broken" : "");
        EXPECT_EQ (rig.stored ("midiPreviewOutputName").toString(), c.itemId == 2 ? "Good Port" : c.itemId == 4 ? "Broken Port" : "");
    }
}

TEST (SettingsMidiTab, AVanishedDeviceShowsNotFoundWithoutRebuildingTheList)
{
    Rig rig;
    auto& tab = rig.open();
    tab.getOutputBox().setSelectedId (2, juce::sendNotificationSync);
    rig.settle();
    ASSERT_EQ (tab.getStatusLabel().getText(), "Connected: Good Port");

    // The sink reports a device it cannot find (another name for one that went).
    rig.sink->selectDevice ("elsewhere", "Elsewhere");
    // The id "elsewhere" is not among the outputs the fake lists, so the engine ends at
    // statusMissing. Broken Port, which is listed but refuses to open, ends at statusFailed
    // instead.
    rig.settle();
    EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusMissing);
    EXPECT_EQ (tab.getStatusLabel().getText(), "Device not found - preview uses the built-in sound.");
    // The synth works in this rig, yet the button is off: what counts is the selected device, not
    // the sound the preview falls back to.
    EXPECT_FALSE (tab.getTestButton().isEnabled());
    EXPECT_EQ (tab.getOutputBox().getSelectedId(), 2) << "the list stays as it was";
}

TEST (SettingsMidiTab, PlayOnADeviceSendsTheChordThereAndStaysPlay)
{
    Rig rig;
    auto& tab = rig.open();
    tab.getOutputBox().setSelectedId (2, juce::sendNotificationSync);
    rig.settle();
    ASSERT_TRUE (rig.sink->isOpen());
    // Drops whatever connecting may have sent, so that only the two presses are counted.
    rig.ports.sent.clear();

    for (int press = 0; press < 2; ++press)
    {
        // Calling the handler directly runs it at once, with no message loop. Each press is then
        // settled, so that the engine has sent its notes before the next one.
        tab.getTestButton().onClick();
        rig.settle();
    }
    std::vector<int> notesOn;
    for (const auto& m : rig.ports.sent)
        if (m.isNoteOn())
        {
            notesOn.push_back (m.getNoteNumber());
            EXPECT_EQ (m.getVelocity(), 100);
            EXPECT_EQ (m.getChannel(), 1);
        }
    // The order counts as well as the notes: each press gives 60, 64 and 67, so two presses give
    // six note-ons. Note-offs and other messages were passed over above.
    EXPECT_EQ (notesOn, (std::vector<int> { 60, 64, 67, 60, 64, 67 })) << "a second press plays the chord again";
    EXPECT_EQ (tab.getTestButton().getButtonText(), "Play");
    EXPECT_FALSE (rig.processor->audition().isSynthTestActive());
}

TEST (SettingsMidiTab, PlayOnTheBuiltInSoundTogglesItsTestUntilADeviceIsChosen)
{
    Rig rig;
    auto& tab = rig.open();
    auto& audition = rig.processor->audition();

    tab.getTestButton().onClick();
    EXPECT_TRUE (audition.isSynthTestActive());
    EXPECT_EQ (tab.getTestButton().getButtonText(), "Stop");
    tab.timerCallback();
    EXPECT_TRUE (audition.isSynthTestActive()) << "the tick leaves a running test alone";

    tab.getTestButton().onClick();
    EXPECT_FALSE (audition.isSynthTestActive());
    EXPECT_EQ (tab.getTestButton().getButtonText(), "Play");

    tab.getTestButton().onClick();
    ASSERT_TRUE (audition.isSynthTestActive());
    // There is no settle() after this, so the running test has to stop in the change handler
    // itself and not on a later tick.
    tab.getOutputBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (audition.isSynthTestActive());
    EXPECT_EQ (tab.getTestButton().getButtonText(), "Play");
    // Two starts come from the first and third press. The two stops come from the second press and
    // from the choice of a device, so that choice must go through the same logged stop.
    EXPECT_EQ (rig.log.count ("SettingsMidiTab: Starting built-in synth test"), 2);
    EXPECT_EQ (rig.log.count ("SettingsMidiTab: Stopping built-in synth test"), 2);
}

TEST (SettingsMidiTab, TheDrumsSwitchWritesThroughTheAudition)
{
    Rig rig;
    auto& tab = rig.open();
    EXPECT_FALSE (tab.getDrumsToggle().getToggleState());

    // triggerClick() only posts the click, so messages have to be pumped until the switch has
    // turned.
    tab.getDrumsToggle().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return tab.getDrumsToggle().getToggleState(); }));
    EXPECT_TRUE (rig.processor->audition().getAuditionDrumsOnChannel10());
    EXPECT_TRUE ((bool) rig.stored ("auditionDrumsOnChannel10"));

    // A reload shows the flag and writes nothing back.
    rig.processor->audition().setAuditionDrumsOnChannel10 (false);
    // The flag was changed behind the page's back, so the switch still shows on until this call.
    // Had the reload written the old switch position back, the stored value below would be true.
    tab.refreshFromSettings();
    EXPECT_FALSE (tab.getDrumsToggle().getToggleState());
    EXPECT_FALSE ((bool) rig.stored ("auditionDrumsOnChannel10"));
}

TEST (SettingsMidiTab, TheControllerRowNamesTheDeviceAndItsButtonAsksForThePopupThere)
{
    // The empty string makes the rig write no mappings file, which gives the text for no
    // controller. The other entry must show the name from the file even though its input is
    // disabled.
    for (const auto& [json, description] :
         { std::pair<juce::String, juce::String> { {}, "No controller selected" },
           std::pair<juce::String, juce::String> {
               R"({"deviceIdentifier": "pad-1", "deviceName": "Pad Pro", "preset": "generic", "inputDisabled": true})",
               "Pad Pro" } })
    {
        Rig rig (true, json);
        auto& tab = rig.open();
        EXPECT_EQ (tab.getControllerRow().getTitle(), "MIDI controller");
        EXPECT_EQ (tab.getControllerRow().getDescription(), description);

        tab.getControllerButton().onClick();
        ASSERT_EQ (rig.popupRequests.size(), 1u);
        EXPECT_EQ (rig.popupRequests[0], tab.getControllerButton().getScreenBounds());
        EXPECT_GT (rig.popupRequests[0].getX(), 100) << "screen coordinates, not the page's";
    }
}

TEST (SettingsMidiTab, ResetTakesTheBuiltInSoundAndDrumsOffAndLeavesTheController)
{
    const juce::String mappings = R"({"deviceIdentifier": "pad-1", "deviceName": "Pad Pro", "preset": "generic", "inputDisabled": true})";
    Rig rig (true, mappings);
    auto& tab = rig.open();
    tab.getOutputBox().setSelectedId (2, juce::sendNotificationSync);
    tab.getDrumsToggle().triggerClick();
    // Waits for the stored flag rather than the switch, because the posted click has to be handled
    // before the reset. Otherwise the reset might find the drums already off and prove nothing.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return (bool) rig.stored ("auditionDrumsOnChannel10"); }));
    rig.settle();
    ASSERT_EQ (rig.stored ("midiPreviewOutputId").toString(), "good");
    const auto mappingFile = getAppDataRoot().getChildFile ("midi_mappings.json");
    // Read after the processor has started and the page has been used, so the comparison at the
    // end covers the reset alone.
    const auto mappingsBefore = mappingFile.loadFileAsString();

    EXPECT_EQ (tab.getResetDescription(),
               "Resets the preview output to the built-in sound and switches Drum files on channel 10 off.");
    tab.resetToDefaults();
    rig.settle();
    // An empty id is how the sink holds the built-in sound. The reset has to reach the sink, the
    // stored keys, the audition and the page's own controls, and each is checked in turn.
    EXPECT_EQ (rig.sink->getSelectedId(), "");
    EXPECT_EQ (rig.stored ("midiPreviewOutputId").toString(), "");
    EXPECT_EQ (rig.stored ("midiPreviewOutputName").toString(), "");
    EXPECT_FALSE ((bool) rig.stored ("auditionDrumsOnChannel10"));
    EXPECT_FALSE (rig.processor->audition().getAuditionDrumsOnChannel10());
    EXPECT_FALSE (tab.getDrumsToggle().getToggleState());
    EXPECT_EQ (tab.getOutputBox().getSelectedId(), 1);
    EXPECT_EQ (tab.getStatusLabel().getText(), "Built-in sound");

    // The controller is checked in three places: the running adapter, the text of the row and the
    // bytes of its file.
    EXPECT_EQ (rig.processor->getMidiInputAdapter()->getDeviceName(), "Pad Pro");
    EXPECT_EQ (tab.getControllerRow().getDescription(), "Pad Pro");
    EXPECT_EQ (mappingFile.loadFileAsString(), mappingsBefore);
}
} // namespace settings_midi_tab_test
