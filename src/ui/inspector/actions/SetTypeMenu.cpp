/*
 * Builds the type menu from the file type table and maps a chosen id back to the text to store.
 */
#include "ui/inspector/actions/SetTypeMenu.h"

#include "library/database/rules/FileTypeTable.h"

juce::PopupMenu buildSetTypeMenu (const juce::String& typeText, juce::LookAndFeel* lookAndFeel)
{
    const auto tokens = juce::StringArray::fromTokens (typeText, ";", {});
    const auto& table = getFileTypeTable();

    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel);
    for (int i = 0; i < (int) table.size(); ++i)
    {
        bool ticked = false;
        for (const auto& token : tokens)
            ticked = ticked || token.trim().equalsIgnoreCase (table[(size_t) i].id);
        // Ids start at 1 because a dismissed menu returns 0; typeTextOfSetTypeResult subtracts the
        // 1 again.
        menu.addItem (i + 1, table[(size_t) i].displayName, true, ticked);
    }
    menu.addItem (setTypeNoneId, TRANS ("None (-)"), true, typeText.isEmpty());
    return menu;
}

std::optional<juce::String> typeTextOfSetTypeResult (int result)
{
    if (result <= 0)
        return std::nullopt;
    const auto& table = getFileTypeTable();
    if (result - 1 < (int) table.size())
        return table[(size_t) (result - 1)].id;
    // An id past the table, such as 9 after eight types, gives an empty text. That differs from
    // nullopt, which means nothing was chosen.
    return juce::String();
}
