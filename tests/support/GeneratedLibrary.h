/*
 * Fills two tables of an open database through raw SQLite calls: first the 20 folder rows, then
 * one row per file through a single prepared statement that is bound afresh on each pass. Every
 * varied value comes from one random generator, either as a weighted word or as an even pick from
 * a range or list. The draws share that one sequence, so adding, removing or reordering a draw
 * changes the values that follow it, even under the same seed. Folder rows come first because each
 * file row refers to one by its id.
 */
#pragma once

// A generated library for the tests and benchmarks that browse or query a
// large one: the given number of files in 20 watched folders, with names,
// descriptions, keys, genres, roles and tempos spread as in a real collection
// and drawn from a fixed seed, so the same seed gives the same library.
// Written in one transaction through the database's connection; any failed
// insert ends the process, as a half-filled library would make every figure
// and assertion drawn from it meaningless.

#include "library/database/CorvaneDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// With `files` at 0 the file loop is skipped and just the folders are committed.
inline void fillGeneratedLibrary (CorvaneDatabase& db, int files, unsigned int seed)
{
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

    std::mt19937 random (seed);
    const int wordCount = (int) std::size (words);
    std::vector<double> weights;
    // A word's place in the list sets its frequency: "loop" at index 0 weighs 1/2, "bass" 1/3 and
    // "ice" at index 59 1/61, so "loop" is drawn about 30 times as often as "ice".
    for (int i = 0; i < wordCount; ++i)
        weights.push_back (1.0 / (i + 2));
    std::discrete_distribution<int> word (weights.begin(), weights.end());
    // Gives 0 to n - 1; n must be above zero, as the remainder by zero is undefined.
    auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

    db.withConnection ([&] (sqlite3* c) {
        sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
        for (int f = 1; f <= 20; ++f)
        {
            // The ids are set here rather than left to the database, because the file rows pick a
            // folder by number from 1 to 20 and build their path from the same number.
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
        for (int i = 0; i < files; ++i)
        {
            std::string name;
            for (int w = 0, n = 2 + pick (2); w < n; ++w)
                name += std::string (w > 0 ? " " : "") + words[word (random)];
            name += " " + std::to_string (pick (100));
            std::string description;
            // Zero to four words; at zero the description is stored as empty text, not NULL.
            for (int w = 0, n = pick (5); w < n; ++w)
                description += std::string (w > 0 ? " " : "") + words[word (random)];
            const int folderId = 1 + pick (20);
            // The row index keeps paths distinct when two names come out alike: name "loop bass
            // 42" at i = 7 in folder 3, sub 5 gives "/bench/folder3/sub5/loop bass 42_7.mid".
            const auto path = "/bench/folder" + std::to_string (folderId) + "/sub" + std::to_string (pick (10)) + "/"
                            + name + "_" + std::to_string (i) + ".mid";

            // A statement that has been stepped must be reset before it takes new values. Reset
            // keeps the old bindings, so each parameter is bound again on every pass, the NULL
            // tempo included.
            sqlite3_reset (s);
            // SQLITE_TRANSIENT makes SQLite copy the text, since these strings die with the pass;
            // SQLITE_STATIC further down is enough for literals, which outlive the statement.
            sqlite3_bind_text (s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (s, 2, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int (s, 3, folderId);
            sqlite3_bind_text (s, 4, keys[pick ((int) std::size (keys))], -1, SQLITE_STATIC);
            sqlite3_bind_double (s, 5, (double) (1 + pick (32)));
            // About one file in 20 has no tempo; the others get 60 to 180.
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
            // An INSERT that returns no rows reports success as SQLITE_DONE, not SQLITE_OK.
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
