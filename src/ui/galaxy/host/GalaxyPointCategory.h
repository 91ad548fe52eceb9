#pragma once

// How a library file becomes a coloured dot on the Galaxy map: its category
// text ("drums:snare", "bass", "song", "other", ...) from its type list, its
// drum folder and its file name, and the dot colour, category index and
// drum kind that text stands for. Pure functions; any thread.
//
//     auto text  = galaxyCategoryForFile (row, drumFolderPrefixes);   // "drums:snare"
//     auto style = galaxyCategoryStyle (text);   // drum colour, kind colour, category 0, kind 1

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** The file's name without its extension, lower case, split at "_", "-",
    ".", " ", "(" and ")" (empty tokens kept): one of them equals the token. */
bool fileNameHasToken (const juce::String& filePath, const juce::String& token);

/** "drums:kick", "drums:snare", "drums:hihat", "drums:clap" or "drums:perc"
    for the first kind whose keyword is a whole token of the file name, and
    "drums:loop" when none is: "Kick_01.mid" is a kick, "kickdrum.mid" and
    "HHOpen.mid" are loops. */
juce::String drumKindFromFileName (const juce::String& filePath);

/** What the category text of a file is decided from. */
struct GalaxyFileFacts
{
    juce::String classification;  // ";"-separated type list
    int trackCount = 0;
    juce::String filePath;
    double lengthBars = 0.0;
    int tempo = 0;                // 0: none
};

/** The category text: "song" when the file looks like one, a drum kind when
    it lies in a drum folder (a prefix that its path starts with, compared
    case-sensitively; each prefix ends with a separator) or its type list
    contains "drums", else the first of bass, melody, chord, pad, arpeggios
    and plucks that the type list contains, else "other". The type-list
    tests are case-sensitive substring tests, so the order of these rules
    decides, not the order of the list ("pad;melody" is "melody"). */
juce::String galaxyCategoryForFile (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes);

/** Dot colours and indices of one category text. */
struct GalaxyCategoryStyle
{
    std::uint32_t colour = 0;          // the dot; the common drum colour for every drum kind
    std::uint32_t drumKindColour = 0;  // drum kinds only
    std::int32_t category = 8;         // the map's nine categories, 8 "other"
    std::int32_t drumKind = -1;        // 0 kick .. 5 loop; -1 for non-drum texts
};

/** The style of a category text; an unknown text is styled as "other". */
GalaxyCategoryStyle galaxyCategoryStyle (const juce::String& categoryText);

/** galaxyCategoryStyle (galaxyCategoryForFile (file, drumFolderPrefixes)),
    without making the text: the map's load asks it of every file. */
GalaxyCategoryStyle galaxyCategoryStyleForFile (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes);

/** galaxyCategoryStyleForFile for the files of one load, asked one after
    another: what a type list decides is worked out once for each distinct
    list, as a library holds a few dozen of them. One thread. */
class GalaxyCategoryClassifier
{
public:
    explicit GalaxyCategoryClassifier (const juce::StringArray& drumFolderPrefixes);
    ~GalaxyCategoryClassifier();

    GalaxyCategoryStyle styleOf (const GalaxyFileFacts& file);
    /** The same from the facts themselves, without copying them. */
    GalaxyCategoryStyle styleOf (const juce::String& classification, int trackCount, const juce::String& filePath,
                                 double lengthBars, int tempo);
    /** The same with the path as its UTF-8 bytes, which must be valid UTF-8. */
    GalaxyCategoryStyle styleOf (const juce::String& classification, int trackCount, std::string_view filePathUtf8,
                                 double lengthBars, int tempo);

private:
    struct TypeLists;

    GalaxyCategoryStyle styleOfText (const char* categoryText);

    std::vector<std::string> prefixes;   // UTF-8
    std::unique_ptr<TypeLists> typeLists;
    std::vector<std::pair<const char*, GalaxyCategoryStyle>> stylesByText;
};
