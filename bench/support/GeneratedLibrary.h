#pragma once

// The generated library of the tests (fillGeneratedLibrary), and the copies
// of it that the benchmarks keep between runs: a library of a million files
// takes minutes and a gigabyte to write, so each size and seed is made once,
// outside the repository, and reused.

#include "../../tests/support/GeneratedLibrary.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench
{
/** Where the kept libraries live: CORVANE_BENCH_LIBRARIES when set, else
    "corvane-bench-libraries" in the user's cache folder. */
inline juce::File keptLibraryFolder()
{
    if (const char* chosen = std::getenv ("CORVANE_BENCH_LIBRARIES"); chosen != nullptr && *chosen != 0)
        return juce::File (chosen);
    const char* cache = std::getenv ("XDG_CACHE_HOME");
    const auto base = cache != nullptr && *cache == '/' ? juce::File (cache)
                                                        : juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                              .getChildFile (".cache");
    return base.getChildFile ("corvane-bench-libraries");
}

/** The library file of fillGeneratedLibrary (files, seed), made on first use.
    It is written under a temporary name and renamed into place only when
    complete, so a run killed while writing leaves nothing that a later run
    would take for a library. Benchmarks open it read-only: a read-write
    connection would migrate it and its close would analyse it, and the next
    run would measure another library. The version in the name changes with
    the generator. */
inline juce::File keptGeneratedLibrary (int files, unsigned int seed)
{
    const auto folder = keptLibraryFolder();
    const auto name = "generated-v1-" + juce::String (files) + "-" + juce::String (seed);
    const auto file = folder.getChildFile (name + ".db");
    if (file.existsAsFile())
        return file;

    const auto scratch = folder.getChildFile (name + ".partial-" + juce::String (juce::Random::getSystemRandom().nextInt64() & 0x7fffffff));
    if (! scratch.createDirectory())
    {
        fprintf (stderr, "cannot create %s\n", scratch.getFullPathName().toRawUTF8());
        std::abort();
    }
    const auto started = std::chrono::steady_clock::now();
    {
        CorvaneDatabase db;
        if (! db.open (scratch.getChildFile ("Corvane_Library.db").getFullPathName()))
        {
            fprintf (stderr, "cannot open the generated library: %s\n", db.getLastError().toRawUTF8());
            std::abort();
        }
        fillGeneratedLibrary (db, files, seed);
    }   // the close folds the write-ahead log into the file
    if (! scratch.getChildFile ("Corvane_Library.db").moveFileTo (file))
    {
        fprintf (stderr, "cannot keep %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
    scratch.deleteRecursively();
    fprintf (stderr, "generated %d files in %.1f s into %s\n", files,
             std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count(),
             file.getFullPathName().toRawUTF8());
    return file;
}
} // namespace bench
