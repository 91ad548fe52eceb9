/*
 * Records the reveal on the calling thread, runs it on a detached thread, and brings a failure
 * back to the message thread as a dialog.
 */
#include "ui/widgets/helpers/RevealPath.h"

#include "foundation/CorvaneActivity.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <thread>

juce::String fileNameOfRevealedPath (const juce::String& path)
{
    // A path that ends in a slash gives an empty name: "/music/" leaves nothing after the last
    // one.
    const auto slash = path.lastIndexOfChar ('/');
    return slash >= 0 ? path.substring (slash + 1) : path;
}

void revealPathInFileManager (const juce::String& path, std::function<void (corvane::platform::RevealOutcome)> done,
                              corvane::platform::FileManagerPrograms programs)
{
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "file.reveal", "Revealed in file browser", { "name" },
                             { fileNameOfRevealedPath (path) });
    // Nobody joins this thread, so it owns its path, callback and programs and refers to nothing
    // of the caller's.
    std::thread ([path, done = std::move (done), programs = std::move (programs)] {
        const auto outcome = corvane::platform::revealInFileManager (path, programs);
        if (done)
            done (outcome);
    }).detach();
}

juce::String revealFailureMessage (const juce::String& path)
{
    // The name goes in after the translation, so the lookup key stays the same for every path.
    return TRANS ("No file manager could show \"%1\": none is installed, or it would not start.")
               .replace ("%1", fileNameOfRevealedPath (path))
         + "\n" + path;
}

void revealPathInFileManagerOrSay (const juce::String& path, juce::Component* over,
                                   corvane::platform::FileManagerPrograms programs)
{
    revealPathInFileManager (
        path,
        [path, over = juce::Component::SafePointer<juce::Component> (over)] (corvane::platform::RevealOutcome outcome) {
            if (outcome != corvane::platform::RevealOutcome::failed)
                return;
            // The outcome arrives on the reveal's thread, but components belong to the message
            // thread: the pointer is tested and used only there.
            juce::MessageManager::callAsync ([path, over] {
                if (over != nullptr)
                    showMessageDialog (over.getComponent(), TRANS ("Show in file manager"), revealFailureMessage (path));
            });
        },
        std::move (programs));
}
