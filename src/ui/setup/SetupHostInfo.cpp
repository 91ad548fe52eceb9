/*
 * Maps the host a plug-in runs in to one of the overview's two columns and holds the table rows
 * that depend on that choice. detectHostInfo settles the name first and then has hostCategoryOf
 * look it up in three fixed lists; columnIndex and badgeText work from that stored pair alone. The
 * lists and rows are function-local statics, built on first use and returned by reference, so
 * callers can keep the references without copying.
 */
#include "ui/setup/SetupHostInfo.h"

#include <algorithm>

const std::array<const char*, 3>& masterAloneHostNames()
{
    static const std::array<const char*, 3> names { "Bitwig", "Ableton", "Cakewalk" };
    return names;
}

const std::array<const char*, 1>& needsReceiverHostNames()
{
    static const std::array<const char*, 1> names { "Logic" };
    return names;
}

const std::array<const char*, 4>& untestedHostNames()
{
    static const std::array<const char*, 4> names { "Reaper", "Cubase", "Studio One", "FL Studio" };
    return names;
}

namespace
{
template <size_t n>
bool namesHold (const std::array<const char*, n>& names, const juce::String& name)
{
    return std::any_of (names.begin(), names.end(), [&name] (const char* known) { return name == known; });
}
} // namespace

HostCategory hostCategoryOf (const juce::String& shortName)
{
    if (namesHold (masterAloneHostNames(), shortName))
        return HostCategory::masterAlone;
    if (namesHold (untestedHostNames(), shortName))
        return HostCategory::masterAloneUntested;
    if (namesHold (needsReceiverHostNames(), shortName))
        return HostCategory::needsReceiver;
    return HostCategory::otherHost;
}

int HostInfo::columnIndex() const noexcept
{
    // Without a name nothing is selected, whatever the category says.
    if (name.isEmpty())
        return -1;
    switch (category)
    {
        case HostCategory::masterAlone:
        case HostCategory::masterAloneUntested: return 0;
        case HostCategory::needsReceiver: return 1;
        case HostCategory::otherHost: break;
    }
    return -1;
}

juce::String HostInfo::badgeText() const
{
    return category == HostCategory::masterAloneUntested ? name + juce::String::fromUTF8 ("\xc2\xb0") : name;
}

HostInfo detectHostInfo (bool standalone, const juce::String& description,
                         const std::function<juce::String (const juce::String&)>& shortDawName)
{
    HostInfo info;
    if (standalone || description.isEmpty() || description == "Unknown")
        return info;
    // Without a shortener the full description is looked up. The match is exact, so "Ableton Live
    // 11" then ends as otherHost although "Ableton" is listed.
    info.name = shortDawName ? shortDawName (description) : description;
    info.category = hostCategoryOf (info.name);
    return info;
}

bool PluginOverviewRow::isRelevantFor (int selectedColumn) const noexcept
{
    // The range test comes first, so the shift only sees 0 or 1. Mask 2 with column 0 gives 2 & 1
    // = 0, not relevant; with column 1 it gives 2 & 2 = 2, relevant. A mask of 0 is relevant only
    // while neither column is selected.
    return selectedColumn < 0 || selectedColumn > 1 || (columnMask & (1 << selectedColumn)) != 0;
}

const std::array<PluginOverviewRow, 4>& pluginOverviewRows()
{
    // The Linux builds are VST3 plug-ins only.
    static const std::array<PluginOverviewRow, 4> rows { {
        { "Corvane Radude", "VST3", "Browse and play your library. One per project.", false, 3 },
        { "Corvane Receiver", "VST3", "One per instrument track. Some hosts list it under audio effects.", false, 2 },
        { "Corvane Receiver Instrument", "VST3 only - instrument", "Same job, for hosts without MIDI effect chains.", false, 2 },
        { "Corvane Connector Plugin", "VST3", "Belongs to Corvane 1. Corvane 2 does not use it.", true, 0 },
    } };
    return rows;
}
