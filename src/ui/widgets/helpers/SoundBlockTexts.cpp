/*
 * Maps a block's cause, and whether the audio server is missing, to a translated text: a full
 * sentence or a few words. Both functions switch over the same causes, so a new cause needs a case
 * in each.
 */
#include "ui/widgets/helpers/SoundBlockTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::String soundBlockMessage (const SoundBlock& block)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point at
    // a cause left out here.
    switch (block.cause)
    {
        case SoundBlock::Cause::noAudioDevice:
            // The whole English sentence is the translation key: after a change of wording, the
            // old translation is no longer found and the English shows.
            return block.audioServerMissing
                       ? juce::translate ("No sound: the audio server (JACK) is not running and no other audio device is open. Start the audio server, or pick a device in Settings > Audio.")
                       : juce::translate ("No sound: no audio device is running. Pick one in Settings > Audio.");
        case SoundBlock::Cause::noSynthOutput:
            return block.audioServerMissing
                       ? juce::translate ("No sound: the built-in synth found no audio output because the audio server (JACK) is not running. Start it, or pick a MIDI device in Settings > MIDI.")
                       : juce::translate ("No sound: the built-in synth could not open an audio output. Pick a MIDI device in Settings > MIDI.");
        case SoundBlock::Cause::noSoundFont:
            return juce::translate ("No sound: the built-in synth needs the General MIDI SoundFont (package timgm6mb-soundfont). Install it, or pick a MIDI device in Settings > MIDI.");
        case SoundBlock::Cause::none:
            break;
    }
    return {};
}

juce::String soundBlockShortText (const SoundBlock& block)
{
    switch (block.cause)
    {
        // Both causes share one short text, since only the missing server changes what the chip
        // says.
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
