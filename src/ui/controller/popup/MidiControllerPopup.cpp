/*
 * Lets the user pick a MIDI input and a mapping preset, manage preset files, and switch between
 * learning and monitoring. The adapter holds the real state: an action calls it, has it save, then
 * reads the outcome back into the combo boxes and the preset button, without notifications, so
 * that showing state is never taken for a choice. The adapter can end before the popup, and the
 * popup before a menu or dialog answers, so callbacks test a shared flag and safe pointers first.
 * Learn and monitor exclude each other, and their two toggles also set the popup's height.
 */
#include "ui/controller/popup/MidiControllerPopup.h"

#include "foundation/CorvaneActivity.h"
#include "platform/DesktopOpen.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace
{
constexpr juce::uint32 popupText = 0xffe8e8e8;

// Ties a preset's id in the combo box to the id string the adapter knows it by.
// syncPresetSelection goes from string to item, onPresetChosen from item to string.
struct BuiltInPreset
{
    // Must not be 0, which a ComboBox uses for "nothing selected", and must stay at 100 or below,
    // since onPresetChosen looks for user presets above that.
    int itemId;
    const char* presetId;
};

// A new row also needs a case in builtInPresetText; without one the item would get an empty text,
// which ComboBox::addItem does not accept.
constexpr BuiltInPreset builtInPresets[] = {
    { 1, "generic" }, { 2, "apc_mini_mk2" }, { 3, "launchpad" }, { 4, "quneo" }, { 5, "mpd218" },
};

// Looks the text up on each call, so a rebuilt list follows the translation in force at that
// moment. An id without a case gives an empty string.
juce::String builtInPresetText (int itemId)
{
    // Every language keeps the product names as they are.
    switch (itemId)
    {
        case 1: return juce::translate ("Generic (C1)");
        case 2: return juce::translate ("APC mini mk2");
        case 3: return juce::translate ("Launchpad X");
        case 4: return juce::translate ("QuNeo");
        case 5: return juce::translate ("MPD218");
        default: return {};
    }
}

void styleChooser (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff242424));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (popupText));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff8a8a8a));
    box.setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff242424));
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff141414));
    box.setColour (juce::PopupMenu::textColourId, juce::Colour (popupText));
    box.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x33ff8c00));
    box.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (popupText));
}

// keys and values pair up by position, so callers pass lists of equal length: { "source", "name" }
// goes with { "copy", "Live" }.
void recordControllerEvent (const juce::String& name, const juce::String& detail, juce::StringArray keys,
                            juce::StringArray values)
{
    CorvaneActivity::record (CorvaneActivity::Category::Controller, name, detail, std::move (keys), std::move (values));
}

// Shared by the new, copy and rename dialogs. It is a hint for the user; what was typed goes
// through sanitizePresetName once the dialog answers.
juce::String presetNameRule()
{
    return juce::translate ("Use letters, numbers, spaces, dashes, or underscores.");
}

// The default for openFolder. Its result matters: false sends revealInFileManager on to its
// fallback.
bool openFolderWithDesktop (const juce::File& folder)
{
    return corvane::platform::openWithDesktop (folder.getFullPathName());
}
} // namespace

