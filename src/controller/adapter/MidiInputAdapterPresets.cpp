// The adapter's configuration: the mappings file, the built-in and user
// presets and the device choice, through ControllerPresets on the adapter's
// own ControllerConfig. Message thread throughout.
//
// The table the MIDI thread reads lives under `lock`; the configuration
// carries a copy while a preset operation runs: it is refreshed from the
// live table before each operation and installed under the lock after it.

#include "controller/adapter/MidiInputAdapter.h"

#include "controller/port/MidiDeviceMatch.h"
#include "controller/presets/PresetNames.h"

namespace corvane::controller
{
void MidiInputAdapter::copyTableToConfig()
{
    config.mappings = getMappings();
}

void MidiInputAdapter::installConfigTable()
{
    setMappings (config.mappings);
}

bool MidiInputAdapter::isInputDisabled() const { return config.inputDisabled; }
juce::String MidiInputAdapter::getDeviceIdentifier() const { return config.deviceIdentifier; }
juce::String MidiInputAdapter::getDeviceName() const { return config.deviceName; }
juce::String MidiInputAdapter::getPreset() const { return config.preset; }
juce::String MidiInputAdapter::getBasedOn() const { return config.basedOn; }
bool MidiInputAdapter::areMappingsDirty() const { return config.mappingsDirty; }

void MidiInputAdapter::loadMappings()
{
    presets.loadMappings (config);
    installConfigTable();
    updateLedOutput();
}

bool MidiInputAdapter::saveMappings()
{
    copyTableToConfig();
    return presets.saveMappings (config);
}

void MidiInputAdapter::selectInputDevice (const juce::String& identifier)
{
    if (services.isMidiServiceReady && ! services.isMidiServiceReady())
    {
        pendingDeviceIdentifier = identifier;
        pendingSelect = true;
        if (services.ensureMidiService)
            services.ensureMidiService();
        return;
    }
    pendingSelect = false;

    // The device chosen before is found by its name: ALSA gives it another
    // "client:port" identifier in each session. A new choice is taken by the
    // identifier the list showed.
    auto chosen = identifier;
    juce::String name;
    if (identifier.isNotEmpty())
    {
        const auto inputs = services.port->listInputs();
        const bool again = identifier == config.deviceIdentifier && config.deviceName.isNotEmpty();
        int index = -1;
        if (again)
            index = MidiDeviceMatch::findRemembered (inputs, config.deviceName, identifier);
        else
            for (size_t i = 0; i < inputs.size() && index < 0; ++i)
                if (inputs[i].identifier == identifier)
                    index = (int) i;

        if (index >= 0)
        {
            chosen = inputs[(size_t) index].identifier;
            name = inputs[(size_t) index].name;
        }
        else if (again)
        {
            name = config.deviceName;  // not plugged in now; the poll opens it when it is
        }
    }

    closeInputs();
    copyTableToConfig();
    presets.chooseDevicePreset (config, chosen, name);
    installConfigTable();
    updateLedOutput();
    pollDevices();
}

void MidiInputAdapter::resetToPreset (const juce::String& id)
{
    copyTableToConfig();
    presets.resetToPreset (config, id);
    installConfigTable();
    updateLedOutput();
}

bool MidiInputAdapter::selectUserPreset (const juce::String& name)
{
    copyTableToConfig();
    if (! presets.selectUserPreset (config, name))
        return false;
    installConfigTable();
    updateLedOutput();
    return true;
}

bool MidiInputAdapter::createUserPreset (const juce::String& name)
{
    copyTableToConfig();
    if (! presets.createUserPreset (config, name))
        return false;
    installConfigTable();
    closeLedOutput();
    return true;
}

bool MidiInputAdapter::copyToUserPreset (const juce::String& name)
{
    copyTableToConfig();
    return presets.copyToUserPreset (config, name);
}

bool MidiInputAdapter::renameUserPresetFile (const juce::String& oldName, const juce::String& newName)
{
    return presets.renameUserPresetFile (oldName, newName);
}

void MidiInputAdapter::renameDevicePresetRefs (const juce::String& oldName, const juce::String& newName)
{
    ControllerPresets::renameDevicePresetRefs (config, oldName, newName);
}

void MidiInputAdapter::forgetDevicePresetRefs (const juce::String& name)
{
    ControllerPresets::forgetDevicePresetRefs (config, name);
}

juce::StringArray MidiInputAdapter::listUserPresetNames() const
{
    return presets.listUserPresetNames();
}

juce::File MidiInputAdapter::userPresetFile (const juce::String& name) const
{
    return presets.userPresetFile (name);
}

juce::File MidiInputAdapter::getMidiPresetsFolder() const
{
    return presets.presetsFolder();
}

bool MidiInputAdapter::isReservedPresetName (const juce::String& name)
{
    return PresetNames::isReserved (name);
}

juce::String MidiInputAdapter::sanitizePresetName (const juce::String& typed)
{
    return PresetNames::sanitize (typed);
}
} // namespace corvane::controller
