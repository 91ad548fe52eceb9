/*
 * Checks how a row's output target is shown and changed: the internal synthesiser, the plugin's
 * track or a Receiver. Presses and menu results go through RowTargets to the host's setters, then
 * to an activity event and a refresh, and the tests compare what arrives at those three ends.
 * FakeRouting carries the setters out on its own tables, so labels, segments and ticks can be read
 * back from it. ActivitySink turns the events into text.
 */
#include "ui/midistack/targets/RowTargets.h"

#include "foundation/CorvaneActivity.h"

#include <gtest/gtest.h>

namespace row_targets_test
{
// The routing maps a Receiver to its row, so a Receiver can serve only one row at a time. The
// setters also drop a row's earlier Receiver.
struct FakeRouting : RowTargetHost
{
    std::vector<StackReceiverEntry> receivers;
    std::map<juce::String, int> routing;
    std::array<bool, 4> synthFlags {};
    // What findRememberedRowReceiver answers for a row; empty means none.
    std::array<juce::String, 4> remembered;
    std::array<int, 4> channels { 1, 1, 1, 1 };
    // Holds setter calls only. The uuid is quoted, so an empty one shows up as ''.
    juce::StringArray calls;

    std::vector<StackReceiverEntry> listAuditionReceivers() override { return receivers; }
    std::map<juce::String, int> getReceiverRouting() override { return routing; }
    // No range check here or in the setters: the row must be 0 to 3.
    bool isRowInternalSynthFlagSet (int row) override { return synthFlags[(size_t) row]; }

    // Behaves as the processor does: one row per call, the synth flag cleared.
    bool setStackRowReceiver (int row, const juce::String& uuid) override
    {
        calls.add ("receiver " + juce::String (row) + " '" + uuid + "'");
        synthFlags[(size_t) row] = false;
        // erase() returns the next entry; stepping on from an erased iterator would be undefined.
        for (auto it = routing.begin(); it != routing.end();)
            it = it->second == row ? routing.erase (it) : std::next (it);
        // An empty uuid only removes. With the synth flag cleared as well, the row is back on the
        // track.
        if (uuid.isNotEmpty())
            routing[uuid] = row;
        return true;
    }
    bool setStackRowInternalSynth (int row) override
    {
        calls.add ("synth " + juce::String (row));
        // Synthesiser and Receiver exclude each other, so the row's routing goes before the flag
        // is set.
        for (auto it = routing.begin(); it != routing.end();)
            it = it->second == row ? routing.erase (it) : std::next (it);
        synthFlags[(size_t) row] = true;
        return true;
    }
    juce::String findRememberedRowReceiver (int row) override { return remembered[(size_t) row]; }
    void setStackRowChannel (int row, int channel) override
    {
        calls.add ("channel " + juce::String (row) + " " + juce::String (channel));
        channels[(size_t) row] = channel;
    }
};

// Registers itself for its own lifetime; the destructor's removal keeps a dead sink from being
// called by a later test.
struct ActivitySink : CorvaneActivity::Sink
{
    juce::StringArray events;
    ActivitySink() { CorvaneActivity::addSink (this); }
    ~ActivitySink() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        // Other events are ignored, so that unrelated activity cannot upset the exact comparisons.
        if (e.name == "output.row.target.set")
        {
            juce::StringArray pairs;
            // Keys and values belong together by index, giving text such as "row=2 target=gm".
            for (int i = 0; i < e.keys.size(); ++i)
                pairs.add (e.keys[i] + "=" + e.values[i]);
            events.add (pairs.joinIntoString (" "));
        }
    }
};

const juce::String keysUuid ("{1a2b3c4d-0000-4000-8000-000000000001}");
const juce::String bassUuid ("{5e6f7a8b-0000-4000-8000-000000000002}");

std::vector<int> widthsOf (const std::vector<TargetSegment>& segments)
{
    std::vector<int> widths;
    for (const auto& s : segments)
        widths.push_back (s.bounds.getWidth());
    return widths;
}

