#pragma once

// A stand-in for the disk whose reads block until released, like a listing
// on a dead network mount, and which counts the reads it served.

#include "ui/folders/probes/ChildFolderLister.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class BlockingLister final : public ChildFolderLister
{
public:
    explicit BlockingLister (bool startBlocked = true) : blocked (startBlocked) {}
    ~BlockingLister() override { release(); }

    void release()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            blocked = false;
        }
        released.notify_all();
    }

    std::vector<ChildFolder> listChildFolders (const juce::String& path, bool probeChildren) override
    {
        waitWhileBlocked();
        return disk.listChildFolders (path, probeChildren);
    }

    bool hasChildFolders (const juce::String& path) override
    {
        waitWhileBlocked();
        return disk.hasChildFolders (path);
    }

    bool isExistingDirectory (const juce::String& path) override
    {
        waitWhileBlocked();
        return disk.isExistingDirectory (path);
    }

    std::atomic<int> reads { 0 };
    std::atomic<int> readsOnMessageThread { 0 };
    std::atomic<int> waiting { 0 };

private:
    void waitWhileBlocked()
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++readsOnMessageThread;
        ++waiting;
        // Bounded, so that a faulty caller on the message thread fails the
        // test instead of hanging it.
        std::unique_lock<std::mutex> held (lock);
        released.wait_for (held, std::chrono::seconds (5), [this] { return ! blocked; });
        --waiting;
        ++reads;
    }

    DiskFolderLister disk;
    std::mutex lock;
    std::condition_variable released;
    bool blocked;
};
