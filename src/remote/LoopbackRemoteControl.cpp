/*
 * Holds at most one loopback command server, where a null pointer means that none runs. A start
 * has to pass three gates (no server held, flag on, token of full length) before a server is built
 * over the target's dispatchers. Switching the flag on goes through the same start routine, so
 * both ways in obey the same gates, and switching it off destroys the server.
 */
#include "remote/LoopbackRemoteControl.h"

#include "remote/RemoteDispatchers.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "platform/ProcessInfo.h"
#include "platform/SecureRandom.h"

LoopbackRemoteControl::LoopbackRemoteControl (RemoteControlTarget& t, juce::String owner, juce::String auth,
                                              juce::String wrapper, juce::File folder)
    : target (t),
      ownerToken (std::move (owner)),
      authToken (std::move (auth)),
      wrapperName (std::move (wrapper)),
      runtimeFolder (folder == juce::File() ? getAppDataRoot().getChildFile ("runtime") : folder),
      remoteControlEnabled (CorvaneSettings().getRemoteControlEnabled())
{
}

LoopbackRemoteControl::~LoopbackRemoteControl() { loopbackServer.reset(); }

juce::String LoopbackRemoteControl::makeAuthToken() { return corvane::platform::SecureRandom::hex (32); }

void LoopbackRemoteControl::startLoopbackServer()
{
    if (loopbackServer != nullptr)
        return;
    if (! remoteControlEnabled)
    {
        CorvaneLog::log ("LoopbackCommandServer: disabled (remoteControlEnabled=false)");
        return;
    }
    // A token of 32 random bytes has 64 hexadecimal digits. When the generator fails, the token is
    // empty, its length is 0 and no server object is created.
    if (authToken.length() != 64)
    {
        CorvaneLog::log ("LoopbackCommandServer: OS CSPRNG unavailable");
        return;
    }

    const auto pid = (juce::int64) corvane::platform::ProcessInfo::currentProcessId();
    loopbackServer = std::make_unique<LoopbackCommandServer> (pid, ownerToken, authToken, wrapperName, runtimeFolder,
                                                              RemoteDispatchers::make (target));
    if (loopbackServer->start())
    {
        CorvaneLog::log ("LoopbackCommandServer: listening on 127.0.0.1:" + juce::String (loopbackServer->getPort())
                         + " pid=" + juce::String (pid) + " wrapper=" + wrapperName);
        return;
    }
    CorvaneLog::log ("LoopbackCommandServer: bind/start/publish failed");
    // Back to null, so the check at the top lets a later call try again and the getters report no
    // port and no file.
    loopbackServer.reset();
}

void LoopbackRemoteControl::setRemoteControlEnabled (bool enabled)
{
    // Set before the start call, which reads this member: with the old value still false it would
    // return without a server.
    remoteControlEnabled = enabled;
    CorvaneSettings().setRemoteControlEnabled (enabled);
    if (enabled)
        startLoopbackServer();
    else
        loopbackServer.reset();
}

int LoopbackRemoteControl::getLoopbackPort() const
{
    // A held server need not be listening, so both are tested; 0 stands for no port.
    return loopbackServer != nullptr && loopbackServer->isListening() ? loopbackServer->getPort() : 0;
}

bool LoopbackRemoteControl::isLoopbackListening() const
{
    return loopbackServer != nullptr && loopbackServer->isListening();
}

juce::File LoopbackRemoteControl::getDiscoveryFile() const
{
    return loopbackServer != nullptr ? loopbackServer->getDiscoveryFile() : juce::File();
}
