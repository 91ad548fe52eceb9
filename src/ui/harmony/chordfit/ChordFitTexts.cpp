#include "ui/harmony/chordfit/ChordFitTexts.h"

#include "ui/browser/look/UiLanguage.h"

#include <algorithm>

HelpPage buildChordFitHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.chordfit.title", "Chord Fit Help");
    page.intro = translateOr ("help.chordfit.intro",
                              "Chord Fit bends the selected file onto the chords of another MIDI file, the reference. "
                              "The audition, the previews, drag-out, splits and MidiStack clips all follow it.");
    page.paragraphs.add (translateOr ("help.chordfit.reference",
                                      "Choose the reference with Browse..., with Use selected, by dropping a MIDI file or "
                                      "a library row on the panel, or with \"Use as ChordFit reference\" in the file "
                                      "menu. Its chords are shown over its notes."));
    page.paragraphs.add (translateOr ("help.chordfit.recent",
                                      "Recent reference files lists the last five references; pick one to use it again."));
    page.paragraphs.add (translateOr ("help.chordfit.scale",
                                      "Scale Aware keeps the notes that fit the chord's scale and only corrects the "
                                      "others. Best for melodies and lead lines."));
    page.paragraphs.add (translateOr ("help.chordfit.near",
                                      "Nearest moves every note to the closest chord tone: tight harmonies, but the "
                                      "melody may change."));
    page.paragraphs.add (translateOr ("help.chordfit.root",
                                      "Root Only moves every note to the chord's root, for a bassline."));
    page.paragraphs.add (translateOr ("help.chordfit.compare",
                                      "Play the reference, the adapted preview, or both together to compare them. A "
                                      "reference shorter than the file is repeated."));
    page.paragraphs.add (translateOr ("help.chordfit.export",
                                      "Drag the preview into your DAW or onto the desktop, or open it in the detailed "
                                      "piano roll."));
    return page;
}

const char* chordFitModeIdentifier (int card)
{
    static const char* const identifiers[3] { "nearest", "scale", "root" };
    return identifiers[std::clamp (card, 0, 2)];
}

juce::String chordFitModeTitle (int card)
{
    switch (card)
    {
        case 0: return juce::translate ("Nearest");
        case 1: return juce::translate ("Scale Aware");
        case 2: return juce::translate ("Root Only");
        default: return {};
    }
}

juce::String chordFitModeSubtitle (int card)
{
    switch (card)
    {
        case 0: return juce::translate ("Closest tone");
        case 1: return juce::translate ("Prefer scale");
        case 2: return juce::translate ("Chord root");
        default: return {};
    }
}

juce::String chordFitModeTooltip (int card)
{
    switch (card)
    {
        case 0:
            return juce::translate ("Maps every note to the closest chord tone. Creates tight harmonies but may alter melodic character.");
        case 1:
            return juce::translate ("Keeps notes that fit the chord's scale, only corrects wrong notes. Best for melodies and lead lines.");
        case 2: return juce::translate ("Maps all notes to the chord root note. Creates a monophonic bassline effect.");
        default: return {};
    }
}
