/*
 * Holds one set of transform values and moves them in and out whole, each access under the
 * context's stack lock. The parameter getters take a settings copy first and convert it after
 * their own lock scope has ended, so conversion adds nothing to the time the lock is held here.
 * Key shift has the one setter that goes on to act on the stack; the others only store. Groove
 * edits and preset names share a dirty flag, so the order of those calls matters.
 */
#include "master/transforms/MasterTransformSettings.h"

#include "master/MasterContext.h"
#include "master/stack/MasterStack.h"

KeyShiftSettings MasterTransformSettings::getKeyShiftSettings() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.keyShift;
}

KeyShiftParams MasterTransformSettings::getKeyShiftParams() const
{
    return KeyShiftParams::fromSettings (getKeyShiftSettings());
}

void MasterTransformSettings::setKeyShiftSettings (const KeyShiftSettings& settings)
{
    // Declared outside the locked block so the answer outlives it: this method has let go of its
    // lock before it asks the stack to re-render.
    bool changed = false;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        // A reference into the stored values, not a copy, so the comparison has to come before the
        // assignment below; after it, both sides would be equal.
        const auto& old = values.keyShift;
        // A difference outside these six fields is stored without a re-render. A new field that
        // alters the rendered notes has to join this list.
        changed = old.enabled != settings.enabled || old.algorithm != settings.algorithm
                  || old.targetRoot != settings.targetRoot || old.scaleType != settings.scaleType
                  || old.foreignNotesMode != settings.foreignNotesMode || old.transposeScale != settings.transposeScale;
        values.keyShift = settings;
    }
    // Only what the stack's clips are rendered with re-renders them.
    if (changed)
        ctx.stack().rerenderPlayingStackRows();
}

void MasterTransformSettings::storeKeyShiftSettings (const KeyShiftSettings& settings)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.keyShift = settings;
}

void MasterTransformSettings::setKeyShiftTargetRoot (int root)
{
    const juce::ScopedLock sl (ctx.stackLock);
    // Clamps rather than wraps: 12 becomes 11, not 0, and -1 becomes 0.
    values.keyShift.targetRoot = juce::jlimit (0, 11, root);
}

//==============================================================================
ChordFitSettings MasterTransformSettings::getChordFitSettings() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.chordFit;
}

ChordFitParams MasterTransformSettings::getChordFitParams() const
{
    return ChordFitParams::fromSettings (getChordFitSettings());
}

void MasterTransformSettings::setChordFitSettings (const ChordFitSettings& settings)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.chordFit = settings;
}

MidiAlgorithms::ChordFitData::Ptr MasterTransformSettings::loadChordFitReference (const juce::String& path) const
{
    // Uses no stored value, so the file is read without taking the lock.
    return MidiAlgorithms::loadChordFitReference (juce::File (path));
}

bool MasterTransformSettings::isStackChordFitEnabled() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.stackChordFit;
}

bool MasterTransformSettings::storeStackChordFitEnabled (bool enabled)
{
    const juce::ScopedLock sl (ctx.stackLock);
    // Test and store share one lock, so of two threads switching to the same new value just one
    // gets true.
    if (values.stackChordFit == enabled)
        return false;
    values.stackChordFit = enabled;
    return true;
}

//==============================================================================
DrumMapSettings MasterTransformSettings::getDrumMapSettings() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.drumMap;
}

DrumMapStep MasterTransformSettings::getDrumMapTable() const
{
    return DrumMapStep::fromSettings (getDrumMapSettings());
}

void MasterTransformSettings::setDrumMapSettings (const DrumMapSettings& settings)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.drumMap = settings;
}

//==============================================================================
GrooveParams MasterTransformSettings::getGrooveSettings() const
{
    return GrooveParams::fromSettings (getGrooveSettingsCopy());
}

GrooveSettings MasterTransformSettings::getGrooveSettingsCopy() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.groove;
}

void MasterTransformSettings::setGrooveSettings (const GrooveSettings& settings)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.groove = settings;
    // Set even when the new settings equal the old ones. Code that loads a preset therefore stores
    // the settings first and calls setGroovePresetIdentity afterwards; the reverse order leaves
    // the preset marked as changed.
    values.presetDirty = true;
}

void MasterTransformSettings::setGroovePresetIdentity (const juce::String& name, const juce::String& filePath)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.presetName = name;
    values.presetPath = filePath;
    values.presetDirty = false;
}

void MasterTransformSettings::setGroovePresetNameAndPath (const juce::String& name, const juce::String& filePath)
{
    const juce::ScopedLock sl (ctx.stackLock);
    values.presetName = name;
    values.presetPath = filePath;
}

juce::String MasterTransformSettings::getGroovePresetName() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.presetName;
}

juce::String MasterTransformSettings::getGroovePresetPath() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.presetPath;
}

bool MasterTransformSettings::isGroovePresetDirty() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return values.presetDirty;
}

//==============================================================================
MasterTransformSettings::Values MasterTransformSettings::getValues() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    // One lock covers the whole copy, so the fields belong to the same moment; separate getter
    // calls could straddle another thread's write.
    return values;
}

void MasterTransformSettings::setValues (const Values& newValues)
{
    const juce::ScopedLock sl (ctx.stackLock);
    // Replaces the preset's name, path and dirty flag along with the settings. It neither
    // re-renders rows nor moves the revision counters.
    values = newValues;
}
