/*
 * Builds the three style families as plain values: each builder fills in the roles first, then
 * patterns that name those roles by id, then companions that follow one role. The Arabic patterns
 * are written out as full step lists, while the Cuban and Brazilian ones start from an empty grid
 * and place hits by step number. Nothing is checked while building: a misspelt role id or a wrong
 * step count only shows when validateRhythmFamily runs over the family. Patterns have 16 steps to
 * the 4/4 bar, so one step is a sixteenth.
 */
#include "algorithms/rhythm/GrooveStyleLibrary.h"

#include "algorithms/rhythm/DrumRoles.h"

// The step list is moved in without being counted; 15 or 17 entries still give a pattern, but
// validateRhythmPattern refuses it because bars x stepsPerBar is 16.
RhythmPattern makeRhythmPattern (const juce::String& id, const juce::String& name,
                                 std::vector<std::vector<RhythmHit>> steps)
{
    RhythmPattern pattern;
    pattern.id = id;
    pattern.name = name;
    pattern.bars = 1;
    pattern.stepsPerBar = 16;
    pattern.steps = std::move (steps);
    return pattern;
}

RhythmPattern makeEmptyRhythmPattern (const juce::String& id, const juce::String& name, int bars)
{
    RhythmPattern pattern;
    pattern.id = id;
    pattern.name = name;
    pattern.bars = bars;
    pattern.stepsPerBar = 16;
    // Without jmax a negative bar count would convert to a huge size_t; with it the pattern has no
    // steps and addHit ignores every hit.
    pattern.steps.resize ((size_t) juce::jmax (0, bars) * 16);
    return pattern;
}

RhythmFamily buildArabicPopFamily()
{
    RhythmFamily f;
    f.id = "arabic_pop";
    f.name = "Arabic Pop";
    f.provenance = "Reference groove files of the five rhythms, reduced by a majority vote per sixteenth "
                   "across their bars, with the mean velocity of each position.";

    // Ka has no source lane: it always plays its own velocity.
    f.roles = { { "dum", "Dum", 36, DrumRole::kick },
                { "tek", "Tek", 38, DrumRole::backbeat },
                { "ka", "Ka", 37, 5 },
                { "hat", "Hi-Hat", 42, DrumRole::timekeeper },
                { "openhat", "Open Hat", 46, DrumRole::timekeeper } };

    using S = std::vector<std::vector<RhythmHit>>;
    // Each row holds the four sixteenths of one beat. Dum falls on steps 0 and 8, tek on 2, 6 and
    // 12; on step 10 the open hat replaces the closed one.
    f.patterns.push_back (makeRhythmPattern ("maqsum", "Maqsum", S {
        { { "dum", 100 }, { "hat", 95 } }, {}, { { "tek", 100 }, { "hat", 95 } }, {},
        { { "hat", 95 } }, {}, { { "tek", 100 }, { "hat", 95 } }, {},
        { { "dum", 100 }, { "hat", 95 } }, {}, { { "openhat", 95 } }, {},
        { { "tek", 100 }, { "hat", 95 } }, {}, { { "hat", 95 } }, { { "hat", 95 } } }));

    // Differs from the maqsum in the second beat: tek comes on step 5 and a dum takes step 6.
    f.patterns.push_back (makeRhythmPattern ("saidi", "Saidi", S {
        { { "dum", 127 }, { "hat", 80 } }, {}, { { "tek", 127 }, { "hat", 80 } }, {},
        { { "hat", 80 } }, { { "tek", 127 }, { "hat", 80 } }, { { "dum", 127 }, { "hat", 80 } }, {},
        { { "dum", 127 }, { "hat", 80 } }, {}, { { "openhat", 80 } }, {},
        { { "tek", 127 }, { "hat", 80 } }, {}, { { "hat", 80 } }, { { "hat", 80 } } }));

    // A half-bar figure written twice: steps 0 to 7 return as 8 to 15, so a change to one half
    // needs the same change in the other to keep the repeat.
    f.patterns.push_back (makeRhythmPattern ("malfuf", "Malfuf", S {
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "hat", 127 } }, { { "tek", 127 }, { "hat", 127 } },
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "tek", 127 }, { "hat", 127 } }, { { "hat", 127 } },
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "hat", 127 } }, { { "tek", 127 }, { "hat", 127 } },
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "tek", 127 }, { "hat", 127 } }, { { "hat", 127 } } }));

    f.patterns.push_back (makeRhythmPattern ("ayyub", "Ayyub", S {
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "dum", 93 } }, { { "tek", 127 }, { "hat", 127 } },
        { { "dum", 127 }, { "hat", 127 } }, {}, { { "tek", 127 }, { "hat", 127 } }, { { "openhat", 78 } },
        { { "dum", 127 }, { "hat", 127 } }, { { "hat", 127 } }, { { "dum", 93 } }, { { "tek", 127 }, { "hat", 127 } },
        { { "dum", 127 }, { "hat", 127 } }, {}, { { "tek", 127 }, { "hat", 127 } }, { { "openhat", 78 } } }));

    // The last beat takes two rows here. Steps 2 and 12 hold dum and tek together, and step 11 is
    // the family's only ka.
    f.patterns.push_back (makeRhythmPattern ("baladi", "Baladi", S {
        { { "dum", 100 }, { "hat", 95 } }, {}, { { "dum", 100 }, { "tek", 100 }, { "hat", 95 } }, {},
        { { "hat", 95 } }, {}, { { "tek", 100 }, { "hat", 95 } }, {},
        { { "dum", 100 }, { "hat", 95 } }, {}, { { "openhat", 95 } }, { { "ka", 85 } },
        { { "dum", 100 }, { "tek", 100 }, { "hat", 95 } }, {}, { { "dum", 95 }, { "openhat", 95 } },
        { { "tek", 100 }, { "hat", 95 } } }));

    // The values run id, name, followed role, note, channel, stack row, program. Channels and rows
    // must differ between the two, or the family fails validation.
    f.companions = { { "bass", "Bass", "dum", 36, 1, 1, 33 },
                     { "guitar", "Guitar", "tek", 60, 2, 3, 28 } };
    return f;
}

