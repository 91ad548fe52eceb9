/*
 * Converts between a MappingTable and its JSON array, and writes JSON values to disk through a
 * temporary file. Reading passes each element through readKey and readTarget, and one that either
 * rejects is dropped without failing the rest. The strings and ranges accepted there must stay in
 * step with what mappingsToJson writes, or saved entries disappear on the next load.
 */
#include "controller/presets/MappingJson.h"
#include "foundation/VarNumbers.h"

#include <limits>

namespace corvane::controller
{
namespace
{
bool inStackRange (int value)
{
    // Checked as unsigned so a negative number fails too.
    return static_cast<unsigned int> (value) <= 3u;
}

// Applies the row and column rules of the action; false drops the entry.
bool readTarget (int32_t action, int row, int col, Mapping& target)
{
    target.action = action;
    target.row = row;
    target.col = col;

    // Only the coordinates an action uses are checked: a RowMute needs a row in 0..3, while its
    // column is kept as read.
    switch (action)
    {
        case Mapping::Cell: return inStackRange (row) && inStackRange (col);
        case Mapping::Column:
        case Mapping::ColFill: return inStackRange (col);
        case Mapping::RowMute:
        case Mapping::RowSolo: return inStackRange (row);
        case Mapping::Stop: return true;
        default: break;
    }

    // Actions declared between Stop and numActions take no position, so whatever the file held
    // becomes -1. A new action in that range lands here by default; one that needs a row or column
    // must get its own case above.
    if (action > Mapping::Stop && action < Mapping::numActions)
    {
        target.row = -1;
        target.col = -1;
        return true;
    }
    return false;
}

// A member's whole number. One beyond 32 bits would wrap into range when cast,
// so it reads as the least int, which no field accepts.
int fieldNumber (const juce::var& value)
{
    return VarNumbers::intOr (value, std::numeric_limits<int>::min());
}

bool readKey (const juce::String& kind, const juce::String& direction, int number, int channel, MappingKey& key)
{
    // As unsigned, -1 becomes 4294967295 and the least int 2147483648, so one comparison rejects
    // negative numbers and the out-of-range marker from fieldNumber.
    if (static_cast<unsigned int> (number) > 127u || static_cast<unsigned int> (channel) > 16u)
        return false;

    key.noteOrCc = number;
    key.channel = channel;
    key.direction = MappingKey::None;

    // direction matters for "cc_direction" only. For the other kinds it stays None whatever the
    // file says, so two such elements differing only in direction give the same key.
    if (kind == "note")
        key.kind = MappingKey::Note;
    else if (kind == "cc_button")
        key.kind = MappingKey::CcButton;
    else if (kind == "cc_direction")
    {
        key.kind = MappingKey::CcDirection;
        if (direction == "up")
            key.direction = MappingKey::Up;
        else if (direction == "down")
            key.direction = MappingKey::Down;
        else
            return false;
    }
    else
        return false;

    return true;
}

// The reverse of the names readKey accepts; Note is covered by the default.
const char* kindJsonName (int32_t kind)
{
    switch (kind)
    {
        case MappingKey::CcButton: return "cc_button";
        case MappingKey::CcDirection: return "cc_direction";
        default: return "note";
    }
}
} // namespace

bool MappingJson::parseMappings (const juce::var& value, MappingTable& table)
{
    const auto* elements = value.getArray();
    if (elements == nullptr)
        return false;

    MappingTable read;
    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        MappingKey key;
        if (! readKey (element["kind"].toString(), element["direction"].toString(), fieldNumber (element["noteOrCc"]),
                       fieldNumber (element["channel"]), key))
            continue;

        Mapping target;
        if (! readTarget (actionFromJsonName (element["action"].toString()), fieldNumber (element["row"]),
                          fieldNumber (element["col"]), target))
            continue;

        read[key] = target;
    }

    // Replaces table even when every element was dropped, so true can come with an empty table.
    // loadMappings checks for that; selectUserPreset accepts it.
    table = std::move (read);
    return true;
}

juce::Array<juce::var> MappingJson::mappingsToJson (const MappingTable& table)
{
    juce::Array<juce::var> objects;
    objects.ensureStorageAllocated ((int) table.size());

    for (const auto& [key, target] : table)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", kindJsonName (key.kind));
        object->setProperty ("noteOrCc", key.noteOrCc);
        object->setProperty ("channel", key.channel);
        if (key.direction != MappingKey::None)
            object->setProperty ("direction", key.direction == MappingKey::Up ? "up" : "down");
        object->setProperty ("action", actionJsonName (target.action));
        // Row and column are written even for actions that ignore them; readTarget sets those back
        // to -1 on reading.
        object->setProperty ("row", target.row);
        object->setProperty ("col", target.col);
        objects.add (juce::var (object));
    }
    return objects;
}

// Line ends are first reduced to LF, because replacing LF directly would turn an existing CR LF
// into CR CR LF.
juce::String MappingJson::toFileText (const juce::var& value)
{
    // JSON escapes line breaks inside strings, so every raw one is a layout
    // line end.
    return juce::JSON::toString (value, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
}

juce::File MappingJson::temporaryFor (const juce::File& target)
{
    // A sibling stays in the target's folder, so the rename does not cross file systems.
    // "Live.json" goes through "Live.json.tmp", which the "*.json" search for presets does not
    // match.
    return target.getSiblingFile (target.getFileName() + ".tmp");
}

corvane::platform::DurableFile::Outcome MappingJson::write (const juce::File& target, const juce::var& value)
{
    // Held in a local because the call below takes a raw pointer into it; size() counts UTF-8
    // bytes, not characters.
    const auto text = toFileText (value).toStdString();
    return corvane::platform::DurableFile::writeThenRenameWithOutcome (temporaryFor (target), target, text.data(),
                                                                       text.size(), 0644);
}
} // namespace corvane::controller
