// Fuzz target for the audition clip builder (what plays a library file
// through the synthesiser, a Receiver or the host). The first byte chooses
// the options: bit 0 the length from the note overview, bits 1-3 the start
// (0 to 7 eighths of the clip), bit 4 a program for every channel; the rest
// is the MIDI file. Besides crashes, sanitizer reports and hangs, these are
// reported as crashes: a channel message with a data byte above 127 (it
// would reach the instrument), a length or a time that is not finite, an
// event outside the clip.

#include "FuzzSupport.h"

#include "audition/AuditionPlayer.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
using namespace corvane::fuzz;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto options = data[0];
    const auto file = privateHome().getChildFile ("audition.mid");
    file.replaceWithData (data + 1, size - 1);

    std::array<int, 16> programs {};
    programs.fill (options & 0x10 ? 33 : -1);
    const auto clip = AuditionPlayer::buildClip (file, nullptr, 1, ((options >> 1) & 7) / 8.0,
                                                 options & 0x10 ? &programs : nullptr, (options & 1) != 0);
    if (clip == nullptr)
        return 0;

    if (! std::isfinite (clip->lengthBeats) || clip->lengthBeats <= 0.0)
        mismatch ("a clip length that is not finite and positive", juce::String (clip->lengthBeats));
    for (const auto& e : clip->events)
    {
        if (! std::isfinite (e.time) || e.time < 0.0 || e.time > clip->lengthBeats)
            mismatch ("an event outside the clip", juce::String (e.time));
        const auto* raw = e.message.getRawData();
        if (raw[0] >= 0x80 && raw[0] < 0xf0)
            for (int i = 1; i < e.message.getRawDataSize(); ++i)
                if (raw[i] > 0x7f)
                    mismatch ("a data byte above 127 sent", e.message.getDescription());
    }
    return 0;
}
