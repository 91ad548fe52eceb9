#pragma once

// Where each stack row plays, as its header shows and changes it: the
// internal General MIDI synthesiser, the plug-in's own MIDI output into its
// DAW track, or a Receiver plug-in bound to this Radude. Builds the segments
// of a row's output-target control, acts on a press on one, matches rows to
// Receivers by name, names a row's target, and builds and answers the
// Receiver and channel menus. The routing itself is the processor's, reached
// through RowTargetHost. Message thread only.
//
// The standalone program has no plug-in output: there a row without a
// Receiver plays on the internal synthesiser, and no row offers a channel.

#include "ui/midistack/layout/RowHeaderLayout.h"
#include "ui/midistack/targets/StackReceiverEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum class RadudeBuild
{
    standalone,
    plugin
};

/** What the row targets need of the processor. Every call takes the stack
    lock itself where it needs it. */
class RowTargetHost
{
public:
    virtual ~RowTargetHost() = default;

    virtual std::vector<StackReceiverEntry> listAuditionReceivers() = 0;
    /** Receiver uuid to the row it plays, a copy. */
    virtual std::map<juce::String, int> getReceiverRouting() = 0;
    /** The row's own internal-synthesiser flag (not the standalone fallback). */
    virtual bool isRowInternalSynthFlagSet (int row) = 0;
    /** An empty uuid leaves the row on no Receiver and off the synthesiser. */
    virtual bool setStackRowReceiver (int row, const juce::String& uuid) = 0;
    virtual bool setStackRowInternalSynth (int row) = 0;
    virtual juce::String findRememberedRowReceiver (int row) = 0;
    virtual void setStackRowChannel (int row, int channel) = 0;
};

/** The index of the Receiver a row should play on by name, or -1: first a
    Receiver whose trimmed name equals the row's trimmed label (any case),
    then one named after the row's role ("drums"; "bass"; "chord",
    "harmony", "chords"; "melody"). Names are compared whole. */
int matchReceiverIndex (int row, const juce::String& rowLabel, const std::vector<StackReceiverEntry>& receivers);

/** The dialog text after assigning all rows by name. */
juce::String autoAssignSummary (int assignedRows);

/** "Channel 1" .. "Channel 16" in two columns (a break after 8), the current one ticked. */
juce::PopupMenu buildChannelMenu (int currentChannel);

/** Activity "output.row.target.set" with the row, the target word and the uuid when there is one. */
void recordRowTargetEvent (int row, const juce::String& targetWord, const juce::String& uuid);

class RowTargets
{
public:
    RowTargets (RowTargetHost& host, RadudeBuild build);
    ~RowTargets();

    /** The grid copies the processor's state again (refreshFromProcessor). */
    std::function<void()> refresh;

    /** The flag, or in the standalone program a row without a Receiver. */
    bool rowUsesInternalSynth (int row);
    /** The first uuid, in key order, routed to the row; empty when none. */
    juce::String rowReceiverUuid (int row);

    /** The control's segments across `zone`: synthesiser, plug-in output
        (plug-in only), then Receiver when any is live or the row has one. */
    std::vector<TargetSegment> buildRowTargetSegments (int row, juce::Rectangle<int> zone);

    enum class PressOutcome
    {
        nothing,
        changed,          // routed, recorded and refreshed
        chooseReceiver    // the caller opens the Receiver menu
    };

    /** A press on a segment of the row's control. */
    PressOutcome pressSegment (int row, OutputTargetKind kind);

    /** Routes the row to its Receiver by name; the uuid, or empty. */
    juce::String matchReceiverForRow (int row, const juce::String& rowLabel);

    /** matchReceiverForRow for rows 0..3 with their labels, each match
        recorded; then refresh. The number of rows assigned. */
    int autoAssignReceivers (const juce::StringArray& rowLabels);

    /** "Internal Synth (GM)", the Receiver's name (or its offline text), or "Track". */
    juce::String rowTargetLabel (int row);

    /** Item 2 assigns all rows by name; ids 1000 + i the listed Receivers;
        item 1 (disabled, ticked) the row's Receiver when it is not live. */
    juce::PopupMenu buildReceiverMenu (int row, const std::vector<StackReceiverEntry>& receivers);
    /** A result of that menu, with the list it was built from. */
    void applyReceiverMenuResult (int row, int menuId, const std::vector<StackReceiverEntry>& shownReceivers,
                                  const std::function<void()>& assignAllRows);
    void applyChannelMenuResult (int row, int menuId);

    /** Shows the menus asynchronously at `screenArea`; a result arriving
        after `owner` or this object is gone does nothing. */
    void showReceiverMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row,
                           std::function<void()> assignAllRows);
    void showChannelMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row, int currentChannel);

private:
    RowTargetHost& host;
    RadudeBuild build;
    // Lowered by the destructor; menu results check it before acting.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
