#include "tools/variations/GenerationsManager.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/NoReplaceRename.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
/** The names a DAW shows for the tracks of model output: the trio's own
    parts, else the file's stem with the track's place. */
juce::String trackNameFor (const juce::String& stem, int index, int numTracks)
{
    if (stem.contains ("AITrio") && numTracks >= 4)
    {
        static const char* const trio[] = { "AITrio", "AITrio Piano", "AITrio Bass", "AITrio Drums" };
        return index < 4 ? juce::String (trio[index]) : juce::String ("AITrio Piano");
    }
    if (index == 0)
        return stem + " (Meta)";
    if (index == 1)
        return stem;
    return stem + " Track " + juce::String (index);
}

/** Writes the source's tracks under their new names; false when the file
    could not be written. */
bool writeNamedTracks (const juce::MidiFile& source, const juce::String& stem, const juce::File& destination)
{
    // The division as the header held it, a time-code one too (JUCE's
    // setSmpteTimeFormat shifts a negative value left).
    juce::MidiFile named;
    named.setTicksPerQuarterNote (source.getTimeFormat());

    const int numTracks = source.getNumTracks();
    for (int i = 0; i < numTracks; ++i)
    {
        const auto name = trackNameFor (stem, i, numTracks);
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0.0);
        track.addEvent (juce::MidiMessage::textMetaEvent (4, name), 0.0);
        for (const auto* holder : *source.getTrack (i))
        {
            const auto& message = holder->message;
            if (message.isMetaEvent() && (message.getMetaEventType() == 3 || message.getMetaEventType() == 4))
                continue;
            track.addEvent (message);
        }
        track.sort();
        track.updateMatchedPairs();
        named.addTrack (track);
    }

    juce::FileOutputStream out (destination, 16384);
    if (! out.openedOk())
        return false;
    out.setPosition (0);
    out.truncate();
    return named.writeTo (out, 1) && out.getStatus().wasOk();
}
/** The names the AI generators put into the files they write: a part of
    the stem (between "_", "-" or spaces) that is "AI" itself or one of the
    models' labels. A plain contains("AI") would also take MAIN or TRAIN. */
bool isModelOutputStem (const juce::String& stem)
{
    static const juce::StringArray labels { "AI", "ai", "AITrio", "AIDrums", "AIChordsMelody", "AIAttentionMelody",
                                            "AIChordsImprov" };
    juce::StringArray parts;
    parts.addTokens (stem, "_- ", "");
    for (const auto& part : parts)
        if (labels.contains (part))
            return true;
    return false;
}

/** The n-th name tried for a save: the name itself, then "<stem>_<n><ext>". */
juce::String candidateName (const juce::String& name, int n)
{
    if (n == 0)
        return name;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    return file.getFileNameWithoutExtension() + "_" + juce::String (n) + file.getFileExtension();
}
} // namespace

GenerationsManager::GenerationsManager (juce::File root)
    : rootFolder (root == juce::File() ? getGenerationsRoot() : std::move (root))
{
}

GenerationsManager::~GenerationsManager()
{
    if (currentSession != juce::File())
    {
        CorvaneLog::log ("GenerationsManager: Ending session " + currentSession.getFullPathName());
        currentSession = juce::File();
    }
}

void GenerationsManager::createRootFolder()
{
    if (rootFolder.getFullPathName().isNotEmpty() && rootFolder.exists())
        return;
    if (rootFolder.createDirectory().failed())
        CorvaneLog::log ("GenerationsManager: Failed to create root folder");
    else
        CorvaneLog::log ("GenerationsManager: Created root folder " + rootFolder.getFullPathName());
}

juce::File GenerationsManager::beginSession()
{
    createRootFolder();

    // One reading of the clock names both folders, so a save just before
    // midnight never lands in the next day's folder.
    const auto now = juce::Time::getCurrentTime();
    const auto dateFolder = rootFolder.getChildFile (now.formatted ("%Y-%m-%d"));
    if (! dateFolder.exists())
        dateFolder.createDirectory();

    const auto session = dateFolder.getChildFile (now.formatted ("%H-%M_%S"));
    if (session.createDirectory().failed() || ! session.isDirectory())
    {
        CorvaneLog::log ("GenerationsManager: Failed to create session folder");
        currentSession = juce::File();
    }
    else
    {
        currentSession = session;
        CorvaneLog::log ("GenerationsManager: Created session folder " + session.getFullPathName());
    }
    return currentSession;
}

bool GenerationsManager::copyToSession (const juce::File& source, const juce::String& destinationName,
                                        juce::File* written)
{
    if (currentSession == juce::File())
    {
        CorvaneLog::log ("GenerationsManager: No active session for copy");
        return false;
    }
    if (! source.existsAsFile())
    {
        CorvaneLog::log ("GenerationsManager: Source file not found: " + source.getFullPathName());
        return false;
    }

    // The bytes go to a hidden file of the session first, which then takes
    // the first free name by a rename that never replaces: another program
    // saving into the same session at the same moment keeps its file.
    const auto temporary = currentSession.getNonexistentChildFile (".saving", ".tmp", false);
    const auto stem = currentSession.getChildFile (destinationName).getFileNameWithoutExtension();

    // Model output gets a track and an instrument name per track on the
    // way; anything else, or a file that cannot be rewritten, is copied as
    // it is.
    bool named = false;
    if (isModelOutputStem (stem))
    {
        juce::MidiFile midi;
        named = loadMidiFileWithRecovery (source, midi, true).ok && writeNamedTracks (midi, stem, temporary);
    }
    if (! named && ! source.copyFileTo (temporary))
    {
        temporary.deleteFile();
        CorvaneLog::log ("GenerationsManager: Failed to copy " + destinationName);
        return false;
    }

    for (int n = 0; n < 10000; ++n)
    {
        const auto name = candidateName (destinationName, n);
        const auto target = currentSession.getChildFile (name);
        if (target.getParentDirectory() != currentSession)
            break;
        const auto outcome = corvane::platform::NoReplaceRename::rename (temporary, target);
        if (outcome == corvane::platform::NoReplaceRename::Outcome::targetExists)
            continue;
        if (outcome == corvane::platform::NoReplaceRename::Outcome::failed)
            break;

        if (written != nullptr)
            *written = target;
        if (named)
            CorvaneLog::log ("GenerationsManager: Processed and copied AI file " + name + " with proper track names");
        else
            CorvaneLog::log ("GenerationsManager: Copied " + name + " to session");
        return true;
    }
    temporary.deleteFile();
    CorvaneLog::log ("GenerationsManager: Failed to copy " + destinationName);
    return false;
}