// Also works without a living adapter: the device box then offers Off and All Devices with neither
// selected, and the preset box lists the built-in presets with item 1 selected.
MidiControllerPopup::MidiControllerPopup (MidiInputAdapter* adapterToUse,
                                          std::shared_ptr<std::atomic<bool>> adapterDestroyedFlagToUse)
    : adapter (adapterToUse),
      adapterDestroyedFlag (std::move (adapterDestroyedFlagToUse)),
      presetActionsButton ("...", StyledButton::subtle),
      learnButton ({}, StyledButton::secondary),
      monitorButton ({}, StyledButton::secondary),
      newPresetButton ({}, StyledButton::subtle)
{
    openFolder = openFolderWithDesktop;
    // Taken from the adapter, since learn mode may already be on when the popup opens. The button
    // then reads "Done", and the first click on it ends learn mode.
    learnOn = ! adapterGone() && adapter->learnMode.load();
    setLookAndFeel (&lookAndFeel);

    deviceLabel.setText (juce::translate ("Device:"), juce::dontSendNotification);
    deviceLabel.setColour (juce::Label::textColourId, juce::Colour (popupText));
    addAndMakeVisible (deviceLabel);

    styleChooser (deviceBox);
    deviceBox.addItem (juce::translate ("Off"), deviceOffId);
    deviceBox.addItem (juce::translate ("All Devices"), allDevicesId);
    if (! adapterGone())
        for (const auto& device : adapter->listInputDevices())
            if (device.name.isNotEmpty())
                devices.push_back (device);
    // Item ids count positions in devices, not in the adapter's list. If the second of three
    // inputs has no name, the third becomes devices[1] with id firstDeviceId + 1, and
    // onDeviceChosen subtracts firstDeviceId to find it again.
    for (size_t i = 0; i < devices.size(); ++i)
        deviceBox.addItem (devices[i].name, firstDeviceId + (int) i);
    if (! adapterGone())
    {
        // Off is tested first because an empty identifier stands for all devices. A stored device
        // that is not among the listed ones matches nothing, and the box stays without a
        // selection.
        if (adapter->isInputDisabled())
            deviceBox.setSelectedId (deviceOffId, juce::dontSendNotification);
        else if (adapter->getDeviceIdentifier().isEmpty())
            deviceBox.setSelectedId (allDevicesId, juce::dontSendNotification);
        else
            for (size_t i = 0; i < devices.size(); ++i)
                if (devices[i].identifier == adapter->getDeviceIdentifier())
                {
                    deviceBox.setSelectedId (firstDeviceId + (int) i, juce::dontSendNotification);
                    break;
                }
    }
    deviceBox.onChange = [this] { onDeviceChosen(); };
    addAndMakeVisible (deviceBox);

    presetLabel.setText (juce::translate ("Preset:"), juce::dontSendNotification);
    presetLabel.setColour (juce::Label::textColourId, juce::Colour (popupText));
    addAndMakeVisible (presetLabel);
    styleChooser (presetBox);
    buildPresetList();
    presetBox.onChange = [this] { onPresetChosen(); };
    addAndMakeVisible (presetBox);

    presetActionsButton.setTooltip (juce::translate ("Preset actions"));
    presetActionsButton.onClick = [this] { showPresetActions(); };
    addAndMakeVisible (presetActionsButton);

    learnButton.setButtonText (learnOn ? juce::translate ("Done") : juce::translate ("MIDI-Learn"));
    learnButton.onClick = [this] { toggleLearn(); };
    addAndMakeVisible (learnButton);

    monitorButton.setButtonText (juce::translate ("Monitor"));
    monitorButton.setAccent (monitorOn);
    monitorButton.onClick = [this] { toggleMonitor(); };
    addAndMakeVisible (monitorButton);

    newPresetButton.setButtonText (juce::translate ("New Preset"));
    newPresetButton.onClick = [this] { showNewPresetDialog(); };
    addAndMakeVisible (newPresetButton);

    monitorView.setMultiLine (true, true);
    monitorView.setReadOnly (true);
    monitorView.setScrollbarsShown (true);
    monitorView.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 11.0f, juce::Font::plain));
    monitorView.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111111));
    monitorView.setColour (juce::TextEditor::textColourId, juce::Colour (0xff88cc88));
    monitorView.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    // Added hidden, unlike the other children; toggleMonitor shows it.
    addChildComponent (monitorView);

    // Needed although buildPresetList has already done it: the plain tooltip set since then would
    // otherwise hide that the mappings differ from the saved preset.
    refreshPresetActions();
    // Comes last because it triggers resized, which lays out all the children.
    setSize (popupWidth, normalHeight);
}

// Runs when the call-out box closes, so it decides which adapter modes outlive the popup. Learn
// mode goes by learnOn, which therefore has to be up to date before anything that may close the
// box.
MidiControllerPopup::~MidiControllerPopup()
{
    stopTimer();
    // The look and feel is a member and would be destroyed while still in use by this component.
    // Detached before the early return, so that it happens with or without an adapter.
    setLookAndFeel (nullptr);
    if (adapterGone())
        return;
    // Learn mode switched on here (or already on when the popup opened)
    // outlives the popup: the learn pills take over.
    if (! learnOn)
        adapter->setLearnMode (false);
    adapter->monitorEnabled.store (false);
}

