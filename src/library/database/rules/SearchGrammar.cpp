/*
 * Parses search text into a query and decides how a smart collection can be answered. The text is
 * cut into tokens, each token becomes a free-text term, a typed field term or a logic switch, and
 * words that could not be read are recorded with a reason. Typed terms go into one list in the
 * order written and also into per-field members, so a change to a field must update both. For
 * collections, one function builds the full-text expression, and the predicates after it choose
 * between that expression, drum folders, a prefilter and a membership build.
 */
#include "library/database/rules/SearchGrammar.h"

#include "library/database/rules/FlexibleCollection.h"
#include "platform/LocaleIndependentText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using Text = corvane::platform::LocaleIndependentText;

namespace
{
// phrase is true only for text ended by a closing quote. Such a token skips the operator and field
// parsing.
struct Token
{
    juce::String text;
    bool phrase = false;
};

/** The current token's text as UTF-8. Appending a character to a juce::String
    measures the whole string and copies it into a buffer four bytes larger,
    which made a long word cost the square of its length; this buffer grows
    geometrically, so tokenising is linear in the text. */
class TokenText
{
public:
    void append (juce::juce_wchar c)
    {
        // A code point takes at most four bytes in UTF-8, so the buffer cannot overflow. write
        // advances the pointer, and the distance from the start is the encoded length.
        char encoded[8];
        juce::CharPointer_UTF8 writer (encoded);
        writer.write (c);
        bytes.append (encoded, (size_t) (writer.getAddress() - encoded));
    }

    bool isEmpty() const noexcept { return bytes.empty(); }
    void clear() noexcept { bytes.clear(); }

    juce::String take()
    {
        const auto* start = bytes.data();
        juce::String text (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + bytes.size()));
        bytes.clear();
        return text;
    }

private:
    std::string bytes;
};

// Splits at spaces and tabs outside quotes. An unclosed quote still protects the spaces after it,
// but its text ends up as an ordinary token: "ab cd with only the opening quote gives one token,
// ab cd, with phrase false.
std::vector<Token> tokenise (const juce::String& text)
{
    std::vector<Token> tokens;
    TokenText current;
    bool inQuotes = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"' && ! inQuotes)
        {
            // Text typed right before an opening quote joins the phrase.
            inQuotes = true;
        }
        else if (c == '"')
        {
            // An empty pair of quotes produces no token.
            if (! current.isEmpty())
                tokens.push_back ({ current.take(), true });
            inQuotes = false;
        }
        else if ((c == ' ' || c == '\t') && ! inQuotes)
        {
            if (! current.isEmpty())
                tokens.push_back ({ current.take(), false });
        }
        else
        {
            current.append (c);
        }
    }
    if (! current.isEmpty())
        tokens.push_back ({ current.take(), false });
    return tokens;
}

// Converting a double outside int's range is undefined behaviour, so large values are clamped
// before the cast. Infinity and NaN give 0.
int toInt32 (double x)
{
    if (! std::isfinite (x))
        return 0;
    if (x >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) x;
}

/** Nearest integer, halves away from zero. */
int nearest (double x) { return toInt32 (std::round (x)); }

TypedSearchTerm textTerm (int kind, const juce::String& text, bool phrase)
{
    TypedSearchTerm t;
    t.kind = kind;
    t.text = text;
    t.phrase = phrase;
    return t;
}

constexpr const char* fieldLetters = "abcdefghijklmnopqrstuvwxyz";

/** The field names the grammar reads a value of. */
bool isSearchField (const juce::String& field)
{
    for (const auto* name : { "filename", "name", "description", "desc", "notes", "key", "tempo", "bpm", "rating" })
        if (field == name)
            return true;
    return false;
}

/** A name before a colon that reads no value: one the grammar drops, or
    one that is no field at all. */
UnreadSearchWord::Reason reasonForOtherField (const juce::String& field)
{
    if (field == "tag" || field == "duration" || field == "length")
        return UnreadSearchWord::Reason::notSearched;
    return UnreadSearchWord::Reason::noSuchField;
}

// Intersects the ranges by taking the highest minimum and the lowest maximum, where 0 marks an
// open side: {101, 0} and {0, 139} become {101, 139}. Contradictory ranges stay as they fall, with
// min above max. The list must not be empty, since front() is read first.
void mergeTempoRanges (std::vector<TempoRange>& ranges)
{
    auto merged = ranges.front();
    for (size_t i = 1; i < ranges.size(); ++i)
    {
        const auto& r = ranges[i];
        if (r.min > 0 && (merged.min <= 0 || merged.min < r.min))
            merged.min = r.min;
        if (r.max > 0 && (merged.max <= 0 || merged.max > r.max))
            merged.max = r.max;
    }
    ranges.assign (1, merged);
}
} // namespace

