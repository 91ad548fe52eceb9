#include "library/database/rules/FlexibleCollection.h"

#include "foundation/music/RoleWords.h"
#include "library/database/rules/FileTypeTable.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"

#include <algorithm>

using Text = corvane::platform::LocaleIndependentText;

namespace
{
bool startsWithFolder (const juce::String& path, const juce::StringArray& folders)
{
    for (auto& folder : folders)
        if (path.startsWith (folder + "/") || path.startsWith (folder + "\\"))
            return true;
    return false;
}
} // namespace

bool FlexibleCollection::isFileTypeId (const juce::String& candidate)
{
    return findFileType (candidate) != nullptr;
}

bool FlexibleCollection::isBuiltInId (const juce::String& id)
{
    const auto* type = findFileType (id.toLowerCase());
    return type != nullptr && type->id != "song";
}

bool FlexibleCollection::matchesDrumsRule (const juce::String& filePath, const juce::String& fileName,
                                           const juce::String& classification) const
{
    if (! exclude_drums)
        return true;

    bool drumWord = false, melodicWord = false;
    for (auto& word : splitFileNameWords (fileName))
    {
        drumWord = drumWord || drumNameKeywords().contains (word);
        melodicWord = melodicWord || melodicNameKeywords().contains (word);
    }
    if (drumWord && ! melodicWord)
        return false;
    if (Text::toLowerCase (classification).contains ("drums"))
        return false;
    return ! startsWithFolder (filePath, drum_folders);
}

bool FlexibleCollection::matches (const juce::String& filePath, const juce::String& fileName,
                                  const juce::String& instruments, const juce::String& classification) const
{
    if (! enabled || ! matchesDrumsRule (filePath, fileName, classification))
        return false;

    bool termsFound = false;
    if (use_search_terms && ! search_terms.isEmpty())
    {
        auto searched = Text::toLowerCase (fileName);
        if (search_in_file_path)
            searched << " " << Text::toLowerCase (filePath);
        if (instruments.isNotEmpty())
            searched << " " << Text::toLowerCase (instruments);

        const bool haveLower = ! search_terms_lower.isEmpty();
        const auto& terms = haveLower ? search_terms_lower : search_terms;
        auto found = [&] (const juce::String& term) {
            return searched.contains (haveLower ? term : Text::toLowerCase (term));
        };

        termsFound = search_terms_use_and ? std::all_of (terms.begin(), terms.end(), found)
                                          : std::any_of (terms.begin(), terms.end(), found);
    }
    if (termsFound)
        return true;

    if (! ai_classification_types.isEmpty() && classification.isNotEmpty())
    {
        // Tokens are taken as stored: not trimmed, empty ones kept.
        juce::StringArray tokens;
        tokens.addTokens (classification, ";", {});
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

    return id == "drums" && ! drum_folders.isEmpty() && startsWithFolder (filePath, drum_folders);
}
