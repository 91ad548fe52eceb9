/*
 * Checks the texts made for the host, MIDI programs and song positions, and the filter that keeps
 * paths under given roots. Host names take two stages: hostTextOf() picks the description or the
 * program's file name, and detectDawName() maps such a text to a short name. SongPosStartTracker
 * remembers the last start it logged, so the order of calls in its test matters.
 */
#include "ui/browser/formatting/HostAndPathTexts.h"
#include "ui/browser/data/SongPosStartTracker.h"

#include <gtest/gtest.h>

namespace host_and_path_texts_test
{
TEST (HostAndPathTexts, DawNames)
{
    // Matching ignores case and works inside a longer path or description. Where a path contains
    // two known names, the program's own wins over the one in brackets. A text without a known
    // name comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Program Files\\Ableton\\Live 12\\Ableton Live 12 Suite.exe", "Ableton" },
        { "REAPER", "Reaper" },
        { "Logic Pro", "Logic" },
        { "MyHost", "MyHost" },
        { "/usr/bin/bitwig-studio (logic)", "Bitwig" },
        { "FL Studio 21", "FL Studio" },
        { "Tracktion Waveform 12", "Waveform" },
        { "Cakewalk by BandLab", "Cakewalk" },
        // Hosts that run on Linux, as their paths or descriptions read there.
        { "/usr/lib/carla/carla-bridge-native", "Carla" },
        { "qtractor", "Qtractor" },
        { "/opt/zrythm/bin/zrythm", "Zrythm" },
        { "Harrison Mixbus 32C", "Mixbus" },
        { "/usr/bin/lmms", "LMMS" },
        { "/usr/bin/radium", "Radium" },
        { "/usr/bin/ardour8", "Ardour" },
        { "", "" },
    };
    for (const auto& [host, name] : cases)
        EXPECT_EQ (detectDawName (host), name) << host;
}

TEST (HostAndPathTexts, HostTextsFallBackToTheProgramForHostsJuceDoesNotName)
{
    struct Case
    {
        const char* description;
        const char* programPath;
        const char* text;
        const char* dawName;
    };
    // "Unknown" and an empty description both give way to the last part of the program path; a
    // usable description wins over the path. With neither, the text is empty and not "Unknown".
    const Case cases[] = {
        { "Ableton Live 11", "/opt/ableton/live", "Ableton Live 11", "Ableton" },
        { "Unknown", "/usr/bin/qtractor", "qtractor", "Qtractor" },
        { "", "/opt/zrythm/bin/zrythm", "zrythm", "Zrythm" },
        { "Unknown", "/usr/lib/carla/carla-bridge-native", "carla-bridge-native", "Carla" },
        { "Unknown", "", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto text = hostTextOf (c.description, c.programPath);
        EXPECT_EQ (text, c.text) << c.description << " / " << c.programPath;
        const auto seam = [&text] { return text; };
        EXPECT_EQ (currentHostText (seam), text);
        EXPECT_EQ (hostDawName (seam), c.dawName) << c.programPath;
    }
}

TEST (HostAndPathTexts, GeneralMidiProgramNames)
{
    // Programs count from 0 but the label from 1, padded to three digits: 38 becomes "039". The
    // neighbours of the valid range 0 to 127 give "---".
    const std::pair<int, const char*> cases[] = {
        { -1, "---" }, { 128, "---" }, { 0, "001 - Acoustic Grand Piano" }, { 9, "010 - Glockenspiel" },
        { 127, "128 - Gunshot" }, { 38, "039 - Synth Bass 1" }, { 73, "074 - Flute" }, { 88, "089 - Pad 1 (new age)" },
    };
    for (const auto& [program, name] : cases)
        EXPECT_EQ (formatGmProgramName (program), name) << program;
}

TEST (HostAndPathTexts, PathsUnderRoots)
{
    const juce::StringArray roots { "/music/midi", "" };
    // A root matches at a folder border, not as a mere prefix: "/music/midi2" is dropped, the root
    // itself kept. Case counts, so "/Music" fails, and the empty root matches nothing.
    EXPECT_EQ (filterPathsUnderRoots ({ "", "/music/midi", "/music/midi/a/b.mid", "/music/midi2/b.mid", "/music", "/Music/midi/c.mid" },
                                      roots, nullptr),
               juce::StringArray ({ "/music/midi", "/music/midi/a/b.mid" }));
    EXPECT_TRUE (filterPathsUnderRoots ({ "/music/midi" }, { "" }, nullptr).isEmpty());

    int asked = 0;
    const auto kept = filterPathsUnderRoots ({ "/music/midi/a.mid", "", "/other/b.mid", "/music/midi/skip.mid", "/music/midi/a.mid",
                                               "/music/midi/c.mid" },
                                             roots,
                                             [&] (const juce::String& p)
                                             {
                                                 ++asked;
                                                 return ! p.contains ("skip");
                                             });
    EXPECT_EQ (kept, juce::StringArray ({ "/music/midi/a.mid", "/music/midi/c.mid" }));
    // Asked for a.mid twice, skip.mid and c.mid: the predicate sees the duplicate too, although
    // the result holds it once.
    EXPECT_EQ (asked, 4) << "only paths under a root are offered";
}

TEST (SongPosStartTracker, LogsEachNewStartOnce)
{
    SongPosStartTracker tracker;
    SongPosStartTracker::Start start;
    start.active = true;
    start.libraryId = 7;
    start.filePath = "/music/midi/Beat.mid";
    start.fileBeat = 7.5;
    start.fileLengthBeats = 24.0;
    SongPosStartTracker::HostPosition host;
    host.valid = host.playing = true;
    host.songPpq = 13.0;
    host.timeSignatureKnown = true;
    host.numerator = 6;
    host.denominator = 8;

    const auto first = tracker.formatStartLog (start, host, "bar");
    ASSERT_TRUE (first.has_value());
    // A 6/8 bar lasts 6 * 4 / 8 = 3 quarter notes, and bars count from 1: 7.5 / 3 = 2.5 gives bar
    // 3 of 24 / 3 = 8, and song position 13 / 3 = 4.33 gives bar 5.
    EXPECT_EQ (*first, "[SongPos] start dbId=7 file='Beat.mid' mode=bar fileBeat=7.50/24.00 fileBar=3/8 songPpq=13.00 songBar=5");
    EXPECT_FALSE (tracker.formatStartLog (start, host, "bar").has_value()) << "the same start twice logs once";

    start.filePath = "/music/midi/Other.mid";
    host.playing = false;
    host.timeSignatureKnown = false;
    const auto other = tracker.formatStartLog (start, host, "beat");
    ASSERT_TRUE (other.has_value());
    // Without a known time signature the 6 and 8 still in host are ignored and a bar has 4 beats:
    // 7.5 / 4 gives bar 2, of 24 / 4 = 6. For a stopped host, "song=stopped" replaces both song
    // fields.
    EXPECT_EQ (*other, "[SongPos] start dbId=7 file='Other.mid' mode=beat fileBeat=7.50/24.00 fileBar=2/6 song=stopped");

    // A waiting start is not a start: after it, the same file logs again once it plays.
    start.waiting = true;
    EXPECT_FALSE (tracker.formatStartLog (start, host, "beat").has_value());
    start.waiting = false;
    EXPECT_TRUE (tracker.formatStartLog (start, host, "beat").has_value());
}
} // namespace host_and_path_texts_test
