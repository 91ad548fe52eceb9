#pragma once

// Track roles that a file's name suggests, added by the scanner to the roles
// it found in the music.
//
// These words are matched as substrings of the lower-cased file stem, so
// "Deep Sub Kick 01" is drums (kick) and bass (sub). They are not the
// whole-word drum list of the smart collections and audition: that list knows
// "909" and "rim", this one "break" and "maracas", and "808" is bass here.
// Pure; any thread.

#include <juce_core/juce_core.h>

#include <vector>

struct ClassificationKeywords
{
    juce::String className;
    juce::StringArray keywords;
    juce::StringArray exclusions;   // none at present
};

/** The seven role entries in their fixed order: drums, bass, chord, pad,
    melody, plucks, arpeggios. Built once, on first use. */
const std::vector<ClassificationKeywords>& classificationKeywordTable();

/** classes followed by every role of the table, in table order, whose
    keyword occurs in the file's stem and that classes does not yet hold. The
    stem is the text after the last '/' or '\' up to its last '.' (when one
    follows at least one character), lower-cased. */
juce::StringArray classifyByFileName (const juce::StringArray& classes, const juce::String& path);
