/*
 * Converts the browser's column filters to and from JSON and decides which of them are active.
 * Reading goes from BrowseColumnFilters::fromVar to a reader per filter, which looks keys up with
 * findProperty and turns loosely typed values into numbers through toInt32 or barsFromVar before
 * clamping or dropping them. Tempo and track filters share the countFilter templates, while
 * duration has its own code with double bounds and no exact kind. Writing skips inactive filters,
 * so isActive also decides what survives a save.
 */
#include "library/database/rules/BrowseColumnFilters.h"

#include "foundation/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Text reads as String::getIntValue reads it (the leading digits), but a
// value beyond int32 saturates where getIntValue would wrap it.
int stringToInt32 (const juce::String& text)
{
    if (const auto value = DecimalText::readInt (text))
        return *value;
    // readInt refuses only digits past the range, after white space and
    // an optional sign.
    return text.trimStart().startsWithChar ('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

// Text reads as String::getDoubleValue reads it, but an exponent beyond
// JUCE's int (which getDoubleValue would overflow) saturates: to the largest
// double of the number's sign above, to zero below.
double stringToDouble (const juce::String& text)
{
    if (const auto value = DecimalText::readDouble (text))
        return *value;
    const auto* p = text.toRawUTF8();
    const auto* const end = p + std::strlen (p);
    // Without an 'e' this is end, and the exponent + 1 < end test below then keeps exponent[1]
    // from being read past the text.
    const auto* const exponent = std::find_if (p, end, [] (char c) { return c == 'e' || c == 'E'; });
    const auto* q = p;
    // Reading the part before the exponent alone gives the sign and tells zero from non-zero:
    // "-2e99999999999" has mantissa -2 and becomes the lowest double, "2e-99999999999" becomes 0,
    // and "0e99999999999" stays 0 despite its huge exponent.
    const auto mantissa = DecimalText::readDouble (q, exponent).value_or (0.0);
    if (mantissa == 0.0 || (exponent + 1 < end && exponent[1] == '-'))
        return std::copysign (0.0, mantissa);
    return std::copysign (std::numeric_limits<double>::max(), mantissa);
}

// JSON numbers may be doubles, 64-bit integers or text; all become int32 by
// truncation, and values beyond int32 saturate instead of overflowing.
int toInt32 (const juce::var& v)
{
    double d = 0.0;
    if (v.isInt() || v.isBool())
        return (int) v;
    if (v.isInt64())
        d = (double) (juce::int64) v;
    else if (v.isDouble())
        d = (double) v;
    else if (v.isString())
        return stringToInt32 (v.toString());
    else
        return 0;

    // Infinity counts as unreadable and gives 0 rather than saturating; NaN must stop here because
    // converting it to int is undefined.
    if (! std::isfinite (d))
        return 0;
    // The limits are compared as doubles before the cast, since casting an out-of-range double to
    // int is undefined. So 3e9 becomes 2147483647, while -2.7 becomes -2.
    d = std::trunc (d);
    if (d >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (d <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) d;
}

double toNumber (const juce::var& v)
{
    if (v.isString())
        return stringToDouble (v.toString());
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        return (double) v;
    return 0.0;
}

// Null for a non-object or a missing key. The pointer leads into the object's own property set, so
// it must not outlive the object or a change to its properties.
const juce::var* findProperty (const juce::var& object, const char* key)
{
    if (auto* obj = object.getDynamicObject())
        return obj->getProperties().getVarPointer (key);
    return nullptr;
}

const char* rangeTypeName (int type)
{
    switch (type)
    {
        case 0:  return "range";
        case 1:  return "exact";
        case 2:  return "above";
        default: return "below";
    }
}

int rangeTypeFromName (const juce::String& name)
{
    // Case-sensitive on purpose: only the writer's own spellings count.
    if (name == "exact") return 1;
    if (name == "above") return 2;
    if (name == "below") return 3;
    return 0;
}

// State needs type, min, max and exact fields. All four are written whatever the type, so bounds
// the current kind does not use survive a save too.
template <typename State>
juce::var countFilterToVar (const State& s)
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("type", rangeTypeName (s.type));
    obj->setProperty ("min", s.min);
    obj->setProperty ("max", s.max);
    obj->setProperty ("exact", s.exact);
    return juce::var (obj);
}

template <typename State>
State countFilterFromVar (const juce::var& value, int upperBound)
{
    State s;
    if (! value.isObject())
        return s;
    if (auto* t = findProperty (value, "type"))
        s.type = rangeTypeFromName (t->toString());
    // A missing key leaves the field at its default; a present one is clamped, so with an
    // upperBound of 1000 a stored 1500 becomes 1000 and -5 becomes 0.
    auto read = [&] (const char* key, int& field) {
        if (auto* v = findProperty (value, key))
            field = juce::jlimit (0, upperBound, toInt32 (*v));
    };
    read ("min", s.min);
    read ("max", s.max);
    read ("exact", s.exact);
    // Only a range has two bounds to order. A max of 0 means unset and must not be swapped: 140 to
    // 90 becomes 90 to 140, but min 120 with max 0 stays as it is.
    if (s.type == 0 && s.max > 0 && s.max < s.min)
        std::swap (s.min, s.max);
    return s;
}

// Only the field that the kind uses counts, and 0 means unset: an exact filter with exact 0 is
// inactive even if min is 90.
template <typename State>
bool countFilterIsActive (const State& s)
{
    switch (s.type)
    {
        case 0:  return s.min > 0 || s.max > 0;
        case 1:  return s.exact > 0;
        case 2:  return s.min > 0;
        case 3:  return s.max > 0;
        default: return false;
    }
}

// Fractions of a bar are kept. Negative and non-finite values give 0, which means unset, and
// larger ones stop at 9999: the text "1e99999999999" first saturates to the largest double, which
// is finite, and so ends as 9999.
double barsFromVar (const juce::var& v)
{
    const double d = toNumber (v);
    if (! std::isfinite (d) || d < 0.0)
        return 0.0;
    return juce::jmin (d, 9999.0);
}
} // namespace

//==============================================================================
juce::var KeyFilterState::toVar() const
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("roots", intSetToVar (roots));
    obj->setProperty ("mode", mode == 1 ? "major" : (mode == 2 ? "minor" : "both"));
    return juce::var (obj);
}

