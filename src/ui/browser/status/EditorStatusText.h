#pragma once

// The browser window's status bar text: what plays, what the scanner does,
// Receiver warnings, notices and modifier tips, composed from one snapshot of
// the editor's and the processor's state. The composer keeps only the scan
// phase tracking that the remaining-time estimate needs; everything else is a
// function of the snapshot. Message thread.

#include "master/audition/AuditionRefusal.h"

#include <juce_core/juce_core.h>

/** What the status bar shows: text, notice and progress (-1 = no bar). */
struct EditorStatus
{
    juce::String text;
    juce::String notice;
    double progress = -1.0;
};

/** Everything the status text depends on, taken by the editor timer. */
struct EditorStatusSnapshot
{
    juce::int64 nowMs = 0;

    // A MidiStack row that plays (row < 0: none).
    int stackRow = -1;
    juce::String stackRowName;
    int stackColumn = -1;
    double stackCellBars = 0.0;

    bool previewPlaying = false;
    bool previewWaiting = false;
    juce::String previewName;

    bool outputIsReceiver = false;
    int receiverCount = 0;
    bool noReceiverSelected = false;
    bool receiverOffline = false;

    bool scanning = false;
    bool scanFinishesInterrupted = false;   // the scan finishes one that an exit cut short
    int scanDone = 0, scanTotal = 0, scanPhase = 0;
    bool backfillRunning = false;
    int backfillDone = 0, backfillTotal = 0;
    /** What a running folder removal says; empty when none runs. */
    juce::String folderRemoval;

    double selectionBars = 0.0;
    bool tableEmpty = false, tableLoading = false, filterOrSearchActive = false;
    juce::String selectedInfo;

    bool fileNotFound = false;
    juce::String fileNotFoundPath;
    bool cellShortened = false;
    int cellShortenedNotes = 0;
    juce::String shortNotice;

    bool tipsApply = false;   // mouse over the window and the window in front
    bool shiftDown = false, ctrlDown = false;
};

class EditorStatusComposer
{
public:
    EditorStatus compose (const EditorStatusSnapshot& snapshot);

    int getScanPhase() const noexcept { return scanPhase; }

private:
    int scanPhase = -1;
    juce::int64 scanPhaseStartMs = 0;
    juce::int64 etaStartMs = -1;
    int etaStartDone = -1;
};

/** The notice for an audition that did not start because nobody would hear
    it ("Not played: " and the Receiver warning that says why); empty for
    any other refusal. */
juce::String auditionRefusalNoticeText (AuditionRefusal refusal);

/** n below 1000; else n / 1000 with one decimal and "K"; else "M". */
juce::String formatCompactCount (juce::int64 n);

/** "45 s", "1 min", "60 min", "1 h 1 min"; empty for 0 or less. */
juce::String formatRemainingTime (juce::int64 seconds);

/** Whole minutes and seconds, each at least two digits: "03:07". */
juce::String formatElapsedTime (juce::int64 milliseconds);

/** What the status line says of the selected file when nothing else needs
    saying: its folder is offline, it was never analysed, its metre is not
    4/4, or it holds more notes than a stack cell plays (cellNoteLimit);
    empty otherwise. */
juce::String selectedFileNoticeText (bool folderOnline, int noteCount, const juce::String& timeSignature);
constexpr int cellNoteLimit = 4096;

/** The text of a database maintenance stage. */
juce::String maintenanceStageText (int stage);
