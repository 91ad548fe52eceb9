/*
 * Turns a SoundBlock into text by switching on its cause. soundBlockEnglishMessage holds the full
 * sentences, where NEEDS_TRANS only marks them for translation and leaves them in English;
 * soundBlockMessage then uses that sentence as the key for juce::translate. A changed sentence
 * therefore needs its translation entries changed too. soundBlockShortText has phrases of its own.
 */
#include "foundation/music/SoundBlockTexts.h"

juce::String soundBlockEnglishMessage (const SoundBlock& block)
{
    switch (block.cause)
    {
        case SoundBlock::Cause::noAudioDevice:
            return block.audioServerMissing
                       ? NEEDS_TRANS ("No sound: the audio server (JACK) is not running and no other audio device is open. Start the audio server, or pick a device in Settings > Audio.")
                       : NEEDS_TRANS ("No sound: no audio device is running. Pick one in Settings > Audio.");
        case SoundBlock::Cause::noSynthOutput:
            return block.audioServerMissing
                       ? NEEDS_TRANS ("No sound: the built-in synth found no audio output because the audio server (JACK) is not running. Start it, or pick a MIDI device in Settings > MIDI.")
                       : NEEDS_TRANS ("No sound: the built-in synth could not open an audio output. Pick a MIDI device in Settings > MIDI.");
        case SoundBlock::Cause::noSoundFont:
            // audioServerMissing plays no part for this cause.
            return NEEDS_TRANS ("No sound: the built-in synth needs the General MIDI SoundFont (package timgm6mb-soundfont). Install it, or pick a MIDI device in Settings > MIDI.");
        // Without a default label, a compiler that checks enum switches can point out a Cause
        // added later.
        case SoundBlock::Cause::none:
            break;
    }
    return {};
}

juce::String soundBlockMessage (const SoundBlock& block)
{
    const auto english = soundBlockEnglishMessage (block);
    // An empty text means that nothing blocks, and is returned without a translation lookup.
    return english.isEmpty() ? english : juce::translate (english);
}

juce::String soundBlockShortText (const SoundBlock& block)
{
    switch (block.cause)
    {
        case SoundBlock::Cause::noAudioDevice:
        case SoundBlock::Cause::noSynthOutput:
            return block.audioServerMissing ? juce::translate ("No sound - start the audio server")
                                            : juce::translate ("No sound - no audio output");
        case SoundBlock::Cause::noSoundFont:
            return juce::translate ("No sound - no SoundFont");
        case SoundBlock::Cause::none:
            break;
    }
    return {};
}
