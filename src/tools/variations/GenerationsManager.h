#pragma once

// GenerationsManager: the folders into which the user's kept variations are
// saved. One per processor; each run of the processor gets at most one
// session folder, named after the local date and time of its first save,
// under "Corvane-Generations" in the user's Music folder:
//
//     <root>/2025-03-07/14-05_09/Bass Idea.mid
//
// Message thread only (its one caller refuses other threads); no locks.
// The caller proposes a file name; the copy takes the first free form of it.

#include <juce_core/juce_core.h>

class GenerationsManager
{
public:
    /** An empty root selects the generations root of the user's Music folder. */
    explicit GenerationsManager (juce::File root = {});
    ~GenerationsManager();

    GenerationsManager (const GenerationsManager&) = delete;
    GenerationsManager& operator= (const GenerationsManager&) = delete;

    /** Creates the root, date and session folders and makes the session
        active; returns it (an empty file when the session folder could not be
        made). Call it only while no session is active. */
    juce::File beginSession();

    /** Puts source into the active session under destinationName (a bare
        file name), or, when that name is taken, under the first free
        "<stem>_<n><ext>" (n from 1); an existing file is never replaced.
        written, when given, receives the file made. False when there is no
        session, no such source or the copy fails. */
    bool copyToSession (const juce::File& source, const juce::String& destinationName,
                        juce::File* written = nullptr);

    void createRootFolder();

    const juce::File& getCurrentSession() const noexcept { return currentSession; }
    const juce::File& getRootFolder() const noexcept { return rootFolder; }

private:
    juce::File currentSession;   // an empty path: no active session
    juce::File rootFolder;
};