// A missing flag counts as gone, so an adapter passed without one is never called. The flag is
// shared and can still be read after the adapter has been destroyed; test it before following the
// pointer, and again in callbacks that arrive later.
bool MidiControllerPopup::adapterGone() const
{
    return adapter == nullptr || adapterDestroyedFlag == nullptr || adapterDestroyedFlag->load();
}

//==============================================================================
void MidiControllerPopup::onDeviceChosen()
{
    if (adapterGone())
        return;
    const int id = deviceBox.getSelectedId();
    if (id == deviceOffId)
    {
        turnInputOff();
        return;
    }
    const int index = id - firstDeviceId;
    // Ids up to allDevicesId and ids past the end of devices give an empty identifier, which
    // selects all devices. With two devices, firstDeviceId + 1 yields devices[1], while
    // firstDeviceId + 2 falls back to all.
    selectDevice (id > allDevicesId && index >= 0 && index < (int) devices.size() ? devices[(size_t) index].identifier
                                                                                  : juce::String());
}

void MidiControllerPopup::selectDevice (const juce::String& identifier)
{
    if (adapterGone())
        return;
    // Compared before the switch, while the adapter still reports the previous device, so that
    // choosing the same device again records no event.
    const bool changed = identifier != adapter->getDeviceIdentifier();
    adapter->selectInputDevice (identifier);
    adapter->saveMappings();
    // The names and the active preset are read afresh, so the box shows whichever preset the
    // adapter uses after the switch.
    buildPresetList();
    syncPresetSelection();
    refreshPresetActions();
    resized();
    if (changed)
        recordControllerEvent ("controller.connect", "Connected MIDI controller input", { "device" },
                               { identifier.isEmpty() ? juce::String ("all") : identifier });
}

void MidiControllerPopup::turnInputOff()
{
    if (adapterGone())
        return;
    // Read before disableInput changes it; choosing Off twice records one event.
    const bool wasOff = adapter->isInputDisabled();
    adapter->disableInput();
    adapter->saveMappings();
    buildPresetList();
    syncPresetSelection();
    refreshPresetActions();
    resized();
    if (! wasOff)
        recordControllerEvent ("controller.connect", "Disabled MIDI controller input", { "device" }, { "off" });
}

//==============================================================================
void MidiControllerPopup::buildPresetList()
{
    // Silent, because a notification would run onPresetChosen in the middle of the rebuild.
    presetBox.clear (juce::dontSendNotification);
    presetBox.addSectionHeading (juce::translate ("Built-in"));
    for (const auto& preset : builtInPresets)
        presetBox.addItem (builtInPresetText (preset.itemId), preset.itemId);

    // Replaced together with the items, since an item id is an index into this list. An empty name
    // gets no item but keeps its place: "A", "", "B" get the ids firstUserPresetId + 0 and + 2,
    // and index 2 is still "B".
    userPresetNames = adapterGone() ? juce::StringArray() : adapter->listUserPresetNames();
    if (! userPresetNames.isEmpty())
    {
        presetBox.addSectionHeading (juce::translate ("Custom"));
        for (int i = 0; i < userPresetNames.size(); ++i)
            if (userPresetNames[i].isNotEmpty())
                presetBox.addItem (userPresetNames[i], firstUserPresetId + i);
    }
    syncPresetSelection();
}

void MidiControllerPopup::syncPresetSelection()
{
    const auto preset = adapterGone() ? juce::String() : adapter->getPreset();
    // The fallback is the generic preset: it stays selected when the adapter is gone, or when its
    // preset is neither built in nor among the listed names.
    int id = 1;
    for (const auto& builtIn : builtInPresets)
        if (preset == builtIn.presetId)
            id = builtIn.itemId;
    if (preset.startsWith ("user:"))
    {
        // Drops the five characters of "user:", so "user:Live" is looked up as "Live". The
        // comparison is case-sensitive, and the search runs from the end of the list.
        const auto name = preset.substring (5);
        for (int i = userPresetNames.size(); --i >= 0;)
            if (userPresetNames[i] == name)
            {
                id = firstUserPresetId + i;
                break;
            }
    }
    presetBox.setSelectedId (id, juce::dontSendNotification);
    refreshPresetActions();
}

