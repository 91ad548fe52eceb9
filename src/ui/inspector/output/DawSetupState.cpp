/*
 * Copies the output reading into a fresh state, then joins Receivers and rows through the routing
 * map. The map is read in both directions: uuid to row for the targets, row to uuid for the row
 * texts. The hooks stay empty.
 */
#include "ui/inspector/output/DawSetupState.h"

DawSetupState buildDawSetupState (const output_choice::OutputState& output, int launchQuantization,
                                  const std::map<juce::String, int>& routing, const DawSetupRowsReading& rows)
{
    DawSetupState s;
    s.title = output.isPlugin ? output.dawName : juce::String();
    s.isPlugin = output.isPlugin;
    s.dawSyncEnabled = output.dawSync;
    s.transportFollow = output.followTransport;
    s.followSourceIsMidiStack = output.followSource == 1;
    s.launchQuantization = launchQuantization;
    s.previewKind = output_choice::previewKind (output);

    const auto rowOf = [&routing] (const juce::String& uuid) {
        const auto found = routing.find (uuid);
        return found != routing.end() ? found->second : -1;
    };
    for (const auto& r : output.receivers)
    {
        DawSetupState::Target t;
        t.uuid = r.uuid;
        t.name = r.displayName;
        const int row = rowOf (r.uuid);
        // The bounds are tested before the index is used, so an unrouted Receiver (-1) or a row of
        // 4 or more counts as not playing instead of reading outside the array.
        t.rowPlaying = row >= 0 && row < DawSetupState::numRows && rows.playing[(size_t) row];
        t.selected = output.target == output_choice::targetReceiver && r.uuid == output.storedReceiverUuid;
        s.targets.push_back (t);
    }

    for (int row = 0; row < DawSetupState::numRows; ++row)
    {
        juce::String routed;
        // The map is ordered by uuid, so when two Receivers share a row the lowest uuid supplies
        // the text. An empty uuid is passed over because rowTexts reads it as no routing.
        for (const auto& [uuid, routedRow] : routing)
            if (routedRow == row && uuid.isNotEmpty())
            {
                routed = uuid;
                break;
            }
        const auto texts = output_choice::rowTexts (rows.usesSynth[(size_t) row], routed, rows.channels[(size_t) row],
                                                    output.isPlugin, output.receivers);
        s.rows[(size_t) row] = { rows.names[(size_t) row], texts.targetText, texts.channelText };
    }
    return s;
}
