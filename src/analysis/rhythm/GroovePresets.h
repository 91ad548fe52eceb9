#pragma once

// Groove presets: the seven built-in grooves, the templates they are made of,
// and the JSON text of a preset file (the template object with a "config"
// object after "steps"):
//
//     { "name": "Tight", "sourceExt": "mid", "base": 1, "lengthSteps": 16,
//       "steps": [ { "offset": 0.0, "vel": 1.0 }, ... ],
//       "config": { "swing": 0, "timing": 100, "velocity": 0, "random": 0,
//                   "quantize": 0, "base": 1, "seed": 0,
//                   "laneStrength": { "36": 80 } } }
//
// "laneStrength" lists only the lanes that differ from 100 and is left out
// when none does. Pure functions; any thread.

#include "analysis/rhythm/GrooveEntry.h"

#include <vector>

/** count steps on `grid`; odd steps are late by the grid's step length (at
    480 ticks per quarter) times `fraction`, even steps sit on the grid. */
GrooveTemplate makeSwingTemplate (GrooveGrid grid, int count, double fraction);

/** count steps on `grid`, every one moved by the grid's step length (at 480
    ticks per quarter) times `fraction`. */
GrooveTemplate makeShiftTemplate (GrooveGrid grid, int count, double fraction);

/** "Swing 1/16 Light", "Swing 1/16 Medium", "Swing 1/16 Hard",
    "Swing 1/8 Light", "Swing 1/8 Medium", "Laid-Back" and "Push". */
std::vector<GrooveEntry> builtInGrooves();

/** The text of a preset file; empty only if the template text does not read
    back as an object. */
juce::String writeGroovePresetJson (const GrooveTemplate& groove, const GrooveConfig& config, const juce::String& name,
                                    const juce::String& sourceExt);

/** The entry of a preset file's text. A text that is not a JSON object gives a
    blank entry (invalid, no file). A missing or empty "name" gives the file's
    name without extension; config values are clamped to their ranges and
    malformed lanes ignored. */
GrooveEntry readGroovePresetJson (const juce::String& text, const juce::File& file);

/** The entry of a preset file read from disk (a regular file, read as
    BoundedJson::parseFile reads it); blank as above when it cannot be read. */
GrooveEntry readGroovePresetFile (const juce::File& file);

/** The entry of a preset's JSON value, blank when it is not an object. */
GrooveEntry readGroovePreset (const juce::var& parsed, const juce::File& file);
