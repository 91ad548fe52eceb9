#pragma once

// A library in a fresh folder with a scanner on it, the completions it
// delivers on the message thread, and small MIDI files to scan.

#include "library/service/FileStamps.h"
#include "library/service/LibraryScanner.h"

#include "analysis/read/RobustMidiLoader.h"

#include "analysis/MidiTestFiles.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace corvane::test
{
/** A file of one track: a tempo event (0 = none) and four quarter notes. */
inline juce::MidiFile simpleSong (double bpm = 0.0, int firstNote = 60)
{
    juce::MidiMessageSequence track;
    if (bpm > 0.0)
        track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60'000'000.0 / bpm)).withTimeStamp (0));
    for (int i = 0; i < 4; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, firstNote + 2 * i, (juce::uint8) 100).withTimeStamp (480.0 * i));
        track.addEvent (juce::MidiMessage::noteOff (1, firstNote + 2 * i).withTimeStamp (480.0 * i + 400.0));
    }
    track.updateMatchedPairs();
    return fileOf ({ track });
}

/** "MThd" with a track, but text instead: a file that fails the header walk. */
inline std::vector<std::uint8_t> notMidiBytes()
{
    const std::string text = "this is not a MIDI file at all";
    return { text.begin(), text.end() };
}

/** Writes a MIDI file at a path below the folder, creating its folders. */
inline juce::File writeSong (const juce::File& folder, const juce::String& relativePath, const juce::MidiFile& midi)
{
    const auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    return writeMidi (file.getParentDirectory(), file.getFileName(), midi);
}

/** Writes a file whose name is given as bytes, which need not be UTF-8 (an
    old Latin-1 name): juce::File cannot make such a name. Returns the path's
    bytes. */
inline std::string writeFileWithRawName (const juce::File& folder, const std::string& name,
                                         const std::vector<std::uint8_t>& bytes)
{
    const auto path = folder.getFullPathName().toStdString() + "/" + name;
    const int fd = ::open (path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        const auto written = ::write (fd, bytes.data(), bytes.size());
        (void) written;
        ::close (fd);
    }
    return path;
}

/** Sets a file's last-write time (milliseconds since 1970). */
inline void setModificationTime (const juce::File& file, juce::int64 ms)
{
    file.setLastModificationTime (juce::Time (ms));
}

/** A library file in a fresh folder, a setup connection, and a scanner whose
    completions are collected. */
struct ScannerHarness
{
    explicit ScannerHarness (LibraryScanner::Seams seams = {})
        : root (freshFolder()),
          databaseFile (root.getChildFile ("db/Corvane_Library.db"))
    {
        setup.open (databaseFile.getFullPathName());
        scanner = std::make_unique<LibraryScanner> (databaseFile, std::move (seams));
        scanner->setOnComplete ([this] (const LibraryScanner::Completion& c) { completions.push_back (c); });
    }

    ~ScannerHarness()
    {
        scanner.reset();
        deliverPendingMessages();
    }

    /** A watched folder below the root, created on disk. */
    juce::int64 addFolder (const juce::String& name, juce::File* folderOut = nullptr)
    {
        const auto folder = root.getChildFile (name);
        folder.createDirectory();
        if (folderOut != nullptr)
            *folderOut = folder;
        return setup.addWatchedFolder (folder.getFullPathName(), name);
    }

    /** Waits for n completions in all (of this harness's life). */
    bool waitForCompletions (size_t n, int timeoutMs = 30000)
    {
        return pumpUntil ([&] { return completions.size() >= n; }, timeoutMs);
    }

    const LibraryScanner::Completion& last() const { return completions.back(); }

    juce::int64 scalar (const char* sql)
    {
        juce::int64 value = -1;
        setup.withConnection ([&] (sqlite3* c)
        {
            ScopedStatement s (c, sql);
            if (s && s.step() == SQLITE_ROW)
                value = s.columnInt64 (0);
        });
        return value;
    }

    bool exec (const juce::String& sql) { return setup.execSqlLogged (sql); }

    juce::File root;
    juce::File databaseFile;
    CorvaneDatabase setup;
    std::unique_ptr<LibraryScanner> scanner;
    std::vector<LibraryScanner::Completion> completions;
};
} // namespace corvane::test
