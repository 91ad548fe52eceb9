#pragma once

// The MidiStack set menu's list, the names users give to sets and groove
// presets, and the AutoSplit send's records and notices. Pure: the window
// hands in folders, rows and answers and shows what comes out. Any thread.

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace StackSetTexts
{
/** A user-given set or preset name made safe as one file name: blanks around
    it trimmed, then every / \ : * ? " < > | and . removed. Empty means the
    action is dropped (nothing usable was typed). */
juce::String cleanUserGivenName (const juce::String& typed);

/** The sets offered by the set menu: key (file name without extension,
    trimmed and lower-cased) to path, in key order. The folders are read in
    the order given; a folder's "*.json" files are taken sorted by path and an
    entry is added only when its key is new, so an earlier folder wins over a
    later one for equal names. A folder that does not exist gives nothing. */
std::map<juce::String, juce::String> listSets (const juce::Array<juce::File>& folders);

/** "Load: <file name without extension>" for each listed set, in menu order. */
juce::StringArray loadItemTexts (const std::map<juce::String, juce::String>& sets);

/** Replaces every "%d" by `number` and every "%s" by `text`. */
juce::String fillNotice (const juce::String& pattern, int number, const juce::String& text);

struct SplitPart
{
    int channel = 0;
    int noteCount = 0;
    juce::String path;
};

struct SendRecord
{
    juce::String path;
    int row = 0;
};

struct SendPlan
{
    std::vector<SendRecord> records;
    juce::StringArray descriptions;   // "<row label> <- Ch <channel>" per record
};

/** One record per part that holds notes and whose chosen row names one of
    `rowLabels`; a row at or past the labels leaves the part out. Parts and
    rows are paired by index up to the shorter of the two. */
SendPlan planAutoSplitSend (const std::vector<SplitPart>& parts, const std::vector<int>& rows,
                            const juce::StringArray& rowLabels);

struct Notice
{
    juce::String text;
    int kind = 0;   // 0 a plain notice, 1 a notice about the stack's columns
};

/** The notice after the stack answered a multi-part send: status 0 placed
    in `column` (0-based), 1 no column free in all target rows, else failed. */
Notice autoSplitSendNotice (int status, int column, const SendPlan& plan);

/** The notice after a whole file went to one row: status 0 placed in the
    row labelled `rowLabel`, 1 the stack is full, 4 the rows that play it are
    full (others are not), else failed. */
Notice singlePartSendNotice (int status, const juce::String& rowLabel);

/** Notes a stack cell plays at most (the cell's snapshot holds no more). */
constexpr int maxCellNotes = 4096;

/** "Has N notes - only the first 4096 play in a cell." for a file with more
    notes than a cell plays; empty otherwise. */
juce::String cellNoteLimitNotice (int noteCount);

/** The question before a set file is deleted: Delete "<name>" from disk? */
juce::String deleteSetQuestion (const juce::File& setFile);
} // namespace StackSetTexts
