#include "ui/browser/formatting/BrowserHeuristics.h"

#include "analysis/harmony/KeyRootParsing.h"

#include <cmath>

namespace
{
bool containsAnyWord (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text.contains (w))
            return true;
    return false;
}
} // namespace

int guessGmProgramFromName (const juce::String& name)
{
    const auto n = name.toLowerCase();
    if (containsAnyWord (n, { "drum", "perc", "kit", "beat", "groove", "rhythm", "808", "hi-hat", "hihat", "snare", "kick",
                              "cymbal", "conga", "bongo", "shaker", "tambourine", "clap" }))
        return 0;
    if (containsAnyWord (n, { "bass", "bass line", "bassline", "sub" }))
    {
        if (containsAnyWord (n, { "synth", "syn" })) return 38;
        if (n.contains ("slap")) return 36;
        if (n.contains ("pick")) return 34;
        if (n.contains ("fret")) return 35;
        if (n.contains ("acoustic")) return 32;
        return 33;
    }
    if (containsAnyWord (n, { "piano", "keys", "keyboard" }))
    {
        if (containsAnyWord (n, { "electric", "rhodes", "ep" })) return 4;
        if (n.contains ("honky")) return 3;
        if (n.contains ("bright")) return 1;
        return 0;
    }
    if (containsAnyWord (n, { "guitar", "gtr" }))
    {
        if (containsAnyWord (n, { "distort", "dist", "overdrive", "rock" })) return 30;
        if (containsAnyWord (n, { "mute", "muted" })) return 28;
        if (n.contains ("clean")) return 27;
        if (n.contains ("jazz")) return 26;
        if (containsAnyWord (n, { "acoustic", "nylon" })) return 24;
        if (n.contains ("steel")) return 25;
        return 27;
    }
    if (n.contains ("organ"))
    {
        if (containsAnyWord (n, { "rock", "percussive" })) return 18;
        if (n.contains ("church")) return 19;
        if (n.contains ("reed")) return 20;
        return 16;
    }
    if (containsAnyWord (n, { "string", "violin", "cello", "viola", "orchestr" }))
    {
        if (n.contains ("pizz")) return 45;
        if (n.contains ("tremolo")) return 44;
        if (n.contains ("synth")) return 50;
        if (n.contains ("violin")) return 40;
        if (n.contains ("cello")) return 42;
        return 48;
    }
    if (containsAnyWord (n, { "brass", "trumpet", "trombone", "horn", "tuba" }))
    {
        if (n.contains ("trumpet")) return 56;
        if (n.contains ("trombone")) return 57;
        if (n.contains ("tuba")) return 58;
        if (n.contains ("synth")) return 62;
        return 61;
    }
    if (containsAnyWord (n, { "lead", "synth lead" }))
        return containsAnyWord (n, { "saw", "sawtooth" }) ? 81 : 80;
    if (n.contains ("pad"))
    {
        if (n.contains ("warm")) return 89;
        if (n.contains ("choir")) return 91;
        return 88;
    }
    if (containsAnyWord (n, { "flute", "piccolo", "whistle" }))
        return 73;
    if (n.contains ("sax"))
    {
        if (n.contains ("alto")) return 65;
        if (n.contains ("tenor")) return 66;
        if (n.contains ("bari")) return 67;
        return 65;
    }
    return -1;
}

KeyNameResult parseKeyNameRoot (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return {};
    int rootLength = 1;
    if (t.length() > 1 && (t[1] == '#' || t[1] == 'b'))
        rootLength = 2;
    const auto root = parseKeyRoot (t.substring (0, rootLength));
    if (! root.valid)
        return {};
    const auto rest = t.substring (rootLength).trim().toLowerCase();
    if (! (rest.isEmpty() || rest == "m" || rest.startsWith ("min") || rest.startsWith ("maj") || rest.startsWith ("major")))
        return {};
    return { (int) root.root, true };
}

KeyNameResult parseKeyName (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return {};
    const int open = t.indexOfChar ('(');
    if (open > 0 && t.indexOfChar (open + 1, ')') > open)
        return parseKeyNameRoot (t.substring (0, open).trim());
    return parseKeyNameRoot (t);
}

void applySourceKeyToKeyShift (TransformChain& chainOut, TransformChain& chain, const juce::String& keyText,
                               bool forceOff)
{
    // A part is rendered in its own key; the file's transposition does not apply.
    chain.semitones = 0;
    chain.transposeDrums = false;
    chain.transposeDrumsSet = false;

    auto& keyShift = chain.keyShift;
    const auto key = parseKeyName (keyText);
    keyShift.sourceKeyKnown = key.valid;
    if (key.valid)
        keyShift.sourceRoot = key.pitchClass;

    const auto needsNoKey = [] (const juce::String& mode) { return mode == "filter" || mode == "constrain"; };
    const bool canAct = keyShift.sourceKeyKnown
                     || (keyShift.algorithm == 1 && needsNoKey (keyShift.foreignNotesMode))
                     || needsNoKey (keyShift.transposeScaleMode);
    if (! (keyShift.enabled && ! forceOff && canAct))
    {
        keyShift.enabled = false;
        if (forceOff)
            keyShift.sourceKeyKnown = false;
    }

    TransformChain::moveAssign (chainOut, chain);
}

juce::String activeScaleMode (const KeyShiftSettings& settings)
{
    return settings.algorithm == "transpose" ? settings.transposeScale : settings.foreignNotesMode;
}

juce::String describeKeyShiftTarget (const KeyShiftSettings& settings, bool compact)
{
    if (! settings.enabled)
        return {};
    static const char* const roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const juce::String root = roots[juce::jlimit (0, 11, settings.targetRoot)];
    if (activeScaleMode (settings) == "keep")
        return root;

    static const std::pair<const char*, const char*> scales[] = {
        { "major", "maj" },          { "minor", "min" },         { "dorian", "dor" },         { "phrygian", "phr" },
        { "lydian", "lyd" },         { "mixolydian", "mix" },    { "locrian", "loc" },        { "harm_minor", "hmin" },
        { "mel_minor", "mmin" },     { "maj_penta", "maj.pent" }, { "min_penta", "min.pent" }, { "blues", "blues" },
        { "phryg_dom", "phr.dom" },  { "whole_tone", "whole" },
    };
    for (const auto& [id, shortName] : scales)
        if (settings.scaleType == id)
            return root + (compact ? "" : " ") + shortName;
    return root;
}

juce::String describeGrooveSummary (const GrooveSettings& settings)
{
    if (! settings.enabled)
        return {};
    if (settings.swing > 0)
        return juce::translate ("Swing") + " " + juce::String (settings.swing) + "%";
    switch ((int) settings.base)
    {
        case 0: return "1/8";
        case 2: return "1/8T";
        case 3: return "1/32";
        case 4: return "1/16T";
        default: return "1/16";
    }
}

int snapUiScale (float scale)
{
    static const float steps[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    int best = 1;
    float bestDistance = std::abs (scale - steps[0]);
    for (int i = 1; i < 6; ++i)
    {
        const float d = std::abs (scale - steps[i]);
        if (d < bestDistance)
        {
            best = i + 1;
            bestDistance = d;
        }
    }
    return best;
}
