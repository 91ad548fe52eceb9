// The standalone's own audio device when a JACK server holds the sound
// card: with nothing open, the JACK server's device is opened; an open
// device is left alone, and without a server nothing happens.

#include "audition/output/JackDeviceFallback.h"

#include "support/JackDummyServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace JackDeviceFallbackTest
{
/** A device that calls nobody. Its opens fail while the type's count of
    failing opens lasts, then succeed. */
class FakeDevice final : public juce::AudioIODevice
{
public:
    FakeDevice (const juce::String& deviceName, const juce::String& ofType, int& failingOpens)
        : juce::AudioIODevice (deviceName, ofType), failuresLeft (failingOpens) {}
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        if (failuresLeft > 0)
        {
            --failuresLeft;
            return "Cannot connect to the server";
        }
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return opened; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int& failuresLeft;
    bool opened = false;
};

/** A type of one output device, FakeDevice, whose first opens fail when
    asked: "Desk type" stands for ALSA's default that did open; a "JACK"
    whose opens fail at first stands for a server that lists its ports
    before it takes clients, as when the watch looks while it is starting. */
class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const juce::String& name, const juce::String& device, int failingOpens = 0)
        : juce::AudioIODeviceType (name), deviceName (device), failuresLeft (failingOpens) {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool input) const override { return input ? juce::StringArray() : juce::StringArray (deviceName); }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool input) const override { return d != nullptr && ! input ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        ++devicesMade;
        return new FakeDevice (deviceName, getTypeName(), failuresLeft);
    }
    const juce::String deviceName;
    int failuresLeft;
    int devicesMade = 0;
};

std::unique_ptr<juce::AudioDeviceManager> managerWithJack()
{
    // The watch runs in the standalone, whose entry ignores SIGPIPE for the
    // whole process: JUCE's JACK device lets libjack's thread write to a
    // stopped server's socket, which would otherwise end the process. The
    // test's process stands for the standalone's.
    std::signal (SIGPIPE, SIG_IGN);
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
    return manager;
}

TEST (JackDeviceFallback, withNothingOpenTheRunningServersDeviceIsOpenedAndAnOpenDeviceIsLeftAlone)
{
    {
        // No server: nothing to open, and none is started.
        auto manager = managerWithJack();
        EXPECT_FALSE (JackDeviceFallback::openJackIfNothingIsOpen (*manager));
        EXPECT_EQ (manager->getCurrentAudioDevice(), nullptr);
    }

    corvane::test::ScopedTestHome home;
    corvane::test::JackDummyServer server (home.home());
    ASSERT_TRUE (server.started()) << "jackd (installed by scripts/corvane) did not start:\n" << server.log();
    {
        auto manager = managerWithJack();
        ASSERT_TRUE (JackDeviceFallback::openJackIfNothingIsOpen (*manager));
        auto* device = manager->getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_EQ (device->getName(), "system");
        EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    }
    {
        // A device that opened (ALSA's default through PipeWire, say) stays.
        auto manager = managerWithJack();
        manager->addAudioDeviceType (std::make_unique<FakeDeviceType> ("Desk type", "Desk"));
        manager->setCurrentAudioDeviceType ("Desk type", true);
        ASSERT_NE (manager->getCurrentAudioDevice(), nullptr);
        EXPECT_TRUE (JackDeviceFallback::openJackIfNothingIsOpen (*manager));
        EXPECT_EQ (manager->getCurrentAudioDevice()->getTypeName(), "Desk type");
    }
}
TEST (JackDeviceFallback, aServerThatWouldNotOpenYetIsTriedAgainAtTheNextLook)
{
    // The first look makes JACK the manager's type although its device did
    // not open; the manager does not change to the type it already has, so
    // a later look must open the device itself.
    juce::AudioDeviceManager manager;
    auto owned = std::make_unique<FakeDeviceType> ("JACK", "system", 2);
    auto& jack = *owned;
    manager.addAudioDeviceType (std::move (owned));

    EXPECT_FALSE (JackDeviceFallback::openJackIfNothingIsOpen (manager));
    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_FALSE (JackDeviceFallback::openJackIfNothingIsOpen (manager)) << "the server still starting";

    ASSERT_TRUE (JackDeviceFallback::openJackIfNothingIsOpen (manager));
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (device->isOpen());
    EXPECT_EQ (device->getName(), "system");
    EXPECT_EQ (jack.devicesMade, 3);

    // Open now: later looks leave it alone.
    EXPECT_TRUE (JackDeviceFallback::openJackIfNothingIsOpen (manager));
    EXPECT_EQ (manager.getCurrentAudioDevice(), device);
    EXPECT_EQ (jack.devicesMade, 3);
}

TEST (JackDeviceFallback, theWatchTakesAServerStartedLaterAndAgainAfterItWasStoppedAndStarted)
{
    corvane::test::ScopedTestHome home;
    auto manager = managerWithJack();
    JackDeviceFallback::Watch watch ([&] { return manager.get(); }, 20);
    EXPECT_FALSE (corvane::test::pumpUntil ([&] { return manager->getCurrentAudioDevice() != nullptr; }, 300));
    // What the window says meanwhile: nothing runs, start the audio server.
    auto seen = JackDeviceFallback::describeDevice (*manager);
    EXPECT_EQ (seen.cause, SoundBlock::Cause::noAudioDevice);
    EXPECT_TRUE (seen.audioServerMissing) << seen.detail;

    auto server = std::make_unique<corvane::test::JackDummyServer> (home.home());
    ASSERT_TRUE (server->started()) << server->log();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return manager->getCurrentAudioDevice() != nullptr; }, 10000));
    EXPECT_EQ (manager->getCurrentAudioDevice()->getTypeName(), "JACK");
    EXPECT_FALSE (JackDeviceFallback::describeDevice (*manager).blocks()) << "the device runs";

    // The studio's server stops: the device closes with it; started again,
    // the watch opens it again.
    const auto isOpen = [&] {
        auto* device = manager->getCurrentAudioDevice();
        return device != nullptr && device->isOpen();
    };
    server.reset();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! isOpen(); }, 10000));
    // The closed device stays the manager's current one: it runs nothing,
    // and once the watch has looked again the server is known to be gone.
    ASSERT_NE (manager->getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return JackDeviceFallback::describeDevice (*manager).audioServerMissing; },
                                           10000));
    EXPECT_EQ (JackDeviceFallback::describeDevice (*manager).cause, SoundBlock::Cause::noAudioDevice);
    server = std::make_unique<corvane::test::JackDummyServer> (home.home());
    ASSERT_TRUE (server->started()) << server->log();
    EXPECT_TRUE (corvane::test::pumpUntil (isOpen, 10000));
    EXPECT_EQ (manager->getCurrentAudioDevice()->getTypeName(), "JACK");
    EXPECT_FALSE (JackDeviceFallback::describeDevice (*manager).blocks()) << "running again";
}
} // namespace JackDeviceFallbackTest
