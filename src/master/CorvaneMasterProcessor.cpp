#include "master/CorvaneMasterProcessor.h"

#include "master/MasterEditorFactory.h"
#include "master/remote/MasterRemoteTarget.h"
#include "remote/LoopbackRemoteControl.h"

#include "foundation/music/AuditionTargetNames.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/ScopedTimingLog.h"
#include "platform/SecureRandom.h"
#include "registry/MasterHeartbeatThread.h"
#include "registry/SessionRegistry.h"
#include "services/UsageMetrics.h"

#include <algorithm>

namespace
{
juce::String newUuidText() { return juce::Uuid().toString(); }

// The loopback server refuses to start with a token that is not 64 hex
// characters, so a failed generator leaves the token empty instead of weak.
juce::String makeLoopbackToken()
{
    std::array<juce::uint8, 32> bytes {};
    if (! corvane::platform::SecureRandom::fill (bytes.data(), bytes.size()))
        return {};
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0).toLowerCase();
}

juce::String usageHostName (const juce::PluginHostType& host)
{
    if (host.isAbletonLive()) return "ableton_live";
    if (host.isGarageBand()) return "garageband";
    if (host.isLogic()) return "logic";
    if (host.isMainStage()) return "mainstage";
    if (host.isArdour()) return "ardour";
    if (host.isProTools()) return "pro_tools";
    if (host.isBitwigStudio()) return "bitwig";
    if (host.isSonar()) return "cakewalk";
    if (host.isDigitalPerformer()) return "digital_performer";
    if (host.isFruityLoops()) return "fl_studio";
    if (host.isReaper()) return "reaper";
    if (host.isReason()) return "reason";
    if (host.isRenoise()) return "renoise";
    if (host.isCubase()) return "cubase";
    if (host.isNuendo()) return "nuendo";
    if (host.isWavelab()) return "wavelab";
    if (host.isStudioOne()) return "studio_one";
    if (host.isTracktion()) return "tracktion";
    return "unknown";
}

std::atomic<bool> usageMetricsStarted { false };
} // namespace

//==============================================================================
class CorvaneMasterProcessor::AdoptTimer final : public juce::Timer
{
public:
    explicit AdoptTimer (CorvaneMasterProcessor& p) : owner (p) {}
    void timerCallback() override { owner.onAdoptTimer(); }

private:
    CorvaneMasterProcessor& owner;
};

class CorvaneMasterProcessor::StackFollowTimer final : public juce::Timer
{
public:
    explicit StackFollowTimer (CorvaneMasterProcessor& p) : owner (p) {}
    void timerCallback() override { owner.onStackFollowTimer(); }

private:
    CorvaneMasterProcessor& owner;
};

class CorvaneMasterProcessor::TransportFollowTimer final : public juce::Timer
{
public:
    explicit TransportFollowTimer (CorvaneMasterProcessor& p) : owner (p) {}
    void timerCallback() override { owner.onTransportFollowTimer (blockCount, blockCountTime); }

private:
    CorvaneMasterProcessor& owner;
    int blockCount = 0;
    double blockCountTime = 0.0;   // seconds
};

class CorvaneMasterProcessor::BackgroundScanTimer final : public juce::Timer
{
public:
    explicit BackgroundScanTimer (CorvaneMasterProcessor& p) : owner (p) {}
    void timerCallback() override
    {
        owner.backgroundScanTick();
        owner.checkGenerationsFolder();
    }

private:
    CorvaneMasterProcessor& owner;
};

void CorvaneMasterProcessor::startBackgroundScanTimer()
{
    backgroundScanTimer->startTimer (1000);
}

void CorvaneMasterProcessor::stopBackgroundScanTimer()
{
    backgroundScanTimer->stopTimer();
}

