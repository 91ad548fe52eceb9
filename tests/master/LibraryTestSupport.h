#pragma once

// Helpers for the processor's library suites: waiting on the message loop
// for the scanner and workers, raw SQL on the library file, a small MIDI file
// and an activity sink that keeps the event names.

#include "master/library/CorvaneBatchRenameRunner.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/RegistryHandle.h"
#include "MasterProcessorTestSupport.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "support/LogCapture.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace corvane::test::master
{
/** A log capture that installs the process logger first: the first
    CorvaneLog::log of a process installs it and would otherwise replace the
    capture (each test may run in a process of its own). */
class LibraryLogCapture
{
public:
    int count (const juce::String& fragment) const { return capture.count (fragment); }
    bool contains (const juce::String& fragment) const { return capture.contains (fragment); }
    std::vector<juce::String> lines() const { return capture.lines(); }
    void clear() { capture.clear(); }

private:
    struct InstallProcessLogger
    {
        InstallProcessLogger() { CorvaneLog::ensureLogger(); }
    } installFirst;
    corvane::test::ScopedLogCapture capture;
};

/** Pumps the message loop until the condition holds; false after timeoutMs. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        deliverPendingMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    deliverPendingMessages();
    return condition();
}

/** Lets the queued scanner requests run and their completions arrive. */
inline bool waitForScannerIdle (CorvaneMasterProcessor& p, int timeoutMs = 30000)
{
    int idleRounds = 0;
    return pumpUntil ([&] {
        auto* scanner = p.library().getLibraryScanner();
        idleRounds = (scanner == nullptr || ! scanner->isRunning()) ? idleRounds + 1 : 0;
        return idleRounds >= 10;
    }, timeoutMs);
}

inline juce::String libraryPath() { return getLibraryDatabaseFile (getAppDataRoot()).getFullPathName(); }

/** Runs SQL on a connection of its own; false when a statement failed. */
inline bool execOnLibrary (const char* sql)
{
    CorvaneDatabase db;
    return db.open (libraryPath()) && db.execSqlLogged (sql);
}

inline juce::int64 scalarOnLibrary (const char* sql)
{
    CorvaneDatabase db;
    juce::int64 value = -1;
    if (db.open (libraryPath()))
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2 (c, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step (s) == SQLITE_ROW)
                value = sqlite3_column_int64 (s, 0);
            sqlite3_finalize (s);
        });
    return value;
}

/** The first column of the first row as text; "<none>" without a row. */
inline juce::String textOnLibrary (const juce::String& sql)
{
    CorvaneDatabase db;
    juce::String value = "<none>";
    if (db.open (libraryPath()))
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2 (c, sql.toRawUTF8(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step (s) == SQLITE_ROW)
                value = juce::String::fromUTF8 ((const char*) sqlite3_column_text (s, 0));
            sqlite3_finalize (s);
        });
    return value;
}

/** A one-track file with four quarter notes at 120 BPM. */
inline void writeSmallMidiFile (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int i = 0; i < 4; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i * 2, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i * 2), i * 480.0 + 400.0);
    }
    track.updateMatchedPairs();
    writeTrackFile (file, track);
}

class ActivityNames final : public CorvaneActivity::Sink
{
public:
    ActivityNames() { CorvaneActivity::addSink (this); }
    ~ActivityNames() override { CorvaneActivity::removeSink (this); }

    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        std::lock_guard<std::mutex> guard (lock);
        names.add (event.name);
        last[event.name] = event;
    }

    int count (const juce::String& name) const
    {
        std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (auto& s : names)
            n += s == name ? 1 : 0;
        return n;
    }

    CorvaneActivity::Event lastOf (const juce::String& name) const
    {
        std::lock_guard<std::mutex> guard (lock);
        auto it = last.find (name);
        return it == last.end() ? CorvaneActivity::Event {} : it->second;
    }

private:
    mutable std::mutex lock;
    juce::StringArray names;
    std::map<juce::String, CorvaneActivity::Event> last;
};

/** A processor whose library start-up has run (the constructor on the
    message thread runs it at once). */
inline std::unique_ptr<CorvaneMasterProcessor> makeLibraryProcessor()
{
    auto p = std::make_unique<CorvaneMasterProcessor>();
    deliverPendingMessages();
    passHostStateWait (*p);
    return p;
}

/** The same, once the start-up's count and backfill jobs have ended, so that
    rows a test inserts afterwards are not touched by them. */
inline std::unique_ptr<CorvaneMasterProcessor> makeSettledLibraryProcessor()
{
    LibraryLogCapture log;
    auto p = makeLibraryProcessor();
    EXPECT_TRUE (pumpUntil ([&] { return log.contains ("backfill: done") && log.contains ("library: "); }));
    deliverPendingMessages();
    return p;
}
/** A batch rename of one file that holds maintenance as the processor's own
    runner does and stays in its first block until release() (or the end of
    the object): the processor's run in progress, without touching a file. */
class HeldBatchRename
{
public:
    HeldBatchRename (CorvaneMasterProcessor& p, const juce::String& oldPath)
    {
        auto& registry = p.registry();
        CorvaneBatchRenameRunner::Hooks hooks;
        hooks.tryBegin = [&registry] { return registry.isMaintenanceOwner(); };
        hooks.isLibraryBusy = [] { return false; };
        hooks.end = [&registry] { registry.releaseMaintenanceOwnership(); };
        hooks.onFinished = [] (const BatchRenameRunner::Result&, const std::vector<BatchRenameRunner::Item>&) {};
        auto event = blockDone;
        p.library().setBatchRenameRunner (std::make_unique<CorvaneBatchRenameRunner> (
            std::move (hooks), getAppDataRoot(),
            [event] (const std::vector<BatchRenameRunner::Item>&, CorvaneDatabase&, const juce::File&,
                     const std::atomic<bool>&, const BatchRenameRunner::Progress&) {
                event->wait (-1);
                return BatchRenameRunner::Result();
            }));
        started = p.library().runBatchRename ({ { 1, oldPath, "b.mid" } }, {}, {});
    }

    ~HeldBatchRename() { release(); }

    HeldBatchRename (const HeldBatchRename&) = delete;
    HeldBatchRename& operator= (const HeldBatchRename&) = delete;

    void release() { blockDone->signal(); }

    bool started = false;

private:
    std::shared_ptr<juce::WaitableEvent> blockDone = std::make_shared<juce::WaitableEvent>();
};
} // namespace corvane::test::master
