// The Audio tab on a real processor in a temporary home, with a device
// manager over fake devices: its rows in each build after resized, the
// lists and status of the running device, a new device starting at its own
// defaults unless the user picked a rate for it (on this page or an earlier
// one), the volume and its reset, and the test chord.

#include "master/FakeSynthOutput.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/tabs/audio/SettingsAudioTab.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace settings_audio_tab_test
{
using corvane::test::deliverPendingMessages;

// One device as a test describes it. makeDevices() fills it by position, so the order of the
// fields matters, and only the last one may be left out. Each defaultSize there is also one of
// that device's sizes.
struct FakeDeviceModel
{
    juce::String name;
    juce::Array<double> rates;
    juce::Array<int> sizes;
    int defaultSize;
    juce::String openError = {};   // what open answers; empty: it opens
};

// Holds device state without an audio thread: the callback hears of a start and a stop but is
// never asked for a block. Tests can therefore check which device is open and how it was
// configured, not what it plays.
class FakeDevice final : public juce::AudioIODevice
{
public:
    explicit FakeDevice (const FakeDeviceModel& s) : juce::AudioIODevice (s.name, "Fake"), model (s) {}
    // Closing here gives a callback that is still attached its audioDeviceStopped() before the
    // device goes away.
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return model.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return model.sizes; }
    int getDefaultBufferSize() override { return model.defaultSize; }
    // A model with an error is turned down before anything is stored, so the device stays closed
    // with rate and size 0. Otherwise rate and size are taken as asked, without a check against
    // the model's lists, so the getters report exactly what the manager requested.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int size) override
    {
        if (model.openError.isNotEmpty())
            return model.openError;
        opened = true;
        currentRate = rate;
        currentSize = size;
        activeOutputs = outputs;
        return {};
    }
    // Stops first, so the callback is told while the device still counts as open. The rate and
    // size of the last open() stay stored; isOpen() is what tells a closed device.
    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override
    {
        // The callback is told before it is stored as running, and after open() has set rate and
        // size, so it can already ask this device for both. A null callback leaves the device open
        // but not playing.
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
        running = callback;
    }
    void stop() override
    {
        // The check makes a repeated stop harmless: close() stops, and the destructor closes
        // again, yet each start is answered by one audioDeviceStopped().
        if (running != nullptr)
            running->audioDeviceStopped();
        running = nullptr;
    }
    bool isPlaying() override { return running != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 64; }
    int getInputLatencyInSamples() override { return 0; }

private:
    FakeDeviceModel model;
    bool opened = false;
    double currentRate = 0.0;
    int currentSize = 0;
    juce::BigInteger activeOutputs;
    // Not owned. Null means not playing, which is all isPlaying() looks at.
    juce::AudioIODeviceCallback* running = nullptr;
};

// Presents the models to the device manager as output devices. The order of the models is the
// order of the names, so index 0, 1 and 2 in the page's device box are the first, second and third
// model.
class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeDeviceType (std::vector<FakeDeviceModel> s) : juce::AudioIODeviceType ("Fake"), models (std::move (s)) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;
        if (! wantInputNames)
            for (const auto& s : models)
                names.add (s.name);
        return names;
    }
    // The first model is the default, which is why initialising the manager in makeDevices() ends
    // up on "Desk".
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // A null device and any question about inputs both give -1, JUCE's value for "not in this
        // list".
        return device == nullptr || asInput ? -1 : getDeviceNames (false).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // The caller owns the returned device. Each one gets its own copy of the model, and a name
    // that matches no model gives null.
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        for (const auto& s : models)
            if (s.name == outputName)
                return new FakeDevice (s);
        return nullptr;
    }

private:
    std::vector<FakeDeviceModel> models;
};

class AudioTab : public ::testing::Test
{
protected:
    // The member initialisers run before this body, so the processor already exists and has its
    // synth installed before a test starts.
    AudioTab() { corvane::test::master::installSilentSynth (*processor); }

    ~AudioTab() override
    {
        // The tab refers to the processor and may ask for the manager, so it goes before both. The
        // messages are delivered last, while the temporary home still exists, so nothing queued by
        // the teardown is left for the next test.
        tab.reset();
        processor.reset();
        deliverPendingMessages();
    }

