/*
 * Builds each preset's mapping table on demand from a few starting numbers. padRows fills the
 * sixteen cells, addColumn adds column triggers where a preset has them, and build picks the
 * numbers by id.
 */
#include "controller/presets/BuiltInPresets.h"

namespace corvane::controller
{
namespace
{
void addPad (MappingTable& table, int note, int channel, int row, int col)
{
    // Assigning through the key means a repeated trigger would replace the earlier target, so
    // numbers within a preset must not overlap.
    table[{ MappingKey::Note, note, channel, MappingKey::None }] = { Mapping::Cell, row, col };
}

void addColumn (MappingTable& table, int kind, int number, int channel, int col)
{
    table[{ kind, number, channel, MappingKey::None }] = { Mapping::Column, -1, col };
}

// Pads whose rows start at the given notes, four ascending notes per row.
MappingTable padRows (const int (&rowStarts)[4], int channel)
{
    MappingTable table;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            addPad (table, rowStarts[row] + col, channel, row, col);
    return table;
}
} // namespace

const juce::StringArray& BuiltInPresets::ids()
{
    // Entries pair by position with displayNames, so both lists must change together; an id that
    // build does not test for gets the generic table.
    static const juce::StringArray list { "generic", "apc_mini_mk2", "launchpad", "quneo", "mpd218" };
    return list;
}

const juce::StringArray& BuiltInPresets::displayNames()
{
    static const juce::StringArray list { "Generic C1", "APC mini mk2", "Launchpad X", "QuNeo", "MPD218" };
    return list;
}

MappingTable BuiltInPresets::build (const juce::String& id)
{
    if (id == "apc_mini_mk2")
    {
        // Row 0 takes notes 56..59 and row 3 takes 32..35, clear of the column notes 112..115.
        // Channel 0 accepts any channel.
        auto table = padRows ({ 56, 48, 40, 32 }, 0);
        for (int col = 0; col < 4; ++col)
            addColumn (table, MappingKey::Note, 112 + col, 0, col);
        return table;
    }

    if (id == "launchpad")
    {
        auto table = padRows ({ 81, 71, 61, 51 }, 1);
        // One controller number per column, left to right. The CcButton kind keeps these keys
        // apart from notes of the same number.
        const int columnButtons[4] = { 89, 79, 69, 59 };
        for (int col = 0; col < 4; ++col)
            addColumn (table, MappingKey::CcButton, columnButtons[col], 1, col);
        return table;
    }

    if (id == "quneo")
        return padRows ({ 48, 44, 40, 36 }, 1);

    if (id == "mpd218")
        return padRows ({ 36, 40, 44, 48 }, 10);

    // The pads use notes 36..51, so the columns continue at 52..55.
    auto table = padRows ({ 36, 40, 44, 48 }, 0);
    for (int col = 0; col < 4; ++col)
        addColumn (table, MappingKey::Note, 52 + col, 0, col);
    return table;
}
} // namespace corvane::controller