// Removes a leading comparator from value and returns its code: 1 for >, 2 for >=, 3 for <, 4 for
// <=, 0 for none. The two-character forms are tried first; otherwise ">=120" would match ">" and
// leave "=120".
int parseSearchComparator (juce::String& value)
{
    static const std::pair<const char*, int> comparators[] = { { ">=", 2 }, { "<=", 4 }, { ">", 1 }, { "<", 3 } };
    for (auto& [text, code] : comparators)
        if (value.startsWith (text))
        {
            value = value.substring ((int) std::strlen (text));
            return code;
        }
    return 0;
}

// Accepts an optional minus sign followed by digits and dots. When it returns false, result is
// left untouched, as for a lone "-" or "12a".
bool parseSearchNumber (const juce::String& value, double& result)
{
    const bool negative = value.startsWithChar ('-');
    const auto rest = negative ? value.substring (1) : value;
    if (rest.isEmpty() || ! rest.containsOnly ("0123456789."))
        return false;

    // The number reads up to the first character that cannot continue it:
    // "1.2.3" reads 1.2 and "." reads 0. JUCE's reader ignores the locale.
    juce::String numberText (negative ? "-" : "");
    bool seenDot = false;
    for (auto p = rest.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '.')
        {
            if (seenDot)
                break;
            seenDot = true;
        }
        numberText += c;
    }
    result = numberText.getDoubleValue();
    return true;
}

// Reads the root from the first one or two characters and ignores the rest: "ebmin" gives "Eb",
// "bm" gives "B", "h" gives an empty string. The accidental must be '#' or a lower-case 'b'.
juce::String parseSearchKeyRoot (const juce::String& value)
{
    if (value.isEmpty())
        return {};
    const auto first = value[0];
    if (! ((first >= 'A' && first <= 'G') || (first >= 'a' && first <= 'g')))
        return {};
    auto root = juce::String::charToString (Text::toUpperCase (first));
    if (value.length() >= 2 && (value[1] == '#' || value[1] == 'b'))
        root += juce::String::charToString (value[1]);
    return root;
}

// Expects a value that begins with a root letter, which is skipped unchecked. "F#min" leaves "min"
// and gives 2, while "C" leaves nothing and gives 0, any mode. "maj" has to be tested first
// because it also starts with "m".
int parseSearchKeyMode (const juce::String& value)
{
    auto rest = value.trim().substring (1);
    if (rest.startsWithChar ('#') || rest.startsWithChar ('b') || rest.startsWithChar ('B'))
        rest = rest.substring (1);
    rest = Text::toLowerCase (rest.trim());
    if (rest.startsWith ("maj"))
        return 1;
    if (rest.startsWith ("min") || rest.startsWith ("m"))
        return 2;
    return 0;
}

// Turns a comparison with a fraction into inclusive whole-number bounds. For 120.5, both > and >=
// give a minimum of 121, and both < and <= a maximum of 120; for 120, > gives 121 and < gives 119.
// A side that is not set keeps openValue, which callers choose so that it cannot be taken for a
// real bound.
SearchBounds searchBoundsForComparator (double x, int comparator, int openValue)
{
    SearchBounds b;
    b.min = b.max = openValue;
    switch (comparator)
    {
        case 1:  b.min = toInt32 (std::floor (x) + 1.0); b.setsMin = true; break;
        case 2:  b.min = toInt32 (std::ceil (x));        b.setsMin = true; break;
        case 3:  b.max = toInt32 (std::ceil (x) - 1.0);  b.setsMax = true; break;
        case 4:  b.max = toInt32 (std::floor (x));       b.setsMax = true; break;
        // Without a comparator both bounds are the nearest whole number, so 120.5 asks for exactly
        // 121.
        default: b.min = b.max = nearest (x);            b.setsMin = b.setsMax = true; break;
    }
    return b;
}