    /** A manager over "Desk" (44.1 / 48 kHz, default 256) and "Studio"
        (44.1 / 48 / 96 kHz, default 128), "Desk" running at 44.1 kHz, 256. */
    void makeDevices()
    {
        // Replacing the manager destroys the previous one, so a tab still open on that one has to
        // be reset first.
        manager = std::make_unique<juce::AudioDeviceManager>();
        // Adding a type before initialising keeps JUCE from creating the platform's own types, so
        // the lists hold just these models. The third, "Broken", is listed like the others, but
        // opening it fails with "Device busy".
        manager->addAudioDeviceType (std::make_unique<FakeDeviceType> (std::vector<FakeDeviceModel> {
            { "Desk", { 44100.0, 48000.0 }, { 128, 256, 512 }, 256 },
            { "Studio", { 44100.0, 48000.0, 96000.0 }, { 64, 128, 512 }, 128 },
            { "Broken", { 44100.0 }, { 256 }, 256, "Device busy" } }));
        ASSERT_EQ (manager->initialiseWithDefaultDevices (0, 2), juce::String());
    }

    // Puts a new page in `tab`, and a reference from an earlier call dies with the old page. The
    // manager pointer is captured now: without makeDevices() it is null, which gives the page its
    // plug-in form. Null for keptChoices selects the process-wide choices.
    SettingsAudioTab& open (SettingsAudioTab::DeviceChoices* keptChoices)
    {
        auto* devices = manager.get();
        // Without this the old page would live until the assignment below, so two pages would
        // exist while the new one is being built.
        tab.reset();
        tab = std::make_unique<SettingsAudioTab> (*processor, [devices] { return devices; }, keptChoices);
        tab->setSize (760, tab->getContentHeight());
        return *tab;
    }

