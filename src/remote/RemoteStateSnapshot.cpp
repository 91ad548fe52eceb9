/*
 * Builds the get_state answer by reading the target getter by getter and packing the values into a
 * tree of dynamic objects. Small helpers turn numeric codes into fixed words and file paths into
 * display names; build then assembles the sections and wraps the tree in a success result. The
 * stack grid is copied once, and both the cell list and the chord fit section work from that copy,
 * so they agree on the launch column. Readiness has to be checked by the caller beforehand.
 */
#include "remote/RemoteStateSnapshot.h"

#include <cmath>

namespace RemoteStateSnapshot
{
namespace
{
// Lets properties be chained, since set returns the builder itself. The var refers to a
// reference-counted object, so handing value to a parent shares that object rather than cloning
// it, and it outlives the builder.
struct ObjectBuilder
{
    juce::var value { new juce::DynamicObject() };
    ObjectBuilder& set (const juce::Identifier& key, const juce::var& v)
    {
        value.getDynamicObject()->setProperty (key, v);
        return *this;
    }
};

const char* cellStateName (int state)
{
    switch (state)
    {
        case 1: return "loaded";
        case 2: return "playing";
        case 3: return "suggestion";
        default: return "empty";
    }
}

// The default takes in 1 as well as any number without a case, so a reader always gets a usable
// grid name.
const char* grooveBaseName (int base)
{
    switch (base)
    {
        case 0: return "eighth";
        case 2: return "eighth_triplet";
        case 3: return "thirty_second";
        case 4: return "sixteenth_triplet";
        default: return "sixteenth";
    }
}

juce::var cellObject (const MidiStack::Cell& cell, int col, bool isLiveAndAudible)
{
    ObjectBuilder o;
    o.set ("col", col).set ("state", cellStateName (cell.state));
    // An empty cell carries only col and state; readers must not expect name, tempo or the other
    // keys there.
    if (cell.state == 0)
        return o.value;
    o.set ("name", cellName (cell.filePath))
        .set ("tempo", cell.tempo)
        .set ("key", cell.key)
        .set ("type", cell.type)
        .set ("bars", cell.bars);
    // Sent only when it differs from the usual value, like keyShiftEnabled below: a missing
    // octaveOffset means 0, and a missing keyShiftEnabled means true.
    if (cell.octaveOffset != 0)
        o.set ("octaveOffset", cell.octaveOffset);
    if (! cell.keyShiftEnabled)
        o.set ("keyShiftEnabled", false);
    o.set ("playing", isLiveAndAudible).set ("fileMissing", cell.fileMissing);
    return o.value;
}
} // namespace

// Names the same number as routeName but in other words: 0 is "systemSynth" here and "internalGM"
// there, and 1 is "receiver" against "viaReceiver". Numbers other than 1 and 2 fall back to the
// synthesiser in both, so the two must be changed together.
juce::String modeName (int outputTarget)
{
    return outputTarget == 1 ? "receiver" : outputTarget == 2 ? "direct" : "systemSynth";
}

juce::String routeName (int outputTarget)
{
    return outputTarget == 1 ? "viaReceiver" : outputTarget == 2 ? "direct" : "internalGM";
}

// Takes the part after the last slash and drops the last extension only: "/drums/kick.v2.mid" has
// its slash at 6 and last dot at 14, which gives "kick.v2". Without a slash the index is -1, so
// the name starts at 0.
juce::String cellName (const juce::String& filePath)
{
    const int slash = filePath.lastIndexOfChar ('/');
    auto name = filePath.substring (slash + 1);
    const int dot = filePath.lastIndexOfChar ('.');
    // A dot before the slash belongs to a folder: in "a.b/kick" the dot is at 1 and the slash at
    // 3, so the whole "kick" is kept.
    if (dot > slash)
        name = filePath.substring (slash + 1, dot);
    return name;
}

RemoteAuditionResult build (RemoteControlTarget& target)
{
    // 1. Output target.
    const int outputTarget = target.getAuditionOutputTarget();

    // 2-3. Receiver choice and live Receivers.
    const auto receiverUuid = target.getAuditionReceiverUuid();
    const auto receivers = target.listAuditionReceivers();
    ObjectBuilder receiver;
    juce::String receiverName;
    bool live = false;
    juce::Array<juce::var> receiverList;
    for (const auto& r : receivers)
    {
        // The chosen Receiver counts as live only if its uuid is in the list. Otherwise the uuid
        // still goes out, with an empty name and live false, so a reader can tell a lost Receiver
        // from none chosen.
        if (! live && r.uuid == receiverUuid)
        {
            live = true;
            receiverName = r.name;
        }
        receiverList.add (ObjectBuilder().set ("uuid", r.uuid).set ("name", r.name).set ("slot", r.slot).value);
    }
    receiver.set ("uuid", receiverUuid).set ("name", receiverName).set ("live", live);

    // 4. Audition player.
    const auto playback = target.getPlaybackState();
    // The finite test is needed besides the clamp, because NaN fails every comparison and would
    // pass through jlimit unchanged. NaN and infinity become 0, while 1.2 becomes 1.
    const double progress = std::isfinite (playback.progress) ? juce::jlimit (0.0, 1.0, playback.progress) : 0.0;
    ObjectBuilder audition;
    // The path is given only while a clip from a file is active, so an old path does not show. In
    // status the offline text wins, and the target is asked for a reason only when the Receiver is
    // not offline.
    audition.set ("playing", playback.playing)
        .set ("active", playback.active)
        .set ("progress", progress)
        .set ("sourcePath", playback.active && playback.fileClip ? playback.sourcePath : juce::String())
        .set ("status", playback.receiverOffline ? juce::String ("Receiver offline") : target.whyAuditionWouldBeSilent());

    // 5. One grid snapshot for rows, cells and the launch column.
    const auto stack = target.getStackGridSnapshot();
    juce::Array<juce::var> rows;
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = stack.rows[(size_t) r];
        juce::Array<juce::var> cells;
        // At most one cell per row is reported as playing: with liveCol 2 on an audible row it is
        // the third cell. A liveCol of -1 matches no column, and a silenced row reports none,
        // though its liveCol still goes out.
        for (int c = 0; c < 4; ++c)
            cells.add (cellObject (row.cells[(size_t) c], c, row.liveCol == c && ! row.silenced));
        rows.add (ObjectBuilder()
                      .set ("row", r)
                      .set ("label", row.label)
                      .set ("liveCol", row.liveCol)
                      .set ("playing", row.playing)
                      .set ("activeVariation", row.activeVariation)
                      .set ("cells", cells)
                      .value);
    }
    ObjectBuilder stackObject;
    stackObject.set ("playingCol", stack.playingCol).set ("rows", rows);

