#pragma once

// Putting one finished file into a client's output folder without ever
// overwriting a file there.
//
// The file is first copied into the folder under a hidden staged name
// (".<uuid>.cvwtmp.mid"), checked as MIDI input and against its expected
// hash, then moved to its name with a move that refuses an existing target.
// A per-folder lock shared by every CorvaneMCP process serialises the steps
// from staging to the move; files put there without the lock are still never
// replaced, because the move itself refuses. Nothing throws or logs.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
struct PublishResult
{
    enum Status
    {
        published = 0,       // moved in, under the requested or an alternative name
        alreadyPresent = 1,  // a byte-identical file already has the name
        nameCollision = 2,   // a different file has the name; nothing added
        failed = 3
    };

    int status = failed;
    juce::String path;       // the file that now holds the content (status 0..2)
    juce::String error;      // status 3 only
};

/** What publishOutput does when a different file holds the wanted name. */
enum class CollisionPolicy
{
    findAlternativeName = 0,
    reportCollision = 1
};

/** How long a publisher waits for another one in the same folder. */
constexpr int publishLockTimeoutMs = 10'000;

/** The publish lock's name for a prepared output folder. */
juce::String publishLockName (const juce::File& outDir);

/** Copies source into outDir under a fresh staged name and checks the copy;
    on false nothing is left behind and error says why. */
bool stageOutput (const juce::File& source, const juce::File& outDir, const juce::String& expectedHash,
                  juce::File& staged, juce::String& error);

/** Publishes source (left in place) as outDir/fileName. */
PublishResult publishOutput (const juce::File& source, const juce::File& outDir, const juce::String& fileName,
                             const juce::String& expectedHash, CollisionPolicy policy);
} // namespace corvane::mcp
