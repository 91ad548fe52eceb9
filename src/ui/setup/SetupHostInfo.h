#pragma once

// Which setup the plug-in overview page suggests for the DAW it runs in,
// and the four plug-ins it lists. Pure; the page reads them when it is built.
//
// The overview's two setups are "Radude alone" (column 0) and "Radude +
// Receiver" (column 1). A host known to work with the Radude alone selects
// column 0; one that needs a Receiver (it has no MIDI effect chain the
// Radude can play through) selects column 1; any other host, and the
// standalone program, select nothing.

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

enum class HostCategory
{
    masterAlone = 0,
    masterAloneUntested = 1,
    needsReceiver = 2,
    otherHost = 3
};

struct HostInfo
{
    juce::String name;   // the host DAW's short name, empty when none
    HostCategory category = HostCategory::otherHost;

    /** The overview column this host selects: 0, 1, or -1 for none. */
    int columnIndex() const noexcept;

    /** The name, with "°" after a host that is not tested yet. */
    juce::String badgeText() const;
};

/** The category of a short DAW name, by exact comparison. */
HostCategory hostCategoryOf (const juce::String& shortName);

/** The host the program runs in. standalone: no host. description: what the
    plug-in framework calls the host ("Ableton Live 11"); empty or "Unknown"
    gives no host. shortDawName turns it into a short name ("Ableton"). */
HostInfo detectHostInfo (bool standalone, const juce::String& description,
                         const std::function<juce::String (const juce::String&)>& shortDawName);

/** The DAWs named in the overview's two columns, and those that run the
    Radude alone but are not tested yet (counted, not listed, in column 0). */
const std::array<const char*, 3>& masterAloneHostNames();
const std::array<const char*, 1>& needsReceiverHostNames();
const std::array<const char*, 4>& untestedHostNames();

/** One line of the overview's table of plug-ins. useFor and formats are
    English texts, translated where they are drawn. */
struct PluginOverviewRow
{
    const char* name;
    const char* formats;
    const char* useFor;
    bool legacy;        // belongs to the previous product generation
    int columnMask;     // bit 0: "Radude alone", bit 1: "Radude + Receiver"

    /** Whether the row belongs to the selected column (-1: every row does). */
    bool isRelevantFor (int selectedColumn) const noexcept;
};

const std::array<PluginOverviewRow, 4>& pluginOverviewRows();
