/*
 * Forwards the Analysis panel's requests to the processor's audition and library, the clipboard,
 * the file manager and the desktop drag. The processor pointer is tested at each call that uses
 * it, so without one those calls do nothing or return a default value. Playback state goes back
 * through toPanelState, which reduces the audition's record to what the panel reads.
 */
#include "ui/browser/drawer/hosts/ProcessorAnalysisHost.h"

#include "analysis/transform/TransformChain.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "ui/pianoroll/roll/DragOut.h"
#include "ui/widgets/helpers/RevealPath.h"

void ProcessorAnalysisHost::auditionLibraryFile (juce::int64 libraryId)
{
    // Zero and negative ids stop here and never reach the audition.
    if (processor == nullptr || libraryId <= 0)
        return;
    // A similar file is heard as it is: every transform step off.
    const TransformChain none;
    processor->audition().auditionLibraryFile (libraryId, &none, 0.0, false, 0, true, true, false);
}

void ProcessorAnalysisHost::stopPlayback()
{
    if (processor != nullptr)
        processor->audition().stopPlayback();
}

AnalysisPlaybackState ProcessorAnalysisHost::playbackState()
{
    return processor != nullptr ? toPanelState (processor->audition().getPlaybackState()) : AnalysisPlaybackState {};
}

bool ProcessorAnalysisHost::copyToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
    // An X selection nobody could take reads back as something else.
    return juce::SystemClipboard::getTextFromClipboard() == text;
}

void ProcessorAnalysisHost::revealInFileManager (const juce::String& path)
{
    // The safe pointer gives null once the window has been deleted, so no dangling component is
    // passed on.
    revealPathInFileManagerOrSay (path, sayOver.getComponent(), revealPrograms);
}

bool ProcessorAnalysisHost::dragFilesOut (const juce::StringArray& paths, juce::Component* source)
{
    auto& drag = dragOut != nullptr ? *dragOut : DragOut::system();
    return drag.dragFiles (paths, source);
}

juce::File ProcessorAnalysisHost::libraryDatabaseFile()
{
    return processor != nullptr ? processor->library().getLibraryDatabaseFile() : juce::File();
}

AnalysisPlaybackState ProcessorAnalysisHost::toPanelState (const MasterAudition::PlaybackState& state)
{
    AnalysisPlaybackState out;
    out.playing = state.playing;
    // A playing dbId wins, 0 included; a negative one falls back to fileDbId. Playing with dbId -1
    // and fileDbId 42 gives 42; stopped gives -1 whatever the ids hold.
    out.libraryId = state.playing ? (state.dbId >= 0 ? state.dbId : state.fileDbId) : -1;
    out.progress = state.progress;
    out.lengthBeats = state.lengthBeats;
    return out;
}
