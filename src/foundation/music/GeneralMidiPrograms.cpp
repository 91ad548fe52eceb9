/*
 * Looks up General MIDI names in two constant tables, one indexed by program and one by family.
 * Each lookup tests its range before it indexes and answers an unknown number with an empty
 * string, so callers may pass -1 for "no program". Programs count from 0 throughout; the label
 * alone shows them counted from 1.
 */
#include "foundation/music/GeneralMidiPrograms.h"

namespace
{
// The position is the program number, so an entry added or dropped in the middle would rename
// every program after it. A list short of 128 would still compile and end in null pointers.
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

// Each entry covers eight consecutive programs of the table above: program 33, "Electric Bass
// (finger)", gives 33 / 8 = 4, "Bass".
const char* const gmFamilies[16] = {
    "Piano", "Chromatic Perc", "Organ", "Guitar", "Bass", "Strings", "Ensemble", "Brass",
    "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth FX", "Ethnic", "Percussive", "Sound FX",
};
} // namespace

juce::String generalMidiProgramName (int program)
{
    return program >= 0 && program < 128 ? juce::String (gmProgramNames[program]) : juce::String();
}

juce::String generalMidiProgramLabel (int program)
{
    if (program < 0 || program > 127)
        return {};
    // Just the printed number is shifted by one, not the index: program 33 becomes "034 - Electric
    // Bass (finger)".
    return juce::String (program + 1).paddedLeft ('0', 3) + " - " + gmProgramNames[program];
}

juce::String generalMidiFamilyName (int family)
{
    // Takes a family, not a program: 4 gives "Bass" although program 4 is a piano.
    return family >= 0 && family < 16 ? juce::String (gmFamilies[family]) : juce::String();
}

bool isPitchedGeneralMidiProgram (int program)
{
    // 112 is 14 * 8, the end of the fourteenth family, "Ethnic"; the limit has to stay on a family
    // boundary.
    return program >= 0 && program < 112;
}
