// library_query as an AI client sees it: one tools/call line written to a
// running CorvaneMCP until its reply line arrives, on a library of 100,000
// files. That covers parsing the request, opening the library read-only, the
// browse statement, closing the connection and writing the reply's JSON. The
// query is a typical one: a key root and a free-text word, 50 rows.
//
// In the same run, the bare query: the same browse call with the same
// BrowseQuery on a connection that is already open, in this process. The
// counters give the round trip's median and 99th percentile, the bare query's
// median (all in milliseconds) and the ratio of the two medians.
//
// The library is generated once per run in a temporary HOME, through
// CorvaneDatabase's own connection in one transaction, and CorvaneMCP is
// pointed at it with CORVANE_MCP_DB.

#include "library/database/CorvaneDatabase.h"
#include "McpChild.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using mcp_bench::McpChild;
using mcp_bench::percentile;

namespace
{
constexpr int libraryFiles = 100000;
constexpr int pageRows = 50;
const char* const queryKeyRoot = "Am";
const char* const queryText = "bass";

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}



/** The temporary HOME and the generated library in it, made once per run. */
class Environment
{
public:
    static Environment& get()
    {
        static Environment environment;
        return environment;
    }

    juce::File databaseFile;

    ~Environment() { home.deleteRecursively(); }

private:
    Environment()
    {
        std::signal (SIGPIPE, SIG_IGN);
        home = juce::File::createTempFile ("corvane-bench-mcp-library");
        home.createDirectory();
        for (const auto& [name, sub] : { std::pair { "HOME", "" }, { "XDG_DATA_HOME", ".local/share" },
                                         { "XDG_CONFIG_HOME", ".config" }, { "XDG_CACHE_HOME", ".cache" },
                                         { "XDG_RUNTIME_DIR", "run" } })
        {
            const auto folder = juce::String (sub).isEmpty() ? home : home.getChildFile (sub);
            folder.createDirectory();
            ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
            ::setenv (name, folder.getFullPathName().toRawUTF8(), 1);
        }
        const auto runtime = home.getChildFile ("mcp-runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);

        databaseFile = home.getChildFile ("library").getChildFile ("Corvane_Library.db");
        databaseFile.getParentDirectory().createDirectory();
        ::setenv ("CORVANE_MCP_DB", databaseFile.getFullPathName().toRawUTF8(), 1);

        const auto started = std::chrono::steady_clock::now();
        generate();
        fprintf (stderr, "generated %d files in %.1f s\n", libraryFiles, msSince (started) / 1000.0);
    }

    void generate()
    {
        CorvaneDatabase db;
        if (! db.open (databaseFile.getFullPathName()))
        {
            fprintf (stderr, "cannot open the bench library: %s\n", db.getLastError().toRawUTF8());
            std::abort();
        }

        // Word frequencies fall off like natural language, so common words
        // match thousands of files and rare ones a few.
        static const char* const words[] = {
            "loop", "bass", "drum", "kick", "deep", "chord", "pad", "lead", "melody", "groove", "house", "techno",
            "ambient", "piano", "synth", "arp", "snare", "hat", "vocal", "dark", "soft", "warm", "bright", "minimal",
            "jazz", "funk", "soul", "trap", "lofi", "acid", "organ", "strings", "brass", "pluck", "sub", "riff",
            "break", "fill", "intro", "outro", "verse", "hook", "bridge", "main", "alt", "slow", "fast", "long", "short",
            "epic", "chill", "night", "summer", "winter", "city", "ocean", "space", "dream", "fire", "ice" };
        static const char* const keys[] = { "C maj", "C min", "C# min", "D maj", "D min", "Eb maj", "E min", "F maj",
                                            "F min", "F# min", "G maj", "G min", "Ab maj", "A min", "A maj", "Bb maj",
                                            "B min", "Am", "Em", "Dm", "C maj (A min)", "" };
        static const char* const genres[] = { "House", "Techno", "Deep House;House", "Hip Hop", "Trap", "Ambient",
                                              "Jazz", "Funk;Soul", "Drum & Bass", "Pop", "Rock", "", "Lo-Fi", "Trance" };
        static const char* const roles[] = { "bass", "drums", "chord", "pad", "melody", "arpeggios", "bass;drums", "" };

        std::mt19937 random (20261217);
        const int wordCount = (int) std::size (words);
        std::vector<double> weights;
        for (int i = 0; i < wordCount; ++i)
            weights.push_back (1.0 / (i + 2));
        std::discrete_distribution<int> word (weights.begin(), weights.end());
        auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

        db.withConnection ([&] (sqlite3* c) {
            sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
            for (int f = 1; f <= 20; ++f)
            {
                const auto sql = "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) VALUES ("
                               + juce::String (f) + ", '/bench/folder" + juce::String (f) + "', 'folder" + juce::String (f)
                               + "', 0, " + juce::String (f) + ")";
                sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr);
            }

            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "INSERT INTO midi_files (file_name, file_path, watched_folder_id, key, duration, tempo, "
                                   "note_count, track_count, file_size, last_modified, rating, description, date_added, "
                                   "instruments_data, midi_classification, genre, time_signature) "
                                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &s, nullptr);
            for (int i = 0; i < libraryFiles; ++i)
            {
                std::string name;
                for (int w = 0, n = 2 + pick (2); w < n; ++w)
                    name += std::string (w > 0 ? " " : "") + words[word (random)];
                name += " " + std::to_string (pick (100));
                std::string description;
                for (int w = 0, n = pick (5); w < n; ++w)
                    description += std::string (w > 0 ? " " : "") + words[word (random)];
                const int folderId = 1 + pick (20);
                const auto path = "/bench/folder" + std::to_string (folderId) + "/sub" + std::to_string (pick (10)) + "/"
                                + name + "_" + std::to_string (i) + ".mid";

                sqlite3_reset (s);
                sqlite3_bind_text (s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text (s, 2, path.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int (s, 3, folderId);
                sqlite3_bind_text (s, 4, keys[pick ((int) std::size (keys))], -1, SQLITE_STATIC);
                sqlite3_bind_double (s, 5, (double) (1 + pick (32)));
                if (pick (20) == 0)
                    sqlite3_bind_null (s, 6);
                else
                    sqlite3_bind_int (s, 6, 60 + pick (121));
                sqlite3_bind_int (s, 7, 10 + pick (2000));
                sqlite3_bind_int (s, 8, 1 + pick (12));
                sqlite3_bind_int (s, 9, 500 + pick (100000));
                sqlite3_bind_int64 (s, 10, 1700000000000LL + pick (1000000));
                sqlite3_bind_int (s, 11, pick (6));
                sqlite3_bind_text (s, 12, description.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64 (s, 13, 1700000000000LL);
                sqlite3_bind_text (s, 14, pick (3) == 0 ? "Piano;Bass" : "", -1, SQLITE_STATIC);
                sqlite3_bind_text (s, 15, roles[pick ((int) std::size (roles))], -1, SQLITE_STATIC);
                sqlite3_bind_text (s, 16, genres[pick ((int) std::size (genres))], -1, SQLITE_STATIC);
                sqlite3_bind_text (s, 17, pick (8) == 0 ? "3/4" : "4/4", -1, SQLITE_STATIC);
                if (sqlite3_step (s) != SQLITE_DONE)
                {
                    fprintf (stderr, "insert failed: %s\n", sqlite3_errmsg (c));
                    std::abort();
                }
            }
            sqlite3_finalize (s);
            if (sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            {
                fprintf (stderr, "commit failed: %s\n", sqlite3_errmsg (c));
                std::abort();
            }
        });
    }

    juce::File home;
};

/** The number of rows in a library_query reply: its "file_path" fields. */
size_t rowsInReply (const std::string& reply)
{
    size_t count = 0;
    for (auto at = reply.find ("file_path"); at != std::string::npos; at = reply.find ("file_path", at + 1))
        ++count;
    return count;
}

/** The BrowseQuery that library_query builds from {"key", "text", "limit"}. */
BrowseQuery bareQuery()
{
    BrowseQuery query;
    query.keyRoot = queryKeyRoot;
    query.text = queryText;
    query.limit = pageRows;
    return query;
}

void libraryQueryThroughCorvaneMcp (benchmark::State& state)
{
    auto& environment = Environment::get();

    CorvaneDatabase bare;
    if (! bare.openReadOnly (environment.databaseFile.getFullPathName()))
    {
        state.SkipWithError ("cannot open the bench library read-only");
        return;
    }
    const auto query = bareQuery();

    McpChild child;
    child.call (R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
    child.call (R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
                R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    const std::string request = std::string (R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"library_query","arguments":{"key":")")
                              + queryKeyRoot + R"(","text":")" + queryText + R"(","limit":)" + std::to_string (pageRows) + "}}}";

    std::vector<double> trips, bares;
    bool allOk = true;
    size_t bareRows = 0;
    for (auto _ : state)
    {
        const auto bareStart = std::chrono::steady_clock::now();
        const auto rows = bare.browseMidiFiles (query);
        bares.push_back (msSince (bareStart));
        bareRows = rows.size();

        const auto start = std::chrono::steady_clock::now();
        const auto reply = child.call (request);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (elapsed);
        trips.push_back (elapsed * 1000.0);
        allOk = allOk && reply.find ("\"isError\": false") != std::string::npos
                && rowsInReply (reply) == (size_t) pageRows;
    }
    const auto tripMedian = percentile (trips, 0.5);
    const auto bareMedian = percentile (bares, 0.5);
    state.counters["median_ms"] = tripMedian;
    state.counters["p99_ms"] = percentile (trips, 0.99);
    state.counters["bare_median_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0.0 ? tripMedian / bareMedian : 0.0;
    state.counters["rows"] = (double) bareRows;
    if (! allOk)
        state.SkipWithError ("a library_query reply was not a successful page");
    else if (bareRows != (size_t) pageRows)
        state.SkipWithError ("the bare query did not return a full page");
}
} // namespace

BENCHMARK (libraryQueryThroughCorvaneMcp)->Iterations (200)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
