#pragma once

// The library's write lock held by a connection on a thread of its own, as
// a scanner's batch or another program's write holds it: work that writes
// waits until release(). A caller that waits for the lock on the test's own
// thread cannot call release() meanwhile, so the lock also lets go after
// `fallbackMs`: a test of work that must not wait on the calling thread then
// fails after a short wait instead of waiting out the busy time.

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace corvane::test
{
class HeldWriteLock
{
public:
    explicit HeldWriteLock (const juce::String& databasePath, int fallbackMs = 3000)
    {
        std::promise<bool> taken;
        auto takenFuture = taken.get_future();
        holder = std::thread ([this, path = databasePath.toStdString(), fallbackMs, taken = std::move (taken)]() mutable {
            sqlite3* connection = nullptr;
            const bool ok = sqlite3_open (path.c_str(), &connection) == SQLITE_OK
                            && sqlite3_busy_timeout (connection, 30000) == SQLITE_OK
                            && sqlite3_exec (connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            taken.set_value (ok);
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait_for (lock, std::chrono::milliseconds (fallbackMs), [this] { return released; });
            }
            if (ok)
                sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close (connection);
        });
        held = takenFuture.get();
    }

    ~HeldWriteLock() { release(); }

    /** The lock was taken (a test asserts this before it relies on it). */
    bool isHeld() const noexcept { return held; }

    /** Lets the lock go and waits until it is gone. */
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
        }
        wake.notify_all();
        if (holder.joinable())
            holder.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    bool held = false;
    std::thread holder;
};
} // namespace corvane::test
