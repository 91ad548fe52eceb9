#include "ui/widgets/overlays/ManualPdf.h"

#include "foundation/InstalledFiles.h"
#include "foundation/StaticConstants.h"
#include "platform/DesktopOpen.h"

juce::String openManualWith (const juce::File& manualFile, const juce::String& downloadPageUrl,
                             const std::function<bool (const juce::String&)>& open)
{
    if (manualFile.existsAsFile())
    {
        const auto path = manualFile.getFullPathName();
        if (open (path))
            return path;
    }
    return open (downloadPageUrl) ? downloadPageUrl : juce::String();
}

void openManualPdf()
{
    openManualWith (getInstalledShareFolder().getChildFile ("Corvane_Manual.pdf"), juce::String (manualDownloadUrl),
                    [] (const juce::String& target) { return corvane::platform::openWithDesktop (target); });
}