TEST (RowTargets, SegmentsDependOnTheBuildAndTheReceivers)
{
    FakeRouting host;
    const juce::Rectangle<int> zone (22, 40, 160, 16);
    // Both builds look at one host, so a difference between them comes from the build alone.
    RowTargets plugin (host, RadudeBuild::plugin);
    RowTargets standalone (host, RadudeBuild::standalone);

    auto segments = plugin.buildRowTargetSegments (1, zone);
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_EQ (segments[0].kind, OutputTargetKind::synth);
    EXPECT_EQ (segments[1].kind, OutputTargetKind::track);
    // Two segments share 160 pixels: 80 each, the second starting at 22 + 80 = 102.
    EXPECT_EQ (segments[1].bounds, juce::Rectangle<int> (102, 40, 80, 16));

    segments = standalone.buildRowTargetSegments (1, zone);
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].bounds, zone);
    EXPECT_EQ (standalone.rowTargetLabel (1), "Internal Synth (GM)");
    EXPECT_EQ (plugin.rowTargetLabel (1), "Track");

    host.routing[bassUuid] = 1;  // routed, though not live
    // A routed row keeps its Receiver segment even with no Receiver live, while row 2, which has
    // no routing, stays at two.
    EXPECT_EQ (plugin.buildRowTargetSegments (1, zone).size(), 3u);
    EXPECT_EQ (plugin.buildRowTargetSegments (2, zone).size(), 2u);

    host.receivers = { { keysUuid, "Keys", 3 } };
    segments = plugin.buildRowTargetSegments (2, zone);
    // 160 / 3 is 53 with 1 left over. The last segment takes it, so the row ends flush with the
    // zone.
    EXPECT_EQ (widthsOf (segments), (std::vector<int> { 53, 53, 54 }));
    EXPECT_EQ (segments[2].kind, OutputTargetKind::receiver);
    EXPECT_EQ (segments[2].bounds.getRight(), zone.getRight());
    // An empty zone gives no segments at all.
    EXPECT_TRUE (plugin.buildRowTargetSegments (2, {}).empty());
}

TEST (RowTargets, PressesRouteRecordAndRefresh)
{
    FakeRouting host;
    ActivitySink sink;
    RowTargets targets (host, RadudeBuild::plugin);
    int refreshes = 0;
    targets.refresh = [&] { ++refreshes; };

    EXPECT_EQ (targets.pressSegment (2, OutputTargetKind::synth), RowTargets::PressOutcome::changed);
    EXPECT_EQ (targets.pressSegment (2, OutputTargetKind::track), RowTargets::PressOutcome::changed);
    // Choosing the track is a Receiver call with an empty uuid.
    EXPECT_EQ (host.calls, (juce::StringArray { "synth 2", "receiver 2 ''" }));
    EXPECT_EQ (sink.events, (juce::StringArray { "row=2 target=gm", "row=2 target=none" }));
    EXPECT_EQ (refreshes, 2);

    // No Receiver live and none remembered: nothing happens.
    EXPECT_EQ (targets.pressSegment (2, OutputTargetKind::receiver), RowTargets::PressOutcome::nothing);
    host.receivers = { { keysUuid, "Keys", 3 } };
    // The choice is left to the caller. Nothing is routed, recorded or refreshed yet, which the
    // event index 2 and the count of 3 refreshes below confirm.
    EXPECT_EQ (targets.pressSegment (2, OutputTargetKind::receiver), RowTargets::PressOutcome::chooseReceiver);

    // On the synthesiser with a remembered Receiver: straight back to it.
    host.synthFlags[2] = true;
    host.remembered[2] = keysUuid;
    host.calls.clear();
    EXPECT_EQ (targets.pressSegment (2, OutputTargetKind::receiver), RowTargets::PressOutcome::changed);
    EXPECT_EQ (host.calls, (juce::StringArray { "receiver 2 '" + keysUuid + "'" }));
    EXPECT_EQ (sink.events[2], "row=2 target=receiver uuid=" + keysUuid);
    EXPECT_EQ (refreshes, 3);
}

