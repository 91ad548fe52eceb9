/*
 * Reads, writes and checks drum mappings kept as comma-separated text, and builds the lookup that
 * is used to apply them. Text is split into lines and fields and becomes DrumMapRow entries, from
 * which buildLookup collects the targets of each source note. Parsing skips a bad line and reports
 * it if the caller wants errors, while validateMapping inspects finished rows and changes nothing.
 * Two naming functions at the end give a note's pitch name and its General MIDI drum name.
 */
#include "analysis/drums/DrumMapProcessor.h"

#include "analysis/harmony/PitchNames.h"
#include "analysis/read/AsciiText.h"
#include "platform/ExternalText.h"

#include <algorithm>
#include <limits>

namespace
{
bool isBlank (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// White space is ASCII white space: the result must not depend on the
// process locale.
juce::String trimmed (const juce::String& text) { return corvane::ascii::trim (text); }

// Reads like C's atoi, without its undefined overflow: leading blanks, an
// optional sign, then digits up to the first other character; no digits read
// as 0, and values beyond the 32-bit range saturate.
int leadingInteger (const juce::String& field)
{
    auto p = field.getCharPointer();
    // At the end of the text *p reads as 0, which is neither a sign nor a digit, so an empty or
    // blank field falls through to 0.
    while (! p.isEmpty() && isBlank (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    // The cap is one above the largest int, 2147483648, so that the smallest int can still be
    // reached after negation. Capping at every digit keeps the product far inside 64 bits however
    // long the number is.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<juce::int64> (value * 10 + (*p - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);

    value = negative ? -value : value;
    // Brings a positive value that hit the cap down to 2147483647.
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

// Every line of the text, split at LF, CR LF or a lone CR.
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto lineStart = p;
    while (! p.isEmpty())
    {
        const auto c = *p;
        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (lineStart, p));
            ++p;
            // Takes CR LF as one break; counting it twice would add an empty line and shift the
            // line numbers in error messages.
            if (c == '\r' && *p == '\n')
                ++p;
            lineStart = p;
        }
        else
        {
            ++p;
        }
    }
    // The rest after the last break is a line too, even when empty: "a" followed by LF gives "a"
    // and "".
    lines.add (juce::String (lineStart, p));
    return lines;
}

// Every comma ends a field; empty fields count.
juce::StringArray splitFields (const juce::String& line)
{
    juce::StringArray fields;
    auto p = line.getCharPointer();
    auto fieldStart = p;
    for (; ! p.isEmpty(); ++p)
    {
        if (*p == ',')
        {
            fields.add (juce::String (fieldStart, p));
            fieldStart = p + 1;
        }
    }
    // The last field has no comma behind it, so a line with six commas gives seven fields and an
    // empty line gives one. Quotes have no special meaning here.
    fields.add (juce::String (fieldStart, p));
    return fields;
}

// A comma or a line break inside a text would split the field or the row when
// the file is read back, so the writer puts a space in its place.
juce::String csvSafe (const juce::String& text)
{
    if (! text.containsAnyOf (",\r\n"))
        return text;
    // Characters are replaced one for one by position, so the second text needs as many spaces as
    // the first has characters.
    return text.replaceCharacters (",\r\n", "   ");
}

// "15 Dec 2026 2:07:25pm", with English month names whatever the UI language.
juce::String createdStamp (const juce::Time& time)
{
    static const char* const months[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // getMonth() counts from 0, which fits the table. Minutes and seconds are padded to two
    // digits, hours are not.
    return juce::String (time.getDayOfMonth()) + " " + months[time.getMonth()] + " " + juce::String (time.getYear()) + " "
         + juce::String (time.getHoursInAmPmFormat()) + ":" + juce::String (time.getMinutes()).paddedLeft ('0', 2) + ":"
         + juce::String (time.getSeconds()).paddedLeft ('0', 2) + (time.isAfternoon() ? "pm" : "am");
}
} // namespace

namespace DrumMapProcessor
{
std::vector<DrumMapRow> parseMappingCsv (const juce::String& text, juce::StringArray* errors)
{
    std::vector<DrumMapRow> rows;
    const auto lines = splitLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        // Numbers count from 1 and include blank and comment lines, so they match what a text
        // editor shows.
        const auto lineNumber = juce::String (i + 1);
        const auto& line = lines.getReference (i);
        const auto content = trimmed (line);
        if (content.isEmpty() || content.startsWithChar ('#'))
            continue;

        const auto fields = splitFields (line);
        // Fields beyond the seventh are ignored, so a comment that contains a comma ends there.
        if (fields.size() < 7)
        {
            if (errors != nullptr)
                errors->add ("Line " + lineNumber + ": Expected 7 columns, got " + juce::String (fields.size()));
            continue;
        }

        const auto source = leadingInteger (fields[0]);
        // A row without a valid source is dropped, unlike one with an invalid target, which is
        // kept below.
        if (source < 0 || source > 127)
        {
            if (errors != nullptr)
                errors->add ("Line " + lineNumber + ": Invalid source note " + juce::String (source) + " (valid range: 0-127)");
            continue;
        }

        const auto target = leadingInteger (fields[3]);
        // An invalid target becomes -1 and the row stays, so its texts survive; buildLookup later
        // passes over it. Columns 1 and 4 hold note names and are not read, because
        // writeMappingCsv derives them from the numbers.
        rows.push_back ({ source, trimmed (fields[2]), (target >= 0 && target <= 127) ? target : -1,
                          trimmed (fields[5]), trimmed (fields[6]) });
    }
    return rows;
}

std::vector<DrumMapRow> readMappingFile (const juce::File& file, juce::StringArray* errors)
{
    return parseMappingCsv (corvane::platform::ExternalText::loadFile (file), errors);
}

juce::String writeMappingCsv (const std::vector<DrumMapRow>& rows, const char* lineEnd)
{
    // One stream and one string at the end: a mapping may hold a million
    // rows, and a JUCE string grown piece by piece looks for its own end at
    // every append.
    juce::MemoryOutputStream text;
    const auto line = [&] (const juce::String& content) { text << content << lineEnd; };
    // These lines start with "#", so parseMappingCsv skips them when the file is read back, as it
    // does the blank line after them.
    line ("# Corvane Drum Mapping v1.0");
    line ("# Created: " + createdStamp (juce::Time::getCurrentTime()));
    line ("# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment");
    line ("# Duplicate sources with different targets = 1:n mapping (one triggers multiple)");
    line ("# Multiple sources with same target = n:1 mapping (many to one)");
    line ({});

    for (const auto& row : rows)
    {
        // Writes seven fields in the order parseMappingCsv expects. Only the free texts need
        // csvSafe; the other fields are numbers and note names.
        text << row.sourceNote << "," << drumMapNoteName (row.sourceNote) << "," << csvSafe (row.sourceInst) << ","
             << row.targetNote << "," << drumMapNoteName (row.targetNote) << "," << csvSafe (row.targetInst) << ","
             << csvSafe (row.comment) << lineEnd;
    }
    return text.toUTF8();
}

DrumMapLookup buildLookup (const std::vector<DrumMapRow>& rows)
{
    DrumMapLookup lookup;
    for (const auto& row : rows)
    {
        // Must come before lookup[...], which creates the key: a source with an empty target list
        // would make applyDrumMapToFile drop its notes instead of passing them unchanged.
        if (row.targetNote < 0 || row.targetNote > 127)
            continue;
        auto& targets = lookup[row.sourceNote];
        // Repeated rows add a target once, or the note would sound twice. Targets keep row order:
        // rows 36 to 36, 36 to 40 and 36 to 36 give { 36, 40 }.
        if (std::find (targets.begin(), targets.end(), row.targetNote) == targets.end())
            targets.push_back (row.targetNote);
    }
    return lookup;
}

DrumMapData::Ptr makeDrumMapData (const std::vector<DrumMapRow>& rows)
{
    auto data = std::make_shared<DrumMapData>();
    // The data holds its own copy of the rows, with the lookup built from the same rows, so the
    // two agree from the start.
    data->rows = rows;
    data->lookup = buildLookup (rows);
    return data;
}

ValidationResult validateMapping (const std::vector<DrumMapRow>& rows)
{
    ValidationResult result;
    // Ordered maps, so the messages below come out by ascending note number.
    std::map<int, int> sourceCounts, targetCounts;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.sourceNote < 0 || row.sourceNote > 127)
        {
            // Row numbers count from 1 over the rows given, not over the lines of a file.
            result.messages.add ("Row " + juce::String ((juce::int64) i + 1) + ": Invalid source note " + juce::String (row.sourceNote));
            result.hasErrors = true;
            ++result.errorCount;
        }

        ++sourceCounts[row.sourceNote];
        if (row.targetNote >= 0 && row.targetNote <= 127)
            ++targetCounts[row.targetNote];
    }