void MidiControllerPopup::onPresetChosen()
{
    if (adapterGone())
        return;
    const int id = presetBox.getSelectedId();
    for (const auto& builtIn : builtInPresets)
        if (id == builtIn.itemId)
            adapter->resetToPreset (builtIn.presetId);
    // For a built-in item this index means nothing; the test id > 100 keeps ids 1 to 5, and 0 for
    // no selection, away from the name list. The upper bound is checked against the names the box
    // was built from.
    const int userIndex = id - firstUserPresetId;
    if (id > 100 && userIndex < userPresetNames.size())
        adapter->selectUserPreset (userPresetNames[userIndex]);
    adapter->saveMappings();
    // Shows the preset the adapter ended up with, which need not be the one clicked if it could
    // not be selected.
    syncPresetSelection();
    refreshPresetActions();
}

void MidiControllerPopup::refreshPresetActions()
{
    // Unsaved differences show as the button's accent and in its tooltip, while its text stays the
    // same. The state is read at the time of the call, so call this after a step that may change
    // or save the mappings.
    const bool dirty = ! adapterGone() && adapter->areMappingsDirty();
    if (presetActionsButton.isAccent() != dirty)
        presetActionsButton.setAccent (dirty);
    presetActionsButton.setButtonText ("...");
    presetActionsButton.setTooltip (dirty ? juce::translate ("Preset actions - mappings differ from saved preset")
                                          : juce::translate ("Preset actions"));
    presetActionsButton.repaint();
}

void MidiControllerPopup::refreshAll()
{
    buildPresetList();
    syncPresetSelection();
    refreshPresetActions();
    resized();
}

juce::String MidiControllerPopup::currentUserPresetName() const
{
    // Empty for a built-in preset and when the adapter is gone. The menu relies on that to disable
    // Rename and Delete, which need a file of the user's own.
    const auto preset = adapterGone() ? juce::String() : adapter->getPreset();
    return preset.startsWith ("user:") ? preset.substring (5) : juce::String();
}

//==============================================================================
juce::PopupMenu MidiControllerPopup::buildPresetActionsMenu (const juce::String& user)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (renameAction, juce::translate ("Rename..."), user.isNotEmpty());
    // Enabled for built-in presets too: copying is how one of them becomes an editable user
    // preset.
    menu.addItem (copyAction, juce::translate ("Copy to New Preset..."), true);
    menu.addItem (deleteAction, juce::translate ("Delete"), user.isNotEmpty());
    menu.addSeparator();
    menu.addItem (revealAction, juce::translate ("Show in file manager"), true);
    return menu;
}

void MidiControllerPopup::showPresetActions()
{
    // Fixed when the menu opens, so that a rename or delete acts on the preset the menu was built
    // for, even if another one has become active by the time of the answer.
    const auto user = currentUserPresetName();
    auto menu = buildPresetActionsMenu (user);
    juce::Component::SafePointer<MidiControllerPopup> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetActionsButton),
                        [self, user] (int result) {
                            // Result 0 means the menu was closed without a choice. The popup may
                            // have been deleted meanwhile, so self is tested before anything is
                            // called through it.
                            if (result != 0 && self != nullptr && ! self->adapterGone())
                                self->handlePresetAction (result, user);
                        });
}

void MidiControllerPopup::handlePresetAction (int itemId, const juce::String& user)
{
    if (adapterGone())
        return;
    // The dialogs answer after this method has returned, so their callbacks hold a safe pointer
    // instead of this. The methods they call test the adapter again.
    juce::Component::SafePointer<MidiControllerPopup> self (this);
    auto* parent = getTopLevelComponent();
    switch (itemId)
    {
        case renameAction:
            showTextInputDialog (parent, juce::translate ("Rename Preset"), presetNameRule(), user,
                                 juce::translate ("Rename"), juce::translate ("Cancel"),
                                 [self, user] (bool ok, juce::String text) {
                                     if (self != nullptr)
                                         self->renamePreset (user, ok, text);
                                 });
            break;
        case copyAction:
            // Suggests "Live Copy" for the user preset "Live"; for a built-in preset the field
            // starts empty.
            showCopyPresetDialog (user.isNotEmpty() ? user + " Copy" : juce::String());
            break;
        case deleteAction:
            showConfirmDialog (parent, juce::translate ("Delete Preset?"),
                               juce::translate ("Delete MIDI preset \"") + user + "\"?", juce::translate ("Delete"),
                               juce::translate ("Cancel"), [self, user] (bool confirmed) {
                                   if (self != nullptr)
                                       self->deletePreset (user, confirmed);
                               });
            break;
        case revealAction:
            revealInFileManager (adapter->getMidiPresetsFolder());
            break;
        default:
            break;
    }
}

