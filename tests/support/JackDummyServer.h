#pragma once

// A JACK server of the test's own, on the dummy backend (no sound card:
// it keeps time and moves buffers like a real one), under a name of its
// own so parallel tests never meet; and a listener on it that hears what
// reaches the server's playback ports, as a speaker would.
//
// While a JackDummyServer lives, JACK_DEFAULT_SERVER names it, so every
// JACK client the process opens (the built-in synthesiser's) finds it. The
// jackd binary is the one scripts/corvane installs to match the JACK
// library the build links. A suite that includes this links PkgConfig::JACK.

#include "platform/NoSigpipeOnThisThread.h"

#include <juce_core/juce_core.h>

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test
{
class JackDummyServer
{
public:
    /** Starts jackd and waits until a client can connect; started() tells
        whether that worked, and log() what jackd said. */
    explicit JackDummyServer (const juce::File& folder, int sampleRate = 48000, int period = 512)
        : name ("corvane-test-" + juce::String (::getpid()) + "-" + juce::String (serial()++)),
          logFile (folder.getChildFile (name + ".log"))
    {
        if (const char* old = std::getenv ("JACK_DEFAULT_SERVER"))
            previousServer = old;
        const auto jackd = findJackd();
        if (jackd.isEmpty())
            return;
        const auto rate = juce::String (sampleRate), frames = juce::String (period);
        std::vector<std::string> args { jackd.toStdString(), "--no-realtime", "-n", name.toStdString(), "-d", "dummy",
                                        "-r", rate.toStdString(), "-p", frames.toStdString() };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        const std::string logPath = logFile.getFullPathName().toStdString();

        // jackd (JACK 1's) takes its name out of the machine's server
        // registry at exit under the name JACK_DEFAULT_SERVER gives; under
        // any other its entry stays, and the registry has eight.
        ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        pid = ::fork();
        if (pid == 0)
        {
            // Only calls that are safe between fork and exec. A test that
            // dies takes its server with it.
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            const int out = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0)
            {
                ::dup2 (out, 1);
                ::dup2 (out, 2);
            }
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        if (pid < 0)
        {
            pid = 0;
            return;
        }
        // The probes below fail until jackd listens; libjack would print each.
        jack_set_error_function ([] (const char*) {});

        for (int i = 0; i < 200 && ! ready; ++i)
        {
            jack_status_t status {};
            if (auto* probe = jack_client_open ("corvane-probe", openOptions(), &status, name.toRawUTF8()))
            {
                jack_client_close (probe);
                ready = true;
            }
            else if (exited())
                break;
            else
                juce::Thread::sleep (50);
        }
    }

    ~JackDummyServer() { stop(); }

    bool started() const noexcept { return ready; }
    const juce::String& serverName() const noexcept { return name; }
    juce::String log() const { return logFile.loadFileAsString(); }

    /** Ends jackd as its user would (SIGTERM) and waits for it; clients on
        it see it go. */
    void stop()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid (pid, &status, WNOHANG) == 0; ++i)
                juce::Thread::sleep (50);
            if (::waitpid (pid, &status, WNOHANG) == 0)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
            }
            pid = 0;
        }
        if (previousServer.has_value())
            ::setenv ("JACK_DEFAULT_SERVER", previousServer->c_str(), 1);
        else
            ::unsetenv ("JACK_DEFAULT_SERVER");
        ready = false;
    }

    /** jackd on the PATH, empty when there is none. */
    static juce::String findJackd()
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
            if (const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile ("jackd") : juce::File();
                candidate.existsAsFile())
                return candidate.getFullPathName();
        return {};
    }

    static jack_options_t openOptions() { return (jack_options_t) (JackNoStartServer | JackServerName); }

private:
    bool exited()
    {
        int status = 0;
        if (pid > 0 && ::waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = 0;
            return true;
        }
        return false;
    }

    static int& serial()
    {
        static int n = 0;
        return n;
    }

    juce::String name;
    juce::File logFile;
    pid_t pid = 0;
    bool ready = false;
    std::optional<std::string> previousServer;
};

/** Hears what reaches the server's playback ports: it connects its two
    inputs to every port feeding system:playback_1 and _2, and keeps the
    loudest sample since the last reset. */
class JackPlaybackListener
{
public:
    explicit JackPlaybackListener (const JackDummyServer& server)
    {
        jack_status_t status {};
        client = jack_client_open ("corvane-listener", JackDummyServer::openOptions(), &status,
                                   server.serverName().toRawUTF8());
        if (client == nullptr)
            return;
        for (int i = 0; i < 2; ++i)
            inputs[i] = jack_port_register (client, i == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsInput, 0);
        jack_set_thread_init_callback (client, [] (void*) { NoSigpipeOnThisThread::blockForThisThreadsLife(); },
                                       nullptr);
        // Without a shutdown handler, JACK 1's client thread closes the
        // client itself when the server goes, and cancels itself half way
        // through (in its own join), leaving a half-closed client for the
        // destructor. With one, the thread only calls it and ends, and the
        // destructor's close does the rest.
        jack_on_shutdown (client, [] (void*) {}, nullptr);
        jack_set_process_callback (client, &JackPlaybackListener::process, this);
        if (inputs[0] == nullptr || inputs[1] == nullptr || jack_activate (client) != 0)
        {
            jack_client_close (client);
            client = nullptr;
        }
    }

    ~JackPlaybackListener()
    {
        // The server may have been stopped under the listener.
        const NoSigpipeOnThisThread quiet;
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isOpen() const noexcept { return client != nullptr; }

    /** Connects to what now feeds the two playback ports and returns the
        feeding ports, "system:playback_1 <- a, b" style: one line each. */
    juce::StringArray listenToPlayback()
    {
        juce::StringArray lines;
        if (client == nullptr)
            return lines;
        for (int i = 0; i < 2; ++i)
        {
            const juce::String playback = "system:playback_" + juce::String (i + 1);
            juce::StringArray sources;
            if (auto* port = jack_port_by_name (client, playback.toRawUTF8()))
                if (const char** feeding = jack_port_get_all_connections (client, port))
                {
                    for (int k = 0; feeding[k] != nullptr; ++k)
                        sources.add (juce::String::fromUTF8 (feeding[k]));
                    jack_free (feeding);
                }
            for (const auto& source : sources)
                jack_connect (client, source.toRawUTF8(), jack_port_name (inputs[i]));
            lines.add (playback + " <- " + sources.joinIntoString (", "));
        }
        return lines;
    }

    void resetPeak() noexcept { peakLevel = 0.0f; }
    float peak() const noexcept { return peakLevel.load(); }
    /** Frames heard since the listener started. */
    juce::int64 framesHeard() const noexcept { return frames.load(); }

private:
    static int process (jack_nframes_t n, void* self)
    {
        auto& me = *static_cast<JackPlaybackListener*> (self);
        float loudest = 0.0f;
        for (auto* port : me.inputs)
        {
            const auto* samples = static_cast<const float*> (jack_port_get_buffer (port, n));
            for (jack_nframes_t k = 0; k < n; ++k)
                loudest = std::max (loudest, std::abs (samples[k]));
        }
        float before = me.peakLevel.load();
        while (loudest > before && ! me.peakLevel.compare_exchange_weak (before, loudest))
        {
        }
        me.frames.fetch_add ((juce::int64) n);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] {};
    std::atomic<float> peakLevel { 0.0f };
    std::atomic<juce::int64> frames { 0 };
};
} // namespace corvane::test
