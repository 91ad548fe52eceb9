#include "GalaxyPointCategory.h"

#include "analysis/roles/SongTypeList.h"
#include "platform/Utf8View.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the rules of galaxyCategoryForFile read of a type list (outside the
// file's unnamed namespace: the classifier's table holds it).
namespace galaxy_category
{
struct TypeListFacts
{
    SongTypeListShape shape;
    bool containsDrums = false;
    const char* typeCategory = nullptr;   // the first of bass .. plucks the list contains, else "other"
};
} // namespace galaxy_category

namespace
{
using galaxy_category::TypeListFacts;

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

// The keywords of drumKindWords by their first letter (all are lower-case
// ASCII), each with its length and list: a token of a file name is compared
// only with the few that start as it does.
struct DrumKeyword
{
    const char* text;
    int length;
    unsigned list;
};

const std::array<std::vector<DrumKeyword>, 26>& drumKeywordsByFirstLetter()
{
    static const auto table = [] {
        std::array<std::vector<DrumKeyword>, 26> byLetter;
        const auto& lists = drumKindWords();
        for (size_t list = 0; list < lists.size(); ++list)
            for (const auto* keyword : lists[list].keywords)
            {
                jassert (keyword[0] >= 'a' && keyword[0] <= 'z');
                byLetter[(size_t) (keyword[0] - 'a')].push_back ({ keyword, (int) std::strlen (keyword), (unsigned) list });
            }
        return byLetter;
    }();
    return table;
}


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
unsigned drumKeywordListsInName (std::string_view bytes)
{
    constexpr int maxLength = 512;
    juce::juce_wchar name[maxLength];
    int length = 0;
    // The name starts after the last '/', which is never part of a longer
    // UTF-8 sequence. Lower-case ASCII, digits and signs lower to
    // themselves in every locale, so only the rest asks the C library.
    const auto slash = bytes.rfind ('/');
    const auto nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto* const nameEnd = bytes.data() + bytes.size();
    for (juce::CharPointer_UTF8 p (bytes.data() + nameStart); p.getAddress() < nameEnd && ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (length == maxLength)
            return ~0u;   // too long for the buffer: the caller splits it the slow way
        const bool lowersToItself = c < 0x80 && ! (c >= 'A' && c <= 'Z');
        name[length++] = lowersToItself ? c : juce::CharacterFunctions::toLowerCase (c);
    }
    int end = length;
    for (int i = length; --i >= 1;)
        if (name[i] == '.')
        {
            end = i;
            break;
        }

    const auto& byFirstLetter = drumKeywordsByFirstLetter();
    unsigned found = 0;
    int start = 0;
    for (int i = 0; i <= end; ++i)
    {
        const auto c = i < end ? name[i] : 0;
        if (i < end && c != '_' && c != '-' && c != '.' && c != ' ' && c != '(' && c != ')')
            continue;
        const int tokenLength = i - start;
        if (tokenLength > 0 && name[start] >= 'a' && name[start] <= 'z')
            for (const auto& keyword : byFirstLetter[(size_t) (name[start] - 'a')])
            {
                if (keyword.length != tokenLength)
                    continue;
                int k = 1;
                while (k < tokenLength && (juce::juce_wchar) (unsigned char) keyword.text[k] == name[start + k])
                    ++k;
                if (k == tokenLength)
                    found |= 1u << keyword.list;
            }
        start = i + 1;
    }
    return found;
}

// The path as its UTF-8 bytes: the map's load reads the paths of a whole
// library and makes no String of each.
const char* drumKindTextOf (std::string_view filePath)
{
    const auto& lists = drumKindWords();
    const auto found = drumKeywordListsInName (filePath);
    if (found == ~0u)
    {
        const auto tokens = fileNameTokens (corvane::platform::stringOfUtf8 (filePath));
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

TypeListFacts typeListFactsOf (const juce::String& types)
{
    TypeListFacts facts;
    facts.shape = songTypeListShape (types);
    facts.containsDrums = types.contains ("drums");
    facts.typeCategory = otherRow.text;
    for (const auto* category : { "bass", "melody", "chord", "pad", "arpeggios", "plucks" })
        if (types.contains (category))
        {
            facts.typeCategory = category;
            break;
        }
    return facts;
}

// The rules of galaxyCategoryForFile, as the text they choose.
const char* categoryTextOf (std::string_view filePath, int trackCount, double lengthBars, int tempo, bool inDrumFolder,
                            const TypeListFacts& types)
{
    if (looksLikeSong (types.shape, trackCount, inDrumFolder, lengthBars, (double) tempo))
        return "song";
    if (inDrumFolder || types.containsDrums)
        return drumKindTextOf (filePath);
    return types.typeCategory;
}

const char* categoryTextOf (const GalaxyFileFacts& file, const juce::StringArray& drumFolderPrefixes)
{
    bool inDrumFolder = false;
    for (const auto& prefix : drumFolderPrefixes)
        if (file.filePath.startsWith (prefix))
        {
            inDrumFolder = true;
            break;
        }
    return categoryTextOf (corvane::platform::utf8View (file.filePath), file.trackCount, file.lengthBars, file.tempo, inDrumFolder,
                           typeListFactsOf (file.classification));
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
    return drumKindTextOf (corvane::platform::utf8View (filePath));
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

//==============================================================================
struct GalaxyCategoryClassifier::TypeLists
{
    static constexpr size_t maxLists = 4096;

    // By the address of the list's text. The rows of a library share one
    // String for each distinct type list, and the table holds a copy of
    // each, so that no other text can come to lie at that address.
    struct Entry
    {
        juce::String list;
        TypeListFacts facts;
    };
    std::unordered_map<const char*, Entry> byText;
};

GalaxyCategoryClassifier::GalaxyCategoryClassifier (const juce::StringArray& drumFolderPrefixes)
    : typeLists (std::make_unique<TypeLists>())
{
    for (const auto& prefix : drumFolderPrefixes)
        prefixes.emplace_back (corvane::platform::utf8View (prefix));
}

GalaxyCategoryClassifier::~GalaxyCategoryClassifier() = default;

GalaxyCategoryStyle GalaxyCategoryClassifier::styleOf (const GalaxyFileFacts& file)
{
    return styleOf (file.classification, file.trackCount, file.filePath, file.lengthBars, file.tempo);
}

GalaxyCategoryStyle GalaxyCategoryClassifier::styleOf (const juce::String& classification, int trackCount,
                                                       const juce::String& filePath, double lengthBars, int tempo)
{
    return styleOf (classification, trackCount, corvane::platform::utf8View (filePath), lengthBars, tempo);
}

GalaxyCategoryStyle GalaxyCategoryClassifier::styleOf (const juce::String& classification, int trackCount,
                                                       std::string_view path, double lengthBars, int tempo)
{
    // Whole UTF-8 sequences match byte for byte exactly when their
    // characters do: the prefix test of galaxyCategoryForFile.
    bool inDrumFolder = false;
    for (const auto& prefix : prefixes)
        if (path.substr (0, prefix.size()) == prefix)
        {
            inDrumFolder = true;
            break;
        }

    auto& table = typeLists->byText;
    const auto* text = classification.toRawUTF8();
    auto found = table.find (text);
    if (found == table.end())
    {
        const auto facts = typeListFactsOf (classification);
        // Lists that are not shared would fill the table: past this many
        // the rest are read each time.
        if (table.size() >= TypeLists::maxLists)
            return styleOfText (categoryTextOf (path, trackCount, lengthBars, tempo, inDrumFolder, facts));
        found = table.emplace (text, TypeLists::Entry { classification, facts }).first;
    }
    return styleOfText (categoryTextOf (path, trackCount, lengthBars, tempo, inDrumFolder, found->second.facts));
}

GalaxyCategoryStyle GalaxyCategoryClassifier::styleOfText (const char* categoryText)
{
    // The texts are the rules' own constants, a dozen or so: each is looked
    // up in the table of styles once.
    for (const auto& [text, style] : stylesByText)
        if (text == categoryText)
            return style;
    const auto style = styleOfRow (rowOfText (categoryText));
    stylesByText.emplace_back (categoryText, style);
    return style;
}
