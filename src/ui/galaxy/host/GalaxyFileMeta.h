#pragma once

// What the Galaxy host shows of a loaded file in the stack chooser, the
// neighbour rows and the hover texts (GalaxyStackMemberMeta), and the table
// of every loaded file's meta that the load job hands over.
//
// The table keeps the texts a meta is made of, by file id, and makes a
// file's meta when it is looked up: the host asks for a few at a time (a
// hover, a spot's files, a neighbour stack of 21), while a load would
// otherwise make a name and a detail text for each of a library's files.
//
//     std::vector<GalaxyFileMetaMap::Row> rows;   // in row order
//     rows.push_back ({ fileId, path, key, genre, tempo, rating });
//     auto table = GalaxyFileMetaMap::fromRows (std::move (rows));
//     if (auto it = table.find (id); it != table.end())
//         show (it->second.name, it->second.detail);
//
// A built table is read-only: any thread, as long as none moves it.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** What the stack chooser and the hover texts show of one loaded file. */
struct GalaxyStackMemberMeta
{
    juce::String name;           // file name with extension
    juce::String detail;         // key | tempo " BPM" | genre, empty items left out
    juce::String path;           // the stored path
    std::int32_t rating = 0;     // 0..5
};

/** A file's name with its extension: the text after the path's last
    separator, the whole path when it has none. */
juce::String galaxyFileNameOf (const juce::String& filePath);

/** The non-empty of key, the tempo followed by " BPM" (when above 0) and
    genre, joined by " | ". */
juce::String galaxyDetailText (const juce::String& key, int tempo, const juce::String& genre);

/** The meta of one file: name from its path, detail from key, tempo and
    genre, the rating clamped to 0..5. */
GalaxyStackMemberMeta makeGalaxyStackMemberMeta (const juce::String& filePath, const juce::String& key,
                                                 int tempo, const juce::String& genre, int rating);

class GalaxyFileMetaMap
{
public:
    /** The texts of one file's meta, as a load reads them. */
    struct Row
    {
        std::int64_t fileId = 0;
        juce::String path, key, genre;
        std::int32_t tempo = 0;
        std::int32_t rating = 0;
    };

    using value_type = std::pair<const std::int64_t, GalaxyStackMemberMeta>;

    /** What find gives: the meta of the file found, made by find, or the end. */
    class const_iterator
    {
    public:
        const value_type& operator*() const noexcept { return *found; }
        const value_type* operator->() const noexcept { return &*found; }
        bool operator== (const const_iterator& other) const noexcept;
        bool operator!= (const const_iterator& other) const noexcept { return ! (*this == other); }

    private:
        friend class GalaxyFileMetaMap;
        std::optional<value_type> found;
    };

    /** The table of the rows of a load, given in row order: a later row of
        a file wins. */
    static GalaxyFileMetaMap fromRows (std::vector<Row> rowsInOrder);

    GalaxyFileMetaMap() = default;

    const_iterator find (std::int64_t fileId) const;
    const_iterator end() const noexcept { return {}; }
    /** The file's meta, or nothing for a file the table does not hold. */
    std::optional<GalaxyStackMemberMeta> metaOf (std::int64_t fileId) const;
    size_t size() const noexcept { return rows.size(); }
    bool empty() const noexcept { return rows.empty(); }
    /** Every file the table holds, ascending. */
    std::vector<std::int64_t> fileIds() const;

private:
    const Row* rowOf (std::int64_t fileId) const;

    std::vector<Row> rows;   // ascending by file id, one a file
};
