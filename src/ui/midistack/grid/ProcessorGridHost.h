#pragma once

// ProcessorGridHost: the MidiStack grid's host in the program, over the
// Radude's processor and its stack engine. The snapshot is read under one
// hold of the (re-entrant) stack lock, so the grid sees one picture of the
// stack; the playback picture takes the lock once more per repaint.
// Message thread only. Learn goes to the processor's MIDI controller adapter
// (AdapterGridLearn); without one getLearnAdapter answers null and learn mode
// never turns on.

#include "ui/midistack/grid/MidiStackGridHost.h"

#include <memory>

class CorvaneMasterProcessor;

class ProcessorGridHost final : public MidiStackGridHost
{
public:
    explicit ProcessorGridHost (CorvaneMasterProcessor& processor);
    ~ProcessorGridHost() override;

    StackGridSnapshot takeSnapshot() override;
    GridPlaybackPicture readPlayback() override;
    SoundBlock whyLaunchWouldBeSilent() override;
    bool canUndoStackGridChange() override;

    void playStackCell (int row, int column) override;
    void playStackColumn (int column) override;
    void playStackAll() override;
    void stopStack() override;
    void stopStackRow (int row) override;
    void stopStackColumn (int column) override;
    void clearStackCell (int row, int column) override;
    void clearStackRow (int row) override;
    void clearAllStackCells() override;
    void backupStackGridForUndo() override;
    bool undoStackGridChange() override;
    bool moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly) override;
    bool loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId, double loopStartBeats,
                                double loopLengthBeats) override;
    bool loadOutsideFileIntoStackCell (int row, int column, const juce::File& file) override;
    bool loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                const juce::String& key, double loopStartBeats, double loopLengthBeats) override;
    bool loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                                double loopStartBeats, double loopLengthBeats) override;
    void showStackCellSuggestion (int row, int column, const StackCellSuggestion& suggestion) override;
    void nudgeStackCellOctave (int row, int column, int delta) override;
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled) override;
    void setStackRowMuted (int row, bool muted) override;
    void setStackRowSoloed (int row, bool soloed) override;
    void setStackRowInstrument (int row, int program) override;
    void setStackRowLabel (int row, const juce::String& text) override;
    void setStackActiveVariation (int row, int column) override;
    void setStackKeyFitAnchor (int row) override;
    juce::String renderStackCellDragFile (int row, int column) override;
    void clearStackColumn (int column) override;
    void setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLengthBeats) override;
    int getFileRating (juce::int64 dbId) override;

    // Tool bar.
    bool isStackChordFitEnabled() override;
    void setStackChordFitEnabled (bool enabled) override;
    KeyShiftSettings getKeyShiftSettings() override;

    // Follow mode.
    StackFollowStatus getStackFollowState() override;
    void setStackFollowEnabled (bool enabled) override;
    void setStackFollowMode (int mode) override;
    void setStackFollowPeriodBars (int bars) override;

    // Rows' output targets.
    std::vector<StackReceiverEntry> listAuditionReceivers() override;
    std::map<juce::String, int> getReceiverRouting() override;
    bool isRowInternalSynthFlagSet (int row) override;
    bool setStackRowReceiver (int row, const juce::String& uuid) override;
    bool setStackRowInternalSynth (int row) override;
    juce::String findRememberedRowReceiver (int row) override;
    void setStackRowChannel (int row, int channel) override;

    void stopAudition() override;
    void sendPanic() override;

    bool isFollowPeriodRunning() override;
    GridLearnAdapter* getLearnAdapter() override { return learn.get(); }

private:
    CorvaneMasterProcessor& processor;
    std::unique_ptr<GridLearnAdapter> learn;
};