KeyFilterState KeyFilterState::fromVar (const juce::var& value)
{
    KeyFilterState s;
    if (! value.isObject())
        return s;
    if (auto* r = findProperty (value, "roots"))
        if (auto* array = r->getArray())
            for (auto& element : *array)
            {
                const int pc = toInt32 (element);
                // Out-of-range roots are dropped, not clamped, because clamping would select a
                // root nobody stored: [0, 7, 12] gives {0, 7} and not B as well.
                if (pc >= 0 && pc <= 11)
                    s.roots.insert (pc);
            }
    if (auto* m = findProperty (value, "mode"))
    {
        const auto text = m->toString();
        s.mode = text == "major" ? 1 : (text == "minor" ? 2 : 0);
    }
    return s;
}

bool TempoFilterState::isActive() const { return countFilterIsActive (*this); }
juce::var TempoFilterState::toVar() const { return countFilterToVar (*this); }
TempoFilterState TempoFilterState::fromVar (const juce::var& value) { return countFilterFromVar<TempoFilterState> (value, 1000); }

bool TracksFilterState::isActive() const { return countFilterIsActive (*this); }
juce::var TracksFilterState::toVar() const { return countFilterToVar (*this); }
TracksFilterState TracksFilterState::fromVar (const juce::var& value) { return countFilterFromVar<TracksFilterState> (value, 1000); }

// The type numbers differ from the count filters: 1 is above and 2 is below here, against 2 and 3
// there.
bool DurationFilterState::isActive() const
{
    switch (type)
    {
        case 0:  return minBars > 0.0 || maxBars > 0.0;
        case 1:  return minBars > 0.0;
        case 2:  return maxBars > 0.0;
        default: return false;
    }
}

juce::var DurationFilterState::toVar() const
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("type", type == 0 ? "range" : (type == 1 ? "above" : "below"));
    obj->setProperty ("minBars", minBars);
    obj->setProperty ("maxBars", maxBars);
    return juce::var (obj);
}