//==============================================================================
CorvaneMasterProcessor::CorvaneMasterProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      sessionKey (newUuidText()),
      instanceToken (newUuidText()),
      loopbackToken (makeLoopbackToken()),
      auditionPlayer (std::make_unique<AuditionPlayer>()),
      stackSeam (std::make_unique<ProcessorStackSeam>()),
      heartbeatDestroyed (std::make_shared<std::atomic<bool>> (false)),
      shutdownFlag (std::make_shared<std::atomic<bool>> (false)),
      updateCheckDestroyed (std::make_shared<std::atomic<bool>> (false)),
      backfillState (std::make_shared<BackfillState>())
{
    createStackEngine();
    FlexibleCollectionJson::validateFlexibleCollection (flexibleCollections, CorvaneSettings().getFlexibleCollections());
    genreManager.seedDefaultGenres();
    for (auto& copy : audio.noteOwnerRow)
        copy.fill (-1);
    audio.programCache.fill (-1);

    adoptTimer = std::make_unique<AdoptTimer> (*this);
    transportFollowTimer = std::make_unique<TransportFollowTimer> (*this);
    stackFollowTimer = std::make_unique<StackFollowTimer> (*this);
    backgroundScanTimer = std::make_unique<BackgroundScanTimer> (*this);

    const juce::PluginHostType host;
    isBitwigHost = host.isBitwigStudio();
    {
        CorvaneSettings settings;
        settings.ensureGhostMopDefault();
        ghostMopEnabled = isBitwigHost && settings.getGhostMopEnabled();
    }
    CorvaneLog::log ("[GhostMop] enabled=" + juce::String (ghostMopEnabled ? 1 : 0));

    loadPlaybackQuantization();

    CorvaneLog::log ("CorvaneMasterProcessor ctor: session=" + sessionKey);
    const auto wrapperText = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    CorvaneActivity::setContext (juce::String (wrapperText) + "/" + sessionKey.substring (0, 8));

    if (! usageMetricsStarted.exchange (true))
        UsageMetrics::getInstance().initSession ("v2.2.6", juce::SystemStats::getOperatingSystemName(), wrapperText,
                                                 usageHostName (host));

    runsInStandalone = juce::JUCEApplicationBase::isStandaloneApp();

    {
        CorvaneSettings settings;
        dawSyncEnabled = settings.getDawSyncEnabled();
        autoFollowDAWTransport = settings.getAutoFollowDAWTransport();
        auditionUsesFileTempo = settings.getAuditionUsesFileTempo();
        auditionDrumsOnChannel10 = settings.getAuditionDrumsOnChannel10();
        remoteControlEnabled = settings.getRemoteControlEnabled();
        synthMasterVolume = juce::jlimit (0.0f, 1.0f, settings.getSynthMasterVolume());

        // Other values mean the internal synthesiser; the setting is not
        // written back, so a later build that knows more modes still finds it.
        const int mode = settings.getUnifiedOutputMode();
        auditionOutputTarget = (mode == 1) ? 1 : (mode == 2 && ! runsInStandalone ? 2 : 0);

        genreManager.loadFromVar (settings.getGenres());
    }

    initLibraryDatabaseAsync();
    auto flag = shutdownFlag;
    juce::MessageManager::callAsync ([this, flag] {
        if (! flag->load())
            autoLoadLastStackSet();
    });

    if (! runsInStandalone)
        transportFollowTimer->startTimer (100);
    stackFollowTimer->startTimer (33);

    initAuditionOutputs();

    remoteTarget = std::make_unique<MasterRemoteTarget> (*this);
    remoteControl = std::make_unique<LoopbackRemoteControl> (*remoteTarget, instanceToken, loopbackToken,
                                                             wrapperText);
    startLoopbackServer();
}

CorvaneMasterProcessor::~CorvaneMasterProcessor()
{
    updateCheckDestroyed->store (true);
    // Aborts a request in flight and joins its thread: no result arrives later.
    updateChecker.reset();

    // No remote command may run against a half-destroyed processor.
    remoteControl.reset();
    shutDownLegacyImport();

    backgroundScanTimer->stopTimer();
    transportFollowTimer->stopTimer();
    stopReceiverClip();
    stackFollowTimer->stopTimer();
    onNotification3 = nullptr;
    onNotification4 = nullptr;
    onNotification5 = nullptr;

    shutdownFlag->store (true);

    // Edit, backfill and count workers see the flag and end; joining them
    // here means no thread of ours runs once the processor (and the module
    // holding its code) is gone.
    libraryWorkers.joinAll();
    scanner.reset();
    libraryDb.reset();

    if (sessionRegistry != nullptr)
        sessionRegistry->releaseMaintenanceOwnership (instanceToken);

    heartbeatDestroyed->store (true);
    adoptTimer->stopTimer();
    stopMasterHeartbeat();
    releaseMasterSlot();

    // The registry unmaps its file with the members; nothing reaches it
    // through the audio thread's pointer after this.
    sessionRegistryRealTime.store (nullptr, std::memory_order_release);
}

