#include "ui/widgets/helpers/RevealPath.h"

#include "foundation/CorvaneActivity.h"

#include <thread>

juce::String fileNameOfRevealedPath (const juce::String& path)
{
    const auto slash = path.lastIndexOfChar ('/');
    return slash >= 0 ? path.substring (slash + 1) : path;
}

void revealPathInFileManager (const juce::String& path, std::function<void (corvane::platform::RevealOutcome)> done,
                              corvane::platform::FileManagerPrograms programs)
{
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "file.reveal", "Revealed in file browser", { "name" },
                             { fileNameOfRevealedPath (path) });
    std::thread ([path, done = std::move (done), programs = std::move (programs)] {
        const auto outcome = corvane::platform::revealInFileManager (path, programs);
        if (done)
            done (outcome);
    }).detach();
}
