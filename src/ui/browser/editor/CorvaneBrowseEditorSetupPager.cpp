// CorvaneBrowseEditor: the setup pagers over the window. The window owns one
// WindowSetupPager: it shows the first-run pages that StartupPromptPages
// walks (unless Seams::setupPager replaces it) and the plug-in overview
// alone that the General settings open again. The overview names the DAW
// the plug-in runs in. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/browser/formatting/HostAndPathTexts.h"

void CorvaneBrowseEditor::buildSetupPagers()
{
    windowSetupPager = std::make_unique<WindowSetupPager> (*this, destroyedFlag, [this]
    {
        const auto description = seams.hostText ? seams.hostText() : juce::PluginHostType().getHostDescription();
        return detectHostInfo (isStandaloneApp(), description, detectDawName);
    });
    SetupPagerHost& pager = seams.setupPager != nullptr ? *seams.setupPager : *windowSetupPager;
    startupPages = std::make_unique<StartupPromptPages> (pager, static_cast<StartupPromptActions&> (*this), destroyedFlag);
}

// The overview of the plug-ins, posted: the settings that ask for it close first.
void CorvaneBrowseEditor::showSetupWizardAsync()
{
    if (windowSetupPager != nullptr)
        windowSetupPager->showPluginOverviewAsync();
}
