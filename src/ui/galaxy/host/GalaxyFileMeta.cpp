/*
 * Keeps the details of many files in a compact table and builds the displayed texts when a file is
 * looked up. Parts collect rows whose paths lie end to end in one string; fromRows and fromParts
 * hand these to fromStoredRows, which sorts by file id and leaves one row per id. The lookups
 * depend on that order. A row finds its path through a block number, a start and a length, so path
 * blocks must keep their order and contents once rows point into them.
 */
#include "GalaxyFileMeta.h"

#include "platform/Utf8View.h"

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
    // Two iterators without an entry are equal; otherwise the file ids decide and the details are
    // not compared.
    return ! found.has_value() || found->first == other.found->first;
}

void GalaxyFileMetaMap::Part::add (std::int64_t fileId, std::string_view pathUtf8, juce::String key, juce::String genre,
                                   std::int32_t tempo, std::int32_t rating)
{
    // The start is the length of the text before this path is appended: after a 12-byte path the
    // next begins at 12. Block 0 holds until fromParts assigns another.
    rows.push_back ({ fileId, 0, (std::uint32_t) pathUtf8.size(), paths.size(), std::move (key), std::move (genre), tempo,
                      rating });
    paths.append (pathUtf8);
}

void GalaxyFileMetaMap::Part::keepOnly (const std::function<bool (size_t)>& keep)
{
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (keep (i))
            rows[kept++] = std::move (rows[i]);
    // Dropped rows leave their path bytes behind, so the starts of the kept rows stay right.
    rows.resize (kept);
}

GalaxyFileMetaMap GalaxyFileMetaMap::fromRows (std::vector<Row> rowsInOrder)
{
    Part part;
    part.reserve (rowsInOrder.size());
    for (auto& row : rowsInOrder)
    {
        part.add (row.fileId, corvane::platform::utf8View (row.path), std::move (row.key), std::move (row.genre), row.tempo,
                  row.rating);
    }
    return fromStoredRows (std::move (part.rows), { std::move (part.paths) });
}

GalaxyFileMetaMap GalaxyFileMetaMap::fromParts (std::vector<Part> partsInOrder)
{
    size_t total = 0;
    for (const auto& part : partsInOrder)
        total += part.rows.size();

    std::vector<StoredRow> all;
    all.reserve (total);
    std::vector<std::string> blocks;
    blocks.reserve (partsInOrder.size());
    for (auto& part : partsInOrder)
    {
        // The number this part's paths will have in `blocks`, as they are added after its rows.
        // Starts need no change because each string stays separate.
        const auto block = (std::uint32_t) blocks.size();
        for (auto& row : part.rows)
        {
            row.block = block;
            all.push_back (std::move (row));
        }
        part.rows = {};
        blocks.push_back (std::move (part.paths));
    }
    return fromStoredRows (std::move (all), std::move (blocks));
}

GalaxyFileMetaMap GalaxyFileMetaMap::fromStoredRows (std::vector<StoredRow> r, std::vector<std::string> blocks)
{
    // Rows with equal ids count as in order, and a stable sort leaves them as they were read,
    // which the step below needs to keep the last.
    const auto byId = [] (const StoredRow& a, const StoredRow& b) { return a.fileId < b.fileId; };
    // A layout is stored in file order, so the rows mostly come sorted.
    if (! std::is_sorted (r.begin(), r.end(), byId))
        std::stable_sort (r.begin(), r.end(), byId);

    // Of the rows of one file the last one read stays.
    size_t kept = 0;
    // Ids 3, 5, 5, 9 keep the rows at 0, 2 and 3; the first 5 is passed over because its neighbour
    // has the same id.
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
    table.pathBlocks = std::move (blocks);
    return table;
}

//==============================================================================
const GalaxyFileMetaMap::StoredRow* GalaxyFileMetaMap::rowOf (std::int64_t fileId) const
{
    const auto found = std::lower_bound (rows.begin(), rows.end(), fileId,
                                         [] (const StoredRow& row, std::int64_t id) { return row.fileId < id; });
    // lower_bound gives the first id not below the wanted one, which may be a larger id or the
    // end.
    return found != rows.end() && found->fileId == fileId ? &*found : nullptr;
}

GalaxyFileMetaMap::const_iterator GalaxyFileMetaMap::find (std::int64_t fileId) const
{
    const_iterator it;
    if (const auto* row = rowOf (fileId))
    {
        const auto pathText = corvane::platform::stringOfUtf8 (
            std::string_view (pathBlocks[row->block]).substr (row->pathStart, row->pathLength));
        it.found.emplace (fileId, makeGalaxyStackMemberMeta (pathText, row->key, row->tempo, row->genre, row->rating));
    }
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
    // Ascending and without duplicates, as fromStoredRows left the rows.
    std::vector<std::int64_t> ids;
    ids.reserve (rows.size());
    for (const auto& row : rows)
        ids.push_back (row.fileId);
    return ids;
}
