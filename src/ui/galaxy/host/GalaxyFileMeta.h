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
// A load builds its table in parts instead, on the threads that read them,
// each part keeping the paths of its rows together in one block of text:
//
//     GalaxyFileMetaMap::Part part;            // one a thread, in row order
//     part.add (fileId, pathUtf8, key, genre, tempo, rating);
//     auto table = GalaxyFileMetaMap::fromParts (std::move (partsInOrder));
//
// A built table is read-only: any thread, as long as none moves it.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // A row as the table keeps it: its path a range of one of the table's
    // blocks of text.
    struct StoredRow
    {
        std::int64_t fileId = 0;
        std::uint32_t block = 0;
        std::uint32_t pathLength = 0;
        std::size_t pathStart = 0;
        juce::String key, genre;
        std::int32_t tempo = 0;
        std::int32_t rating = 0;
    };

public:
    /** The texts of one file's meta, as a load reads them. */
    struct Row
    {
        std::int64_t fileId = 0;
        juce::String path, key, genre;
        std::int32_t tempo = 0;
        std::int32_t rating = 0;
    };

    /** The rows of one part of a load, in row order, their paths copied
        into one block of text: a load makes no String of each of a
        library's paths. One thread. */
    class Part
    {
    public:
        void reserve (size_t numRows) { rows.reserve (numRows); }
        /** pathUtf8 must be valid UTF-8. */
        void add (std::int64_t fileId, std::string_view pathUtf8, juce::String key, juce::String genre,
                  std::int32_t tempo, std::int32_t rating);
        /** Keeps the rows for which keep (their index) is true, in order. */
        void keepOnly (const std::function<bool (size_t index)>& keep);

    private:
        friend class GalaxyFileMetaMap;
        std::vector<StoredRow> rows;
        std::string paths;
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
    /** The same of the parts of a load, given in row order. */
    static GalaxyFileMetaMap fromParts (std::vector<Part> partsInOrder);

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
    /** The table of rows in row order and the blocks their paths lie in. */
    static GalaxyFileMetaMap fromStoredRows (std::vector<StoredRow> rowsInOrder, std::vector<std::string> blocks);
    const StoredRow* rowOf (std::int64_t fileId) const;

    std::vector<StoredRow> rows;   // ascending by file id, one a file
    std::vector<std::string> pathBlocks;
};
