/*
 * Finds a display name for the host, numbers the General MIDI instruments and filters path lists.
 * The host name passes through three stages: currentHostText gets a text from the seam or from
 * JUCE, where hostTextOf chooses between description and program path, and detectDawName then
 * looks it up in a table of known names. The functions keep no state between calls.
 */
#include "ui/browser/formatting/HostAndPathTexts.h"

#include "platform/files/PathPrefix.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Indexed by the zero-based program number, so the order is fixed. Dropping an entry would shift
// the names after it and leave a null pointer at the end, because the array size is given
// explicitly.
const char* const generalMidiNames[128] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano", "Electric Piano 1",
    "Electric Piano 2", "Harpsichord", "Clavi", "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone",
    "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ",
    "Accordion", "Harmonica", "Tango Accordion", "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)", "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
    "Distortion Guitar", "Guitar harmonics", "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)",
    "Fretless Bass", "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello",
    "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1",
    "String Ensemble 2", "SynthStrings 1", "SynthStrings 2", "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit",
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "SynthBrass 1", "SynthBrass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon", "Clarinet", "Piccolo",
    "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina", "Lead 1 (square)",
    "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)",
    "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)",
    "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)", "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)",
    "FX 4 (atmosphere)", "FX 5 (brightness)", "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo",
    "Shamisen", "Koto", "Kalimba", "Bag pipe", "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock",
    "Taiko Drum", "Melodic Tom", "Synth Drum", "Reverse Cymbal", "Guitar Fret Noise", "Breath Noise", "Seashore",
    "Bird Tweet", "Telephone Ring", "Helicopter", "Applause", "Gunshot",
};
} // namespace

// Searches for each needle anywhere in the lower-cased text, so version numbers and folders around
// the name do no harm: "Ableton Live 11" gives "Ableton". The first matching row wins, which makes
// the row order part of the result.
juce::String detectDawName (const juce::String& hostText)
{
    struct HostName
    {
        const char* needle;
        const char* otherNeedle;
        const char* name;
    };
    // Needles must be written in lower case, since they are compared with lower-cased text. The
    // second needle is an alternative spelling, or null when there is none: "FL Studio 21" lacks
    // "fruity" but matches "fl studio".
    static const HostName table[] = {
        { "bitwig", nullptr, "Bitwig" },
        { "ableton", nullptr, "Ableton" },
        { "logic", nullptr, "Logic" },
        { "mainstage", nullptr, "MainStage" },
        { "garageband", nullptr, "GarageBand" },
        { "cubase", nullptr, "Cubase" },
        { "nuendo", nullptr, "Nuendo" },
        { "wavelab", nullptr, "WaveLab" },
        { "studio one", nullptr, "Studio One" },
        { "fruity", "fl studio", "FL Studio" },
        { "reaper", nullptr, "Reaper" },
        { "pro tools", "protools", "Pro Tools" },
        { "reason", nullptr, "Reason" },
        { "renoise", nullptr, "Renoise" },
        { "digital performer", nullptr, "Digital Performer" },
        { "waveform", "tracktion", "Waveform" },
        // Mixbus is built on Ardour: its name is tested first.
        { "mixbus", nullptr, "Mixbus" },
        { "ardour", nullptr, "Ardour" },
        { "carla", nullptr, "Carla" },
        { "qtractor", nullptr, "Qtractor" },
        { "zrythm", nullptr, "Zrythm" },
        { "lmms", nullptr, "LMMS" },
        { "radium", nullptr, "Radium" },
        { "sonar", "cakewalk", "Cakewalk" },
    };
    const auto lower = hostText.toLowerCase();
    for (const auto& entry : table)
        if (lower.contains (entry.needle) || (entry.otherNeedle != nullptr && lower.contains (entry.otherNeedle)))
            return entry.name;
    // Returns the text as it came in, not the lower-cased copy, so an unlisted host keeps its own
    // capitals.
    return hostText;
}

juce::String hostTextOf (const juce::String& description, const juce::String& programPath)
{
    // JUCE answers "Unknown" for a host it does not recognise, so that word counts as no
    // description. With it, a program path of "/usr/bin/qtractor" yields "qtractor", which
    // detectDawName turns into "Qtractor".
    if (description.isNotEmpty() && description != "Unknown")
        return description;
    return programPath.isEmpty() ? juce::String() : juce::File (programPath).getFileNameWithoutExtension();
}

juce::String currentHostText (const std::function<juce::String()>& hostTextSeam)
{
    // The seam's answer is final: even an empty text from it does not fall back to asking JUCE.
    if (hostTextSeam != nullptr)
        return hostTextSeam();
    return hostTextOf (juce::PluginHostType().getHostDescription(), juce::PluginHostType::getHostPath());
}

juce::String hostDawName (const std::function<juce::String()>& hostTextSeam)
{
    // An empty text matches no host and comes back empty.
    return detectDawName (currentHostText (hostTextSeam));
}

juce::String formatGmProgramName (int program)
{
    // The range check also guards the table access below. Programs count from 0 but are shown from
    // 1, so 24 gives "025 - Acoustic Guitar (nylon)".
    if (program < 0 || program > 127)
        return "---";
    return juce::String (program + 1).paddedLeft ('0', 3) + " - " + generalMidiNames[program];
}

juce::StringArray filterPathsUnderRoots (const juce::StringArray& paths, const juce::StringArray& roots,
                                         const std::function<bool (const juce::String&)>& accept)
{
    juce::StringArray result;
    for (const auto& path : paths)
    {
        if (path.isEmpty() || juce::File (path).getFullPathName().isEmpty())
            continue;
        // The root test comes first, so accept is only asked about paths below a root. An empty
        // accept function lets all of those through.
        if (! corvane::platform::isPathInsideAny (path, roots) || (accept && ! accept (path)))
            continue;
        // The false makes the comparison case-sensitive, so two paths that differ only in capitals
        // both stay. Repeats are dropped after accept has run, so accept can be called again for
        // the same path. Each lookup scans the whole result, which makes long lists cost quadratic
        // time.
        if (! result.contains (path, false))
            result.add (path);
    }
    return result;
}
