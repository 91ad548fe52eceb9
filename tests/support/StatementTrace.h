#pragma once

// Watches the statements SQLite runs on a connection: how often a statement
// whose SQL contains a given fragment starts and how many rows it hands out,
// with a hook called at each start. Tests use it to act at a chosen point of
// a running query (raise a cancel flag on the fifth fingerprint read, or as
// a long statement begins) without any timing.
//
//     StatementTrace trace;
//     auto& reads = trace.watch ("FROM midi_fingerprints", [&] (int n) { if (n == 5) cancel = true; });
//     trace.attach (connection);            // or ScopedTraceOfNewConnections for private ones
//     ... reads.starts, reads.rows

#include <sqlite3.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

namespace corvane::test
{
class StatementTrace
{
public:
    struct Watch
    {
        std::string fragment;
        std::function<void (int start)> onStart;   // called with 1 for the first start
        int starts = 0;
        int rows = 0;
    };

    StatementTrace() = default;
    ~StatementTrace() { detach(); }

    StatementTrace (const StatementTrace&) = delete;
    StatementTrace& operator= (const StatementTrace&) = delete;

    /** The watch stays where it is while the trace lives. */
    Watch& watch (std::string fragment, std::function<void (int start)> onStart = {})
    {
        watches.push_back ({ std::move (fragment), std::move (onStart) });
        return watches.back();
    }

    void attach (sqlite3* connection)
    {
        detach();
        attached = connection;
        sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementTrace::onEvent, this);
    }

    /** Only while the connection is still open. */
    void detach()
    {
        if (attached != nullptr)
            sqlite3_trace_v2 (attached, 0, nullptr, nullptr);
        attached = nullptr;
    }

    /** A connection that closes on its own detaches this way. */
    void forget() { attached = nullptr; }

private:
    static int onEvent (unsigned type, void* context, void* statement, void* extra)
    {
        auto& self = *static_cast<StatementTrace*> (context);
        const char* sql = sqlite3_sql (static_cast<sqlite3_stmt*> (statement));
        if (sql == nullptr)
            return 0;
        // A statement's start is reported again for each trigger it fires;
        // those reports carry the trigger's name as an SQL comment.
        if (type == SQLITE_TRACE_STMT && extra != nullptr && std::strncmp (static_cast<const char*> (extra), "--", 2) == 0)
            return 0;
        for (auto& w : self.watches)
        {
            if (std::strstr (sql, w.fragment.c_str()) == nullptr)
                continue;
            if (type == SQLITE_TRACE_STMT)
            {
                ++w.starts;
                if (w.onStart)
                    w.onStart (w.starts);
            }
            else if (type == SQLITE_TRACE_ROW)
                ++w.rows;
        }
        return 0;
    }

    std::deque<Watch> watches;
    sqlite3* attached = nullptr;
};

/** Attaches a trace to every connection opened while this lives, so a test
    can watch a connection that the code under test opens and closes itself.
    One at a time; the trace must outlive the connections. */
class ScopedTraceOfNewConnections
{
public:
    explicit ScopedTraceOfNewConnections (StatementTrace& t)
    {
        current() = &t;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&ScopedTraceOfNewConnections::onOpen));
    }

    ~ScopedTraceOfNewConnections()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&ScopedTraceOfNewConnections::onOpen));
        current() = nullptr;
    }

    ScopedTraceOfNewConnections (const ScopedTraceOfNewConnections&) = delete;
    ScopedTraceOfNewConnections& operator= (const ScopedTraceOfNewConnections&) = delete;

private:
    static StatementTrace*& current()
    {
        static StatementTrace* trace = nullptr;
        return trace;
    }

    static int onOpen (sqlite3* connection, const char**, const sqlite3_api_routines*)
    {
        if (auto* trace = current())
        {
            trace->attach (connection);
            trace->forget();   // the code under test closes it
        }
        return SQLITE_OK;
    }
};
} // namespace corvane::test
