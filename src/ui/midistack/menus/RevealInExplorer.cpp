/*
 * Moves the reveal of a file onto a detached thread, so the caller does not wait for it.
 */
#include "ui/midistack/menus/RevealInExplorer.h"

#include <thread>

void revealInExplorer (const juce::File& file, corvane::platform::FileManagerPrograms programs,
                       std::function<void (corvane::platform::RevealOutcome)> done)
{
    // The thread can outlive this call, so it owns the path, programs and callback.
    std::thread ([path = file.getFullPathName(), programs = std::move (programs), done = std::move (done)] {
        const auto outcome = corvane::platform::revealInFileManager (path, programs);
        if (done)
            done (outcome);
    }).detach();
}
