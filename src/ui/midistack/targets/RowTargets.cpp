/*
 * Turns presses and menu results on a row's target control into calls on RowTargetHost, and asks
 * the same host what a row plays on now. No routing is stored here: queries read the host afresh,
 * and after a change refresh lets the grid copy the new state. The list a Receiver menu was built
 * from travels with it to the result, so an item id still means the entry the user saw. When a
 * target is named or ticked, the internal synthesiser comes before a Receiver route.
 */
#include "ui/midistack/targets/RowTargets.h"

#include "foundation/CorvaneActivity.h"
#include "ui/widgets/painters/IconPaths.h"

namespace
{
// A dismissed menu returns 0, so no item uses that id. Receivers count up from 1000, clear of the
// two fixed items: id 1003 is the fourth one listed.
constexpr int assignAllItemId = 2;
constexpr int offlineItemId = 1;
constexpr int firstReceiverItemId = 1000;

// The words go into the activity record. The plug-in output is recorded as "none", since such a
// row has neither a Receiver nor the synthesiser.
const char* targetWord (OutputTargetKind kind)
{
    switch (kind)
    {
        case OutputTargetKind::track: return "none";
        case OutputTargetKind::synth: return "gm";
        case OutputTargetKind::receiver: return "receiver";
    }
    return "none";
}

// Fallback names for a row whose label matches no Receiver. They are compared whole and without
// regard to case, so "Bass" fits row 1 but "Bass 2" does not.
juce::StringArray roleWords (int row)
{
    switch (row)
    {
        case 0: return { "drums" };
        case 1: return { "bass" };
        case 2: return { "chord", "harmony", "chords" };
        case 3: return { "melody" };
        default: return {};
    }
}

std::unique_ptr<juce::Drawable> boltIcon()
{
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath (makeBoltIconPath ({ 0.0f, 0.0f, 16.0f, 16.0f }));
    icon->setFill (juce::Colour (0xffff8c00));
    return icon;
}
} // namespace

// The label is tried against the whole list before the role words are. With Receivers "Bass" and
// "Lead", row 1 labelled "Lead" gives index 1; labelled "Keys" it falls back to its role and gives
// 0. Among equal names the first in the list wins.
int matchReceiverIndex (int row, const juce::String& rowLabel, const std::vector<StackReceiverEntry>& receivers)
{
    if (row < 0 || row > 3)
        return -1;
    const auto key = rowLabel.trim();
    // An empty label skips this pass, because it would otherwise equal a Receiver that has no
    // name.
    if (key.isNotEmpty())
        for (size_t i = 0; i < receivers.size(); ++i)
            if (receivers[i].displayName.trim().equalsIgnoreCase (key))
                return (int) i;
    const auto words = roleWords (row);
    for (size_t i = 0; i < receivers.size(); ++i)
        if (words.contains (receivers[i].displayName.trim(), true))
            return (int) i;
    return -1;
}

juce::String autoAssignSummary (int assignedRows)
{
    auto text = juce::String (assignedRows) + " " + TRANS ("of 4 rows assigned to a matching Receiver.");
    if (assignedRows < 4)
        text << "\n" << TRANS ("Rows without a matching Receiver name were left unchanged.") << "\n\n"
             << TRANS ("Tip: name a Receiver plugin in your DAW like a track (e.g. 'Bass') - the 'Bass' row is then "
                       "assigned to that Receiver automatically.");
    return text;
}

juce::PopupMenu buildChannelMenu (int currentChannel)
{
    juce::PopupMenu menu;
    for (int channel = 1; channel <= 16; ++channel)
    {
        // The item id is the channel number itself, which applyChannelMenuResult relies on. A
        // current channel outside 1..16 leaves every item unticked.
        menu.addItem (channel, TRANS ("Channel %d").replace ("%d", juce::String (channel)), true, channel == currentChannel);
        if (channel == 8)
            menu.addColumnBreak();
    }
    return menu;
}

void recordRowTargetEvent (int row, const juce::String& targetWordText, const juce::String& uuid)
{
    juce::StringArray keys { "row", "target" };
    juce::StringArray values { juce::String (row), targetWordText };
    if (uuid.isNotEmpty())
    {
        // Keys and values are parallel arrays, so an entry must be added to both or to neither.
        keys.add ("uuid");
        values.add (uuid);
    }
    CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "output.row.target.set",
                             "Set MIDI stack row output target", keys, values);
}

