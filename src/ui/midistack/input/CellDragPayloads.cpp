/*
 * Writes and reads the text of a cell drag and settles what a drop of one cell on another does.
 * The writer and the parser share one prefix constant, so both ends of a drag agree on the format.
 * decideCellDrop builds on the parser and the grid check but changes no cell: its caller carries
 * out the returned action. The path helpers work on the path's text and do not ask whether the
 * file exists.
 */
#include "ui/midistack/input/CellDragPayloads.h"

#include "foundation/CorvaneLog.h"

#include <limits>

namespace
{
const juce::String cellDragPrefix ("midistack_cell:");

// atoi without its undefined overflow: leading blanks, an optional sign and
// the digits up to the first non-digit; the value saturates instead of
// wrapping (any such number is far outside the grid anyway).
int readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The cap of 2^32 applies after each digit, so the next product stays near 4.3e10 and
        // cannot overflow 64 bits. It lies beyond the int range, so the clamp below still ends at
        // the int limits.
        value = juce::jmin<juce::int64> (value * 10 + (p.getAndAdvance() - '0'), (juce::int64) 1 << 32);
    }
    value = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}
} // namespace

juce::String makeCellDragText (int row, int column)
{
    return cellDragPrefix + juce::String (row) + "," + juce::String (column);
}

StackCellRef parseCellDragText (const juce::String& text)
{
    // The prefix may stand anywhere in the text, while isCellDragDescription wants it at the
    // start.
    const auto start = text.indexOf (cellDragPrefix);
    const auto rest = start < 0 ? juce::String() : text.substring (start + cellDragPrefix.length());
    const auto comma = rest.indexOfChar (',');
    if (comma < 0)
        return {};
    return { readLeadingInteger (rest.substring (0, comma)), readLeadingInteger (rest.substring (comma + 1)) };
}

bool isCellInGrid (StackCellRef cell) noexcept
{
    return cell.row >= 0 && cell.row < 4 && cell.column >= 0 && cell.column < 4;
}

bool isCellDragDescription (const juce::var& description)
{
    return description.isString() && description.toString().startsWith (cellDragPrefix);
}

bool hasDraggedPaths (const juce::var& description)
{
    auto* object = description.getDynamicObject();
    if (object == nullptr || ! description.isObject())
        return false;
    const auto* paths = object->getProperty ("paths").getArray();
    return paths != nullptr && ! paths->isEmpty();
}

juce::String stackPathFileName (const juce::String& path)
{
    // Without a match fromLastOccurrenceOf returns the whole string, so a bare name passes through
    // both cuts unchanged. The second cut serves systems where '\\' is no separator:
    // "C:\\Midi\\a.mid" survives the first whole and leaves the second as "a.mid".
    auto name = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path.fromLastOccurrenceOf ("/", false, false);
    return name.fromLastOccurrenceOf ("\\", false, false);
}

bool hasStackMidiExtension (const juce::String& path)
{
    const auto name = stackPathFileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    if (dot < 0)
        return false;
    const auto extension = name.substring (dot).toLowerCase();
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

CellDropDecision decideCellDrop (const juce::String& dragText, StackCellRef target, CopyModifier copy)
{
    const auto source = parseCellDragText (dragText);
    // (-1, -1) is the parser's answer for a foreign text, so it is dropped here before the range
    // check can log it.
    if (source == StackCellRef {} || ! isCellInGrid (target))
        return {};
    if (! isCellInGrid (source))
    {
        CorvaneLog::log ("Grid itemDropped at row=" + juce::String (target.row) + " col=" + juce::String (target.column)
                         + ": refused cell source outside the grid (" + juce::String (source.row) + ","
                         + juce::String (source.column) + ")");
        return {};
    }
    if (source == target)
        return {};
    return { copy == CopyModifier::held ? CellDropAction::copy : CellDropAction::swap, source };
}
