#include "ui/widgets/overlays/ManualPdf.h"

#include "foundation/InstalledFiles.h"
#include "foundation/StaticConstants.h"
#include "platform/DesktopOpen.h"

#include <thread>

juce::String openManualWith (const juce::File& manualFile, const juce::String& manualPageUrl,
                             const std::function<bool (const juce::String&)>& open)
{
    if (manualFile.existsAsFile())
    {
        const auto path = manualFile.getFullPathName();
        if (open (path))
            return path;
    }
    return open (manualPageUrl) ? manualPageUrl : juce::String();
}

void openManualPdf()
{
    // Only xdg-open's exit status tells whether a PDF viewer took the file,
    // and it may take a while: the waiting happens on a worker of its own.
    constexpr int desktopOpenerWaitMs = 10000;
    std::thread ([manual = getInstalledShareFolder().getChildFile ("Corvane_Manual.pdf"),
                  page = juce::String (manualDownloadUrl)]
    {
        openManualWith (manual, page, [] (const juce::String& target)
        {
            return corvane::platform::openWithDesktopAndWait (target, desktopOpenerWaitMs);
        });
    }).detach();
}
