// CorvaneMasterProcessor: the built-in synthesiser's settings (master
// volume, the audition's General MIDI program and drum mode, the reset
// before drum previews) and the synthesiser test chord. Thin operations on
// SystemSynthEngine; message thread.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"

float CorvaneMasterProcessor::loadSynthMasterVolume() const
{
    return CorvaneSettings().getSynthMasterVolume();
}

void CorvaneMasterProcessor::setSynthMasterVolume (float volume)
{
    const float v = juce::jlimit (0.0f, 1.0f, volume);
    CorvaneSettings().setSynthMasterVolume (v);
    synthMasterVolume = v;
    systemSynth->setMasterVolume (v);
}

void CorvaneMasterProcessor::setAuditionGmProgram (int program)
{
    const int p = juce::jlimit (-1, 127, program);
    auditionGmProgram = p;
    if (systemSynth != nullptr)
        systemSynth->setGlobalProgram (p);
}

void CorvaneMasterProcessor::setAuditionGmDrums (bool drums)
{
    auditionGmDrums = drums;
    // Notes started on a melodic channel would hang once everything moves to
    // the drum channel (and the other way round).
    synthAllNotesOffRequest.store (true);
    std::array<int, 16> noOverrides;
    noOverrides.fill (-1);
    systemSynth->setChannelPrograms (noOverrides);
}

void CorvaneMasterProcessor::replaceSystemSynth (std::unique_ptr<SystemSynthEngine> engine)
{
    if (engine == nullptr)
        return;
    engine->setMasterVolume (synthMasterVolume.load());
    systemSynth = std::move (engine);
}

void CorvaneMasterProcessor::resetSystemSynthScheduler()
{
    if (previewSink->isOpen())
        return;
    systemSynth->requestOpen();
    systemSynth->requestProgramRefresh (true);
}

void CorvaneMasterProcessor::startSynthTest()
{
    if (! isCallerOnMessageThread())
    {
        CorvaneLog::log ("Synth test skipped: not on message thread");
        return;
    }
    if (synthTestActive.load())
        stopSynthTest();

    synthTestRememberedTarget = auditionOutputTarget.load();
    synthTestRememberedLooping = auditionLoop.load();
    setAuditionOutputTarget (0, false);
    setAuditionLooping (false);
    resetAuditionLoopRegion();
    warmupHoldBlocks.store (0, std::memory_order_relaxed);
    systemSynth->requestOpen();
    systemSynth->requestProgramRefresh (true);

    // C, E and G for one bar on channel 1.
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 102) });
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 4.0, juce::MidiMessage::noteOff (1, note, (juce::uint8) 0) });
    clip->sortEvents();

    clearAuditionRecord();
    auditionFileTempo.store (0.0, std::memory_order_relaxed);
    auditionPlayer->startClip (std::move (clip));
    synthTestActive = true;
    CorvaneLog::log ("Synth test started: C/E/G ch1, 2s at 120 BPM, TPQ 480");
}

void CorvaneMasterProcessor::stopSynthTest()
{
    stopPlayback();
    if (! synthTestActive.load())
        return;
    setAuditionLooping (synthTestRememberedLooping);
    // Cleared first, so the restore below is not mistaken for a test target.
    synthTestActive = false;
    setAuditionOutputTarget (synthTestRememberedTarget.load(), false);
    CorvaneLog::log ("Synth test stopped: audition buffer flushed and previous output restored");
}
