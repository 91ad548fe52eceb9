#include "GalaxyPointCategory.h"

#include "analysis/roles/SongTypeList.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace
{
struct DrumKindWords
{
    const char* kindText;
    std::initializer_list<const char*> keywords;
};

// Tried in this order; the first list with a whole-token hit decides. "oh"
// and "ch" (open and closed hats) are why tokens must match whole: "choir"
// or "techno" must not become hi-hats.
const std::array<DrumKindWords, 5>& drumKindWords()
{
    static const std::array<DrumKindWords, 5> words { {
        { "drums:kick", { "kick", "bd", "bassdrum" } },
        { "drums:snare", { "snare", "sd", "rim" } },
        { "drums:hihat", { "hihat", "hh", "hat", "oh", "ch" } },
        { "drums:clap", { "clap", "cp" } },
        { "drums:perc", { "perc", "tom", "conga", "bongo", "shaker", "tamb", "cymbal", "crash", "ride", "cowbell",
                          "tambourine", "timbale", "woodblock", "clave", "agogo", "guiro", "cabasa", "maracas",
                          "djembe", "cajon", "taiko", "surdo", "cuica" } },
    } };
    return words;
}

constexpr const char* drumLoopText = "drums:loop";

struct CategoryRow
{
    const char* text;
    std::uint32_t colour;
    std::int32_t category;
    std::int32_t drumKind;
};

constexpr CategoryRow categoryRows[] = {
    { "drums:kick", 0xffcc2222, 0, 0 },
    { "drums:snare", 0xffe67e22, 0, 1 },
    { "drums:hihat", 0xfff1c40f, 0, 2 },
    { "drums:clap", 0xffe91e90, 0, 3 },
    { "drums:perc", 0xffdaa520, 0, 4 },
    { "drums:loop", 0xffb8956a, 0, 5 },
    { "bass", 0xff3498db, 1, -1 },
    { "melody", 0xff2ecc71, 2, -1 },
    { "chord", 0xfff39c12, 3, -1 },
    { "pad", 0xff9b59b6, 4, -1 },
    { "arpeggios", 0xff1abc9c, 5, -1 },
    { "plucks", 0xffff6b9d, 6, -1 },
    { "song", 0xffc8b8d8, 7, -1 },
};

constexpr CategoryRow otherRow { "other", 0xff7e96aa, 8, -1 };

juce::StringArray fileNameTokens (const juce::String& filePath)
{
    auto name = filePath.fromLastOccurrenceOf ("/", false, false).toLowerCase();
    const int dot = name.lastIndexOfChar ('.');
    if (dot >= 1)
        name = name.substring (0, dot);

    // Split by hand: StringArray::addTokens would merge neighbouring
    // separators and honour quotes, and an empty token is still a token here.
    juce::StringArray tokens;
    int start = 0;
    for (int i = 0; i <= name.length(); ++i)
    {
        if (i == name.length() || juce::String ("_-. ()").containsChar (name[i]))
        {
            tokens.add (name.substring (start, i));
            start = i + 1;
        }
    }
    return tokens;
}
// Bit k set: some token of the file name equals a keyword of list k. The
// name is lowered and split as fileNameTokens does, character by character
// into a buffer on the stack instead of a list of Strings: the map's load
// asks this of every drum file of the library.
unsigned drumKeywordListsInName (const juce::String& filePath)
{
    constexpr int maxLength = 512;
    juce::juce_wchar name[maxLength];
    int length = 0;
    for (auto p = filePath.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '/')
        {
            length = 0;
            continue;
        }
        if (length == maxLength)
            return ~0u;   // too long for the buffer: the caller splits it the slow way
        name[length++] = juce::CharacterFunctions::toLowerCase (c);
    }
    int end = length;
    for (int i = length; --i >= 1;)
        if (name[i] == '.')
        {
            end = i;
            break;
        }

    const auto& lists = drumKindWords();
    unsigned found = 0;
    int start = 0;
    for (int i = 0; i <= end; ++i)
    {
        const auto c = i < end ? name[i] : 0;
        if (i < end && c != '_' && c != '-' && c != '.' && c != ' ' && c != '(' && c != ')')
            continue;
        const int tokenLength = i - start;
        for (size_t list = 0; list < lists.size(); ++list)
            for (const auto* keyword : lists[list].keywords)
            {
                int k = 0;
                while (k < tokenLength && keyword[k] != 0 && (juce::juce_wchar) (unsigned char) keyword[k] == name[start + k])
                    ++k;
                if (k == tokenLength && keyword[k] == 0)
                    found |= 1u << list;
            }
        start = i + 1;
    }
    return found;
}

const char* drumKindTextOf (const juce::String& filePath)
{
    const auto& lists = drumKindWords();
    const auto found = drumKeywordListsInName (filePath);
    if (found == ~0u)
    {
        const auto tokens = fileNameTokens (filePath);
        for (const auto& kind : lists)
            for (const auto* keyword : kind.keywords)
                if (tokens.contains (keyword))
                    return kind.kindText;
        return drumLoopText;
    }
    for (size_t list = 0; list < lists.size(); ++list)
        if ((found & (1u << list)) != 0)
            return lists[list].kindText;
    return drumLoopText;
}

const CategoryRow& rowOfText (const char* text)
{
    for (const auto& candidate : categoryRows)
        if (std::strcmp (text, candidate.text) == 0)
            return candidate;
    return otherRow;
}

// The rules of galaxyCategoryForFile, as the text they choose.
const char* categoryTextOf (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes)
{
    bool inDrumFolder = false;
    for (const auto& prefix : drumFolderPrefixes)
        if (file.filePath.startsWith (prefix))
        {
            inDrumFolder = true;
            break;
        }

    const auto& types = file.classification;
    if (looksLikeSong (types, file.trackCount, inDrumFolder, file.lengthBars, (double) file.tempo))
        return "song";
    if (inDrumFolder || types.contains ("drums"))
        return drumKindTextOf (file.filePath);

    for (const auto* category : { "bass", "melody", "chord", "pad", "arpeggios", "plucks" })
        if (types.contains (category))
            return category;
    return otherRow.text;
}

GalaxyCategoryStyle styleOfRow (const CategoryRow& row)
{
    GalaxyCategoryStyle style;
    style.category = row.category;
    style.drumKind = row.drumKind;
    if (row.drumKind >= 0)
    {
        style.colour = GalaxyPointData::drumColour;
        style.drumKindColour = row.colour;
    }
    else
    {
        style.colour = row.colour;
        style.drumKindColour = GalaxyPointData().drumKindColour;
    }
    return style;
}
} // namespace

bool fileNameHasToken (const juce::String& filePath, const juce::String& token)
{
    return fileNameTokens (filePath).contains (token);
}

juce::String drumKindFromFileName (const juce::String& filePath)
{
    return drumKindTextOf (filePath);
}

juce::String galaxyCategoryForFile (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes)
{
    return categoryTextOf (file, drumFolderPrefixes);
}

GalaxyCategoryStyle galaxyCategoryStyle (const juce::String& categoryText)
{
    return styleOfRow (rowOfText (categoryText.toRawUTF8()));
}

GalaxyCategoryStyle galaxyCategoryStyleForFile (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes)
{
    return styleOfRow (rowOfText (categoryTextOf (file, drumFolderPrefixes)));
}
