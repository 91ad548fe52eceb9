#include "ui/folders/pins/PinnedItemKey.h"

juce::String pinnedItemKey (const PinnedBrowseItem& item)
{
    if (item.kind == "folderRoot")
    {
        // Older pins and pins of folders not yet in the library carry only a
        // path; a watched folder's id survives a relocation of its path.
        if (item.id.getLargeIntValue() > 0)
            return "folderRoot:" + item.id;
        return "folderRootPath:" + item.path;
    }

    if (item.kind == "subfolder")
        return "subfolder:" + item.path;

    if (item.kind == "flexibleCollection")
        return "collection:flexible:" + item.id;

    if (item.kind == "builtIn")
    {
        for (const auto* family : { "static:", "key:", "tempo:", "genre:" })
            if (item.id.startsWith (family))
                return "collection:" + item.id;
        // A bare name ("all", "favorites") is a static collection.
        return "collection:static:" + item.id;
    }

    return item.kind + ":" + item.id + ":" + item.path;
}

bool pinnedItemMatchesKey (const PinnedBrowseItem& item, const juce::String& key)
{
    return pinnedItemKey (item) == key;
}