TEST (RowTargets, NameMatchingPrefersTheLabelAndComparesWholeNames)
{
    const std::vector<StackReceiverEntry> receivers {
        { "u0", "Bass 2" }, { "u1", " keys " }, { "u2", "CHORDS" }, { "u3", "Harmony" }, { "u4", "DRUMS" }, { "u5", "bass" },
    };
    struct Case
    {
        int row;
        const char* label;
        int expected;
    };
    // "Kit" names no Receiver, so row 0 falls back to its role word and finds "DRUMS" at 4. Rows 4
    // and -1 are outside the grid and give -1, although "Keys" is in the list.
    const Case cases[] = {
        { 2, "Keys", 1 },   // the label first, any case, blanks ignored
        { 2, "", 2 },       // role words: "chords" before "harmony" by list order
        { 0, "Kit", 4 },
        { 1, "Bass", 5 },   // "Bass 2" is not "Bass"
        { 3, "Lead", -1 },
        { 4, "Keys", -1 },
        { -1, "Keys", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (matchReceiverIndex (c.row, c.label, receivers), c.expected) << c.row << " " << c.label;
    // Role words are compared whole too: the bass row does not take "Bass 2".
    EXPECT_EQ (matchReceiverIndex (1, "", { { "u0", "Bass 2" } }), -1);
}

TEST (RowTargets, AutoAssignRoutesMatchedRowsOnly)
{
    FakeRouting host;
    ActivitySink sink;
    host.receivers = { { keysUuid, "keys" }, { bassUuid, "Bass" } };
    RowTargets targets (host, RadudeBuild::plugin);
    int refreshes = 0;
    targets.refresh = [&] { ++refreshes; };

    EXPECT_EQ (targets.autoAssignReceivers ({ "Drums", "Bass", "Keys", "Melody" }), 2);
    // Rows 0 and 3 find no Receiver by label or role and get no routing.
    EXPECT_EQ (host.routing, (std::map<juce::String, int> { { bassUuid, 1 }, { keysUuid, 2 } }));
    EXPECT_EQ (sink.events.size(), 2);
    // One refresh for the whole run, although two rows changed.
    EXPECT_EQ (refreshes, 1);
    EXPECT_TRUE (autoAssignSummary (2).startsWith ("2 of 4 rows assigned to a matching Receiver.\nRows without"));
    EXPECT_EQ (autoAssignSummary (4), "4 of 4 rows assigned to a matching Receiver.");
}

TEST (RowTargets, LabelsNameLiveUnnamedAndOfflineReceivers)
{
    FakeRouting host;
    RowTargets targets (host, RadudeBuild::plugin);
    host.receivers = { { keysUuid, "" } };
    // The first Receiver is live but has no name; the second is routed without being live.
    host.routing = { { keysUuid, 0 }, { bassUuid, 1 } };
    host.synthFlags[3] = true;

    EXPECT_EQ (targets.rowTargetLabel (0), "Receiver 1a2b3c4d");
    EXPECT_EQ (targets.rowTargetLabel (1), "Receiver 5e6f7a8b (offline)");
    EXPECT_EQ (targets.rowTargetLabel (2), "Track");
    EXPECT_EQ (targets.rowTargetLabel (3), "Internal Synth (GM)");
    // The dashes go, and an id with fewer than eight characters is used whole.
    EXPECT_EQ (shortReceiverId ("ab-cd"), "abcd");
}

struct ReceiverMenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked, header;
};

// Copies the fields out, so that the result outlives the menu, which the callers pass as a
// temporary.
std::vector<ReceiverMenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ReceiverMenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader });
    }
    return items;
}

