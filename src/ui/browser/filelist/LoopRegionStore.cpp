#include "ui/browser/filelist/LoopRegionStore.h"

#include "foundation/BoundedJson.h"
#include "foundation/VarNumbers.h"
#include "platform/files/DurableFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Clamped as a double before narrowing, so a huge value cannot overflow the
// float. A text element reads as the number it spells; one that spells "nan"
// is no fraction at all.
std::optional<float> clampedFraction (const juce::var& value)
{
    const auto fraction = VarNumbers::doubleOr (value, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan (fraction))
        return std::nullopt;
    return (float) juce::jlimit (0.0, 1.0, fraction);
}

// Truncates toward zero; a value beyond the 64-bit range (a hand-edited file)
// is held at the range's ends instead of being converted with undefined
// behaviour.
juce::int64 timestampFrom (const juce::var& value)
{
    const auto seconds = (double) value;
    if (! std::isfinite (seconds))
        return 0;
    constexpr auto limit = 9.2e18; // below 2^63, so the cast stays defined
    return (juce::int64) juce::jlimit (-limit, limit, std::trunc (seconds));
}

// JUCE's JSON writer escapes a character beyond U+FFFF as its two UTF-16
// halves ("\ud83c\udfb9"), and its reader takes each half for a character of
// its own, so such a path would come back as a different name and its region
// would never be found again. A high half directly followed by a low half is
// joined into the one character it stands for; a lone half stays as it is.
juce::String joinSurrogatePairs (const juce::String& name)
{
    const auto isHigh = [] (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdbff; };
    const auto isLow = [] (juce::juce_wchar c) { return c >= 0xdc00 && c <= 0xdfff; };

    juce::String joined;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (isHigh (c) && isLow (*p))
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        joined += c;
    }
    return joined;
}

juce::int64 nowInSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}
} // namespace

juce::File getLoopRegionsFile (const juce::File& dataRoot)
{
    return dataRoot.getChildFile ("loop_regions.json");
}

LoopRegionStore::LoopRegionStore (juce::File fileToUse, QuietPeriod quietPeriodToUse)
    : file (std::move (fileToUse)), quietPeriod (std::move (quietPeriodToUse))
{
    load();
}

LoopRegionStore::~LoopRegionStore()
{
    stopQuietPeriod();
    if (dirty && ! save())
        juce::Logger::writeToLog ("LoopRegionStore: Final save failed");
}

void LoopRegionStore::setRegion (const juce::String& path, float start, float end)
{
    // A fraction of a file without length comes out as NaN; it names no
    // position, so the stored region stays as it is.
    if (std::isnan (start) || std::isnan (end))
        return;

    const auto s = juce::jlimit (0.0f, 1.0f, start);
    const auto e = end < s ? s : std::min (end, 1.0f);

    // A loop over the whole file is the same as no loop.
    if (s <= 0.001f && e >= 0.999f)
    {
        removeRegion (path);
        return;
    }

    regions[path] = { s, e, nowInSeconds() };
    markDirty();
}

void LoopRegionStore::removeRegion (const juce::String& path)
{
    if (regions.erase (path) > 0)
        markDirty();
}

std::optional<std::pair<float, float>> LoopRegionStore::getRegion (const juce::String& path) const
{
    const auto found = regions.find (path);
    if (found == regions.end())
        return std::nullopt;
    return std::make_pair (found->second.start, found->second.end);
}

void LoopRegionStore::moveRegions (const std::vector<std::pair<juce::String, juce::String>>& moves)
{
    std::vector<std::pair<juce::String, Region>> moved;
    for (const auto& [oldPath, newPath] : moves)
    {
        const auto found = regions.find (oldPath);
        if (found == regions.end())
            continue;
        moved.emplace_back (newPath, found->second);
        regions.erase (found);
    }

    for (const auto& [newPath, region] : moved)
        regions[newPath] = region;

    if (! moved.empty())
        markDirty();
}

void LoopRegionStore::load()
{
    if (! file.existsAsFile())
        return;

    juce::var parsed;
    BoundedJson::parseFile (file, parsed);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return;

    regions.clear();
    for (const auto& member : object->getProperties())
    {
        const auto* values = member.value.getArray();
        if (values == nullptr || values->size() < 2)
            continue;

        const auto start = clampedFraction (values->getReference (0));
        const auto end = clampedFraction (values->getReference (1));
        if (! start || ! end || *start >= *end)
            continue;

        Region region;
        region.start = *start;
        region.end = *end;
        region.timestamp = values->size() >= 3 ? timestampFrom (values->getReference (2)) : 0;
        regions[joinSurrogatePairs (member.name.toString())] = region;
    }
}

void LoopRegionStore::timerCallback()
{
    stopQuietPeriod();
    if (dirty && ! save())
        restartQuietPeriod();
}

void LoopRegionStore::restartQuietPeriod()
{
    if (quietPeriod.restart != nullptr)
        quietPeriod.restart (saveDelayMs);
    else
        startTimer (saveDelayMs);
}

void LoopRegionStore::stopQuietPeriod()
{
    if (quietPeriod.restart == nullptr)
        stopTimer();
    else if (quietPeriod.stop != nullptr)
        quietPeriod.stop();
}

bool LoopRegionStore::save()
{
    evictOldest();

    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    for (const auto& [path, region] : regions)
    {
        // JUCE's JSON reader refuses a member named "", and with it the
        // whole file: a region that belongs to no path is left out.
        if (path.isEmpty())
            continue;

        object->setProperty (path, juce::Array<juce::var> { (double) region.start, (double) region.end,
                                                            (double) region.timestamp });
    }

    // JUCE's formatter may write bare LF; the file has always used CR LF.
    const auto text = juce::JSON::toString (root, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
    if (file.getParentDirectory().createDirectory().wasOk()
        && corvane::platform::DurableFile::replaceWithText (file, text))
    {
        dirty = false;
        return true;
    }

    juce::Logger::writeToLog ("LoopRegionStore: Failed to save " + file.getFullPathName());
    return false;
}

void LoopRegionStore::evictOldest()
{
    if ((int) regions.size() <= maxSavedRegions)
        return;

    std::vector<std::pair<juce::String, Region>> entries (regions.begin(), regions.end());
    std::sort (entries.begin(), entries.end(),
               [] (const auto& a, const auto& b) { return a.second.timestamp > b.second.timestamp; });
    entries.resize ((size_t) maxSavedRegions);

    regions.clear();
    regions.insert (entries.begin(), entries.end());
    juce::Logger::writeToLog ("LoopRegionStore: Evicted to " + juce::String (maxSavedRegions) + " entries");
}

void LoopRegionStore::markDirty()
{
    dirty = true;
    restartQuietPeriod();
}
