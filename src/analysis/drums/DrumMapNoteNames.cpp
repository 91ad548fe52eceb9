/*
 * Reads note names from a mapping file into a map and returns a function that looks a note up
 * there first and then asks the fallback. The file is read once, during loading; later lookups use
 * only the map.
 */
#include "analysis/drums/DrumMapNoteNames.h"

#include "platform/ExternalText.h"

#include <map>
#include <memory>

DrumNoteNamer loadDrumMapNoteNames (const juce::File& mappingFile, DrumNoteNamer fallback)
{
    if (mappingFile.getFullPathName().isEmpty() || ! mappingFile.existsAsFile())
        return fallback;

    auto names = std::make_shared<std::map<int, juce::String>>();
    juce::StringArray lines;
    lines.addLines (corvane::platform::ExternalText::loadFile (mappingFile));
    for (auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (trimmed.isEmpty() || trimmed.startsWith ("#") || trimmed.startsWith ("//"))
            continue;
        juce::StringArray fields;
        // Commas inside double quotes do not split, and the quotes stay in the field until
        // unquoted() removes them: "Kick, deep" in quotes remains one name.
        fields.addTokens (line, ",", "\"");
        if (fields.size() <= 2)
            continue;
        const int note = fields[0].trim().getIntValue();
        const auto name = fields[2].trim().unquoted().trim();
        if (note >= 0 && note <= 127 && name.isNotEmpty())
            (*names)[note] = name;
    }

    return [names, fallback = std::move (fallback)] (int note) -> juce::String
    {
        const auto found = names->find (note);
        if (found != names->end())
            return found->second;
        // The fallback may be an empty function, and calling that would throw.
        return fallback ? fallback (note) : juce::String();
    };
}
