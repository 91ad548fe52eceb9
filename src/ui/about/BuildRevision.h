#pragma once

// The version the About box shows: the program's version (ProgramVersion.h)
// and the revision of the source tree it was built from, as "V2.2.6-abc1234".
//
// The build stamps the tree's version-control description (`git describe
// --tags --always --dirty`: a tag, a commit count, "-g" and an abbreviated
// commit id, possibly "-dirty") and the time of the stamp into the program
// (BuildStamp.cmake). The stamp is rewritten only when the description or
// the stamping script changes, so an unchanged tree links nothing again; its
// time is that of the first build of this description.

#include "foundation/ProgramVersion.h"

#include <juce_core/juce_core.h>


/** The revision part of a description: the text after its last "-g", cut
    at its first "-dirty"; a description without "-g" is the revision
    whole. */
juce::String revisionFromDescription (const juce::String& sourceDescription);

/** "V" and the version text, then "-" and the revision of
    the description. */
juce::String buildRevisionTextFor (const juce::String& sourceDescription);

/** buildRevisionTextFor the stamped description. */
juce::String getBuildRevisionText();

/** When the build stamped its description, "YYYY-MM-DD HH:MM:SS". */
juce::String getBuildTimeText();

// Written by the build into its generated BuildStamp.cpp; "unknown" when the
// tree has no version control.
extern const char* const buildSourceDescription;
extern const char* const buildStampTime;