ParsedSearchQuery parseSearchQuery (const juce::String& text)
{
    ParsedSearchQuery q;

    for (auto& token : tokenise (text))
    {
        if (token.phrase)
        {
            // Quoting takes away any special meaning: "or" or "key:C" in quotes is looked for as
            // text.
            q.freeTerms.push_back ({ token.text, true });
            q.terms.push_back (textTerm (TypedSearchTerm::freeText, token.text, true));
            continue;
        }

        // One OR anywhere switches the whole query; there is no grouping or precedence. AND is
        // dropped as a word and does not undo an earlier OR.
        if (Text::equalsIgnoringCase (token.text, "OR"))
        {
            q.logic = 1;
            continue;
        }
        if (Text::equalsIgnoringCase (token.text, "AND"))
            continue;

        // Covers a token without a colon (-1) and one that starts with it (0), where there is no
        // field name to read.
        const int colon = token.text.indexOfChar (':');
        if (colon <= 0)
        {
            q.freeTerms.push_back ({ token.text, false });
            q.terms.push_back (textTerm (TypedSearchTerm::freeText, token.text, false));
            continue;
        }

        const auto field = Text::toLowerCase (token.text.substring (0, colon));
        // Only the first colon separates, so "name:a:b" searches file names for "a:b".
        auto value = token.text.substring (colon + 1);
        // value is captured by reference, so a report made after the comparator was removed shows
        // the remainder: "bpm:>fast" is recorded with value "fast" and code 1.
        const auto unread = [&] (UnreadSearchWord::Reason reason, int comparatorCode = 0)
        { q.unreadWords.push_back ({ token.text, field, value, comparatorCode, reason }); };
        if (value.isEmpty())
        {
            unread (isSearchField (field) ? UnreadSearchWord::Reason::noValue : reasonForOtherField (field));
            continue;
        }
        // This shortens value for every field. An unknown field is not affected in its search,
        // because its free term uses the whole token text.
        const int comparator = parseSearchComparator (value);

        if (field == "filename" || field == "name")
        {
            q.fileNameTerms.push_back ({ value, false });
            q.terms.push_back (textTerm (TypedSearchTerm::fileName, value, false));
        }
        else if (field == "description" || field == "desc" || field == "notes")
        {
            q.descriptionTerms.push_back ({ value, false });
            q.terms.push_back (textTerm (TypedSearchTerm::description, value, false));
        }
        else if (field == "key")
        {
            // keyRoot holds just the last key word's root, while the terms list gets an entry for
            // each key word that has one.
            q.keyRoot = parseSearchKeyRoot (value);
            if (q.keyRoot.isEmpty())
                unread (UnreadSearchWord::Reason::noKeyRoot, comparator);
            else
            {
                q.keyMode = parseSearchKeyMode (value);
                auto t = textTerm (TypedSearchTerm::key, q.keyRoot, false);
                t.keyMode = q.keyMode;
                q.terms.push_back (t);
            }
        }
        else if (field == "tempo" || field == "bpm")
        {
            double x = 0.0;
            if (! parseSearchNumber (value, x))
            {
                unread (UnreadSearchWord::Reason::notANumber, comparator);
                continue;
            }
            const auto b = searchBoundsForComparator (x, comparator, 0);
            // 0 means an open side in a tempo range, so a computed bound of 0 would read as no
            // limit. "bpm:<1" gives a maximum of 0 and is reported as unread.
            if ((b.setsMin && b.min == 0) || (b.setsMax && b.max == 0))
            {
                unread (UnreadSearchWord::Reason::noTempo, comparator);
                continue;
            }
            q.tempoRanges.push_back ({ b.min, b.max });
            TypedSearchTerm t;
            t.kind = TypedSearchTerm::tempo;
            t.min = b.min;
            t.max = b.max;
            q.terms.push_back (t);
        }
        else if (field == "rating")
        {
            double x = 0.0;
            if (! parseSearchNumber (value, x))
            {
                unread (UnreadSearchWord::Reason::notANumber, comparator);
                continue;
            }
            // 0 is a usable rating bound, so the open side is marked with -1: "rating:0" gives 0
            // to 0, "rating:>=3" gives 3 to -1.
            const auto b = searchBoundsForComparator (x, comparator, -1);
            TypedSearchTerm t;
            t.kind = TypedSearchTerm::rating;
            t.min = b.min;
            t.max = b.max;
            q.terms.push_back (t);
            // Each side is overwritten only by a word that sets it, so "rating:>=2 rating:<=4"
            // ends with 2 and 4.
            if (b.setsMin)
                q.ratingMin = b.min;
            if (b.setsMax)
                q.ratingMax = b.max;
        }
        else if (field == "tag" || field == "duration" || field == "length")
        {
            unread (UnreadSearchWord::Reason::notSearched, comparator);
            continue;
        }
        else
        {
            // Still looked for as it stands; told only when the name reads as
            // a field meant ("type:chord"), not for a word like "12:30".
            if (field.containsOnly (fieldLetters))
                unread (UnreadSearchWord::Reason::noSuchField, comparator);
            q.freeTerms.push_back ({ token.text, false });
            q.terms.push_back (textTerm (TypedSearchTerm::freeText, token.text, false));
        }
    }

    // This waits until all tokens are read, because an OR may follow the tempo words. Under OR
    // each range is an alternative of its own and must stay separate. The entries in the terms
    // list are not merged.
    if (q.logic == 0 && q.tempoRanges.size() > 1)
        mergeTempoRanges (q.tempoRanges);
    return q;
}

