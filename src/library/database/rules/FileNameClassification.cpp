/*
 * Adds track roles to a list of classes by looking for keywords in a file's name.
 * classifyByFileName reduces the path to a lower-cased stem, adds the roles whose keywords it
 * contains, then removes those whose exclusions it contains. Keywords and exclusions must
 * therefore be lower case themselves.
 */
#include "library/database/rules/FileNameClassification.h"

#include "platform/LocaleIndependentText.h"

using Text = corvane::platform::LocaleIndependentText;

const std::vector<ClassificationKeywords>& classificationKeywordTable()
{
    static const std::vector<ClassificationKeywords> table {
        { "drums",
          { "drum", "perc", "kick", "snare", "hihat", "hat", "clap", "cymbal", "tom", "shaker", "conga", "bongo",
            "beat", "break", "fill", "ride", "crash", "shuffle", "kit", "groove", "roll", "cowbell", "tambourine",
            "timbale", "woodblock", "clave", "agogo", "guiro", "cabasa", "maracas", "djembe", "cajon", "taiko",
            "surdo", "cuica" },
          {} },
        { "bass", { "bass", "sub", "808", "acid", "303", "wobble", "reese" }, {} },
        { "chord", { "chord", "keys", "piano", "organ", "string" }, {} },
        { "pad", { "pad", "ambient", "atmosphere", "drone" }, {} },
        { "melody", { "melody", "lead", "synth", "hook", "riff", "topline" }, {} },
        { "plucks", { "pluck", "stab", "pizz" }, {} },
        { "arpeggios", { "arp", "arpegg", "sequence" }, {} },
    };
    return table;
}

namespace
{
juce::String lowerCaseStem (const juce::String& path)
{
    // Either separator may be missing: both missing gives -1, and the substring then starts at 0.
    const int lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    auto name = path.substring (lastSeparator + 1);
    const int dot = name.lastIndexOfChar ('.');
    // A leading dot starts no extension, so ".mid" stays whole, while "kick.v2.mid" becomes
    // "kick.v2".
    if (dot >= 1)
        name = name.substring (0, dot);
    return Text::toLowerCase (name);
}

bool containsAny (const juce::String& text, const juce::StringArray& words)
{
    for (auto& word : words)
        if (text.contains (word))
            return true;
    return false;
}
} // namespace

juce::StringArray classifyByFileName (const juce::StringArray& classes, const juce::String& path)
{
    const auto stem = lowerCaseStem (path);
    auto result = classes;

    for (auto& entry : classificationKeywordTable())
        if (containsAny (stem, entry.keywords) && ! result.contains (entry.className))
            result.add (entry.className);

    // A separate pass after all additions, so an exclusion also removes a role that the caller
    // passed in. An empty exclusion list removes nothing.
    for (auto& entry : classificationKeywordTable())
        if (containsAny (stem, entry.exclusions))
            result.removeString (entry.className);

    return result;
}
