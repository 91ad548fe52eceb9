#include "ui/midistack/targets/StackInstruments.h"

namespace
{
// The General MIDI Level 1 sound set, spelled as the stack's menus show it.
const char* const gmProgramNames[128] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano", "Electric Piano 1",
    "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba",
    "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ",
    "Reed Organ", "Accordion", "Harmonica", "Tango Accordion", "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)", "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
    "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)",
    "Fretless Bass", "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello",
    "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1",
    "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Choir",
    "Orchestra Hit", "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)",
    "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)", "FX 6 (goblins)",
    "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum", "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter", "Applause",
    "Gunshot",
};

const char* const gmFamilies[16] = {
    "Piano", "Chromatic Perc", "Organ", "Guitar", "Bass", "Strings", "Ensemble", "Brass",
    "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth FX", "Ethnic", "Percussive", "Sound FX",
};

// Applied in this order, each to every occurrence, before the next one runs.
const char* const abbreviations[][2] = {
    { "Acoustic ", "A. " }, { "Electric ", "E. " }, { "Synth ", "S. " },       { "Guitar", "Gtr" },
    { "Piano", "Pno" },     { "Ensemble", "Ens." }, { "Orchestra", "Orch." },  { "Harmonics", "Harm." },
    { "Percussive", "Perc." }, { "Tremolo", "Trem." }, { "Pizzicato", "Pizz." },
};

const juce::String ellipsisCharacter = juce::String::charToString ((juce::juce_wchar) 0x2026);

float singleLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

namespace StackInstruments
{
juce::String gmProgramLabel (int program)
{
    if (program < 0 || program > 127)
        return {};
    return juce::String (program + 1).paddedLeft ('0', 3) + " - " + gmProgramNames[program];
}

juce::String shortInstrumentName (int program)
{
    if (program == drumKitProgram)
        return TRANS ("Drum Kit");
    auto text = gmProgramLabel (program);
    for (const auto& a : abbreviations)
        text = text.replace (a[0], a[1]);
    return text;
}

juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (font.getStringWidthFloat (text) <= maxWidth)
        return text;
    for (int n = text.length(); n >= 1; --n)
    {
        const auto candidate = text.substring (0, n) + ellipsisCharacter;
        if (singleLineWidth (font, candidate) <= maxWidth)
            return candidate;
    }
    return ellipsisCharacter;
}

juce::PopupMenu buildInstrumentMenu (int row, int currentProgram)
{
    juce::PopupMenu menu;
    if (row == 0)
    {
        menu.addItem (drumKitMenuId, TRANS ("Drum Kit"), true, currentProgram == drumKitProgram);
        return menu;
    }
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu sub;
        for (int program = family * 8; program < family * 8 + 8; ++program)
            sub.addItem (program + 1, gmProgramLabel (program), true, program == currentProgram);
        const bool holdsCurrent = currentProgram >= 0 && currentProgram / 8 == family;
        menu.addSubMenu (gmFamilies[family], sub, true, nullptr, holdsCurrent);
    }
    return menu;
}

std::optional<int> programForMenuResult (int menuId)
{
    if (menuId == drumKitMenuId)
        return drumKitProgram;
    if (menuId >= 1 && menuId <= 128)
        return menuId - 1;
    return std::nullopt;
}

void showInstrumentMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row, int currentProgram,
                         std::function<void (int program)> choose)
{
    juce::Component::SafePointer<juce::Component> alive (&owner);
    buildInstrumentMenu (row, currentProgram)
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea).withDeletionCheck (owner),
                        [alive, choose = std::move (choose)] (int result)
                        {
                            if (alive == nullptr || ! choose)
                                return;
                            if (auto program = programForMenuResult (result))
                                choose (*program);
                        });
}
} // namespace StackInstruments
