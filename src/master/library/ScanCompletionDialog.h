#pragma once

// What a finished scanner request has to tell the user in a dialog: a scan
// the user started that was refused because the disk is almost full, the
// cleared Recent collection, or the outcome of a database optimisation.
// MasterLibrary decides which (dialogForCompletion); the window, which owns
// the dialog's translated texts, shows it. A plain record.

#include <juce_core/juce_core.h>

struct ScanCompletionDialog
{
    enum class Kind
    {
        diskFull,         // needBytes and freeBytes: the refused scan's estimate
        recentCleared,
        optimised,        // sizeBefore and sizeAfter: the database before and after
        integrityIssue,
        libraryLocked,    // another tool held the library
        notCompacted      // nothing reclaimed, or the run failed otherwise
    };

    Kind kind = Kind::notCompacted;
    juce::int64 needBytes = 0;
    juce::int64 freeBytes = 0;
    juce::int64 sizeBefore = 0;
    juce::int64 sizeAfter = 0;

    bool operator== (const ScanCompletionDialog& other) const noexcept
    {
        return kind == other.kind && needBytes == other.needBytes && freeBytes == other.freeBytes
               && sizeBefore == other.sizeBefore && sizeAfter == other.sizeAfter;
    }
};