    // Shared sources and targets are legal mappings, so these messages set neither hasErrors nor
    // errorCount.
    for (const auto& [note, count] : sourceCounts)
        if (count > 1)
            result.messages.add ("Note " + juce::String (note) + " maps to " + juce::String (count) + " targets (1:n)");

    for (const auto& [note, count] : targetCounts)
        if (count > 1)
            result.messages.add ("Note " + juce::String (note) + ": " + juce::String (count) + " sources map to it (n:1)");

    // The summary stays as constructed when there are no errors, even if there are messages about
    // shared notes.
    if (result.errorCount > 0)
        result.summary = juce::String (result.errorCount) + " errors";
    return result;
}
} // namespace DrumMapProcessor

juce::String drumMapNoteName (int note)
{
    // Numbers outside the MIDI range, such as the -1 of a row without a target, are shown as plain
    // numbers.
    if (note < 0 || note > 127)
        return juce::String (note);
    // Octaves count from -2: note 60 gets 60 / 12 - 2 = 3, note 36 gets 1 and note 0 gets -2.
    return corvane::sharpPitchClassName (note) + juce::String (note / 12 - 2);
}

juce::String gmDrumNameForNote (int note)
{
    static const char* const gmDrumNames[] = {
        "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap", "Electric Snare",
        "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat", "Low Tom", "Open Hi-Hat",
        "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom", "Ride Cymbal 1", "Chinese Cymbal",
        "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap",
        "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga",
        "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas",
        "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block",
        "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle", "Open Triangle",
    };
    // The table is indexed by note - 35, so a missing or extra name would shift others or read
    // past the end.
    static_assert (std::size (gmDrumNames) == 81 - 35 + 1);

    if (note < 35 || note > 81)
        return {};
    // Note 38, for example, takes entry 3, "Acoustic Snare".
    return gmDrumNames[note - 35];
}
