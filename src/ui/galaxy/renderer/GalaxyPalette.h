#pragma once

// The Galaxy map's two fixed palettes: the nine categories of its dots (the
// legend of the filter panel, the label colours) and the six kinds of drum
// file (the drum-kind list and the drum labels). A point's `category` and
// `drumKind` index them. Plain constants; any thread.

#include <cstdint>

struct GalaxyPaletteEntry
{
    const char* label;     // drawn as it is, never translated
    std::uint32_t colour;  // ARGB
};

inline constexpr int numGalaxyCategories = 9;
inline constexpr int numGalaxyDrumKinds = 6;

/** Index = GalaxyPointData::category: 0 Drums .. 8 Other. */
inline constexpr GalaxyPaletteEntry galaxyCategoryPalette[numGalaxyCategories] = {
    { "Drums", 0xffe74c3c },
    { "Bass", 0xff3498db },
    { "Melody", 0xff2ecc71 },
    { "Chords", 0xfff39c12 },
    { "Pad", 0xff9b59b6 },
    { "Arpeggios", 0xff17a589 },
    { "Plucks", 0xffff6b9d },
    { "Song", 0xffc8b8d8 },
    { "Other", 0xff7e96aa },
};

/** Index = GalaxyPointData::drumKind of a drum file: 0 kick .. 5 loop. */
inline constexpr GalaxyPaletteEntry galaxyDrumKindPalette[numGalaxyDrumKinds] = {
    { "Kick", 0xffcc2222 },
    { "Snare", 0xffe67e22 },
    { "HiHat", 0xfff1c40f },
    { "Clap", 0xffe91e90 },
    { "Perc", 0xffdaa520 },
    { "Drum Loop", 0xffb8956a },
};