TEST (RowTargets, ReceiverMenuListsLiveReceiversAndAnOfflineOne)
{
    FakeRouting host;
    RowTargets targets (host, RadudeBuild::plugin);
    host.routing = { { bassUuid, 1 } };  // routed but gone

    auto items = itemsOf (targets.buildReceiverMenu (1, {}));
    ASSERT_EQ (items.size(), 3u);
    // Id 2 is the entry that assigns all rows; it is always listed, but enabled only with a
    // Receiver to assign.
    EXPECT_EQ (items[0].id, 2);
    EXPECT_FALSE (items[0].enabled);  // nothing to assign to
    EXPECT_TRUE (items[1].header);
    // Id 1 is the offline entry: ticked to show where the row points, disabled because it cannot
    // be chosen.
    EXPECT_EQ (items[2].id, 1);
    EXPECT_EQ (items[2].text, "Receiver 5e6f7a8b (offline)");
    EXPECT_FALSE (items[2].enabled);
    EXPECT_TRUE (items[2].ticked);

    host.receivers = { { keysUuid, "Keys" }, { bassUuid, "Bass" } };
    items = itemsOf (targets.buildReceiverMenu (1, host.receivers));
    ASSERT_EQ (items.size(), 4u);
    EXPECT_TRUE (items[0].enabled);
    // Live Receivers get 1000 plus their index in the list passed in.
    EXPECT_EQ (items[2].id, 1000);
    EXPECT_FALSE (items[2].ticked);
    EXPECT_EQ (items[3].id, 1001);
    EXPECT_TRUE (items[3].ticked);

    // The routing still points at the bass Receiver; the flag wins over it.
    host.synthFlags[1] = true;  // on the synthesiser nothing is ticked
    for (const auto& item : itemsOf (targets.buildReceiverMenu (1, host.receivers)))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST (RowTargets, ReceiverMenuResultsUseTheListShown)
{
    FakeRouting host;
    ActivitySink sink;
    RowTargets targets (host, RadudeBuild::plugin);
    int assignAll = 0, refreshes = 0;
    targets.refresh = [&] { ++refreshes; };
    // The host's own list stays empty, so a result can only be resolved through the list that was
    // shown.
    const std::vector<StackReceiverEntry> shown { { keysUuid, "Keys" }, { bassUuid, "Bass" } };

    // 0 is JUCE's result for a dismissed menu, 1 the disabled offline entry, and 999 and 1002 lie
    // just outside the two Receivers' ids.
    for (int dismissed : { 0, 1, 999, 1002 })
        targets.applyReceiverMenuResult (3, dismissed, shown, [&] { ++assignAll; });
    EXPECT_TRUE (host.calls.isEmpty());
    EXPECT_EQ (assignAll, 0);

    targets.applyReceiverMenuResult (3, 2, shown, [&] { ++assignAll; });
    EXPECT_EQ (assignAll, 1);
    // 1001 - 1000 = 1, the second Receiver shown.
    targets.applyReceiverMenuResult (3, 1001, shown, [&] { ++assignAll; });
    EXPECT_EQ (host.calls, (juce::StringArray { "receiver 3 '" + bassUuid + "'" }));
    EXPECT_EQ (sink.events, (juce::StringArray { "row=3 target=receiver uuid=" + bassUuid }));
    EXPECT_EQ (refreshes, 1);
}

TEST (RowTargets, ChannelMenuHasTwoColumnsAndSetsTheChannel)
{
    const auto menu = buildChannelMenu (10);
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        ++count;
        // The item's id is the channel itself, counted from 1, which leaves 0 for a dismissed
        // menu.
        EXPECT_EQ (item.itemID, count);
        EXPECT_EQ (item.text, "Channel " + juce::String (count));
        EXPECT_EQ (item.isTicked, count == 10);
        // A break after the eighth item makes two columns of eight.
        EXPECT_EQ (item.shouldBreakAfter, count == 8);
    }
    EXPECT_EQ (count, 16);

    FakeRouting host;
    RowTargets targets (host, RadudeBuild::plugin);
    // 0 and 17 lie on either side of the range 1 to 16 and must not reach the host.
    targets.applyChannelMenuResult (1, 0);
    targets.applyChannelMenuResult (1, 17);
    targets.applyChannelMenuResult (1, 16);
    EXPECT_EQ (host.calls, (juce::StringArray { "channel 1 16" }));
}
} // namespace row_targets_test