void MidiControllerPopup::tellUser (const juce::String& title, const juce::String& message)
{
    tellUserOver (getTopLevelComponent(), title, message);
}

void MidiControllerPopup::tellUserOver (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    // With no window left to show it over, the message is dropped. This can happen when a dialog
    // answers after its parent has gone.
    if (parent != nullptr)
        showMessageDialog (parent, title, message);
}

// Tells the user about the first rule the name breaks and returns false. Expects a sanitized name
// and a living adapter. It uses no popup state, so createPresetOn can call it after the popup has
// closed.
bool MidiControllerPopup::checkNewPresetName (MidiInputAdapter& adapterToAsk, const juce::String& name,
                                              juce::Component* messageParent)
{
    if (name.isEmpty())
    {
        tellUserOver (messageParent, juce::translate ("Invalid Name"),
                      juce::translate ("Preset names can use letters, numbers, spaces, dashes, and underscores."));
        return false;
    }
    if (MidiInputAdapter::isReservedPresetName (name))
    {
        tellUserOver (messageParent, juce::translate ("Reserved Name"),
                      juce::translate ("This name is reserved for a built-in preset. Choose another."));
        return false;
    }
    // Asks the adapter instead of using userPresetNames, which dates from the last rebuild. Case
    // is ignored, so "live" is refused when "Live" exists; on many file systems the two would be
    // the same file.
    for (const auto& existing : adapterToAsk.listUserPresetNames())
        if (existing.equalsIgnoreCase (name))
        {
            tellUserOver (messageParent, juce::translate ("Name Exists"),
                          juce::translate ("A preset with this name already exists. Choose another."));
            return false;
        }
    return true;
}

void MidiControllerPopup::recordPresetSaved (const juce::String& source, const juce::String& name)
{
    recordControllerEvent ("controller.preset.save", "Saved MIDI controller preset", { "source", "name" },
                           { source, name });
}

// The answer may come after the call-out box has closed and taken the popup
// with it: the preset is still created, as long as the adapter lives.
void MidiControllerPopup::showNewPresetDialog()
{
    juce::Component::SafePointer<MidiControllerPopup> self (this);
    juce::Component::SafePointer<juce::Component> parent (getTopLevelComponent());
    // The adapter pointer and its flag are copied into the callback, as they could not be read
    // through self once the popup is gone. The copied shared_ptr keeps the flag alive for the test
    // in createPresetOn.
    showTextInputDialog (parent, juce::translate ("New Preset"), presetNameRule(), {}, juce::translate ("Create"),
                         juce::translate ("Cancel"),
                         [self, parent, adapterToUse = adapter, flag = adapterDestroyedFlag] (bool ok, juce::String text) {
                             createPresetOn (adapterToUse, flag, self, parent, ok, text);
                         });
}

// The same path for a caller that has the popup at hand.
void MidiControllerPopup::createPreset (bool ok, const juce::String& text)
{
    createPresetOn (adapter, adapterDestroyedFlag, this, getTopLevelComponent(), ok, text);
}

