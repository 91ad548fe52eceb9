#pragma once

// MidiStackEngine: what the engine's own files share and nothing else
// includes: the scope of one command (which resets the Receiver time-out
// state), the checks of a row and a column index, the empty clip and the
// resolution the scenes' tick lengths are counted in.
//
// The helpers live in a namespace of their own, brought in by a
// using-declaration in each file: the module is compiled in unity batches, so
// file-scope names must be declared once for all of its files.

#include "midistack/engine/MidiStackEngine.h"

#include <cstdint>
#include <memory>

namespace corvane::stackengine
{
inline constexpr double ticksPerQuarter = 480.0;

inline std::unique_ptr<RowSnapshot> emptySnapshot (std::uint64_t id)
{
    auto snapshot = std::make_unique<RowSnapshot>();
    snapshot->resetToEmpty();
    snapshot->serial = id;
    snapshot->length = 0.0;
    return snapshot;
}

inline bool isRowIndex (int row) noexcept { return row >= 0 && row < MidiStackEngine::numRows; }
inline bool isColumnIndex (int column) noexcept { return column >= 0 && column < MidiStackModel::numColumns; }
} // namespace corvane::stackengine

//==============================================================================
class MidiStackEngine::CommandScope
{
public:
    explicit CommandScope (MidiStackEngine& e) : engine (e)
    {
        if (engine.commandDepth++ == 0)
            engine.receiverWritesSkipped = false;
    }
    ~CommandScope() { --engine.commandDepth; }

private:
    MidiStackEngine& engine;
    JUCE_DECLARE_NON_COPYABLE (CommandScope)
};
