#pragma once

// Test environment shared by every suite.
//
// The test main points HOME and every XDG_* folder at a fresh temporary folder
// before JUCE starts, so no test can read or write the real user's files.
// Tests that need a clean data folder of their own use ScopedTestHome.

#include <juce_core/juce_core.h>

namespace corvane::test
{
/** The temporary home that the test main created for this process. */
juce::File processTestHome();

/** Creates a fresh home below the process's test home and points HOME and the
    XDG_* variables at it for the lifetime of the object; the previous values
    are restored and the folder deleted on destruction. */
class ScopedTestHome
{
public:
    ScopedTestHome();
    ~ScopedTestHome();

    ScopedTestHome (const ScopedTestHome&) = delete;
    ScopedTestHome& operator= (const ScopedTestHome&) = delete;

    juce::File home() const { return root; }
    juce::File dataHome() const;    // $XDG_DATA_HOME
    juce::File configHome() const;  // $XDG_CONFIG_HOME

private:
    juce::File root;
    juce::StringPairArray previous;
};

/** Points HOME and XDG_* at folders below the given root (creating them). */
void pointHomeAt (const juce::File& root);

/** Folder of small fixture files copied next to the tests at build time, when a
    suite has one. */
juce::File fixturesFolder();
} // namespace corvane::test