// Inside double quotes FTS5 reads operators and punctuation as plain text, and a quote within the
// text is written twice. The star after the closing quote makes a prefix search: bass becomes
// "bass"*, which also finds "bassline", while a phrase gets no star.
juce::String ftsQuoteTerm (const juce::String& text, bool phrase)
{
    return "\"" + text.replace ("\"", "\"\"") + "\"" + (phrase ? "" : "*");
}

juce::String buildCollectionFtsMatch (const FlexibleCollection& collection)
{
    juce::StringArray kept;
    for (auto& term : collection.search_terms)
    {
        // Lower case matters beyond tidiness: FTS5 recognises its operators in capitals only, so a
        // term such as "OR" becomes an ordinary word in this unquoted expression.
        const auto t = Text::toLowerCase (term.trim());
        if (t.isEmpty())
            continue;
        // One term with any other character empties the whole expression. Leaving out just that
        // term would silently narrow the collection, whereas an empty result makes the predicates
        // below reject this route.
        if (! t.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789"))
            return {};
        kept.add (t + "*");
    }
    if (kept.isEmpty())
        return {};
    // The terms "bass" and "lead" give {file_name instruments_data} : (bass* OR lead*), which
    // limits the match to those two columns.
    return "{file_name instruments_data} : (" + kept.joinIntoString (" OR ") + ")";
}

//==============================================================================
// How the library answers a smart collection (see FlexibleCollection.h).

namespace
{
bool isDrumCollection (const FlexibleCollection& c)
{
    return c.id == "drums" && ! c.drum_folders.isEmpty();
}
} // namespace

// The expression can only join prefixes with OR over two columns, so AND logic, file path search
// and classification types rule it out. Drum exclusion does too, unless the caller passes true
// because it handles the exclusion separately.
bool FlexibleCollection::isFtsMatchable (bool allowExcludeDrums) const
{
    return use_search_terms && ! search_terms.isEmpty() && ! search_in_file_path
        && ai_classification_types.isEmpty() && ! search_terms_use_and && ! isDrumCollection (*this)
        && (! exclude_drums || allowExcludeDrums) && buildCollectionFtsMatch (*this).isNotEmpty();
}

// Needs the drum id together with a non-empty folder list, and usable search terms as well.
// isFtsMatchable rejects the same collection, so the two routes do not overlap.
bool FlexibleCollection::isDrumFolderMatchable() const
{
    return isDrumCollection (*this) && ai_classification_types.isEmpty() && ! exclude_drums
        && ! search_terms_use_and && ! search_in_file_path && use_search_terms
        && buildCollectionFtsMatch (*this).isNotEmpty();
}

// Applies when drum exclusion is the one condition the expression cannot cover: the index narrows
// the candidates, and the exclusion remains to be applied to them.
bool FlexibleCollection::needsFtsPrefilter() const
{
    return exclude_drums && isFtsMatchable (true) && ! isDrumFolderMatchable();
}

bool FlexibleCollection::needsMembershipBuild() const
{
    if (! enabled)
        return false;
    const bool hasTerms = use_search_terms && ! search_terms.isEmpty();
    // With neither active terms nor classification types there is nothing to decide membership by,
    // so no build is asked for.
    if (! hasTerms && ai_classification_types.isEmpty())
        return false;
    // A build is left for collections that none of the three index routes covers, such as one
    // whose terms are joined by AND. A new route has to be added here too, or its collections
    // would still be built.
    if (isFtsMatchable (false) || isDrumFolderMatchable() || needsFtsPrefilter())
        return false;
    return true;
}
