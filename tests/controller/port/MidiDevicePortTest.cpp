// The device port: the fake delivers injected messages to enabled inputs only
// and records what is sent to its output; the JUCE port refuses devices that
// are not there.

#include "controller/port/FakeMidiDevicePort.h"
#include "controller/port/JuceMidiDevicePort.h"

#include <gtest/gtest.h>

namespace MidiDevicePortTest
{
using Bytes = std::vector<uint8_t>;

TEST (MidiDevicePort, FakeDeliversInjectedMessagesToEnabledInputsOnly)
{
    FakeMidiDevicePort port;
    port.inputs = { { "Keystation 49", "20:0" }, { "APC mini mk2 Control", "24:0" } };

    std::vector<std::pair<juce::String, Bytes>> received;
    // The bytes are copied out during the callback, so the later checks do not depend on the
    // lifetime of the message.
    const auto record = [&received] (const juce::String& id, const juce::MidiMessage& m)
    { received.push_back ({ id, Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()) }); };

    EXPECT_FALSE (port.enableInput ("99:0", record));   // not plugged in
    EXPECT_TRUE (port.enableInput ("24:0", record));
    EXPECT_EQ (port.enabledInputs(), juce::StringArray ("24:0"));

    EXPECT_TRUE (port.inject ("24:0", juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100)));
    // This device is listed but was not enabled, so the injection reports that nobody received it.
    EXPECT_FALSE (port.inject ("20:0", juce::MidiMessage::controllerEvent (1, 21, 1)));
    port.disableInput ("24:0");
    EXPECT_FALSE (port.inject ("24:0", juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100)));

    // Of three injections only the first arrived; the last came after its input was disabled.
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].first, "24:0");
    // JUCE counts channels from 1, so channel 1 appears as 0 in the low half of the status byte
    // 0x90.
    EXPECT_EQ (received[0].second, (Bytes { 0x90, 36, 100 }));
}

TEST (MidiDevicePort, FakeRecordsBytesSentToTheOpenOutputOnly)
{
    FakeMidiDevicePort port;
    port.outputs = { { "APC mini mk2 Control", "24:0" }, { "Broken", "30:0" } };
    port.failingOutputs.add ("30:0");

    port.send (juce::MidiMessage (0x96, 1, 5));   // nothing open
    // One output is listed but set to fail, the other is not listed. Both give false and leave the
    // port closed.
    EXPECT_FALSE (port.openOutput ("30:0"));
    EXPECT_FALSE (port.openOutput ("99:0"));
    EXPECT_FALSE (port.isOutputOpen());
    ASSERT_TRUE (port.openOutput ("24:0"));
    port.send (juce::MidiMessage (0x96, 17, 67));
    port.send (juce::MidiMessage (0x97, 17, 3));
    port.closeOutput();
    port.send (juce::MidiMessage (0x90, 17, 67));

    // Four messages were sent, but the first had no output yet and the last came after closing.
    // Neither is kept for later delivery.
    ASSERT_EQ (port.sent().size(), 2u);
    EXPECT_EQ (port.sent()[0].bytes, (Bytes { 0x96, 17, 67 }));
    EXPECT_EQ (port.sent()[1].bytes, (Bytes { 0x97, 17, 3 }));
    EXPECT_EQ (port.sent()[1].output, "24:0");
}
} // namespace MidiDevicePortTest