//==============================================================================
RowTargets::RowTargets (RowTargetHost& hostToUse, RadudeBuild buildKind) : host (hostToUse), build (buildKind) {}

RowTargets::~RowTargets()
{
    *alive = false;
}

bool RowTargets::rowUsesInternalSynth (int row)
{
    if (row >= 0 && row < 4 && host.isRowInternalSynthFlagSet (row))
        return true;
    // Reached when the flag is not set or the row is outside 0..3. The plug-in build has its own
    // MIDI output to fall back on, so there a missing Receiver does not mean the synthesiser.
    return build == RadudeBuild::standalone && rowReceiverUuid (row).isEmpty();
}

juce::String RowTargets::rowReceiverUuid (int row)
{
    // The routing is keyed by uuid, so finding a row's Receiver takes a scan over the mapped rows.
    for (const auto& [uuid, routedRow] : host.getReceiverRouting())
        if (routedRow == row)
            return uuid;
    return {};
}

std::vector<TargetSegment> RowTargets::buildRowTargetSegments (int row, juce::Rectangle<int> zone)
{
    // A routed Receiver that has gone offline keeps its segment, so the row can still show where
    // it is routed when no Receiver is live.
    const bool offerReceiver = ! host.listAuditionReceivers().empty() || rowReceiverUuid (row).isNotEmpty();
    return splitTargetSegments (zone, build == RadudeBuild::plugin, offerReceiver);
}

RowTargets::PressOutcome RowTargets::pressSegment (int row, OutputTargetKind kind)
{
    // Shared ending of the branches that change the route. It must run after the host call, or
    // refresh would copy the old state.
    const auto changed = [this, row, kind] (const juce::String& uuid)
    {
        recordRowTargetEvent (row, targetWord (kind), uuid);
        if (refresh)
            refresh();
        return PressOutcome::changed;
    };

    switch (kind)
    {
        case OutputTargetKind::track:
            host.setStackRowReceiver (row, {});
            return changed ({});
        case OutputTargetKind::synth:
            host.setStackRowInternalSynth (row);
            return changed ({});
        case OutputTargetKind::receiver:
            // A row on the synthesiser returns to its remembered Receiver without a menu. With
            // none remembered, or with the row not on the synthesiser, the press asks for the
            // menu, provided at least one Receiver is live.
            if (rowUsesInternalSynth (row))
                if (const auto remembered = host.findRememberedRowReceiver (row); remembered.isNotEmpty())
                {
                    host.setStackRowReceiver (row, remembered);
                    return changed (remembered);
                }
            return host.listAuditionReceivers().empty() ? PressOutcome::nothing : PressOutcome::chooseReceiver;
    }
    return PressOutcome::nothing;
}

// Routes without recording or refreshing, which is left to the caller; autoAssignReceivers does
// both. Without a match the host is not called and the row keeps its target.
juce::String RowTargets::matchReceiverForRow (int row, const juce::String& rowLabel)
{
    const auto receivers = host.listAuditionReceivers();
    const auto index = matchReceiverIndex (row, rowLabel, receivers);
    if (index < 0)
        return {};
    const auto uuid = receivers[(size_t) index].uuid;
    host.setStackRowReceiver (row, uuid);
    return uuid;
}

int RowTargets::autoAssignReceivers (const juce::StringArray& rowLabels)
{
    int assigned = 0;
    for (int row = 0; row < 4; ++row)
    {
        // A juce::StringArray gives an empty string for an index past its end, so a row without a
        // label is still matched by its role.
        const auto uuid = matchReceiverForRow (row, rowLabels[row]);
        if (uuid.isNotEmpty())
        {
            recordRowTargetEvent (row, "receiver", uuid);
            ++assigned;
        }
    }
    // Runs once after the four rows, also when none matched.
    if (refresh)
        refresh();
    return assigned;
}

juce::String RowTargets::rowTargetLabel (int row)
{
    if (row >= 0 && row < 4 && host.isRowInternalSynthFlagSet (row))
        return TRANS ("Internal Synth (GM)");
    if (const auto uuid = rowReceiverUuid (row); uuid.isNotEmpty())
    {
        for (const auto& r : host.listAuditionReceivers())
            if (r.uuid == uuid)
                return receiverDisplayName (r);
        // The row is routed, but its uuid is not among the live Receivers, so there is no name to
        // show.
        return offlineReceiverText (uuid);
    }
    return build == RadudeBuild::standalone ? TRANS ("Internal Synth (GM)") : TRANS ("Track");
}

