/*
 * Prepares names, menu texts and messages for stack sets, and plans which split part goes to which
 * row. planAutoSplitSend produces the plan, and autoSplitSendNotice later words the stack's answer
 * from that same plan.
 */
#include "ui/inspector/actions/StackSetTexts.h"

#include <algorithm>

namespace StackSetTexts
{
// For example, "? My/Set. ?" becomes " MySet " once the characters are removed, and "MySet" after
// the second trim.
juce::String cleanUserGivenName (const juce::String& typed)
{
    // Trimmed again: what is left between removed characters may be blanks only.
    return typed.trim().removeCharacters ("/\\:*?\"<>|.").trim();
}

std::map<juce::String, juce::String> listSets (const juce::Array<juce::File>& folders)
{
    std::map<juce::String, juce::String> sets;
    for (const auto& folder : folders)
    {
        if (! folder.isDirectory())
            continue;
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
        // The file system's listing order is not dependable. Sorting makes the winner predictable
        // when two names in one folder give the same key, such as "Bass.json" and "bass.json" on a
        // case-sensitive disk.
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
        for (const auto& file : files)
        {
            const auto key = file.getFileNameWithoutExtension().trim().toLowerCase();
            if (key.isNotEmpty())
                sets.emplace (key, file.getFullPathName());   // keeps the first folder's entry
        }
    }
    return sets;
}

juce::StringArray loadItemTexts (const std::map<juce::String, juce::String>& sets)
{
    juce::StringArray texts;
    // The label takes the name from the path, not the key, so the user's capitals survive. Texts
    // follow the map's order, so text i belongs to the i-th set.
    for (const auto& [key, path] : sets)
        texts.add (TRANS ("Load: ") + juce::File (path).getFileNameWithoutExtension());
    return texts;
}

juce::String fillNotice (const juce::String& pattern, int number, const juce::String& text)
{
    // The number goes in first, so a "%d" inside text, perhaps from a row label, is left as it is.
    return pattern.replace ("%d", juce::String (number)).replace ("%s", text);
}

SendPlan planAutoSplitSend (const std::vector<SplitPart>& parts, const std::vector<int>& rows,
                            const juce::StringArray& rowLabels)
{
    SendPlan plan;
    const size_t n = std::min (parts.size(), rows.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int row = rows[i];
        // Skipping a part adds neither record nor description, which keeps the two lists the same
        // length and in step. A negative row also leaves its part out.
        if (row < 0 || row >= rowLabels.size() || parts[i].noteCount <= 0)
            continue;
        plan.records.push_back ({ parts[i].path, row });
        // Channel 10 sent to a row labelled "Drums" reads "Drums <- Ch 10".
        plan.descriptions.add (rowLabels[row] + " <- " + fillNotice ("Ch %d", parts[i].channel, {}));
    }
    return plan;
}

Notice autoSplitSendNotice (int status, int column, const SendPlan& plan)
{
    // The column is 0-based, so column 2 is shown as 3.
    if (status == 0)
        return { fillNotice (TRANS ("Sent to column %d: %s"), column + 1, plan.descriptions.joinIntoString (" | ")), 1 };
    if (status == 1)
        return { fillNotice (TRANS ("No free column for all %d tracks"), (int) plan.records.size(), {}), 1 };
    return { TRANS ("Split send failed"), 0 };
}

Notice singlePartSendNotice (int status, const juce::String& rowLabel)
{
    // This pattern has no "%d", so the 0 is only a filler.
    if (status == 0)
        return { fillNotice (TRANS ("One track: sent whole file to %s"), 0, rowLabel), 0 };
    if (status == 4)
        return { TRANS ("No free cell in a row that plays this part"), 0 };
    return { status == 1 ? TRANS ("Stack is full") : TRANS ("Split send failed"), 0 };
}

juce::String cellNoteLimitNotice (int noteCount)
{
    // Exactly 4096 notes still fit, so the notice starts at 4097.
    if (noteCount <= maxCellNotes)
        return {};
    return TRANS ("Has {total} notes - only the first {max} play in a cell.")
        .replace ("{total}", juce::String (noteCount))
        .replace ("{max}", juce::String (maxCellNotes));
}

juce::String deleteSetQuestion (const juce::File& setFile)
{
    return TRANS ("Delete ") + "\"" + setFile.getFileNameWithoutExtension() + "\"" + TRANS (" from disk?");
}
} // namespace StackSetTexts