DurationFilterState DurationFilterState::fromVar (const juce::var& value)
{
    DurationFilterState s;
    if (! value.isObject())
        return s;
    if (auto* t = findProperty (value, "type"))
    {
        const auto text = t->toString();
        s.type = text == "above" ? 1 : (text == "below" ? 2 : 0);
    }
    if (auto* v = findProperty (value, "minBars"))
        s.minBars = barsFromVar (*v);
    if (auto* v = findProperty (value, "maxBars"))
        s.maxBars = barsFromVar (*v);
    if (s.type == 0 && s.maxBars > 0.0 && s.maxBars < s.minBars)
        std::swap (s.minBars, s.maxBars);
    return s;
}

//==============================================================================
bool BrowseColumnFilters::isAnyActive() const
{
    return key.isActive() || tempo.isActive() || tracks.isActive() || duration.isActive()
        || genre.isActive() || type.isActive() || rating.isActive() || timeSignature.isActive();
}

// A kind chosen without a value is inactive and not saved, so a tempo filter of type 1 with exact
// 0 reads back as type 0.
juce::var BrowseColumnFilters::toVar() const
{
    auto* obj = new juce::DynamicObject();
    if (key.isActive())           obj->setProperty ("key", key.toVar());
    if (tempo.isActive())         obj->setProperty ("tempo", tempo.toVar());
    if (tracks.isActive())        obj->setProperty ("tracks", tracks.toVar());
    if (duration.isActive())      obj->setProperty ("duration", duration.toVar());
    if (genre.isActive())         obj->setProperty ("genre", stringSetToVar (genre.values));
    if (type.isActive())          obj->setProperty ("type", stringSetToVar (type.values));
    if (rating.isActive())        obj->setProperty ("rating", intSetToVar (rating.values));
    if (timeSignature.isActive()) obj->setProperty ("timeSignature", stringSetToVar (timeSignature.values));
    return juce::var (obj);
}

// A missing key leaves that filter at its defaults, hence inactive. Genre, type and time signature
// texts are taken as stored, with no check against known values.
BrowseColumnFilters BrowseColumnFilters::fromVar (const juce::var& value)
{
    BrowseColumnFilters f;
    if (! value.isObject())
        return f;
    if (auto* v = findProperty (value, "key"))           f.key = KeyFilterState::fromVar (*v);
    if (auto* v = findProperty (value, "tempo"))         f.tempo = TempoFilterState::fromVar (*v);
    if (auto* v = findProperty (value, "tracks"))        f.tracks = TracksFilterState::fromVar (*v);
    if (auto* v = findProperty (value, "duration"))      f.duration = DurationFilterState::fromVar (*v);
    if (auto* v = findProperty (value, "genre"))         f.genre.values = stringSetFromVar (*v);
    if (auto* v = findProperty (value, "type"))          f.type.values = stringSetFromVar (*v);
    if (auto* v = findProperty (value, "rating"))        f.rating.values = ratingSetFromVar (*v);
    if (auto* v = findProperty (value, "timeSignature")) f.timeSignature.values = stringSetFromVar (*v);
    return f;
}

//==============================================================================
juce::var stringSetToVar (const std::set<juce::String>& values)
{
    juce::Array<juce::var> array;
    for (auto& v : values)
        array.add (v);
    return juce::var (array);
}

std::set<juce::String> stringSetFromVar (const juce::var& value)
{
    std::set<juce::String> result;
    if (auto* array = value.getArray())
        for (auto& element : *array)
            result.insert (element.toString());
    return result;
}

juce::var intSetToVar (const std::set<int>& values)
{
    juce::Array<juce::var> array;
    for (int v : values)
        array.add (v);
    return juce::var (array);
}

std::set<int> ratingSetFromVar (const juce::var& value)
{
    std::set<int> result;
    if (auto* array = value.getArray())
        for (auto& element : *array)
        {
            // Truncation comes before the range test, so 5.7 counts as 5 while 6 is dropped.
            const int r = toInt32 (element);
            if (r >= 0 && r <= 5)
                result.insert (r);
        }
    return result;
}
