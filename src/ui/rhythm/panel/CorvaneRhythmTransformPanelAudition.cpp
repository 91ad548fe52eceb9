// The Rhythm Transform panel's share of listening: a row's result or, on
// the source side of its A/B switch, the source file; seeking inside the
// picture; the live A/B switch; the open row; and the window's playback
// refresh that marks the playing row.

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "foundation/CorvaneLog.h"

namespace
{
// Gives one character per flag, so updateAudition can build a compact state key and log text from
// it.
juce::String bit (bool value)
{
    return value ? "1" : "0";
}
} // namespace

int CorvaneRhythmTransformPanel::effectiveOutputChannel() const
{
    if (outputChannel >= 1 && outputChannel <= 16)
        return outputChannel;
    // An outputChannel outside 1 to 16, such as Auto's 0, falls through to here.
    return sourceChannel == 10 ? 10 : 0;
}

juce::String CorvaneRhythmTransformPanel::currentAuditionFile() const
{
    return playingSource ? source.filePath : playingPath;
}

bool CorvaneRhythmTransformPanel::sourceFileExists() const
{
    // The absolute-path test comes first because juce::File expects an absolute path; an empty or
    // relative path counts as no file.
    return juce::File::isAbsolutePath (source.filePath) && juce::File (source.filePath).existsAsFile();
}

std::optional<std::array<int, 16>> CorvaneRhythmTransformPanel::companionPrograms (const RhythmRow& row) const
{
    // Companion programs only make sense on the built-in synthesiser, and
    // only while the user forces neither a drum kit nor one program.
    const auto routing = host.auditionRouting();
    if (! row.getModel().resultHasCompanions || routing.outputTarget != 0 || routing.forcedGmDrums
        || routing.forcedGmProgram >= 0)
        return std::nullopt;
    const auto* family = findRhythmRowFamily (row.getModel().familyId);
    if (family == nullptr)
        return std::nullopt;
    std::array<int, 16> programs;
    // Slots are indexed by channel minus one and -1 marks a channel without a program, so a part
    // on channel 10 fills index 9. If two parts share a channel, the later one wins.
    programs.fill (-1);
    bool any = false;
    for (const auto& part : family->companions)
        if (part.auditionProgram >= 0 && part.channel >= 1 && part.channel <= 16)
        {
            programs[(size_t) (part.channel - 1)] = part.auditionProgram;
            any = true;
        }
    // With no usable part the answer is nullopt rather than an array of sixteen -1 entries, so the
    // request carries no programs at all.
    if (! any)
        return std::nullopt;
    return programs;
}

void CorvaneRhythmTransformPanel::auditionPath (const juce::String& path, double start,
                                                const std::optional<std::array<int, 16>>& programs, int launchMode,
                                                bool takeover, int forcedChannel)
{
    RhythmAuditionRequest request;
    request.path = path;
    // Clamps the start into the file, so 1.2 becomes 1.0 and -0.1 becomes 0.0.
    request.startFraction = juce::jlimit (0.0, 1.0, start);
    request.programs = programs;
    request.launchMode = launchMode;
    request.takeover = takeover;
    request.forcedChannel = forcedChannel;
    host.auditionFile (request);
}

void CorvaneRhythmTransformPanel::playRow (const juce::String& rowKey, double startFraction, bool toggle)
{
    auto* row = findRow (rowKey);
    if (row == nullptr)
        return;
    const auto state = host.playbackState();
    // A toggle stops only when this row owns the audition and the player reports the very file the
    // panel started. If the player has moved on to another file, the same click starts the row
    // afresh.
    if (toggle && rowKey == playingRowKey && state.playing && state.filePath == currentAuditionFile())
    {
        stopAudition();
        return;
    }

    // The source side needs both a parsed pattern and a file still on disk; otherwise the row's
    // result is played.
    const bool playSource = row->isShowingSource() && hasSourcePattern && sourceFileExists();
    playingRowKey = rowKey;
    playingSource = playSource;
    playingPath = playSource ? source.filePath : row->getModel().previewPath;
    // Set before the request goes out, so a refresh that still reports not playing does not make
    // updateAudition forget the row.
    auditionStarted = true;

    // Companion programs go only with a result, and a forced channel only with the source; a
    // result is sent with channel 0.
    const auto programs = playSource ? std::nullopt : companionPrograms (*row);
    auditionPath (playingPath, startFraction, programs, host.previewSyncMode(), false,
                  playSource ? effectiveOutputChannel() : 0);
    CorvaneLog::log ("[RhythmTransform] play row=" + rowKey + (playSource ? " (original)" : ""));
}

void CorvaneRhythmTransformPanel::seekRow (const juce::String& rowKey, double fraction)
{
    const auto* row = findRow (rowKey);
    if (row == nullptr || row->getModel().status != 0)
        return;
    const auto state = host.playbackState();
    // A seek on a row that is not sounding starts it at that fraction, so 0.25 begins a quarter of
    // the way in. Toggle is false so this path cannot stop playback.
    if (rowKey != playingRowKey || ! state.playing || state.filePath != currentAuditionFile())
    {
        playRow (rowKey, fraction, false);
        return;
    }
    host.seekAudition (juce::jlimit (0.0, 1.0, fraction));
    CorvaneLog::log ("[RhythmTransform] seek row=" + rowKey + " to=" + juce::String (fraction, 3));
}

