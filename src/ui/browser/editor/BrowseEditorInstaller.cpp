/*
 * Registers the browser window's seams first and the editor factory second, so a window the
 * factory builds finds its seams already set.
 */
#include "ui/browser/editor/BrowseEditorInstaller.h"

#include "master/MasterEditorFactory.h"
#include "services/LegacyConnectorPaths.h"
#include "services/LegacyMigration.h"
#include "foundation/AppDataFolders.h"
#include "ui/browser/editor/CorvaneBrowseEditor.h"

namespace BrowseEditorInstaller
{
void install (std::function<juce::AudioDeviceManager*()> standaloneDeviceManager)
{
    CorvaneBrowseEditor::Seams seams;
    seams.standaloneDeviceManager = std::move (standaloneDeviceManager);
    seams.legacyConnectorInstalled = [] { return isLegacyConnectorInstalled(); };
    // Looks for older data each time it is asked, not once at install.
    seams.legacyImportCandidate = [] {
        return LegacyMigration::hasLegacyData (LegacyMigration::locateSources (getRoamingAppDataRoot(), {}));
    };
    CorvaneBrowseEditor::setSeamsForNewEditors (std::move (seams));
    // Each call makes a new window and keeps no pointer to it.
    MasterEditorFactory::set ([] (CorvaneMasterProcessor& processor) -> juce::AudioProcessorEditor* {
        return new CorvaneBrowseEditor (processor);
    });
}
} // namespace BrowseEditorInstaller