    // 6. Groove, key shift, GM program, tempo.
    const auto groove = target.getGrooveSettingsCopy();
    const auto presetName = target.getGroovePresetName();
    const bool dirty = target.isGroovePresetDirty();
    ObjectBuilder grooveObject;
    grooveObject.set ("enabled", groove.enabled)
        .set ("swing", groove.swing)
        .set ("timing", groove.timing)
        .set ("velocity", groove.velocity)
        .set ("random", groove.random)
        .set ("quantize", groove.quantize)
        .set ("base", grooveBaseName ((int) groove.base))
        .set ("presetName", presetName)
        .set ("dirty", dirty);

    const auto keyShift = target.getKeyShiftSettings();
    ObjectBuilder keyShiftObject;
    keyShiftObject.set ("enabled", keyShift.enabled)
        .set ("algorithm", keyShift.algorithm)
        .set ("targetRoot", keyShift.targetRoot)
        .set ("targetRootChosen", keyShift.targetRootChosen)
        .set ("scaleType", keyShift.scaleType)
        .set ("foreignNotesMode", keyShift.foreignNotesMode)
        .set ("transposeScaleMode", keyShift.transposeScale);

    const int gmProgram = target.getAuditionGmProgram();
    const double bpm = target.getAuditionTempo();

    // 7. Chord fit and the row it takes its chords from.
    const bool chordFit = target.isStackChordFitEnabled();
    const int selectedAnchor = target.getKeyFitAnchorRow();
    // A column launch counts only with a valid column. With playingCol 2 the anchor is resolved by
    // mode 2 and column 2; in all other cases by mode 1, with 0 passed as the column.
    const bool byColumn = stack.columnLaunch && stack.playingCol >= 0;
    const auto anchor = target.resolveKeyFitAnchor (byColumn ? 2 : 1, byColumn ? stack.playingCol : 0);
    ObjectBuilder chordFitObject;
    // The chosen and the resolved row are both sent, as they can differ: a choice of -1 with row 2
    // found gives "auto" and an effective row of 2. An effective row of -1 means none was found.
    chordFitObject.set ("enabled", chordFit)
        .set ("selectedAnchorRow", selectedAnchor)
        .set ("effectiveAnchorRow", anchor.found ? anchor.row : -1)
        .set ("anchorMode", selectedAnchor < 0 ? "auto" : "manual");

    // 8. Top level in its fixed order.
    ObjectBuilder state;
    // Properties keep the order in which they are first set, so moving a line here changes the
    // order in the answer.
    state.set ("mode", modeName (outputTarget))
        .set ("route", routeName (outputTarget))
        .set ("receiver", receiver.value)
        .set ("receivers", receiverList)
        .set ("audition", audition.value)
        .set ("gmInstrument", gmProgram)
        .set ("bpm", bpm)
        .set ("stack", stackObject.value)
        .set ("groove", grooveObject.value)
        .set ("keyShift", keyShiftObject.value)
        .set ("stackChordFit", chordFitObject.value);

    auto result = RemoteAuditionResult::success();
    result.state = state.value;
    return result;
}
} // namespace RemoteStateSnapshot
