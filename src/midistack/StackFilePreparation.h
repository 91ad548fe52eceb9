#pragma once

// Copying a MIDI file from outside into the stack folder before it is placed
// into a cell, so a set keeps working when the original moves.
//
// Only ".mid", ".midi" and ".kar" regular files of at most 5 MiB are taken. A
// file already inside the stack folder is used as it is; otherwise it is
// copied under its own name, or stem + "_2", "_3", ... when the folder holds
// a different file of that name. An existing file of the same name is reused
// only when its bytes are the same: equal size alone would let another file
// play.
//
// Message thread; reads and writes files, no lock.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

struct StackFilePreparation
{
    static constexpr std::int64_t maxFileBytes = 5 * 1024 * 1024;

    /** The file to place (the copy in stackFolder, or the file itself when it
        lies there already); nothing when the file is refused or cannot be
        copied. */
    static std::optional<juce::File> prepareFileForStack (const juce::File& file, const juce::File& stackFolder);
};
