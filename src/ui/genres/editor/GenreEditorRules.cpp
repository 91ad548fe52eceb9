/*
 * Computes the genre editor's decisions and geometry from its arguments alone, without shared
 * state, so the functions can be called in any order. The list functions read genres and return a
 * message, names or an index without changing anything. The geometry functions return pixel values
 * and hold sizes at 0 when room runs out; painting and layout must use the same ones to stay
 * aligned.
 */
#include "ui/genres/editor/GenreEditorRules.h"

namespace GenreEditorRules
{
juce::String validateGenres (const std::vector<GenreManager::Genre>& genres)
{
    for (size_t i = 0; i < genres.size(); ++i)
    {
        const auto name = genres[i].name.trim();
        if (name.isEmpty())
            return TRANS ("Genre name cannot be empty.");
        if (name.containsChar (';'))
            return TRANS ("Genre name cannot contain ';' (used as separator for multi-genre).");
        // Only earlier entries are compared, so each pair is checked once and the later genre is
        // the one reported.
        for (size_t j = 0; j < i; ++j)
            if (genres[j].name.trim().equalsIgnoreCase (name))
                return TRANS ("Duplicate genre name: ") + name;
    }
    return {};
}

juce::String makeUniqueGenreName (const std::vector<GenreManager::Genre>& genres, juce::int64 nowMs)
{
    const auto taken = [&] (const juce::String& name) {
        for (const auto& g : genres)
            if (g.name == name)
                return true;
        return false;
    };
    const juce::String base ("New Genre");
    if (! taken (base))
        return base;
    // With "New Genre" and "New Genre 2" taken, the result is "New Genre 3".
    for (int n = 2; n <= 99; ++n)
        if (const auto name = base + " " + juce::String (n); ! taken (name))
            return name;
    return base + " " + juce::String (nowMs);
}

int selectionAfterDelete (int removedIndex, int remainingCount)
{
    if (remainingCount <= 0)
        return -1;
    // With three genres left, removing index 1 selects 1 and removing index 3 selects 2.
    return juce::jmin (juce::jmax (0, removedIndex), remainingCount - 1);
}

juce::StringArray createdGenreNames (const std::vector<GenreManager::Genre>& genres,
                                     const std::vector<GenreManager::Genre>& saved)
{
    juce::StringArray created;
    for (const auto& g : genres)
    {
        // Names compare exactly, so a renamed genre counts as created.
        bool known = false;
        for (const auto& s : saved)
            known = known || s.name == g.name;
        if (! known)
            created.add (g.name);
    }
    return created;
}

juce::String deleteGenreMessage (const juce::String& name, int fileCount)
{
    auto message = TRANS ("Delete genre \"") + name + "\"?";
    if (fileCount > 0)
        message << "\n" << fileCount
                << (fileCount == 1 ? TRANS (" file is tagged with this genre. Its genre tag will be cleared on Save.")
                                   : TRANS (" files are tagged with this genre. Their genre tags will be cleared on Save."));
    return message;
}

juce::Rectangle<int> cardBounds (int width, int height)
{
    const auto availW = juce::jmax (0, width - 68);
    const auto availH = juce::jmax (0, height - 68);
    const auto cardW = juce::jmin (760, availW);
    const auto cardH = juce::jmin (520, availH);
    // Half of the 68 px is the margin on each side: 1000 x 700 gives 760 x 520 at (120, 90).
    return { availW / 2 - cardW / 2 + 34, availH / 2 - cardH / 2 + 34, cardW, cardH };
}

SwatchRow colourSwatchRow (int count, int available)
{
    SwatchRow row;
    if (count <= 0 || count * row.width + (count - 1) * row.gap <= available)
        return row;
    if (available < (count - 1) * row.gap + count)
        row.gap = 0;
    // Twelve swatches need 308 px; in 284 the width becomes (284 - 44) / 12 = 20.
    row.width = juce::jmax (0, (available - (count - 1) * row.gap) / count);
    return row;
}

int countColumnWidth (int count)
{
    return juce::jmax (38, 8 * juce::String (count).length() + 6);
}

ChipFlow flowKeywordChips (const juce::StringArray& keywords, int width)
{
    ChipFlow flow;
    int x = 0, y = 0;
    for (int i = 0; i < keywords.size(); ++i)
    {
        const auto w = juce::jmax (0, juce::jmin (width, juce::jmax (50, 8 * keywords[i].length() + 24)));
        // Testing x > 0 keeps a chip as wide as the row from leaving an empty row before it.
        if (x > 0 && x + w > width)
        {
            x = 0;
            y += 26;
        }
        flow.chips.push_back ({ x, y, w, 22 });
        x += w + 4;
    }
    // Every row counts 26 px, 22 for the chip and 4 below it, so three rows give 78.
    flow.contentHeight = keywords.isEmpty() ? 0 : y + 26;
    return flow;
}
} // namespace GenreEditorRules