RhythmFamily buildCubanPopFamily()
{
    RhythmFamily f;
    f.id = "cuban_pop";
    f.name = "Cuban Pop";
    f.provenance = "Published descriptions of the tresillo and the habanera; velocities carried over from an "
                   "earlier derivation over three bossa nova groove files.";
    f.roles = { { "low", "Low", 36, DrumRole::kick },
                { "high", "High", 37, DrumRole::backbeat },
                { "pulse", "Pulse", 42, DrumRole::timekeeper } };

    // Gaps of 6, 6 and 4 steps, which is 3+3+2 in eighths.
    auto tresillo = makeEmptyRhythmPattern ("tresillo", "Tresillo", 1);
    tresillo.addHit (0, "high", 104);
    tresillo.addHit (6, "high", 94);
    tresillo.addHit (12, "high", 94);
    f.patterns.push_back (tresillo);

    // The tresillo's three places plus step 8, the middle of the bar, as loud as step 0.
    auto habanera = makeEmptyRhythmPattern ("habanera", "Habanera", 1);
    habanera.addHit (0, "high", 104);
    habanera.addHit (6, "high", 92);
    habanera.addHit (8, "high", 104);
    habanera.addHit (12, "high", 92);
    f.patterns.push_back (habanera);

    f.companions = { { "bass", "Bass", "high", 36, 1, 1, 33 } };
    return f;
}

RhythmFamily buildBrazilianPopFamily()
{
    RhythmFamily f;
    f.id = "brazilian_pop";
    f.name = "Brazilian Pop";
    f.provenance = "Published descriptions of the bossa nova and its clave; velocities carried over from an "
                   "earlier derivation over three bossa nova groove files.";
    f.roles = { { "low", "Low", 36, DrumRole::kick },
                { "clave", "Clave", 37, DrumRole::backbeat },
                { "pulse", "Pulse", 42, DrumRole::timekeeper } };

    // Two bars, because the clave needs 32 steps to come round while low and pulse repeat in each
    // bar.
    auto bossa = makeEmptyRhythmPattern ("bossanova", "Bossa Nova", 2);
    for (int bar = 0; bar < 2; ++bar)
    {
        // addHit counts from the start of the pattern, so the second bar begins at step 16.
        const int s = bar * 16;
        bossa.addHit (s + 0, "low", 106);
        bossa.addHit (s + 6, "low", 94);
        bossa.addHit (s + 8, "low", 106);
        bossa.addHit (s + 14, "low", 94);
        for (int eighth = 0; eighth < 8; ++eighth)
            bossa.addHit (s + eighth * 2, "pulse", eighth % 2 == 0 ? 78 : 68);
    }
    // Three strokes in the first bar and two in the second: 20 and 26 are steps 4 and 10 of that
    // bar.
    bossa.addHit (0, "clave", 102);
    bossa.addHit (6, "clave", 92);
    bossa.addHit (12, "clave", 92);
    // The bossa clave: the second stroke of the two-side one eighth later than the son clave's.
    bossa.addHit (20, "clave", 94);
    bossa.addHit (26, "clave", 94);
    f.patterns.push_back (bossa);

    f.companions = { { "bass", "Bass", "low", 36, 1, 1, 33 } };
    return f;
}