juce::PopupMenu RowTargets::buildReceiverMenu (int row, const std::vector<StackReceiverEntry>& receivers)
{
    juce::PopupMenu menu;
    juce::PopupMenu::Item assignAll (TRANS ("Assign all rows by Receiver name"));
    assignAll.setID (assignAllItemId).setEnabled (! receivers.empty()).setImage (boltIcon());
    menu.addItem (std::move (assignAll));
    menu.addSectionHeader (TRANS ("Receiver Plugins"));

    const bool onSynth = rowUsesInternalSynth (row);
    const auto current = rowReceiverUuid (row);
    bool currentListed = false;
    for (size_t i = 0; i < receivers.size(); ++i)
    {
        // The test for an empty `current` keeps an entry without a uuid from counting as the
        // target of an unrouted row.
        const bool isCurrent = receivers[i].uuid == current && current.isNotEmpty();
        currentListed = currentListed || isCurrent;
        // While the row plays on the synthesiser no Receiver is ticked, even if a route to one
        // exists.
        menu.addItem (firstReceiverItemId + (int) i, receiverDisplayName (receivers[i]), true, ! onSynth && isCurrent);
    }
    // Shows an offline target as a disabled item, so the menu still tells where the row is routed.
    if (! onSynth && current.isNotEmpty() && ! currentListed)
        menu.addItem (offlineItemId, offlineReceiverText (current), false, true);
    return menu;
}

void RowTargets::applyReceiverMenuResult (int row, int menuId, const std::vector<StackReceiverEntry>& shownReceivers,
                                          const std::function<void()>& assignAllRows)
{
    // The row labels are not held here, so assigning all rows is handed back to the caller.
    if (menuId == assignAllItemId)
    {
        if (assignAllRows)
            assignAllRows();
        return;
    }
    // Dismissal gives 0 - 1000 = -1000 and is rejected below; id 1002 gives index 2. The list must
    // be the one the menu was built from, or the index would pick another Receiver.
    const auto index = menuId - firstReceiverItemId;
    if (index < 0 || index >= (int) shownReceivers.size())
        return;
    // The uuid captured with the menu: the processor decides whether a
    // Receiver gone meanwhile can still take the row.
    const auto uuid = shownReceivers[(size_t) index].uuid;
    host.setStackRowReceiver (row, uuid);
    recordRowTargetEvent (row, "receiver", uuid);
    if (refresh)
        refresh();
}

void RowTargets::applyChannelMenuResult (int row, int menuId)
{
    // Also drops 0, the result of a dismissed menu.
    if (menuId < 1 || menuId > 16)
        return;
    host.setStackRowChannel (row, menuId);
    if (refresh)
        refresh();
}

void RowTargets::showReceiverMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row,
                                   std::function<void()> assignAllRows)
{
    auto receivers = host.listAuditionReceivers();
    auto menu = buildReceiverMenu (row, receivers);
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
    // The menu is built before the list is moved into the callback, which then owns it until the
    // result arrives. The deletion check closes the menu if `owner` is deleted.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea).withDeletionCheck (owner),
                        [this, flag = alive, ownerAlive, row, receivers = std::move (receivers),
                         assignAllRows = std::move (assignAllRows)] (int result)
                        {
                            // The flag is tested before any member is touched, because `this` may
                            // already be gone while the callback is still pending.
                            if (*flag && ownerAlive != nullptr)
                                applyReceiverMenuResult (row, result, receivers, assignAllRows);
                        });
}

void RowTargets::showChannelMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row, int currentChannel)
{
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
    // The menu is a temporary; showMenuAsync returns at once and the choice arrives later in the
    // callback, under the same two lifetime checks as the Receiver menu.
    buildChannelMenu (currentChannel)
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea).withDeletionCheck (owner),
                        [this, flag = alive, ownerAlive, row] (int result)
                        {
                            if (*flag && ownerAlive != nullptr)
                                applyChannelMenuResult (row, result);
                        });
}
