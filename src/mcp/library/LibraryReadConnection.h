#pragma once

// CorvaneMCP's read-only connection to the library, kept from one tool call
// to the next. Opening one costs several times a small query (the schema
// check, the function registration, the page cache and the file mapping
// built anew each time), so the read-only tools share this one, on the
// server's one thread.
//
// A kept connection answers as a fresh one would: SQLite shows every read
// the newest commit, and the connection is opened again whenever the file
// may not be the one it was opened on or anything was written since: when
// the path names another file (device or inode; a library replaced by an
// import or a restore is a new file, and the kept connection would go on
// reading the old one), when the WAL's size or the library's content
// sequence moved, or when the path itself changed. A reopen checks the
// schema only when the file or its schema changed (see
// CorvaneDatabase::CheckedSchema).
//
//     auto& db = LibraryReadConnection::shared().acquire (libraryDbPath());
//     const auto rows = db.browseMidiFiles (query);

#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace corvane::mcp
{
class LibraryReadConnection
{
public:
    /** The process's connection. Used by the server's thread only. */
    static LibraryReadConnection& shared();

    /** The open connection on the file, opened again first when the file
        changed (see above). A file that cannot be opened is ToolError
        "cannot open library database (read-only): " + the reason (or the
        path), and leaves no connection. */
    CorvaneDatabase& acquire (const juce::File& file);

    /** How many connections were opened, failed opens included. */
    int getOpenCount() const noexcept { return opens; }

    /** Closes the connection; the next acquire opens one. */
    void close();

private:
    /** What tells one state of the library file from another. */
    struct Stamp
    {
        juce::String path;
        juce::uint64 device = 0, inode = 0;
        juce::int64 walBytes = 0;
        juce::int64 contentSequence = 0;

        bool sameFile (const Stamp& other) const;
    };
    static Stamp fileStampOf (const juce::String& path);

    std::unique_ptr<CorvaneDatabase> db;
    Stamp stamp;
    CorvaneDatabase::CheckedSchema checkedSchema;
    int opens = 0;
};
} // namespace corvane::mcp
