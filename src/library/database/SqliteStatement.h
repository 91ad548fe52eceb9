#pragma once

// Statement helpers shared by every query of the library connection.
//
// Statements are prepared per call and finalised at once; nothing is cached
// across calls. A query keeps its statement in a ScopedStatement so that every
// early return finalises it (or, for a statement borrowed from a write batch
// that lives for one call, resets it for the batch's next row). Every value from outside is bound as a parameter, never
// pasted into SQL text.

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

/** Prepares sql (length -1); null on failure or without a connection. */
sqlite3_stmt* prepareStatement (sqlite3* connection, const char* sql);
/** Finalises the statement if there is one. */
void finalizeStatement (sqlite3_stmt* statement);

/** Owns one prepared statement for a scope. */
class ScopedStatement
{
public:
    ScopedStatement (sqlite3* connection, const char* sql) : statement (prepareStatement (connection, sql)) {}

    /** Uses a statement that a longer scope owns: when this scope ends the
        statement is only reset and its bindings cleared, ready for reuse. */
    struct Borrow {};
    ScopedStatement (Borrow, sqlite3_stmt* borrowed) : statement (borrowed), owned (false) {}

    ~ScopedStatement();

    ScopedStatement (const ScopedStatement&) = delete;
    ScopedStatement& operator= (const ScopedStatement&) = delete;

    explicit operator bool() const noexcept { return statement != nullptr; }
    sqlite3_stmt* get() const noexcept { return statement; }

    // Parameters are 1-based, as in SQLite. Texts are bound as UTF-8 copies.
    ScopedStatement& bind (int index, const juce::String& text);
    ScopedStatement& bind (int index, const std::string& utf8);
    ScopedStatement& bind (int index, int value);
    ScopedStatement& bind (int index, juce::int64 value);
    ScopedStatement& bind (int index, double value);
    /** A copied blob, or NULL for an empty vector. */
    ScopedStatement& bind (int index, const std::vector<juce::uint8>& bytes);
    ScopedStatement& bindNull (int index);

    /** One step: SQLITE_ROW, SQLITE_DONE or an error code. */
    int step();
    /** Resets the statement and clears its bindings for the next row. */
    void reset();

    juce::String columnText (int column) const;
    int columnInt (int column) const;
    juce::int64 columnInt64 (int column) const;
    double columnDouble (int column) const;
    bool columnIsNull (int column) const;

    /** Steps through every remaining row and collects the first column as
        64-bit integers (ids); stops at the first step that gives no row. */
    std::vector<juce::int64> readInt64Column();

private:
    sqlite3_stmt* statement = nullptr;
    bool owned = true;
};

// Conversions between SQLite values and the program's types.

/** The column's text, read through platform::ExternalText (well-formed UTF-8
    as it is, any other bytes as Latin-1); NULL or zero length give the empty
    text. */
juce::String columnText (sqlite3_stmt* statement, int column);
/** The UTF-8 of the String columnText makes of the column, without making
    it when the stored bytes are UTF-8 (up to their first zero): those bytes,
    valid until the next step; else the String's, kept in `converted`. */
std::string_view columnUtf8 (sqlite3_stmt* statement, int column, juce::String& converted);
/** The same rule for an argument of an SQL function. */
juce::String argumentText (sqlite3_value* value);
/** A copy of the column's bytes; NULL or zero length give an empty vector. */
std::vector<juce::uint8> columnBytes (sqlite3_stmt* statement, int column);
/** The column's f32 blob as floats (empty when absent or corrupt). */
std::vector<float> columnFloats (sqlite3_stmt* statement, int column);
/** Binds a copied blob when there are bytes, NULL when the vector is empty. */
int bindBytes (sqlite3_stmt* statement, int index, const std::vector<juce::uint8>& bytes);
