#pragma once

// MasterTransformSettings: the processor's live transforms (key shift,
// groove with its preset, chord fit, drum map and the MidiStack's chord-fit
// switch), which the saved state carries, the stack renders its clips with
// and the panels and remote commands edit.
//
// Any thread: every value is kept under the processor's stack lock and
// handed out as a copy. A caller that must read and write in one step (a
// remote patch, the saved state) holds the stack lock itself around the
// calls; the lock is re-entrant.

#include "analysis/drums/DrumMapSettings.h"
#include "analysis/drums/DrumMapStep.h"
#include "analysis/harmony/ChordFitParams.h"
#include "analysis/harmony/ChordFitSettings.h"
#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/rhythm/GrooveParams.h"
#include "analysis/rhythm/GrooveSettings.h"

#include <atomic>

class MasterContext;

class MasterTransformSettings
{
public:
    explicit MasterTransformSettings (MasterContext& context) : ctx (context) {}

    KeyShiftSettings getKeyShiftSettings() const;
    KeyShiftParams getKeyShiftParams() const;
    /** Stores the settings; a change of what the stack's clips are rendered
        with re-renders the rows that play. */
    void setKeyShiftSettings (const KeyShiftSettings& settings);
    /** Stores the settings and re-renders nothing. */
    void storeKeyShiftSettings (const KeyShiftSettings& settings);
    /** Clamped to 0..11; re-renders nothing. */
    void setKeyShiftTargetRoot (int root);

    ChordFitSettings getChordFitSettings() const;
    ChordFitParams getChordFitParams() const;
    void setChordFitSettings (const ChordFitSettings& settings);
    /** The chords of a reference file; none when it holds no chords. */
    MidiAlgorithms::ChordFitData::Ptr loadChordFitReference (const juce::String& path) const;
    bool isStackChordFitEnabled() const;
    /** False when it already had that value. */
    bool storeStackChordFitEnabled (bool enabled);

    DrumMapSettings getDrumMapSettings() const;
    DrumMapStep getDrumMapTable() const;
    void setDrumMapSettings (const DrumMapSettings& settings);

    /** The groove as the renderers take it. */
    GrooveParams getGrooveSettings() const;
    GrooveSettings getGrooveSettingsCopy() const;
    GrooveSettings getStoredGrooveSettings() const { return getGrooveSettingsCopy(); }
    /** Stores the settings; the preset counts as changed. */
    void setGrooveSettings (const GrooveSettings& settings);
    /** The preset the settings now equal (loaded or saved): not changed. */
    void setGroovePresetIdentity (const juce::String& name, const juce::String& filePath);
    /** Stores both; the dirty flag stays as it is. */
    void setGroovePresetNameAndPath (const juce::String& name, const juce::String& filePath);
    juce::String getGroovePresetName() const;
    juce::String getGroovePresetPath() const;
    bool isGroovePresetDirty() const;

    /** Everything the saved state carries, in one copy. */
    struct Values
    {
        KeyShiftSettings keyShift;
        GrooveSettings groove;
        juce::String presetName, presetPath;
        bool presetDirty = false;
        ChordFitSettings chordFit;
        bool stackChordFit = false;
        DrumMapSettings drumMap;
    };
    Values getValues() const;
    void setValues (const Values& values);

    /** Counted once per change a remote command stored; any thread. */
    int getKeyShiftRevision() const noexcept { return keyShiftRevision.load(); }
    int getGrooveRevision() const noexcept { return grooveRevision.load(); }
    void noteRemoteKeyShiftChange() noexcept { ++keyShiftRevision; }
    void noteRemoteGrooveChange() noexcept { ++grooveRevision; }

private:
    MasterContext& ctx;
    Values values;   // stack lock
    std::atomic<int> keyShiftRevision { 0 };
    std::atomic<int> grooveRevision { 0 };

    JUCE_DECLARE_NON_COPYABLE (MasterTransformSettings)
};
