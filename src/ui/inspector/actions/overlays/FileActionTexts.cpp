/*
 * Computes the starting texts, checks and messages for the file dialogs from plain values. Paths
 * are split at "/" by one helper that the rename and delete texts share. The checks judge a
 * trimmed copy and return only a message, so a caller that stores the text has to trim it itself.
 */
#include "ui/inspector/actions/overlays/FileActionTexts.h"

namespace FileActionTexts
{
juce::String fileNameOfPath (const juce::String& path)
{
    // A path ending in "/" gives the empty text.
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String displayNameOf (const FileActionEntry& entry)
{
    return entry.fileName.isNotEmpty() ? entry.fileName : fileNameOfPath (entry.path);
}

juce::String renameInitialText (const juce::String& path)
{
    const auto name = fileNameOfPath (path);
    const int dot = name.lastIndexOfChar ('.');
    // Only the last extension goes: "song.v2.mid" gives "song.v2". A dot at index 0 does not count
    // as the start of an extension.
    return dot >= 1 ? name.substring (0, dot) : name;
}

juce::String checkRenameText (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty())
        return TRANS ("Please enter a name.");
    if (name.containsChar ('/'))
        return TRANS ("A file name cannot contain \"/\".");
    // Only the exact names are refused; "a..b" passes here, though checkMappingNameText rejects
    // it.
    if (name == "." || name == "..")
        return TRANS ("\".\" and \"..\" cannot be used as a file name.");
    return {};
}

juce::String checkTempoText (const juce::String& text)
{
    const auto t = text.trim();
    // At most four digits keeps the value inside int before the range test.
    const bool ok = t.isNotEmpty() && t.containsOnly ("0123456789")
                    && t.trimCharactersAtStart ("0").length() <= 4 && t.getIntValue() >= 20 && t.getIntValue() <= 1000;
    return ok ? juce::String() : juce::String ("Please enter a whole number between 20 and 1000.");
}

juce::String checkNameText (const juce::String& text)
{
    return text.trim().isEmpty() ? TRANS ("Please enter a name.") : juce::String();
}

juce::String checkMappingNameText (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty())
        return TRANS ("Please enter a name.");
    if (name.containsAnyOf ("/\\") || name.contains (".."))
        return TRANS ("A name cannot contain \"/\", \"\\\" or \"..\".");
    return {};
}

juce::String keyInitialText (const juce::String& storedKey)
{
    // "A min (remark)" gives "A min"; a key without "(" is kept whole.
    auto key = storedKey.upToFirstOccurrenceOf ("(", false, false).trim();
    return key == "-" ? juce::String() : key;
}

juce::String tempoInitialText (int tempo)
{
    return tempo >= 1 ? juce::String (tempo) : juce::String();
}

juce::String deleteConfirmMessage (const std::vector<FileActionEntry>& entries)
{
    // An empty list does not come through here; it would read "Delete 0 files".
    if (entries.size() == 1)
        return "Delete \"" + fileNameOfPath (entries.front().path) + "\" from disk and library?";

    constexpr int listed = 8;
    const int count = (int) entries.size();
    juce::String message = "Delete " + juce::String (count) + " files from disk and library?\n\n";
    for (int i = 0; i < juce::jmin (listed, count); ++i)
        message << fileNameOfPath (entries[(size_t) i].path) << "\n";
    // Ten files list eight names and then "...and 2 more"; exactly eight get no such line.
    if (count > listed)
        message << "...and " << juce::String (count - listed) << " more";
    return message;
}

juce::String tempoFailureMessage (int failed, int total)
{
    // Each call uses up the first "%d" left, so a translation has to name the failed count before
    // the total.
    return TRANS ("Could not change the tempo in %d of %d files.")
        .replaceFirstOccurrenceOf ("%d", juce::String (failed))
        .replaceFirstOccurrenceOf ("%d", juce::String (total));
}
} // namespace FileActionTexts
