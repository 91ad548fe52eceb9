/*
 * Turns the drum presets embedded in the program into files on disk in one all-or-nothing step.
 * seedFactoryDrumPresets collects the embedded data through builtInPresets and hands it to seed,
 * which writes into a staging folder beside the final one and then renames it. The result is
 * decided by comparing the presets that had data with those the writer reported as whole. A
 * failure at any step returns 0 and leaves no "presets" folder, which is what lets a later call
 * try again.
 */
#include "ui/browser/data/FactoryDrumPresets.h"

#include "CorvaneDrumPresets.h"
#include "foundation/AppDataFolders.h"

namespace FactoryDrumPresets
{
namespace
{
bool writePresetFile (const juce::File& target, const juce::MemoryBlock& data)
{
    // replaceWithData moves its temporary file over the target even after a
    // failed write, so the stream's status is checked before the file counts.
    juce::FileOutputStream out (target);
    if (! out.openedOk())
        return false;
    const bool wrote = out.write (data.getData(), data.getSize());
    // The stream buffers its writes, so an error such as a full disk may only show in the status
    // once the buffer is flushed.
    out.flush();
    return wrote && out.getStatus().wasOk();
}

// Steps over names already taken: with ".presets_seed_tmp" left by an interrupted run, the next
// try is ".presets_seed_tmp2", then 3 and so on. The old folder's contents are therefore never
// mixed into the new set.
juce::File freeStagingFolder (const juce::File& parent)
{
    auto candidate = parent.getChildFile (stagingName);
    for (int suffix = 2; candidate.exists(); ++suffix)
        candidate = parent.getChildFile (juce::String (stagingName) + juce::String (suffix));
    return candidate;
}
} // namespace

std::vector<Preset> builtInPresets()
{
    std::vector<Preset> presets;
    for (int i = 0; i < CorvaneDrumPresets::namedResourceListSize; ++i)
    {
        const auto* resource = CorvaneDrumPresets::namedResourceList[i];
        const juce::String fileName (CorvaneDrumPresets::getNamedResourceOriginalFilename (resource));
        // The match is case-sensitive, and resources of other kinds are passed over.
        if (! fileName.endsWith (".csv"))
            continue;
        int size = 0;
        if (const auto* bytes = CorvaneDrumPresets::getNamedResource (resource, size); bytes != nullptr && size > 0)
            presets.push_back ({ fileName, juce::MemoryBlock (bytes, (size_t) size) });
    }
    return presets;
}

int seed (const juce::File& dataRoot, const std::vector<Preset>& presets, const Writer& writer)
{
    const auto mappings = dataRoot.getChildFile ("drum_mappings");
    const auto target = mappings.getChildFile ("presets");
    if (target.getFullPathName().isEmpty() || target.exists())
        return 0;
    if (! mappings.createDirectory())
        return 0;

    const auto staging = freeStagingFolder (mappings);
    if (! staging.createDirectory())
        return 0;

    // The conditional yields a temporary Writer, which the const reference keeps alive until the
    // function returns.
    const auto& write = writer ? writer : Writer (writePresetFile);
    int written = 0;
    int wanted = 0;
    for (const auto& preset : presets)
    {
        // An empty preset counts neither as wanted nor as written, so it cannot make the set
        // incomplete.
        if (preset.data.isEmpty())
            continue;
        ++wanted;
        if (write (staging.getChildFile (preset.fileName), preset.data))
            ++written;
    }

    // Only a complete set is moved into place; anything less is thrown away
    // so that the next panel seeds again instead of keeping a partial folder.
    const bool complete = written > 0 && written == wanted;
    // With 5 wanted and 4 written the move is not even tried. Staging and target share a parent
    // folder, so the move is a rename.
    const bool placed = complete && staging.moveFileTo (target);
    if (! placed)
        staging.deleteRecursively();

    if (placed)
        juce::Logger::writeToLog ("drum presets: seeded " + juce::String (written) + " bundled factory presets");
    else
        juce::Logger::writeToLog ("drum presets: seeding failed, " + juce::String (written) + " of "
                                  + juce::String (wanted) + " presets written; will retry");
    return placed ? written : 0;
}
} // namespace FactoryDrumPresets

void seedFactoryDrumPresets()
{
    FactoryDrumPresets::seed (getAppDataRoot(), FactoryDrumPresets::builtInPresets());
}