// Uses nothing but its arguments, because the popup and the message parent may each be gone; both
// safe pointers then read as null. A cancelled dialog, a refused name or a failed write ends it
// before anything is saved or learn mode starts.
void MidiControllerPopup::createPresetOn (MidiInputAdapter* adapterToUse,
                                          const std::shared_ptr<std::atomic<bool>>& destroyed,
                                          juce::Component::SafePointer<MidiControllerPopup> popup,
                                          juce::Component::SafePointer<juce::Component> messageParent, bool ok,
                                          const juce::String& text)
{
    const auto gone = [&] { return adapterToUse == nullptr || destroyed == nullptr || destroyed->load(); };
    if (! ok || gone())
        return;
    const auto name = MidiInputAdapter::sanitizePresetName (text);
    if (! checkNewPresetName (*adapterToUse, name, messageParent))
        return;
    if (! adapterToUse->createUserPreset (name))
    {
        tellUserOver (messageParent, juce::translate ("Create Failed"),
                      juce::translate ("Could not create the preset file."));
        return;
    }
    adapterToUse->saveMappings();
    recordPresetSaved ("new", name);

    // A new preset starts empty: straight into learn mode to fill it.
    if (popup != nullptr)
    {
        // Set before setLearnMode: if a listener closes the popup during that call, the destructor
        // finds learnOn true and leaves learn mode on.
        popup->learnOn = true;
        popup->learnButton.setButtonText (juce::translate ("Done"));
        popup->setSize (popupWidth, learnHeight);
    }
    // Outside the popup test on purpose: learn mode starts for the new preset even when the popup
    // has closed.
    adapterToUse->setLearnMode (true);
    // A learn-mode listener may have ended the popup.
    if (popup != nullptr)
        popup->refreshAll();
}

void MidiControllerPopup::showCopyPresetDialog (const juce::String& initialName)
{
    // Unlike a new preset, a copy needs the popup to be there still when the dialog answers;
    // otherwise the answer is ignored.
    juce::Component::SafePointer<MidiControllerPopup> self (this);
    showTextInputDialog (getTopLevelComponent(), juce::translate ("Copy to New Preset"), presetNameRule(), initialName,
                         juce::translate ("Copy"), juce::translate ("Cancel"), [self] (bool ok, juce::String text) {
                             if (self != nullptr)
                                 self->copyPreset (ok, text);
                         });
}

void MidiControllerPopup::copyPreset (bool ok, const juce::String& text)
{
    if (! ok || adapterGone())
        return;
    const auto name = MidiInputAdapter::sanitizePresetName (text);
    if (! checkNewPresetName (*adapter, name, getTopLevelComponent()))
        return;
    // Saving, recording and refreshing wait for the file to be written, so a failed copy leaves
    // the list and the selection as they were.
    if (! adapter->copyToUserPreset (name))
    {
        tellUser (juce::translate ("Copy Failed"), juce::translate ("Could not write the preset file."));
        return;
    }
    adapter->saveMappings();
    recordPresetSaved ("copy", name);
    refreshAll();
}

void MidiControllerPopup::renamePreset (const juce::String& user, bool ok, const juce::String& text)
{
    if (! ok || adapterGone())
        return;
    const auto name = MidiInputAdapter::sanitizePresetName (text);
    // The tests run left to right, so the file is not touched for an empty or reserved name. All
    // three failures end in the one message below.
    if (name.isNotEmpty() && ! MidiInputAdapter::isReservedPresetName (name)
        && adapter->renameUserPresetFile (user, name))
    {
        // The references follow once the file has its new name; after a failed rename they still
        // match the old one. The renamed preset is then selected and the result saved.
        adapter->renameDevicePresetRefs (user, name);
        adapter->selectUserPreset (name);
        adapter->saveMappings();
        refreshAll();
        return;
    }
    tellUser (juce::translate ("Rename Failed"),
              juce::translate ("Choose a valid unused preset name (built-in names are reserved)."));
}

void MidiControllerPopup::deletePreset (const juce::String& user, bool confirmed)
{
    if (! confirmed || adapterGone())
        return;
    // A preset whose file has already disappeared still goes through the steps below, which clear
    // the references to it.
    const auto file = adapter->userPresetFile (user);
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        file.deleteFile();
    // References to the preset are dropped and the generic preset made active before saving, so
    // that the saved state is the one after the deletion.
    adapter->forgetDevicePresetRefs (user);
    adapter->resetToPreset ("generic");
    adapter->saveMappings();
    refreshAll();
}

void MidiControllerPopup::revealInFileManager (const juce::File& target)
{
    const auto path = target.getFullPathName();
    if (path.isEmpty())
        return;
    // Returns early just when the folder exists, an opener is set and it reports success.
    if (target.isDirectory() && openFolder && openFolder (target))
        return;
    // A file, a missing path, or no desktop opener: the file manager shows
    // it (or its nearest existing folder), on a thread of its own.
    revealPathInFileManagerOrSay (path, getTopLevelComponent(), revealPrograms);
}

