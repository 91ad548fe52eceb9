/*
 * Composes the cards' titles, subtitles, badge texts and file stems from plain numbers and motif
 * data. The functions keep no state beyond two constant strings, and phrases go through
 * juce::translate before numbers are inserted, so a translation can place "{n}" where its grammar
 * needs it.
 */
#include "ui/analysis/hooks/cards/HookCardTexts.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::String& middleDot()
{
    // Decoded with fromUTF8 because juce::String's plain constructor expects ASCII.
    static const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    return dot;
}

const juce::String& timesSign()
{
    static const juce::String times = juce::String::fromUTF8 ("\xc3\x97");
    return times;
}

juce::String notesText (int count)
{
    return juce::translate ("{n} notes").replace ("{n}", juce::String (count));
}
} // namespace

// Clamped to A..Z: -1 gives "A" and 30 gives "Z".
juce::String motifLetter (int index)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 25, index)));
}

juce::String motifCardTitle (int index)
{
    return juce::translate ("Motif") + " " + motifLetter (index);
}

// Lists each bar once, counted from 1, in the order of the occurrences. With 1920 ticks per bar,
// starts at 0, 960 and 3840 give bars 1, 1 and 3, so "1,3".
juce::String motifBarList (const Motif& motif, double ticksPerBar)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // lengths.
    if (! (ticksPerBar > 0.0))
        return {};
    std::vector<juce::int64> bars;
    for (const auto& occurrence : motif.occurrences)
    {
        const auto bar = (juce::int64) ((double) occurrence.startTick / ticksPerBar) + 1;
        if (std::find (bars.begin(), bars.end(), bar) == bars.end())
            bars.push_back (bar);
    }
    juce::StringArray texts;
    for (const auto bar : bars)
        texts.add (juce::String (bar));
    return texts.joinIntoString (",");
}

juce::String motifCardSubtitle (const Motif& motif, double ticksPerBar)
{
    return notesText (motif.noteCount) + middleDot() + juce::String (motif.occurrenceCount) + timesSign() + middleDot()
           + juce::translate ("Bars") + " " + motifBarList (motif, ticksPerBar);
}

// A gem occurs once, so the count is fixed at 1. Without a bar length the bar part is left out.
juce::String gemCardSubtitle (int noteCount, int startTick, double ticksPerBar)
{
    auto text = notesText (noteCount) + middleDot() + "1" + timesSign();
    if (ticksPerBar > 0.0)
        text << middleDot() << juce::translate ("Bars") << " "
             << juce::String ((juce::int64) ((double) startTick / ticksPerBar) + 1);
    return text;
}

juce::String loopCardTitle (int bars)
{
    return juce::translate ("Bars") + " 1-" + juce::String (bars);
}

juce::String loopCardSubtitle (int repeats, int percent)
{
    return juce::translate ("Repeats {n}x").replace ("{n}", juce::String (repeats)) + " - " + juce::String (percent) + "%";
}

juce::String hookScoreBadgeText (int score)
{
    return juce::translate ("Hook Score {n}").replace ("{n}", juce::String (score));
}

juce::String hookClassName (int index)
{
    return index == 4 ? juce::String ("HiddenGem") : motifLetter (index);
}

// Only an absolute path goes through juce::File, which asserts on others in debug builds. Any
// other path is cut by hand at its last "/" and last ".": "takes/riff.v2.mid" gives "riff.v2", and
// a name with neither stays whole.
juce::String hookFileStem (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    // Split as a path of this system: a backslash is part of a Linux name.
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileNameWithoutExtension()
                                             : path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
}
