#pragma once

// The id of a request line too long to read, found as its bytes stream past.
//
// A line longer than the longest read is dropped as it comes, but its reply
// should still carry its id: a client matches replies to requests by id, and
// one that writes its id last (the MCP SDK puts it after "params") would
// otherwise never learn which request failed. The scanner follows only the
// outline of the line: white space, then '{', then members whose values it
// skips, counting brackets outside strings of either quote style as the
// reader does. The text of a top-level "id" member is kept (of a repeated one
// the last); nothing else is held, so the work is one look at each byte and
// the memory a few hundred bytes, however long the line.
//
// The outline is not checked beyond what finding the id needs: a line that
// turns out malformed somewhere else still gives the id it showed.

#include <cstddef>
#include <string>

namespace corvane::mcp
{
class RequestIdScanner
{
public:
    /** The longest id text kept; a longer id is given back as none. A reply
        could carry more, but nobody numbers requests with such ids. */
    static constexpr size_t maxIdBytes = 4096;

    /** The next bytes of the line. */
    void feed (const char* bytes, size_t size);

    /** Whether the line so far could begin a JSON object or array: only
        white space, or white space then '{' or '['. */
    bool mayBeJson() const noexcept { return state != State::notJson; }

    /** The id member's value as it was written, white space around it left
        out; empty when no whole top-level id was seen. */
    const std::string& idText() const noexcept { return id; }

    /** Ready for the next line. */
    void reset();

private:
    enum class State
    {
        start,          // white space before the line's first character
        beforeName,     // in the top object, where a member's name or '}' comes
        inName,         // in a member's name
        beforeColon,
        beforeValue,
        inValue,        // in a member's value (nested values and strings included)
        afterValue,     // after a value, where ',' or '}' comes
        done,           // the top object ended, or its outline is not followed further
        notJson
    };

    void step (char c);
    void endValue();

    State state = State::start;
    std::string name;        // the member's name as written, up to a few bytes
    bool nameTooLong = false;
    bool capturing = false;  // the value being read is the id's
    std::string value;       // the id value's bytes so far
    bool valueTooLong = false;
    std::string id;

    // Where the reader is in a value: nesting outside strings, the string's
    // quote (0 outside one) and whether the last byte escaped the next.
    int depth = 0;
    char quote = 0;
    bool escaped = false;
};
} // namespace corvane::mcp
