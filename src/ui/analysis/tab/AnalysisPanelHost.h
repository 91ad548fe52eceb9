#pragma once

// What the Analysis tab needs from the program: the audition of a library
// file and its stop, what plays, the clipboard, the file manager, the
// desktop's file drag and the library's database file. The browser window
// fills it in (the program's adapter is ProcessorAnalysisHost in the
// browser's editor folder); every call has a default that does nothing, so a
// host that only analyses stays silent. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** What the audition plays, as the panel reads it. */
struct AnalysisPlaybackState
{
    bool playing = false;
    juce::int64 libraryId = -1;   // the auditioned library file; -1 none
    float progress = 0.0f;        // 0..1 of the clip
    double lengthBeats = 0.0;     // the clip's length; 0 none
};

class AnalysisPanelHost
{
public:
    virtual ~AnalysisPanelHost() = default;

    /** Plays the library file from its start without the live transforms. */
    virtual void auditionLibraryFile (juce::int64 libraryId) { juce::ignoreUnused (libraryId); }
    virtual void stopPlayback() {}
    virtual AnalysisPlaybackState playbackState() { return {}; }

    /** Puts the text on the clipboard; true only when reading it back gives
        the same text (a clipboard that refused it must not read "Copied"). */
    virtual bool copyToClipboard (const juce::String& text)
    {
        juce::ignoreUnused (text);
        return false;
    }

    /** Shows the file selected in the file manager, off the message thread. */
    virtual void revealInFileManager (const juce::String& path) { juce::ignoreUnused (path); }

    /** Starts the desktop's drag of the files; false when none started. */
    virtual bool dragFilesOut (const juce::StringArray& paths, juce::Component* source)
    {
        juce::ignoreUnused (paths, source);
        return false;
    }

    /** The library's database file for the similar-files query; a file that
        does not exist gives empty lists. */
    virtual juce::File libraryDatabaseFile() { return {}; }
};