    static juce::StringArray items (const juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    // These three need a current device. After a rejected device or closeAudioDevice() the manager
    // has none, and the tests check the pointer itself instead.
    juce::String activeName() const { return manager->getCurrentAudioDevice()->getName(); }
    double activeRate() const { return manager->getCurrentAudioDevice()->getCurrentSampleRate(); }
    int activeSize() const { return manager->getCurrentAudioDevice()->getCurrentBufferSizeSamples(); }

    // Declared first so that it is set up before the processor is created and removed after all
    // the other members are gone.
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<juce::AudioDeviceManager> manager;
    // New for every test, so one test's picks can't reach another. Passing null to open() bypasses
    // this and uses choices that last as long as the process.
    SettingsAudioTab::DeviceChoices choices;
    std::unique_ptr<SettingsAudioTab> tab;
};

TEST_F (AudioTab, RowsOfEachBuildAfterResized)
{
    struct Case
    {
        bool withDevices;
        int height;
        std::vector<int> rowTops;
    };
    // With devices, the third row ends at 234 + 60 = 294, the status line sits 4 px below at 298,
    // and the next row starts at 370. In both builds the last two rows are 108 px apart and the
    // page ends 18 px below the last: 478 + 60 + 18 = 556 and 222 + 60 + 18 = 300.
    const Case cases[] { { true, 556, { 114, 174, 234, 370, 478 } }, { false, 300, { 114, 222 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.withDevices ? "standalone" : "plug-in");
        tab.reset();   // the page listens to the manager, so it goes first
        manager.reset();
        if (c.withDevices)
            makeDevices();
        auto& page = open (&choices);
        EXPECT_EQ (page.getContentHeight(), c.height);
        EXPECT_EQ (page.getDeviceBox() != nullptr, c.withDevices);

        std::vector<int> tops;
        for (auto* row : page.getRows())
        {
            tops.push_back (row->getY());
            // Position and width are the same for every row, so the top is zeroed here and
            // compared separately below.
            EXPECT_EQ (row->getBounds().withY (0), juce::Rectangle<int> (32, 0, 760 - 64, 60));
        }
        EXPECT_EQ (tops, c.rowTops);
        if (c.withDevices)
        {
            EXPECT_EQ (page.getStatusLabel()->getBounds(), juce::Rectangle<int> (36, 298, 760 - 64 - 8, 20));
        }
    }
}

TEST_F (AudioTab, ListsAndStatusShowTheRunningDevice)
{
    makeDevices();
    auto& page = open (&choices);
    EXPECT_EQ (items (*page.getDeviceBox()), juce::StringArray ({ "Desk (Fake)", "Studio (Fake)", "Broken (Fake)" }));
    EXPECT_EQ (page.getDeviceBox()->getSelectedItemIndex(), 0);
    EXPECT_EQ (items (*page.getSampleRateBox()), juce::StringArray ({ "44100 Hz", "48000 Hz" }));
    // The item ids are the rates and sizes themselves, which is why other tests can pick 48 kHz
    // with setSelectedId (48000).
    EXPECT_EQ (page.getSampleRateBox()->getSelectedId(), 44100);
    EXPECT_EQ (page.getBufferSizeBox()->getSelectedId(), 256);
    EXPECT_EQ (page.getStatusLabel()->getText(),
               "Active: Desk; Sample Rate: 44100 Hz; Buffer Size: 256 samples; Latency: 64 samples");
    EXPECT_EQ (page.getStatusLabel()->findColour (juce::Label::textColourId), juce::Colour (0xff90ee90));

    // The manager lets go of the device here, so the lists have no device to ask and show a
    // general set, with 44100 Hz and 512 selected. The page is refreshed by hand because the
    // manager's change messages arrive only through the message loop.
    manager->closeAudioDevice();
    page.refreshFromSettings();
    EXPECT_EQ (items (*page.getSampleRateBox()), juce::StringArray ({ "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz" }));
    EXPECT_EQ (page.getSampleRateBox()->getSelectedId(), 44100);
    EXPECT_EQ (page.getBufferSizeBox()->getSelectedId(), 512);
    EXPECT_EQ (page.getStatusLabel()->getText(), "No audio device active - pick a device above.");
    EXPECT_EQ (page.getStatusLabel()->findColour (juce::Label::textColourId), juce::Colour (0xffffa500));
}

TEST_F (AudioTab, ANewDeviceStartsAtItsOwnDefaultsUnlessTheUserPickedSomeForIt)
{
    makeDevices();
    auto& page = open (&choices);
    auto& devices = *page.getDeviceBox();

    // Desk at 48 kHz, 512 by the user's choice.
    page.getSampleRateBox()->setSelectedId (48000, juce::sendNotificationSync);
    // Synchronous notification runs the page's handler before the call returns, so the device can
    // be checked right after without pumping messages.
    page.getBufferSizeBox()->setSelectedId (512, juce::sendNotificationSync);
    ASSERT_EQ (activeRate(), 48000.0);
    ASSERT_EQ (activeSize(), 512);

    // Studio was never set: its own rate and size, although it offers Desk's.
    devices.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (activeName(), "Studio");
    // Studio would accept 48000 Hz and 512 too, so settings carried over from Desk would show up
    // here as those numbers instead of 44100 and 128.
    EXPECT_EQ (activeRate(), 44100.0);
    EXPECT_EQ (activeSize(), 128);
    EXPECT_EQ (items (*page.getSampleRateBox()), juce::StringArray ({ "44100 Hz", "48000 Hz", "96000 Hz" }));
    EXPECT_EQ (page.getBufferSizeBox()->getSelectedId(), 128);

    // Now both devices have a pick of their own, so the return to Desk shows that picks are kept
    // per device and not as one latest value.
    page.getSampleRateBox()->setSelectedId (96000, juce::sendNotificationSync);
    EXPECT_EQ (activeRate(), 96000.0);

    // Back to Desk: the user's 48 kHz / 512 again, not Studio's 96 kHz.
    devices.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (activeName(), "Desk");
    EXPECT_EQ (activeRate(), 48000.0);
    EXPECT_EQ (activeSize(), 512);
    EXPECT_EQ (page.getSampleRateBox()->getSelectedId(), 48000);
    EXPECT_EQ (page.getStatusLabel()->getText(),
               "Active: Desk; Sample Rate: 48000 Hz; Buffer Size: 512 samples; Latency: 64 samples");
}

TEST_F (AudioTab, TheUserPickForADeviceOutlivesThePage)
{
    // Desk set to 48 kHz / 512 on one page, Studio chosen, the page closed;
    // on a new page Desk comes back with the user's pick, with the kept
    // choices handed in and with the process-wide ones alike.
    SettingsAudioTab::DeviceChoices handedIn;
    // The cast gives both entries the same pointer type, which the braced list needs in order to
    // compile.
    for (auto* kept : { &handedIn, static_cast<SettingsAudioTab::DeviceChoices*> (nullptr) })
    {
        SCOPED_TRACE (kept != nullptr ? "handed in" : "process-wide");
        // A new manager has Desk back at 44.1 kHz and 256, so the second round can't pass on what
        // the first one left running.
        makeDevices();
        {
            // The braces end only the reference. The page itself is destroyed by the next open(),
            // before the second page is built.
            auto& first = open (kept);
            first.getSampleRateBox()->setSelectedId (48000, juce::sendNotificationSync);
            first.getBufferSizeBox()->setSelectedId (512, juce::sendNotificationSync);
            first.getDeviceBox()->setSelectedItemIndex (1, juce::sendNotificationSync);
            ASSERT_EQ (activeName(), "Studio");
        }

        auto& second = open (kept);
        second.getDeviceBox()->setSelectedItemIndex (0, juce::sendNotificationSync);
        EXPECT_EQ (activeName(), "Desk");
        EXPECT_EQ (activeRate(), 48000.0);
        EXPECT_EQ (activeSize(), 512);
        EXPECT_EQ (second.getBufferSizeBox()->getSelectedId(), 512);
        // The next round replaces the manager, so the page that uses it has to be gone by then.
        tab.reset();
    }
    // Only Desk had a rate and size picked. Choosing Studio in the device box adds no entry, and
    // neither does the round that used the process-wide choices.
    EXPECT_EQ (handedIn.byDevice.size(), 1u);
}

TEST_F (AudioTab, ARejectedDeviceShowsTheErrorAndTheStatusSaysNothingRuns)
{
    makeDevices();
    // The error dialog appears as a child of the window that holds the page, so the page needs a
    // parent in which the test can find it.
    juce::Component window;
    window.setBounds (0, 0, 900, 700);
    window.addToDesktop (0);
    window.setVisible (true);
    auto& page = open (&choices);
    window.addAndMakeVisible (page);

    page.getDeviceBox()->setSelectedItemIndex (2, juce::sendNotificationSync);
    CorvaneMessageDialog* dialog = nullptr;
    for (auto* child : window.getChildren())
        if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
            dialog = d;
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getMessageLabel().getText(), "Failed to configure audio device:\nDevice busy");
    EXPECT_EQ (page.getDeviceBox()->getText(), "Broken (Fake)") << "the box keeps the rejected choice";
    EXPECT_EQ (manager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (page.getStatusLabel()->getText(), "No audio device active - pick a device above.");
    EXPECT_EQ (page.getSampleRateBox()->getSelectedId(), 44100);

    dialog->getFirstButton().triggerClick();
    // The click is delivered through the message loop, so the dialog is still there when
    // triggerClick() returns. The loop runs until the window has no dialog among its children.
    EXPECT_TRUE (widget_test::pumpUntil ([&] {
        for (auto* child : window.getChildren())
            if (dynamic_cast<CorvaneMessageDialog*> (child) != nullptr)
                return false;
        return true;
    }));
    // The page belongs to `tab`, which outlives this local window, so it is taken out before the
    // window is destroyed.
    window.removeChildComponent (&page);
}

TEST_F (AudioTab, ADeviceThatClosedUnderTheManagerIsNoActiveDevice)
{
    // As when the JACK server the device played into stops: the manager
    // keeps the device, closed, with a rate and buffer size of 0.
    makeDevices();
    auto& page = open (&choices);
    ASSERT_TRUE (page.getStatusText().startsWith ("Active: Desk"));
    // Closes the device behind the manager's back. Unlike closeAudioDevice(), this leaves the
    // manager with a non-null pointer, so a page that looked only for null would still call Desk
    // active.
    manager->getCurrentAudioDevice()->close();
    ASSERT_NE (manager->getCurrentAudioDevice(), nullptr);

    page.refreshFromSettings();
    EXPECT_EQ (page.getStatusText(), "No audio device active - pick a device above.");
    EXPECT_EQ (page.getStatusLabel()->getText(), page.getStatusText());
    EXPECT_NE (page.getStatusLabel()->findColour (juce::Label::textColourId), juce::Colour (0xff90ee90)) << "no green";
    EXPECT_EQ (page.getSampleRateBox()->getSelectedId(), 44100) << "the lists fall back as for no device";
}

TEST_F (AudioTab, WithoutARunningDeviceTheTestChordIsNotStartedAndTheRowSaysWhyUntilSoundIsBack)
{
    auto& audition = processor->audition();
    // Shared ownership because the check stays in the processor's audition, which the fixture
    // destroys after this test's locals are gone. The test changes the block through its own
    // pointer, and the check returns the new value at its next call.
    auto device = std::make_shared<SoundBlock> (SoundBlock { SoundBlock::Cause::noAudioDevice, true, "JACK: none" });
    audition.setAudioDeviceCheck ([device] { return *device; });
    auto& page = open (&choices);
    auto& button = page.getTestButton();
    // The test chord's row is the last one in both builds.
    SettingRow* testRow = page.getRows().getLast();
    const auto why = juce::String ("No sound: the audio server (JACK) is not running and no other audio device is open. "
                                   "Start the audio server, or pick a device in Settings > Audio.");
    EXPECT_EQ (testRow->getDescription(), why) << "said before any press";

    button.triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (audition.isSynthTestActive());
    EXPECT_EQ (button.getButtonText(), "Play");
    EXPECT_EQ (testRow->getDescription(), why);

    *device = {};
    // The block was just reset to its default, which stands for no obstacle, so the row goes back
    // to its usual description and the next press starts the chord.
    page.refreshFromSettings();
    EXPECT_EQ (testRow->getDescription(), "Plays a short C major chord through the internal synth.");
    button.triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (audition.isSynthTestActive());
    EXPECT_EQ (button.getButtonText(), "Stop");

    // The device goes while the chord plays: the tab's next look stops it.
    *device = { SoundBlock::Cause::noAudioDevice, false, {} };
    // Nobody presses or refreshes here. The tab notices the change by itself while messages are
    // pumped, so the test waits for the result instead of checking at once.
    EXPECT_TRUE (widget_test::pumpUntil ([&] { return ! audition.isSynthTestActive(); }));
    EXPECT_EQ (button.getButtonText(), "Play");
    // With the block's flag false the row gives the general text; with true, as at the start, it
    // named the JACK server.
    EXPECT_EQ (testRow->getDescription(), "No sound: no audio device is running. Pick one in Settings > Audio.");
}

TEST_F (AudioTab, VolumeWritesOnEveryChangeAndResetMovesTheSliderBack)
{
    auto& page = open (&choices);
    // 0.5 is exact in binary, so it can be compared directly. 0.8 and 0.3 pass through a float,
    // where 0.8 becomes about 0.80000001, so those checks allow 1e-6.
    EXPECT_DOUBLE_EQ (page.getVolumeSlider().getValue(), 0.5);

    page.getVolumeSlider().setValue (0.8, juce::sendNotificationSync);
    // A separate settings object reads the value back, which shows that it was stored and not just
    // held by the slider. The next line checks the live output as well.
    EXPECT_NEAR ((double) CorvaneSettings().getSynthMasterVolume(), 0.8, 1e-6);
    EXPECT_NEAR ((double) processor->audition().outputs().getSynthMasterVolume(), 0.8, 1e-6);

    page.resetToDefaults();
    EXPECT_NEAR ((double) CorvaneSettings().getSynthMasterVolume(), 0.5, 1e-6);
    EXPECT_NEAR ((double) processor->audition().outputs().getSynthMasterVolume(), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ (page.getVolumeSlider().getValue(), 0.5);

    // Changes the setting without the page's knowledge, so the slider can show 0.3 only by reading
    // it again in the refresh.
    CorvaneSettings().setSynthMasterVolume (0.3f);
    page.refreshFromSettings();
    EXPECT_NEAR (page.getVolumeSlider().getValue(), 0.3, 1e-6);
    EXPECT_NEAR ((double) CorvaneSettings().getSynthMasterVolume(), 0.3, 1e-6) << "showing the value writes nothing";
}

TEST_F (AudioTab, TestChordTogglesAndLeavingThePageStopsIt)
{
    auto& audition = processor->audition();
    auto& page = open (&choices);
    auto& button = page.getTestButton();
    // Sized for the wider of its two labels, so the button keeps its width when the text changes
    // between "Play" and "Stop".
    EXPECT_EQ (button.getWidth(), std::max (measureSettingsButtonWidth ("Stop"), measureSettingsButtonWidth ("Play")));

    button.triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (audition.isSynthTestActive());
    EXPECT_EQ (button.getButtonText(), "Stop");

    button.triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (audition.isSynthTestActive());
    EXPECT_EQ (button.getButtonText(), "Play");

    // Started a third time so that the page is destroyed while the chord is playing.
    button.triggerClick();
    deliverPendingMessages();
    ASSERT_TRUE (audition.isSynthTestActive());
    // No messages are delivered between this and the check, so the chord has to stop during the
    // page's destruction. `audition` belongs to the processor and stays valid.
    tab.reset();
    EXPECT_FALSE (audition.isSynthTestActive());
}
} // namespace settings_audio_tab_test
