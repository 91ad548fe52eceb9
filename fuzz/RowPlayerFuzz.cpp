// Fuzz target for the stack row player with a row snapshot as another
// process leaves it in the registry. Eight option bytes, then the snapshot's
// bytes (what is missing keeps the empty snapshot's): byte 0 bit 0 48 kHz
// (else 44.1 kHz); byte 1 the block length, 1 + 3 x the byte; byte 2 the
// tempo, 20 + 2 x the byte; byte 3 bit 0 the internal transport (else the
// host's), bit 1 Bitwig's note-offs, bit 2 re-arm on a loop back (a
// Receiver); byte 4 the number of blocks, 1 to 16; byte 5 the block at which
// the transport stops (past the last: it plays throughout). The snapshot is
// sanitised as every reader does. Besides crashes, sanitizer reports and
// hangs (a block that renders without a bound), these are reported as
// crashes: a buffer past its capacity and more note-ons in a block than the
// player allows.

#include "FuzzSupport.h"

#include "midistack/RowSnapshotPlayer.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
using namespace corvane::fuzz;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    constexpr size_t optionBytes = 8;
    if (size < optionBytes)
        return 0;
    const double sampleRate = (data[0] & 1) != 0 ? 48000.0 : 44100.0;
    const int blockLength = 1 + 3 * data[1];
    const double bpm = 20.0 + 2.0 * data[2];
    const auto domain = (data[3] & 1) != 0 ? TransportDomain::internal : TransportDomain::host;
    const bool bitwig = (data[3] & 2) != 0;
    const bool reArm = (data[3] & 4) != 0;
    const int blocks = 1 + data[4] % 16;
    const int stopAt = data[5];

    static auto snapshot = std::make_unique<RowSnapshot>();
    *snapshot = RowSnapshot::empty();
    std::memcpy (snapshot.get(), data + optionBytes, std::min (size - optionBytes, sizeof (RowSnapshot)));
    snapshot->sanitize();

    static auto player = std::make_unique<RowSnapshotPlayer>();
    player->reset();
    player->setOutputCapacity (RowSnapshotPlayer::defaultOutputCapacity);
    static juce::MidiBuffer out;
    out.ensureSize (RowSnapshotPlayer::defaultOutputCapacity);

    double ppq = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioPlayHead::PositionInfo position;
        position.setIsPlaying (b < stopAt);
        position.setPpqPosition (ppq);
        position.setBpm (bpm);
        out.clear();
        player->renderBlock (*snapshot, position, blockLength, sampleRate, out, bitwig, domain, reArm);
        if (out.data.size() > RowSnapshotPlayer::defaultOutputCapacity)
            mismatch ("a block's buffer past its capacity", juce::String (out.data.size()));
        if (player->getNoteOnsInBlock() > RowSnapshotPlayer::maxNoteOnsPerBlock)
            mismatch ("more note-ons in a block than allowed", juce::String (player->getNoteOnsInBlock()));
        if (b < stopAt)
            ppq += blockLength / sampleRate * bpm / 60.0;
    }
    return 0;
}
