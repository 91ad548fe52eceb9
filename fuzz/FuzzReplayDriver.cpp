// The fuzz targets' entries run over files, in place of libFuzzer's main: the
// ordinary build compiles every target into this one program, and ctest
// replays each target's seeds through it.
//
//     corvane_fuzz_replay <target> <file or folder>...
//
// Every file named, and every file of a folder named, is one input; a target
// with no input given runs once on empty input. A mismatch or a crash stops
// the program as it would stop the fuzzer.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#define CORVANE_FUZZ_REPLAY_TARGET(name) extern "C" int corvaneFuzzReplay_##name (const std::uint8_t*, size_t);
#include "FuzzReplayTargets.h"
#undef CORVANE_FUZZ_REPLAY_TARGET

namespace
{
using Entry = int (*) (const std::uint8_t*, size_t);

struct Target
{
    const char* name;
    Entry entry;
};

#define CORVANE_FUZZ_REPLAY_TARGET(name) { #name, &corvaneFuzzReplay_##name },
const Target targets[] = {
#include "FuzzReplayTargets.h"
};
#undef CORVANE_FUZZ_REPLAY_TARGET

void replay (Entry entry, const juce::File& file, int& count)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
        std::exit (2);
    }
    entry (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    ++count;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: corvane_fuzz_replay <target> <file or folder>...\n");
        return 2;
    }
    Entry entry = nullptr;
    for (const auto& target : targets)
        if (std::strcmp (target.name, argv[1]) == 0)
            entry = target.entry;
    if (entry == nullptr)
    {
        std::fprintf (stderr, "unknown fuzz target '%s'\n", argv[1]);
        return 2;
    }

    int count = 0;
    for (int i = 2; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        if (path.isDirectory())
        {
            auto files = path.findChildFiles (juce::File::findFiles, false);
            files.sort();
            for (const auto& file : files)
                replay (entry, file, count);
        }
        else
        {
            replay (entry, path, count);
        }
    }
    if (count == 0)
    {
        entry (nullptr, 0);
        ++count;
    }
    std::printf ("%s: %d inputs replayed\n", argv[1], count);
    return 0;
}
