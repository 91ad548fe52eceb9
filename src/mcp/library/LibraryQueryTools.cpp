#include "mcp/library/LibraryQueryTools.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"
#include "library/database/rules/SearchGrammar.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryReadConnection.h"
#include "mcp/server/McpJson.h"

#include <cmath>

namespace corvane::mcp
{
namespace
{
constexpr int maxRows = 200;

bool isDigitsOnly (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

/** "n/d" with both sides decimal and at least 1, rebuilt without leading
    zeros or blanks ("06 / 8" is "6/8"); empty when the entry is malformed.
    The digits stay text so an absurdly long number cannot overflow. */
juce::String normaliseTimeSignature (const juce::var& element)
{
    const auto text = element.isString() ? element.toString().trim() : juce::String();
    if (! text.containsChar ('/'))
        return {};
    const auto numerator = text.upToFirstOccurrenceOf ("/", false, false).trim();
    const auto denominator = text.fromFirstOccurrenceOf ("/", false, false).trim();
    if (! isDigitsOnly (numerator) || ! isDigitsOnly (denominator))
        return {};
    const auto stripped = [] (const juce::String& digits) { return digits.trimCharactersAtStart ("0"); };
    const auto n = stripped (numerator), d = stripped (denominator);
    if (n.isEmpty() || d.isEmpty())
        return {};
    return n + "/" + d;
}

void readTimeSignatures (const juce::var& args, BrowseColumnFilters& filters)
{
    if (! hasArg (args, "time_signature"))
        return;
    const auto* entries = args["time_signature"].getArray();
    if (entries == nullptr)
        throw RpcError (invalidParams, "argument 'time_signature' must be an array of \"n/d\" strings");
    for (const auto& element : *entries)
    {
        const auto entry = normaliseTimeSignature (element);
        if (entry.isEmpty())
            throw ToolError ("time_signature entries must look like \"3/4\"");
        filters.timeSignature.values.insert (entry);
    }
}

/** A key as a client writes it ("Am", "F#", "Bb major", "c minor") read as
    the search box reads "key:": the root, and the mode when the text names
    one (0 any, 1 major, 2 minor). A text that starts with no note letter is
    kept whole as the root, which no stored key has. */
void readKeyArgument (const juce::String& key, BrowseQuery& query)
{
    const auto root = parseSearchKeyRoot (key);
    query.keyRoot = root.isNotEmpty() ? root : key;
    query.keyRootMode = root.isNotEmpty() ? parseSearchKeyMode (key) : 0;
}

/** Whether the search grammar reads the word as a plain word to look for. */
bool isPlainSearchWord (const juce::String& word)
{
    if (word.equalsIgnoreCase ("OR") || word.equalsIgnoreCase ("AND"))
        return true;   // operators keep their meaning
    const auto parsed = parseSearchQuery (word);
    return parsed.freeTerms.size() == 1 && ! parsed.freeTerms[0].phrase && parsed.freeTerms[0].text == word;
}

/** The free text with every word that the search box would take for a field
    ("key:Am", "tempo:>200", "name:x") put between double quotes, so the
    browse engine looks for it as it stands instead of dropping it: this
    tool's text is words to find, and its fields are arguments of their own.
    Words split as the search grammar splits them (blanks outside double
    quotes; text typed right before an opening quote joins the phrase); a
    text without such a word is returned as it came. */
juce::String quoteFieldWords (const juce::String& text)
{
    struct Word
    {
        juce::String text;
        bool quoted = false;
    };
    std::vector<Word> words;
    bool anyField = false;
    juce::String current;   // the word so far, up to segmentStart
    auto segmentStart = text.getCharPointer();
    auto finishWord = [&] (bool phrase) {
        if (current.isNotEmpty())
        {
            const bool field = ! phrase && ! isPlainSearchWord (current);
            anyField = anyField || field;
            words.push_back ({ current, phrase || field });
        }
        current.clear();
    };

    bool inQuotes = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto at = p;
        const auto c = p.getAndAdvance();
        const bool quote = c == '"';
        if (! quote && ! ((c == ' ' || c == '\t') && ! inQuotes))
            continue;
        current += juce::String (segmentStart, at);
        segmentStart = p;
        if (quote && ! inQuotes)
        {
            inQuotes = true;
            continue;
        }
        finishWord (quote);
        inQuotes = false;
    }
    current += juce::String (segmentStart, text.getCharPointer().findTerminatingNull());
    finishWord (false);

    if (! anyField)
        return text;
    juce::StringArray rebuilt;
    for (const auto& word : words)
        rebuilt.add (word.quoted ? "\"" + word.text + "\"" : word.text);
    return rebuilt.joinIntoString (" ");
}

int sortColumnFor (const juce::String& sort)
{
    if (sort.isEmpty() || sort == "filename")
        return 0;
    if (sort == "key")
        return 1;
    if (sort == "tempo")
        return 2;
    if (sort == "bars")
        return 3;
    if (sort == "rating")
        return 4;
    throw ToolError ("unknown sort '" + echoedText (sort) + "'");
}

juce::var queryRow (const CorvaneDatabase::BrowseRow& row)
{
    auto o = makeObject();
    setField (o, "file_name", row.fileName);
    setField (o, "file_path", row.filePath);
    setField (o, "key", row.key);
    setField (o, "tempo", row.tempo);
    setField (o, "note_count", row.noteCount);
    setField (o, "duration", row.duration);
    setField (o, "classification", row.classification);
    setField (o, "rating", row.rating);
    setField (o, "track_count", row.trackCount);
    setField (o, "time_signature", row.timeSignature);
    return o;
}

juce::var similarRow (const CorvaneDatabase::SimilarFileRecord& r)
{
    auto o = makeObject();
    setField (o, "file_name", r.fileName);
    setField (o, "file_path", r.filePath);
    setField (o, "key", r.key);
    setField (o, "tempo", r.tempo);
    setField (o, "note_count", r.noteCount);
    setField (o, "duration", r.duration);
    setField (o, "track_count", r.trackCount);
    setField (o, "classification", r.classification);
    setField (o, "similarity_score", (double) r.similarity);
    // A negative score marks a dimension the search did not compute.
    if (r.melodySimilarity >= 0.0f)
        setField (o, "melody_score", (double) r.melodySimilarity);
    if (r.rhythmSimilarity >= 0.0f)
        setField (o, "rhythm_score", (double) r.rhythmSimilarity);
    if (r.chordSimilarity >= 0.0f)
        setField (o, "chord_score", (double) r.chordSimilarity);
    return o;
}
} // namespace

double optBarsArg (const juce::var& args, const char* name)
{
    if (! hasArg (args, name))
        return 0.0;
    const auto& v = args[name];
    if (isJsonNumber (v))
    {
        const auto bars = static_cast<double> (v);
        if (std::isfinite (bars) && bars > 0.0)
            return bars;
    }
    throw ToolError (juce::String (name) + " must be a number > 0 (bars)");
}

juce::var libraryQueryTool (const juce::var& args)
{
    auto& db = LibraryReadConnection::shared().acquire (libraryDbPath());

    BrowseQuery query;
    BrowseColumnFilters filters;

    if (const auto tempoMin = optIntArg (args, "tempo_min", 0); tempoMin >= 1)
        query.minTempo = tempoMin;
    if (const auto tempoMax = optIntArg (args, "tempo_max", 0); tempoMax >= 1)
        query.maxTempo = tempoMax;

    if (const auto key = optStringArg (args, "key").trim(); key.isNotEmpty())
        readKeyArgument (key, query);

    if (const auto name = optStringArg (args, "name"); name.isNotEmpty())
        query.fileNameText = name;

    if (hasArg (args, "folder"))
    {
        const auto folder = optStringArg (args, "folder");
        if (! isAbsolutePathArg (folder))
            throw ToolError ("folder must be an absolute path");
        query.pathPrefixes.add (folder);
    }

    if (const auto type = optStringArg (args, "type").trim().toLowerCase(); type.isNotEmpty())
    {
        if (! FlexibleCollection::isFileTypeId (type))
            throw ToolError ("unknown type '" + echoedText (type) + "' (known: drums, bass, chord, pad, melody, plucks, arpeggios, song)");
        filters.type.values.insert (type);
    }

    readTimeSignatures (args, filters);

    const auto barsMin = optBarsArg (args, "bars_min");
    const auto barsMax = optBarsArg (args, "bars_max");
    if (barsMin > 0.0 && barsMax > 0.0 && barsMin > barsMax)
        throw ToolError ("bars_min must not exceed bars_max");
    if (barsMin > 0.0 || barsMax > 0.0)
    {
        filters.duration.type = 0;
        filters.duration.minBars = barsMin;
        filters.duration.maxBars = barsMax;
    }

    if (hasArg (args, "rating_min"))
    {
        const auto ratingMin = optIntArg (args, "rating_min", 0);
        if (ratingMin < 0 || ratingMin > 5)
            throw ToolError ("rating_min out of range (0..5)");
        if (ratingMin >= 1)
            query.minRating = ratingMin;
    }

    if (const auto genre = optStringArg (args, "genre").trim(); genre.isNotEmpty())
        filters.genre.values.insert (genre);

    // The limit is on the text as the client sent it: quoting its field
    // words below lengthens it.
    query.text = optStringArg (args, "text").trim();
    if (const auto problem = query.searchTextProblem(); problem.isNotEmpty())
        throw ToolError (problem);
    query.text = quoteFieldWords (query.text);

    if (filters.isAnyActive())
        query.columnFilters = &filters;

    query.sortColumn = sortColumnFor (optStringArg (args, "sort").trim().toLowerCase());

    if (hasArg (args, "sort_desc"))
    {
        if (! args["sort_desc"].isBool())
            throw ToolError ("sort_desc must be a boolean");
        query.sortAscending = ! static_cast<bool> (args["sort_desc"]);
    }

    query.limit = juce::jlimit (1, maxRows, optIntArg (args, "limit", 10));
    query.offset = juce::jmax (0, optIntArg (args, "offset", 0));

    if (const auto problem = query.searchTextProblem(); problem.isNotEmpty())
        throw ToolError (problem);

    juce::Array<juce::var> rows;
    for (const auto& row : db.browseMidiFiles (query))
        rows.add (queryRow (row));
    return rows;
}

juce::var librarySimilarTool (const juce::var& args)
{
    const auto source = optStringArg (args, "source_path").trim();
    if (source.isEmpty())
        throw ToolError ("source_path is required");
    if (! isAbsolutePathArg (source))
        throw ToolError ("source_path must be an absolute path");
    const auto sourcePath = juce::File (source).getFullPathName();

    const auto modeName = optStringArg (args, "mode").trim().toLowerCase();
    int mode = 0;
    if (modeName.isEmpty() || modeName == "combined")
        mode = 0;
    else if (modeName == "melody")
        mode = 1;
    else if (modeName == "rhythm")
        mode = 2;
    else if (modeName == "chords")
        mode = 3;
    else if (modeName == "arpeggios")
        mode = 4;
    else
        throw ToolError ("unknown mode '" + echoedText (modeName) + "' (known: combined, melody, rhythm, chords, arpeggios)");

    const auto limit = juce::jlimit (1, maxRows, optIntArg (args, "limit", 20));

    auto& db = LibraryReadConnection::shared().acquire (libraryDbPath());

    const auto record = db.getMidiFileByPath (sourcePath);
    if (! record.found)
        throw ToolError ("source not in library (scan it first): " + echoedText (sourcePath));

    juce::Array<juce::var> rows;
    for (const auto& similar : db.findSimilarFiles (record.id, limit, mode))
        rows.add (similarRow (similar));
    return rows;
}
} // namespace corvane::mcp
