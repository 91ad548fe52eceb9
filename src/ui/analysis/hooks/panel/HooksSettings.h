#pragma once

// The Hooks tool's four search settings in "settings.json": "hooksMinLen"
// (3, kept to 2..6), "hooksMaxLen" (8, 6..12), "hooksTolerance" (2, 0..3) and
// "hooksMinFrequency" (2, 2..4). A getter gives the stored whole number, or
// the default when the key is missing or holds anything else, clamped to the
// range; a setter clamps and changes that one key. The two length ranges meet
// at 6, so the minimum never exceeds the maximum. Any thread (the store
// serialises its writers).

#include "foundation/CorvaneSettings.h"
#include "ui/analysis/hooks/job/HookExtraction.h"

int getHooksMinLen (const CorvaneSettings& settings);
int getHooksMaxLen (const CorvaneSettings& settings);
int getHooksTolerance (const CorvaneSettings& settings);
int getHooksMinFrequency (const CorvaneSettings& settings);

void setHooksMinLen (const CorvaneSettings& settings, int value);
void setHooksMaxLen (const CorvaneSettings& settings, int value);
void setHooksTolerance (const CorvaneSettings& settings, int value);
void setHooksMinFrequency (const CorvaneSettings& settings, int value);

/** The four values, read with one load of the file. */
HookSearchSettings readHooksSettings (const CorvaneSettings& settings);
