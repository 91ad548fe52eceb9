#include "GalaxyFileMeta.h"

#include <algorithm>

juce::String galaxyFileNameOf (const juce::String& filePath)
{
    return filePath.fromLastOccurrenceOf ("/", false, false);
}

juce::String galaxyDetailText (const juce::String& key, int tempo, const juce::String& genre)
{
    juce::StringArray items;
    for (const auto& item : { key, tempo > 0 ? juce::String (tempo) + " BPM" : juce::String(), genre })
        if (item.isNotEmpty())
            items.add (item);
    return items.joinIntoString (" | ");
}

GalaxyStackMemberMeta makeGalaxyStackMemberMeta (const juce::String& filePath, const juce::String& key,
                                                 int tempo, const juce::String& genre, int rating)
{
    GalaxyStackMemberMeta meta;
    meta.name = galaxyFileNameOf (filePath);
    meta.detail = galaxyDetailText (key, tempo, genre);
    meta.path = filePath;
    meta.rating = juce::jlimit (0, 5, rating);
    return meta;
}

//==============================================================================
bool GalaxyFileMetaMap::const_iterator::operator== (const const_iterator& other) const noexcept
{
    if (found.has_value() != other.found.has_value())
        return false;
    return ! found.has_value() || found->first == other.found->first;
}

GalaxyFileMetaMap GalaxyFileMetaMap::fromRows (std::vector<Row> r)
{
    const auto byId = [] (const Row& a, const Row& b) { return a.fileId < b.fileId; };
    // A layout is stored in file order, so the rows mostly come sorted.
    if (! std::is_sorted (r.begin(), r.end(), byId))
        std::stable_sort (r.begin(), r.end(), byId);

    // Of the rows of one file the last one read stays.
    size_t kept = 0;
    for (size_t i = 0; i < r.size(); ++i)
    {
        if (i + 1 < r.size() && r[i + 1].fileId == r[i].fileId)
            continue;
        if (kept != i)
            r[kept] = std::move (r[i]);
        ++kept;
    }
    r.resize (kept);

    GalaxyFileMetaMap table;
    table.rows = std::move (r);
    return table;
}

//==============================================================================
const GalaxyFileMetaMap::Row* GalaxyFileMetaMap::rowOf (std::int64_t fileId) const
{
    const auto found = std::lower_bound (rows.begin(), rows.end(), fileId,
                                         [] (const Row& row, std::int64_t id) { return row.fileId < id; });
    return found != rows.end() && found->fileId == fileId ? &*found : nullptr;
}

GalaxyFileMetaMap::const_iterator GalaxyFileMetaMap::find (std::int64_t fileId) const
{
    const_iterator it;
    if (const auto* row = rowOf (fileId))
        it.found.emplace (fileId, makeGalaxyStackMemberMeta (row->path, row->key, row->tempo, row->genre, row->rating));
    return it;
}

std::optional<GalaxyStackMemberMeta> GalaxyFileMetaMap::metaOf (std::int64_t fileId) const
{
    if (auto it = find (fileId); it != end())
        return it->second;
    return std::nullopt;
}

std::vector<std::int64_t> GalaxyFileMetaMap::fileIds() const
{
    std::vector<std::int64_t> ids;
    ids.reserve (rows.size());
    for (const auto& row : rows)
        ids.push_back (row.fileId);
    return ids;
}
