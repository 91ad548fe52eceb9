/*
 * Turns a filter code into one member of BrowseColumnFilters, through parallel switches that test
 * it, put it into words or reset it. Nothing is kept between calls, so the results depend on the
 * arguments and the current translation. describe() does not look at isActive(), so a caller tests
 * first and then asks for the words. An unknown code is harmless: it counts as inactive, gives an
 * empty text and resets nothing. A new filter needs a case in each switch and a line in
 * filteredColumnIds().
 */
#include "ui/browser/filters/ColumnFilterKinds.h"

#include "library/database/rules/FileTypeTable.h"

#include <cmath>

namespace
{
// The position is the stored root number, 0 for C up to 11 for B, so the order must match the key
// popup's button texts.
const char* const rootNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

juce::String joined (const juce::StringArray& items) { return items.joinIntoString (", "); }

// Shared by tempo and tracks, which have the same four fields. The type numbers follow the order
// of modes in countConfig(): range, exact, above, below. Type 2 with min 9 and the unit "tracks"
// gives ">= 9 tracks".
template <typename CountFilter>
juce::String describeCount (const CountFilter& f, const juce::String& unit)
{
    switch (f.type)
    {
        case 0:  return juce::String (f.min) + "-" + juce::String (f.max) + " " + unit;
        case 1:  return juce::String (f.exact) + " " + unit;
        case 2:  return ">= " + juce::String (f.min) + " " + unit;
        case 3:  return "<= " + juce::String (f.max) + " " + unit;
        default: return {};
    }
}

// Whole bar counts read as integers ("8"), others with one decimal ("4.5").
juce::String barsText (double bars)
{
    // The size limit keeps infinite and huge values away from the integer cast, whose result would
    // be undefined for them.
    if (bars == std::floor (bars) && std::abs (bars) < 1.0e9)
        return juce::String ((juce::int64) bars);
    return juce::String (bars, 1);
}

// Bars have no exact mode, so the numbers differ from describeCount(): here 1 is the lower bound
// and 2 the upper one, as in barsConfig().
juce::String describeDuration (const DurationFilterState& f)
{
    const auto unit = TRANS ("Bars").toLowerCase();
    switch (f.type)
    {
        case 0:  return barsText (f.minBars) + "-" + barsText (f.maxBars) + " " + unit;
        case 1:  return ">= " + barsText (f.minBars) + " " + unit;
        case 2:  return "<= " + barsText (f.maxBars) + " " + unit;
        default: return {};
    }
}

juce::String describeKey (const KeyFilterState& f)
{
    juce::StringArray names;
    // Numbers outside 0 to 11 are dropped, as they would read past the name table.
    for (int root : f.roots)
        if (root >= 0 && root < 12)
            names.add (rootNames[root]);
    // The leading space belongs to the translated text, so a translation has to keep it to stay
    // apart from the names.
    const auto mode = f.mode == 1 ? TRANS (" (maj)") : (f.mode == 2 ? TRANS (" (min)") : TRANS (" (maj+min)"));
    return joined (names) + mode;
}

juce::String describeTypes (const TypeFilterState& f)
{
    juce::StringArray names;
    for (const auto& id : f.values)
    {
        // A known id shows its translated display name; an id missing from the table is shown with
        // its first letter raised, "abc" as "Abc".
        if (const auto* info = findFileType (id))
            names.add (TRANS (info->displayName));
        else
            names.add (id.substring (0, 1).toUpperCase() + id.substring (1));
    }
    return joined (names);
}

juce::String describeRatings (const RatingFilterState& f)
{
    juce::StringArray names;
    // Each text is a literal of its own so that singular and plural can be translated separately.
    // Values outside 0 to 5 add no name.
    for (int rating : f.values)
    {
        switch (rating)
        {
            case 0:  names.add (TRANS ("Unrated")); break;
            case 1:  names.add (TRANS ("1 star")); break;
            case 2:  names.add (TRANS ("2 stars")); break;
            case 3:  names.add (TRANS ("3 stars")); break;
            case 4:  names.add (TRANS ("4 stars")); break;
            case 5:  names.add (TRANS ("5 stars")); break;
            default: break;
        }
    }
    return joined (names);
}

// Serves genre and time signature. The set is sorted, so the words do not depend on the order in
// which values were picked.
juce::String describeStrings (const std::set<juce::String>& values)
{
    juce::StringArray names;
    for (const auto& v : values)
        names.add (v);
    return joined (names);
}
} // namespace

namespace ColumnFilterKinds
{
bool isActive (const BrowseColumnFilters& f, int kind)
{
    switch (kind)
    {
        case ColumnFilterKind::key:           return f.key.isActive();
        case ColumnFilterKind::tempo:         return f.tempo.isActive();
        case ColumnFilterKind::duration:      return f.duration.isActive();
        case ColumnFilterKind::genre:         return f.genre.isActive();
        case ColumnFilterKind::type:          return f.type.isActive();
        case ColumnFilterKind::rating:        return f.rating.isActive();
        case ColumnFilterKind::timeSignature: return f.timeSignature.isActive();
        case ColumnFilterKind::tracks:        return f.tracks.isActive();
        default:                              return false;
    }
}

juce::String describe (const BrowseColumnFilters& f, int kind)
{
    switch (kind)
    {
        case ColumnFilterKind::key:           return describeKey (f.key);
        case ColumnFilterKind::tempo:         return describeCount (f.tempo, TRANS ("BPM"));
        case ColumnFilterKind::duration:      return describeDuration (f.duration);
        case ColumnFilterKind::genre:         return describeStrings (f.genre.values);
        case ColumnFilterKind::type:          return describeTypes (f.type);
        case ColumnFilterKind::rating:        return describeRatings (f.rating);
        case ColumnFilterKind::timeSignature: return describeStrings (f.timeSignature.values);
        case ColumnFilterKind::tracks:        return describeCount (f.tracks, TRANS ("Tracks").toLowerCase());
        default:                              return {};
    }
}

// Assigning empty braces replaces the whole member, mode or type included, and not just its
// values.
void reset (BrowseColumnFilters& f, int kind)
{
    switch (kind)
    {
        case ColumnFilterKind::key:           f.key = {}; break;
        case ColumnFilterKind::tempo:         f.tempo = {}; break;
        case ColumnFilterKind::duration:      f.duration = {}; break;
        case ColumnFilterKind::genre:         f.genre = {}; break;
        case ColumnFilterKind::type:          f.type = {}; break;
        case ColumnFilterKind::rating:        f.rating = {}; break;
        case ColumnFilterKind::timeSignature: f.timeSignature = {}; break;
        case ColumnFilterKind::tracks:        f.tracks = {}; break;
        default:                              break;
    }
}

std::set<int> filteredColumnIds (const BrowseColumnFilters& f)
{
    // These are table column ids, not kind codes: tempo is kind 1 but column 5. The two numberings
    // must not be mixed.
    std::set<int> ids;
    if (f.key.isActive())           ids.insert (4);
    if (f.tempo.isActive())         ids.insert (5);
    if (f.duration.isActive())      ids.insert (6);
    if (f.type.isActive())          ids.insert (7);
    if (f.rating.isActive())        ids.insert (8);
    if (f.genre.isActive())         ids.insert (11);
    if (f.tracks.isActive())        ids.insert (12);
    if (f.timeSignature.isActive()) ids.insert (18);
    return ids;
}
} // namespace ColumnFilterKinds
