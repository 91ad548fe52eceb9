#pragma once

// The Rhythm Transform panel's eight keys in "settings.json", and the
// restore step that reads them once when the panel is built.
//
//     key                      JSON            default  read as
//     rhythmCollapsedGroups    array of text   []       texts; empty ones and repeats dropped
//     rhythmFilterFamily       text            ""       a group id, else "" (restore checks it)
//     rhythmKeepGhosts         boolean         true
//     rhythmProtectAccents     boolean         false
//     rhythmKeepSource         boolean         true
//     rhythmOutputChannel      integer         0        clamped to 0..16 (0: Auto), also on write
//     rhythmWithCompanions     boolean         true
//     rhythmAmounts            {id: integer}   {}       restore keeps reworks with a parameter,
//                                                       clamped to the parameter's range
//
// A missing file, a missing key or a value of another JSON type reads as the
// default. The accessors re-read the file on every call (CorvaneSettings has
// no cache), and each setter replaces its one key under the store's write
// lock, in place or appended, so keys written meanwhile by other panels or
// processes survive. The panel therefore restores once and afterwards works
// on its member copies, writing a key whenever the user changes it.
//
// Message thread only.

#include "algorithms/rhythm/RhythmRework.h"
#include "foundation/CorvaneSettings.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace BrowseSettings
{
/** No empty items, no repeats, in file order. */
juce::StringArray getRhythmCollapsedGroups (const CorvaneSettings& settings);
/** Writes the non-empty ids in the given order. */
void setRhythmCollapsedGroups (const CorvaneSettings& settings, const juce::StringArray& groupIds);

juce::String getRhythmFilterFamily (const CorvaneSettings& settings);
void setRhythmFilterFamily (const CorvaneSettings& settings, const juce::String& familyId);

bool getRhythmKeepGhosts (const CorvaneSettings& settings);
void setRhythmKeepGhosts (const CorvaneSettings& settings, bool keep);

bool getRhythmProtectAccents (const CorvaneSettings& settings);
void setRhythmProtectAccents (const CorvaneSettings& settings, bool protect);

bool getRhythmKeepSource (const CorvaneSettings& settings);
void setRhythmKeepSource (const CorvaneSettings& settings, bool keep);

/** 0..16 both ways; 0 is Auto. */
int getRhythmOutputChannel (const CorvaneSettings& settings);
void setRhythmOutputChannel (const CorvaneSettings& settings, int channel);

bool getRhythmWithCompanions (const CorvaneSettings& settings);
void setRhythmWithCompanions (const CorvaneSettings& settings, bool withCompanions);

/** Every member whose value is a number, truncated to an integer. */
std::map<juce::String, int> getRhythmAmounts (const CorvaneSettings& settings);
/** Replaces the whole object, members in ascending key order. */
void setRhythmAmounts (const CorvaneSettings& settings, const std::map<juce::String, int>& amounts);
} // namespace BrowseSettings

/** The panel's copies of its keys (the members of the same names). */
struct RhythmPanelState
{
    std::map<juce::String, bool> collapsedGroups;   // group id -> folded
    juce::String filterFamily;                      // empty: all groups
    bool keepGhosts = true;
    bool protectAccents = false;
    bool keepSource = true;
    bool withCompanions = true;
    int outputChannel = 0;                          // 0 Auto, else 1..16
    std::map<juce::String, int> amounts;            // rework id -> amount
};

/** The panel's group ids: "rework", then each pattern family's id in
    catalogue order. */
juce::StringArray rhythmGroupIds();

/** The restore step: reads the eight keys, keeps the filter only when it is
    one of `groupIds` (exact), keeps the amounts of catalogue reworks that
    have a parameter, clamped to its range, and logs "RhythmTransform:
    restored state - collapsed=<n> filter=<id or All> ghosts=<0|1>
    accents=<0|1> keepSource=<0|1> companions=<0|1> amounts=<n>". Writes
    nothing. */
RhythmPanelState restoreRhythmPanelState (const CorvaneSettings& settings,
                                          const juce::StringArray& groupIds = rhythmGroupIds());

/** The amount a rework is rendered with: 0 without a parameter, else the
    stored amount or the parameter's default. */
int rhythmAmountFor (const std::map<juce::String, int>& amounts, const RhythmRework& rework);

/** A committed amount: stores it (clamped to the rework's parameter) and
    writes "rhythmAmounts" when the entry was absent or held another value.
    Ids of no catalogue rework with a parameter are refused. True when it
    wrote. */
bool storeRhythmAmount (const CorvaneSettings& settings, std::map<juce::String, int>& amounts,
                        const juce::String& reworkId, int amount);

/** Writes "rhythmCollapsedGroups": the folded ids in ascending order. */
void saveRhythmCollapsedGroups (const CorvaneSettings& settings, const std::map<juce::String, bool>& collapsedGroups);
