/*
 * Decides whether a file belongs to a collection. matches first applies the gates, enabled and the
 * drums rule, then accepts the file on any one of three grounds: search terms, stored roles, or
 * for the id "drums" a drum folder. FileTexts derives the lower-cased and split texts on first
 * request and keeps them, so testing one file against many collections does that work once. Its
 * const methods fill these caches without a lock, so a FileTexts belongs to one thread at a time.
 */
#include "library/database/rules/FlexibleCollection.h"

#include "foundation/music/RoleWords.h"
#include "library/database/rules/FileTypeTable.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"
#include "platform/Utf8View.h"

#include <algorithm>
#include <string_view>

using Text = corvane::platform::LocaleIndependentText;

namespace
{
// The path lies inside one of the folders: it starts with the folder and a
// separator after it.
bool startsWithFolder (const juce::String& path, const juce::StringArray& folders)
{
    for (auto& folder : folders)
    {
        if (! path.startsWith (folder))
            continue;
        // Rules out siblings sharing the prefix: for the folder "/midi/Drums", "/midi/Drums/a.mid"
        // is inside and "/midi/Drums2/a.mid" is not. The folder's own path ends here and is not
        // inside either.
        const auto next = path.getCharPointer()[folder.length()];
        if (next == '/' || next == '\\')
            return true;
    }
    return false;
}

// A substring test on the texts' UTF-8 bytes, which for valid UTF-8 is the
// test on their characters, without decoding them.
bool containsText (std::string_view haystack, const juce::String& needle)
{
    return haystack.find (corvane::platform::utf8View (needle)) != std::string_view::npos;
}
} // namespace

FlexibleCollection::FileTexts::FileTexts (const juce::String& path, const juce::String& name,
                                          const juce::String& instrumentNames, const juce::String& roleList)
    : filePath (path), fileName (name), instruments (instrumentNames), classification (roleList)
{
}

bool FlexibleCollection::FileTexts::nameSaysDrums() const
{
    if (! drumName)
    {
        bool drumWord = false, melodicWord = false;
        for (auto& word : splitFileNameWords (fileName))
        {
            drumWord = drumWord || drumNameKeywords().contains (word);
            melodicWord = melodicWord || melodicNameKeywords().contains (word);
        }
        // One melodic word outweighs any number of drum words.
        drumName = drumWord && ! melodicWord;
    }
    return *drumName;
}

bool FlexibleCollection::FileTexts::classificationSaysDrums() const
{
    // A substring test that ignores case, unlike the exact tokens of roles().
    if (! drumClassification)
        drumClassification = Text::toLowerCase (classification).contains ("drums");
    return *drumClassification;
}

std::string_view FlexibleCollection::FileTexts::searched (bool withPath) const
{
    auto& kept = withPath ? searchedWithPath : searchedWithoutPath;
    if (! kept)
    {
        auto made = Text::toLowerCase (fileName);
        // The space keeps a term from matching across the end of one text and the start of the
        // next.
        if (withPath)
            made << " " << Text::toLowerCase (filePath);
        if (instruments.isNotEmpty())
            made << " " << Text::toLowerCase (instruments);
        kept.emplace();
        kept->text = std::move (made);
        // Taken only once the text is in its final place, since the view points into it.
        kept->bytes = corvane::platform::utf8View (kept->text);
    }
    return kept->bytes;
}

const juce::StringArray& FlexibleCollection::FileTexts::roles() const
{
    if (! roleTokens)
    {
        // Tokens are taken as stored: not trimmed, empty ones kept.
        roleTokens.emplace();
        roleTokens->addTokens (classification, ";", {});
    }
    return *roleTokens;
}

void FlexibleCollection::lowerCaseTermsOnce()
{
    // After search_terms changes, search_terms_lower has to be cleared before this call, or
    // matches keeps testing the old terms.
    if (! search_terms_lower.isEmpty())
        return;
    for (auto& term : search_terms)
        search_terms_lower.add (Text::toLowerCase (term));
}

bool FlexibleCollection::isFileTypeId (const juce::String& candidate)
{
    return findFileType (candidate) != nullptr;
}

bool FlexibleCollection::isBuiltInId (const juce::String& id)
{
    // Accepts any case, unlike isFileTypeId; "song" is a file type but not built in.
    const auto* type = findFileType (id.toLowerCase());
    return type != nullptr && type->id != "song";
}

bool FlexibleCollection::matchesDrumsRule (const juce::String& filePath, const juce::String& fileName,
                                           const juce::String& classification) const
{
    return matchesDrumsRule (FileTexts (filePath, fileName, {}, classification));
}

bool FlexibleCollection::matchesDrumsRule (const FileTexts& file) const
{
    if (! exclude_drums)
        return true;
    if (file.nameSaysDrums() || file.classificationSaysDrums())
        return false;
    return ! startsWithFolder (file.filePath, drum_folders);
}

bool FlexibleCollection::matches (const juce::String& filePath, const juce::String& fileName,
                                  const juce::String& instruments, const juce::String& classification) const
{
    return matches (FileTexts (filePath, fileName, instruments, classification));
}

bool FlexibleCollection::matches (const FileTexts& file) const
{
    if (! enabled || ! matchesDrumsRule (file))
        return false;

    const auto& filePath = file.filePath;
    const auto& classification = file.classification;
    bool termsFound = false;
    // An empty list must be kept out, because all_of is true for no terms and would accept every
    // file.
    if (use_search_terms && ! search_terms.isEmpty())
    {
        const auto searched = file.searched (search_in_file_path);
        const bool haveLower = ! search_terms_lower.isEmpty();
        const auto& terms = haveLower ? search_terms_lower : search_terms;
        auto found = [&] (const juce::String& term) {
            return containsText (searched, haveLower ? term : Text::toLowerCase (term));
        };

        termsFound = search_terms_use_and ? std::all_of (terms.begin(), terms.end(), found)
                                          : std::any_of (terms.begin(), terms.end(), found);
    }
    if (termsFound)
        return true;

    if (! ai_classification_types.isEmpty() && classification.isNotEmpty())
    {
        const auto& tokens = file.roles();
        // For an id that is itself a file type, only that id is looked for;
        // ai_classification_types then matters just by not being empty.
        if (isFileTypeId (id))
        {
            if (tokens.contains (id))
                return true;
        }
        else
        {
            for (auto& type : ai_classification_types)
                if (tokens.contains (type))
                    return true;
        }
    }

    // Can only succeed with exclude_drums off, since matchesDrumsRule has already refused files in
    // these folders otherwise.
    return id == "drums" && ! drum_folders.isEmpty() && startsWithFolder (filePath, drum_folders);
}
