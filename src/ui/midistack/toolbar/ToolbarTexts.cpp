#include "ui/midistack/toolbar/ToolbarTexts.h"

#include "ui/browser/look/UiLanguage.h"

#include <cmath>

juce::String formatKeyName (const KeyShiftSettings& settings)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::String text (names[juce::jlimit (0, 11, settings.targetRoot)]);
    if (settings.scaleType == "major")
        return text + " maj";
    if (settings.scaleType == "minor")
        return text + " min";
    return text + " " + settings.scaleType;
}

juce::String keyShiftButtonText (const KeyShiftSettings& settings)
{
    return settings.enabled ? TRANS ("Key Shift: ") + formatKeyName (settings) : TRANS ("Key Shift");
}

juce::String rowRoleName (int row)
{
    switch (row)
    {
        case 0: return TRANS ("Drums");
        case 1: return TRANS ("Bass");
        case 2: return TRANS ("Harmony");
        case 3: return TRANS ("Melody");
        default: return {};
    }
}

juce::String chordFitTargetRowsText (int anchorRow)
{
    juce::StringArray names;
    for (int row : { 1, 3 })
        if (row != anchorRow)
            names.add (rowRoleName (row));
    return names.joinIntoString (" + ");
}

int toolButtonWidth (const juce::String& text)
{
    return juce::jmax (72, (int) std::ceil (juce::Font (13.0f).getStringWidthFloat (text)) + 28);
}

HelpPage buildMidiStackHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.midistack.title", "MidiStack Help");
    page.intro = translateOr ("help.midistack.intro",
                              "MidiStack is a grid of MIDI clips you play live: every row is a track, every column a "
                              "scene. Fill the cells with files from your library and launch them by cell, by column, or "
                              "from a MIDI controller.");
    page.paragraphs.add (translateOr ("help.midistack.cells",
                                      "Drop a file on a cell, or use Load selection here from the cell menu; a cell menu "
                                      "also offers Replace, Remove and Next / Previous / Random file."));
    page.paragraphs.add (translateOr ("help.midistack.launch",
                                      "Click a cell to start it, click the column header to launch a whole scene, Grid "
                                      "Stop stops everything."));
    page.paragraphs.add (translateOr ("help.midistack.rows",
                                      "Per row: Play, Mute, Solo, Fill with matching files, and Generate variations for "
                                      "the whole row."));
    page.paragraphs.add (translateOr ("help.midistack.routing",
                                      "Each row sends either to the host or to a Receiver plugin; Auto-assign matches rows "
                                      "to Receivers by name."));
    page.paragraphs.add (translateOr ("help.midistack.keyshift",
                                      "Key Shift transposes the cells into the target key; drum rows are never "
                                      "transposed."));
    page.paragraphs.add (translateOr ("help.midistack.chordfit",
                                      "Chord Fit maps non-anchor melodic rows onto the chords of the selected Anchor. "
                                      "Click a Bass, Harmony, or Melody role pill to choose it; click it again for "
                                      "automatic selection."));
    page.paragraphs.add (translateOr ("help.midistack.sets",
                                      "The Set menu saves, loads and clears whole grids; Cmd/Ctrl+Z undoes clearing a "
                                      "cell, row or grid."));
    page.paragraphs.add (translateOr ("help.midistack.controller",
                                      "MIDI-Controller opens Learn mode: press a pad or key while a cell is selected to "
                                      "map it."));
    return page;
}