//==============================================================================
void MidiControllerPopup::toggleLearn()
{
    // Learn and monitor end each other through their toggles. The inner toggle finds this mode
    // still off and does not call back, so the calls go one level deep; that holds as long as
    // learnOn and monitorOn are never both true.
    if (monitorOn)
        toggleMonitor();
    // Flipped before the box is dismissed below: the destructor reads it to decide whether learn
    // mode stays on.
    learnOn = ! learnOn;
    learnButton.setButtonText (learnOn ? juce::translate ("Done") : juce::translate ("MIDI-Learn"));
    if (! adapterGone())
        adapter->setLearnMode (learnOn);
    refreshPresetActions();

    if (learnOn)
    {
        setSize (popupWidth, learnHeight);
        // With the box gone, the learn pills can show.
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
        // What follows belongs to leaving learn mode: a learn still waiting for its trigger is
        // cancelled, and the mappings are saved.
        return;
    }
    if (! adapterGone())
    {
        adapter->cancelLearn();
        adapter->saveMappings();
        // Read again, since saving may have changed whether the mappings count as dirty.
        refreshPresetActions();
    }
    setSize (popupWidth, normalHeight);
}

void MidiControllerPopup::toggleMonitor()
{
    // Leaving learn mode this way saves the mappings, just as a click on "Done" does.
    if (learnOn)
        toggleLearn();
    monitorOn = ! monitorOn;
    monitorButton.setButtonText (monitorOn ? juce::translate ("Stop") : juce::translate ("Monitor"));
    monitorButton.setAccent (monitorOn);
    monitorView.setVisible (monitorOn);
    if (! adapterGone())
        adapter->monitorEnabled.store (monitorOn);

    if (monitorOn)
    {
        monitorView.clear();   // text and undo history
        // The first entries appear after one interval, not at once.
        startTimer (monitorIntervalMs);
    }
    else
        stopTimer();
    setSize (popupWidth, monitorOn ? monitorHeight : normalHeight);
    // setSize calls resized just when the size changes, but the layout also depends on monitorOn,
    // so it is run explicitly.
    resized();
}

void MidiControllerPopup::refreshMonitor()
{
    if (adapterGone())
        return;
    // The whole text is rebuilt on each timer tick, one line per entry, such as "14:03:07  "
    // followed by the entry's text. An empty list empties the view.
    juce::String text;
    for (const auto& entry : adapter->getMonitorEntries())
        text << juce::Time (entry.timeMs).formatted ("%H:%M:%S") << "  " << entry.text << "\n";
    monitorView.setText (text, false);
    // Setting the text anew loses the scroll position; moving the caret keeps the last line in
    // view.
    monitorView.moveCaretToEnd();
}

void MidiControllerPopup::timerCallback()
{
    refreshMonitor();
}

//==============================================================================
void MidiControllerPopup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

void MidiControllerPopup::resized()
{
    auto area = getLocalBounds().reduced (8);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    auto row = area.removeFromTop (24);
    deviceLabel.setBounds (row.removeFromLeft (50));
    deviceBox.setBounds (row);
    area.removeFromTop (4);

    row = area.removeFromTop (24);
    presetLabel.setBounds (row.removeFromLeft (50));
    presetActionsButton.setBounds (row.removeFromRight (28));
    presetBox.setBounds (row);
    area.removeFromTop (4);

    row = area.removeFromTop (28);
    // The 8 pixels are the two gaps of 4. An area 285 wide gives (285 - 8) / 3 = 92 for the first
    // two buttons, and Monitor takes the remaining 93, including the rounding rest.
    const int third = (area.getWidth() - 8) / 3;
    learnButton.setBounds (row.removeFromLeft (third));
    row.removeFromLeft (4);
    newPresetButton.setBounds (row.removeFromLeft (third));
    row.removeFromLeft (4);
    monitorButton.setBounds (row);

    // Creating a preset turns learn mode on without stopping the monitor, so the button that leads
    // there is hidden while the monitor runs.
    newPresetButton.setVisible (! monitorOn);
    if (monitorOn)
    {
        area.removeFromTop (6);
        // Gets what the rows leave: margins, rows and gaps take 106 pixels, so a popup 306 high
        // leaves 200 for the text.
        monitorView.setBounds (area);
    }
}