//==============================================================================
bool CorvaneMasterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannels() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    if (out == juce::AudioChannelSet::stereo())
        return true;
    return out == juce::AudioChannelSet::mono() && wrapperType == wrapperType_AAX;
}

juce::AudioProcessorEditor* CorvaneMasterProcessor::createEditor()
{
    {
        // The user may have changed the DAW-follow choice in another instance.
        CorvaneSettings settings;
        dawSyncEnabled = settings.getDawSyncEnabled();
        autoFollowDAWTransport = settings.getAutoFollowDAWTransport();
    }

    // The browser window, when the program installed it; a plain generic
    // frame otherwise keeps hosts that always open an editor working.
    if (auto* editor = MasterEditorFactory::create (*this))
        return editor;
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void CorvaneMasterProcessor::onAdoptTimer()
{
    runAdoptionTick();
}

void CorvaneMasterProcessor::startAdoptTimerIfStopped()
{
    if (! adoptTimer->isTimerRunning())
        adoptTimer->startTimer (500);
}


void CorvaneMasterProcessor::onTransportFollowTimer (int& blockCount, double& timeMs)
{
    onDawTransportChange (blockCount, timeMs);
}

//==============================================================================
juce::String CorvaneMasterProcessor::getSessionKey() const
{
    const juce::ScopedLock sl (stackLock);
    return sessionKey;
}

KeyShiftSettings CorvaneMasterProcessor::getKeyShiftSettings() const
{
    const juce::ScopedLock sl (stackLock);
    return keyShiftSettings;
}

ChordFitSettings CorvaneMasterProcessor::getChordFitSettings() const
{
    const juce::ScopedLock sl (stackLock);
    return chordFitSettings;
}

DrumMapSettings CorvaneMasterProcessor::getDrumMapSettings() const
{
    const juce::ScopedLock sl (stackLock);
    return drumMapSettings;
}

KeyShiftParams CorvaneMasterProcessor::getKeyShiftParams() const
{
    return KeyShiftParams::fromSettings (getKeyShiftSettings());
}

ChordFitParams CorvaneMasterProcessor::getChordFitParams() const
{
    return ChordFitParams::fromSettings (getChordFitSettings());
}

GrooveParams CorvaneMasterProcessor::getGrooveSettings() const
{
    GrooveSettings copy;
    {
        const juce::ScopedLock sl (stackLock);
        copy = grooveSettings;
    }
    return GrooveParams::fromSettings (copy);
}

DrumMapStep CorvaneMasterProcessor::getDrumMapTable() const
{
    return DrumMapStep::fromSettings (getDrumMapSettings());
}

void CorvaneMasterProcessor::setKeyShiftSettings (const KeyShiftSettings& settings)
{
    bool changed = false;
    {
        const juce::ScopedLock sl (stackLock);
        const auto& old = keyShiftSettings;
        changed = old.enabled != settings.enabled || old.algorithm != settings.algorithm
                  || old.targetRoot != settings.targetRoot || old.scaleType != settings.scaleType
                  || old.foreignNotesMode != settings.foreignNotesMode || old.transposeScale != settings.transposeScale;
        keyShiftSettings = settings;
    }
    // Only what the stack's clips are rendered with re-renders them.
    if (changed)
        stackEngine->rerenderPlayingStackRows();
}

void CorvaneMasterProcessor::setGrooveSettings (const GrooveSettings& settings)
{
    const juce::ScopedLock sl (stackLock);
    grooveSettings = settings;
    groovePresetDirty = true;
}

void CorvaneMasterProcessor::setGroovePresetIdentity (const juce::String& name, const juce::String& filePath)
{
    const juce::ScopedLock sl (stackLock);
    groovePresetName = name;
    groovePresetPath = filePath;
    groovePresetDirty = false;
}

//==============================================================================
GrooveSettings CorvaneMasterProcessor::getGrooveSettingsCopy() const
{
    const juce::ScopedLock sl (stackLock);
    return grooveSettings;
}

juce::String CorvaneMasterProcessor::getGroovePresetName() const
{
    const juce::ScopedLock sl (stackLock);
    return groovePresetName;
}

bool CorvaneMasterProcessor::isGroovePresetDirty() const
{
    const juce::ScopedLock sl (stackLock);
    return groovePresetDirty;
}

bool CorvaneMasterProcessor::isStackChordFitEnabled() const
{
    const juce::ScopedLock sl (stackLock);
    return stackChordFitEnabled;
}

bool CorvaneMasterProcessor::isAuditionReceiverOffline() const
{
    const juce::ScopedLock sl (stackLock);
    return auditionReceiverOffline;
}

//==============================================================================
void CorvaneMasterProcessor::startLoopbackServer() { remoteControl->startLoopbackServer(); }

void CorvaneMasterProcessor::setRemoteControlEnabled (bool enabled)
{
    remoteControlEnabled = enabled;
    remoteControl->setRemoteControlEnabled (enabled);
}

int CorvaneMasterProcessor::getLoopbackPort() const { return remoteControl->getLoopbackPort(); }
bool CorvaneMasterProcessor::isLoopbackListening() const { return remoteControl->isLoopbackListening(); }

//==============================================================================
MidiStackModel CorvaneMasterProcessor::getStackModelCopy() const
{
    const juce::ScopedLock sl (stackLock);
    return stackModel;
}

std::map<juce::String, int> CorvaneMasterProcessor::getReceiverRouting() const
{
    std::map<juce::String, int> rows;
    const juce::ScopedLock sl (stackLock);
    for (const auto& [uuid, route] : receiverRouting)
        rows[uuid] = route.row;
    return rows;
}

std::vector<juce::int64> CorvaneMasterProcessor::collectNewlyPlayingDbIds (
    const std::array<bool, numStackRows>& playingNow, const std::array<bool, numStackRows>& playingBefore) const
{
    std::vector<juce::int64> ids;
    const juce::ScopedLock sl (stackLock);
    for (int r = 0; r < numStackRows; ++r)
    {
        if (! playingNow[(size_t) r] || playingBefore[(size_t) r])
            continue;
        const int column = stackModel.getActiveVariation (r);
        if (column < 0 || column >= MidiStackModel::numColumns)
            continue;
        const auto id = stackModel.cellAt (r, column).dbId;
        if (id > 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}

void CorvaneMasterProcessor::logFilePlayedEvent (const juce::String& targetText, const juce::String& name,
                                                 juce::int64 dbId, int receiverCount)
{
    CorvaneActivity::record (CorvaneActivity::Category::Playback, "file.play." + targetText, "Played file",
                             { "name", "dbId" }, { name, juce::String (dbId) });
    // The first-play report of the usage counts is not part of this build.
    juce::ignoreUnused (receiverCount);
}

MidiStack::Cell CorvaneMasterProcessor::getSlotCell (int slot) const
{
    const juce::ScopedLock sl (stackLock);
    return juce::isPositiveAndBelow (slot, numClipSlots) ? slotCells[(size_t) slot] : MidiStack::Cell {};
}

std::map<juce::String, CorvaneMasterProcessor::ReceiverRoute> CorvaneMasterProcessor::getReceiverRoutingCopy() const
{
    const juce::ScopedLock sl (stackLock);
    return receiverRouting;
}

bool CorvaneMasterProcessor::isRowGmTarget (int row) const
{
    const juce::ScopedLock sl (stackLock);
    return juce::isPositiveAndBelow (row, numStackRows) && gmTargets[(size_t) row];
}

CorvaneMasterProcessor::RememberedTarget CorvaneMasterProcessor::getRememberedTarget (int row) const
{
    const juce::ScopedLock sl (stackLock);
    return juce::isPositiveAndBelow (row, numStackRows) ? rememberedTargets[(size_t) row] : RememberedTarget {};
}

juce::String CorvaneMasterProcessor::getAuditionReceiverUuid() const
{
    const juce::ScopedLock sl (stackLock);
    return auditionReceiverUuid;
}

juce::String CorvaneMasterProcessor::getAuditionReceiverName() const
{
    const juce::ScopedLock sl (stackLock);
    return auditionReceiverName;
}


void CorvaneMasterProcessor::setAuditionPlayer (std::unique_ptr<AuditionPlayer> player)
{
    if (player != nullptr)
        auditionPlayer = std::move (player);
}
