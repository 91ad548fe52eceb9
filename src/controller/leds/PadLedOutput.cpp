/*
 * Keeps the pads in step with the grid: refresh compares newly computed states with the last set
 * sent and sends just the differences. The valid flag says whether that set can be compared at
 * all; open and close both clear it, so the next refresh repaints. Whether an output is open is
 * asked of the port each time, not stored here.
 */
#include "controller/leds/PadLedOutput.h"

#include "controller/port/MidiDeviceMatch.h"
#include "foundation/CorvaneLog.h"

PadLedOutput::PadLedOutput (MidiDevicePort& portToUse) : port (portToUse)
{
}

PadLedOutput::~PadLedOutput()
{
    close();
}

bool PadLedOutput::open (const juce::String& nameFragment)
{
    close();

    const auto outputs = port.listOutputs();
    const auto index = MidiDeviceMatch::findByNameFragment (outputs, nameFragment);
    if (index < 0)
    {
        if (missingName != nameFragment)
        {
            CorvaneLog::log ("[MidiAdapter] LED output not found for: " + nameFragment);
            missingName = nameFragment;
        }
        return false;
    }

    const auto& device = outputs[(size_t) index];
    if (! port.openOutput (device.identifier))
        return false;   // tried again on the next poll

    missingName.clear();
    CorvaneLog::log ("[MidiAdapter] LED output opened: " + device.name);
    return true;
}

void PadLedOutput::close()
{
    if (port.isOutputOpen())
    {
        // Must come before closeOutput, as send does nothing once the output is closed.
        for (const auto& message : PadLedProtocol::closingMessages())
            port.send (message);
        port.closeOutput();
        CorvaneLog::log ("[MidiAdapter] LED output closed");
    }
    // Reset even if the port was already closed; otherwise a refresh after reopening would skip
    // pads as unchanged that the newly opened device never received.
    valid = false;
}

int PadLedOutput::refresh (const std::vector<PadLedBinding>& bindings, const PadGridSnapshot& grid)
{
    if (! port.isOutputOpen())
        return 0;

    const auto states = PadLedProtocol::computeStates (bindings, grid);
    int sent = 0;
    for (int n = 0; n < PadLedProtocol::noteCount; ++n)
    {
        const auto& state = states[(size_t) n];
        if (valid && state == sentStates[(size_t) n])
            continue;
        port.send (PadLedProtocol::messageFor (n, state));
        ++sent;
    }

    sentStates = states;
    valid = true;
    return sent;
}
