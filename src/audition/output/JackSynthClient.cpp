#include "audition/output/JackSynthClient.h"

#include "platform/NoSigpipeOnThisThread.h"

#include <jack/jack.h>

#include <string>

namespace
{
// libjack prints its complaints to stderr, one for every open without a
// server; the last one on this thread goes into why() instead.
thread_local std::string lastJackMessage;

void keepJackMessage (const char* text) { lastJackMessage = text != nullptr ? text : ""; }
void dropJackInfo (const char*) {}

void quietenJack()
{
    static const bool installed = [] {
        jack_set_error_function (keepJackMessage);
        jack_set_info_function (dropJackInfo);
        return true;
    }();
    juce::ignoreUnused (installed);
}

juce::String statusText (jack_status_t status)
{
    juce::StringArray parts;
    if ((status & JackServerFailed) != 0)
        parts.add (JackSynthClient::noServerText);
    if ((status & JackServerError) != 0)
        parts.add ("server error");
    if ((status & JackVersionError) != 0)
        parts.add ("client and server speak different protocols");
    if ((status & JackNameNotUnique) != 0)
        parts.add ("name taken");
    if (parts.isEmpty())
        parts.add ("status 0x" + juce::String::toHexString ((int) status));
    return parts.joinIntoString (", ");
}

/** The names a jack_get_ports-style list holds, freed. */
juce::StringArray takePortNames (const char** ports)
{
    juce::StringArray names;
    if (ports == nullptr)
        return names;
    for (int i = 0; ports[i] != nullptr; ++i)
        names.add (juce::String::fromUTF8 (ports[i]));
    jack_free (ports);
    return names;
}
} // namespace

JackSynthClient::~JackSynthClient() { close(); }

bool JackSynthClient::open (const juce::String& wantedName)
{
    close();
    const NoSigpipeOnThisThread quiet;
    quietenJack();
    failure.clear();
    lastJackMessage.clear();

    // JackNoStartServer: probing must never start a server, which would take
    // the sound card from whatever plays through ALSA or PipeWire.
    jack_status_t status {};
    auto* c = jack_client_open (wantedName.toRawUTF8(), JackNoStartServer, &status);
    if (c == nullptr)
    {
        failure = statusText (status);
        return false;
    }
    auto* l = jack_port_register (c, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    auto* r = jack_port_register (c, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (l == nullptr || r == nullptr)
    {
        failure = "the output ports could not be registered";
        if (! lastJackMessage.empty())
            failure << " (" << juce::String::fromUTF8 (lastJackMessage.c_str()) << ")";
        jack_client_close (c);
        return false;
    }
    client = c;
    left = l;
    right = r;
    serverGone = false;
    rate = (double) jack_get_sample_rate (c);
    name = juce::String::fromUTF8 (jack_get_client_name (c));
    return true;
}

bool JackSynthClient::start (Render renderFunction)
{
    if (client == nullptr)
        return false;
    const NoSigpipeOnThisThread quiet;
    render = std::move (renderFunction);
    // libjack's own thread of this client signals the server every cycle:
    // the cycle after the server stopped must not end the process.
    jack_set_thread_init_callback (client, [] (void*) { NoSigpipeOnThisThread::blockForThisThreadsLife(); }, nullptr);
    jack_on_shutdown (client, &JackSynthClient::shutdown, this);
    if (jack_set_process_callback (client, &JackSynthClient::process, this) != 0 || jack_activate (client) != 0)
    {
        failure = "the client could not be activated";
        close();
        return false;
    }

    // The server's own playback ports are where its user listens; a server
    // with a single one gets both channels there.
    const auto playback = takePortNames (
        jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput));
    connections.clear();
    for (int i = 0; i < 2 && ! playback.isEmpty(); ++i)
    {
        auto* port = i == 0 ? left : right;
        const auto& target = playback[juce::jmin (i, playback.size() - 1)];
        if (jack_connect (client, jack_port_name (port), target.toRawUTF8()) == 0)
            connections.add (target);
    }
    return true;
}

void JackSynthClient::close()
{
    if (client != nullptr)
    {
        // jack_client_close deactivates first: no process call runs after it.
        const NoSigpipeOnThisThread quiet;
        jack_client_close (client);
        client = nullptr;
    }
    left = right = nullptr;
    render = nullptr;
    connections.clear();
    rate = 0.0;
}

int JackSynthClient::process (unsigned int frames, void* self)
{
    auto& me = *static_cast<JackSynthClient*> (self);
    auto* l = static_cast<float*> (jack_port_get_buffer (me.left, frames));
    auto* r = static_cast<float*> (jack_port_get_buffer (me.right, frames));
    if (me.render != nullptr)
        me.render (l, r, (int) frames);
    else
    {
        juce::FloatVectorOperations::clear (l, (int) frames);
        juce::FloatVectorOperations::clear (r, (int) frames);
    }
    return 0;
}

void JackSynthClient::shutdown (void* self) { static_cast<JackSynthClient*> (self)->serverGone = true; }