void CorvaneRhythmTransformPanel::stopAudition()
{
    if (playingRowKey.isEmpty())
        return;
    // The ownership fields are cleared before the host is told to stop, so a refresh during that
    // call would already find no playing row.
    playingRowKey.clear();
    playingPath.clear();
    playingSource = false;
    auditionStarted = false;
    host.stopPlayback();
}

void CorvaneRhythmTransformPanel::stopIfPlayingRowHidden()
{
    if (playingRowKey.isEmpty())
        return;
    const auto* row = findRow (playingRowKey);
    if (row == nullptr)
        return;
    const auto& family = row->getModel().familyId;
    // An empty filter hides no family, so then only a collapsed group stops the audition.
    if ((filterFamily.isNotEmpty() && filterFamily != family) || isGroupCollapsed (family))
        stopAudition();
}

void CorvaneRhythmTransformPanel::toggleExpanded (const juce::String& rowKey)
{
    // A source audition ends before any row opens or closes, whichever row was clicked, because
    // the newly opened row starts on its result side. A result audition carries on.
    if (playingSource)
        stopAudition();
    if (rowKey == expandedRowKey)
    {
        expandedRowKey.clear();
        for (auto* row : rows)
            row->setExpanded (false);
        return;
    }
    auto* open = findRow (rowKey);
    if (open == nullptr)
        return;
    expandedRowKey = rowKey;
    for (auto* row : rows)
        row->setExpanded (row == open);
    open->setOriginalAvailable (hasSourcePattern);
    open->showResult();
}

void CorvaneRhythmTransformPanel::switchVersion (bool toSource)
{
    auto* row = findRow (expandedRowKey);
    if (row == nullptr)
        return;
    if (toSource)
    {
        if (! hasSourcePattern)
            return;
        row->showPattern (sourcePattern, {}, true);
    }
    else
    {
        row->showResult();
    }

    // The picture has already switched by now; the sound follows only if the open row is also the
    // playing one.
    if (row->rowKey() != playingRowKey)
        return;
    const auto state = host.playbackState();
    if (! state.playing)
        return;
    const auto path = toSource ? source.filePath : row->getModel().previewPath;
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;
    playingSource = toSource;
    playingPath = path;
    auditionStarted = true;
    // The new file starts at the fraction the old one had reached, so a switch at 0.5 continues
    // halfway through the other version. Unlike playRow, it uses launch mode 0 and asks for a
    // takeover.
    auditionPath (path, state.progress, std::nullopt, 0, true, toSource ? effectiveOutputChannel() : 0);
    CorvaneLog::log ("[RhythmTransform] live switch row=" + row->rowKey() + (toSource ? " -> original" : " -> result"));
}

void CorvaneRhythmTransformPanel::followPlayingResult (const RhythmRow& row)
{
    const auto& path = row.getModel().previewPath;
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;
    const auto state = host.playbackState();
    // Compares with the old playingPath, so this must run before the new path is stored; it
    // confirms the player is still on the file being replaced.
    if (! state.playing || state.filePath != playingPath)
        return;
    playingPath = path;
    auditionStarted = true;
    auditionPath (path, state.progress, std::nullopt, 0, true, 0);
}

void CorvaneRhythmTransformPanel::updateAudition (const RhythmPlaybackState& state)
{
    const auto logKey = bit (state.playing) + "/" + bit (playingRowKey.isNotEmpty()) + "/" + bit (playingSource) + "/"
                        + bit (auditionStarted);
    // Logs only when a flag changes, not on each refresh. Starting a result typically gives
    // 0/1/0/1 while waiting, 1/1/0/1 on the first playing report, then 1/1/0/0.
    if (logKey != lastAuditionLog)
    {
        lastAuditionLog = logKey;
        CorvaneLog::log ("RhythmTransform.updateAudition active=" + bit (state.playing) + " owner="
                         + bit (playingRowKey.isNotEmpty()) + " original=" + bit (playingSource) + " pending="
                         + bit (auditionStarted));
    }

    const auto expected = currentAuditionFile();
    for (auto* row : rows)
    {
        // The path must match as well as the key, so a row loses its mark when the player is on
        // some other file.
        const bool plays = row->rowKey() == playingRowKey && state.playing && expected.isNotEmpty()
                           && expected == state.filePath;
        if (plays != row->getModel().playing)
            row->setPlaying (plays);
        row->getThumbnail().setPlayhead (plays ? (float) state.progress : -1.0f, 0.0);
    }

    // Runs after the rows are marked. The first playing report ends the wait; from then on a
    // refresh that is not playing means the audition is over and its owner is forgotten. While the
    // wait lasts, such a refresh changes nothing.
    if (state.playing)
        auditionStarted = false;
    else if (! auditionStarted)
    {
        playingRowKey.clear();
        playingPath.clear();
        playingSource = false;
    }
}
