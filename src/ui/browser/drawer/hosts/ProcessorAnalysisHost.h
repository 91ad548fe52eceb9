#pragma once

// The processor behind the Analysis panel: a library file auditioned from
// its start without the live transforms, what plays, the system clipboard
// (a copy counts only when the clipboard reads it back), the file manager
// through the argument-vector reveal (a reveal no file manager could show is
// said over the window), the desktop's file drag (DragOut) and
// the library's database file. Without a processor it plays nothing and
// queries an empty library. Message thread only.

#include "master/audition/MasterAudition.h"
#include "platform/FileManagerReveal.h"
#include "ui/analysis/tab/AnalysisPanelHost.h"

class CorvaneMasterProcessor;
class DragOut;

class ProcessorAnalysisHost : public AnalysisPanelHost
{
public:
    /** `owner` (may be null) and `drag` (null: the system drag) must outlive
        the host; a failed reveal is said over `window` while it exists. */
    explicit ProcessorAnalysisHost (CorvaneMasterProcessor* owner = nullptr, DragOut* drag = nullptr,
                                    juce::Component* window = nullptr)
        : processor (owner), dragOut (drag), sayOver (window)
    {
    }

    /** The programs a reveal runs (tests point them elsewhere). */
    corvane::platform::FileManagerPrograms revealPrograms;

    void auditionLibraryFile (juce::int64 libraryId) override;
    void stopPlayback() override;
    AnalysisPlaybackState playbackState() override;
    bool copyToClipboard (const juce::String& text) override;
    void revealInFileManager (const juce::String& path) override;
    bool dragFilesOut (const juce::StringArray& paths, juce::Component* source) override;
    juce::File libraryDatabaseFile() override;

    /** The audition's state as the panel reads it. */
    static AnalysisPlaybackState toPanelState (const MasterAudition::PlaybackState& state);

private:
    CorvaneMasterProcessor* processor = nullptr;
    DragOut* dragOut = nullptr;
    juce::Component::SafePointer<juce::Component> sayOver;
};
