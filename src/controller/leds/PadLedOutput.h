#pragma once

// PadLedOutput: the pad lights of an APC mini mk2 on one output of a
// MidiDevicePort. It remembers what it last sent, so a refresh sends only the
// pads that changed (the first refresh after opening sends all 128), and it
// clears the pads when it closes. Whether this process may drive the lights
// at all (controller ownership, the preset) is its owner's decision.
//
// Message thread only. The port must outlive it.

#include "controller/leds/PadLedProtocol.h"
#include "controller/port/MidiDevicePort.h"

class PadLedOutput
{
public:
    explicit PadLedOutput (MidiDevicePort& port);
    ~PadLedOutput();   // closes, clearing the pads

    // Closes any open output, then opens the first output whose name contains
    // fragment (ignoring case). A fragment that matches no output is logged
    // once until an output opens; an output that fails to open is not logged.
    bool open (const juce::String& nameFragment);
    // Clears the pads (closingMessages) when open; always forgets what was sent.
    void close();
    bool isOpen() const { return port.isOutputOpen(); }

    // Sends the lights of bindings over grid that differ from the last ones
    // sent; returns the number of messages sent. Nothing when not open.
    int refresh (const std::vector<PadLedBinding>& bindings, const PadGridSnapshot& grid);

    // Test seam: true once the cache mirrors the device.
    bool statesValid() const { return valid; }

private:
    MidiDevicePort& port;
    PadLedProtocol::States sentStates {};
    bool valid = false;
    juce::String missingName;

    JUCE_DECLARE_NON_COPYABLE (PadLedOutput)
};
