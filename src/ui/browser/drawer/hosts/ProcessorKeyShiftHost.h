#pragma once

// The processor's key-shift settings behind the Key Shift panel (message
// thread). The processor must outlive the host.

#include "ui/harmony/keyshift/KeyShiftHost.h"

class CorvaneMasterProcessor;

class ProcessorKeyShiftHost : public KeyShiftHost
{
public:
    explicit ProcessorKeyShiftHost (CorvaneMasterProcessor& owner) : processor (owner) {}

    KeyShiftSettings getKeyShiftSettings() override;
    void setKeyShiftSettings (const KeyShiftSettings& settings) override;
    void setKeyShiftTargetRoot (int pitchClass) override;

private:
    CorvaneMasterProcessor& processor;
};
