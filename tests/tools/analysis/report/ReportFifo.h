#pragma once

// A FIFO for tests of code that must never open one. Whoever opens it for
// reading gets `text` and then the end of the data instead of blocking
// forever, and the FIFO remembers it was opened: a reader that wrongly opens
// it fails an assertion instead of hanging the test.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace ReportFifo
{
class FedFifo
{
public:
    FedFifo (const juce::File& where, std::string textToFeed) : file (where), text (std::move (textToFeed))
    {
        created = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        EXPECT_TRUE (created) << file.getFullPathName();
        if (created)
            feeder = std::thread ([this] { feed(); });
    }

    ~FedFifo()
    {
        if (feeder.joinable())
        {
            // Opening the read end ourselves releases a feeder nobody read from.
            closing = true;
            const int ownReader = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
            feeder.join();
            if (ownReader >= 0)
                ::close (ownReader);
        }
        file.deleteFile();
    }

    FedFifo (const FedFifo&) = delete;
    FedFifo& operator= (const FedFifo&) = delete;

    /** Whether anything but this object opened the FIFO for reading. */
    bool wasOpened() const { return opened.load(); }

    const juce::File file;

private:
    void feed()
    {
        // A reader that gives up early must not take the process with it.
        sigset_t pipeSignal;
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

        const int writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);   // waits for a reader
        if (writer < 0)
            return;
        if (! closing)
            opened = true;
        [[maybe_unused]] const auto written = ::write (writer, text.data(), text.size());
        ::close (writer);
    }

    std::string text;
    bool created = false;
    std::atomic<bool> closing { false }, opened { false };
    std::thread feeder;
};
} // namespace ReportFifo
