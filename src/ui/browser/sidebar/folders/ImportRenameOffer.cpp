#include "ui/browser/sidebar/folders/ImportRenameOffer.h"

#include "analysis/plans/GenericFileNames.h"
#include "analysis/plans/RenameOptionsJson.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

ImportRenameOffer::ImportRenameOffer (WindowContext& context) : ctx (context) {}

void ImportRenameOffer::folderAdded (juce::int64 folderId, const juce::String& path)
{
    if (folderId > 0)
        pendingFolders[folderId] = path;
}

void ImportRenameOffer::folderScanEnded (juce::int64 folderId, bool finished)
{
    const auto entry = pendingFolders.find (folderId);
    if (entry == pendingFolders.end())
        return;
    const auto path = entry->second;
    pendingFolders.erase (entry);

    if (! finished)
    {
        // A cancelled or failed scan left the folder half listed: its names
        // would be judged on a part of them.
        CorvaneLog::log ("SmartImport: scan did not finish, skipped " + path);
        offerWhenComplete();
        return;
    }
    ++pendingLoads;
    // The names are judged where the rows are loaded: a folder of 100,000
    // files takes a good part of a second.
    ctx.processor.library().loadFilesUnderPathAsync (
        path,
        guardedWindowHook (ctx, [path] (WindowContext& window, RenameInputs inputs) {
            window.sidebar().getImportRenameOffer().folderLoaded (path, std::move (inputs));
        }),
        [] (RenameInputs inputs) { return CorvaneRename::keepGenericNameRows (std::move (inputs)); });
}

void ImportRenameOffer::folderLoaded (const juce::String& folderPath, RenameInputs kept)
{
    pendingLoads = juce::jmax (0, pendingLoads - 1);
    CorvaneLog::log ("SmartImport: " + juce::String ((int) kept.rows.size()) + " generic names under " + folderPath);

    // The first folder's rows are taken as they are: merging a hundred
    // thousand rows and names into an empty record would hold the window
    // up for nothing.
    if (gathered.rows.empty() && gathered.namesByFolder.empty())
    {
        gathered = std::move (kept);
    }
    else
    {
        for (auto& row : kept.rows)
            gathered.rows.push_back (std::move (row));
        for (const auto& [folder, names] : kept.namesByFolder)
            addNewNames (gathered.namesByFolder[folder], names);
        gathered.loaded = gathered.loaded || kept.loaded;
    }
    offerWhenComplete();
}

juce::String ImportRenameOffer::offerMessage (int count)
{
    return (count == 1 ? TRANS ("{count} file has a name that says nothing about its content. Rename it now?")
                       : TRANS ("{count} files have names that say nothing about their content. Rename them now?"))
        .replace ("{count}", juce::String (count));
}

void ImportRenameOffer::offerWhenComplete()
{
    if (! pendingFolders.empty() || pendingLoads > 0)
        return;
    auto inputs = std::exchange (gathered, {});
    if (inputs.rows.empty())
        return;

    const auto count = (int) inputs.rows.size();
    auto shared = std::make_shared<RenameInputs> (std::move (inputs));
    ctx.overlays().showConfirmOverlay (
        TRANS ("Rename Files"),
        offerMessage (count),
        TRANS ("Rename..."),
        [safe = WindowRef (ctx), flag = ctx.destroyedFlag, shared] {
            if (flag->load() || safe == nullptr)
                return;
            safe->sidebar().getImportRenameOffer().renameOffered (std::move (*shared));
        },
        TRANS ("Later"));
}

void ImportRenameOffer::renameOffered (RenameInputs inputs)
{
    if (! ctx.overlays().refuseWhileRenameRuns())
        return;
    // The dialog opens on the card that names files by what they hold, and
    // without the old names: they are what says nothing.
    const auto settings = CorvaneRename::prepareGenericNameSettings (BrowseSettings::getBatchRenameSettings (ctx.settings));
    auto deliver = ctx.overlays().startBatchRename ((int) inputs.rows.size(), settings);
    deliver (std::move (inputs));
}
