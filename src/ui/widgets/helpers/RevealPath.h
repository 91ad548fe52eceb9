#pragma once

// "Show in file manager" of the file menus: records the user's action, then
// shows the file in the file manager on a thread of its own (the D-Bus call
// may wait for a file manager to start). Callable from the message thread.

#include "platform/FileManagerReveal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The last path component ("a.mid" of "/music/a.mid"), or the whole path. */
juce::String fileNameOfRevealedPath (const juce::String& path);

/** Records "file.reveal" (the file name goes under a private key: it stays
    in the local log) in every case, then reveals. `done`, when given, runs
    on the reveal's thread with the outcome. */
void revealPathInFileManager (const juce::String& path,
                              std::function<void (corvane::platform::RevealOutcome)> done = {},
                              corvane::platform::FileManagerPrograms programs = {});

/** What the window says when no file manager could show the path. */
juce::String revealFailureMessage (const juce::String& path);

/** revealPathInFileManager for a user's click: when neither the file manager
    nor xdg-open could show the path (none is installed), a notice over
    `over`'s window says so, unless the component has gone by then. */
void revealPathInFileManagerOrSay (const juce::String& path, juce::Component* over,
                                   corvane::platform::FileManagerPrograms programs = {});
