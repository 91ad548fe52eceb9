#pragma once

// A detail roll laid out at 1000 x 700 over a 32-beat file, with every host
// callback recorded. At that size the roll's time area runs from x 118 over
// 808 px (25.25 px per beat at the full view), the ruler lies at y 106..131
// and the velocity lane at y 568..619.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollViewport.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cmath>
#include <vector>

namespace roll_test
{
inline NotePattern patternOf (std::vector<NotePattern::Note> notes, double lengthBeats)
{
    NotePattern p;
    p.notes = std::move (notes);
    p.lengthBeats = lengthBeats;
    p.contentEndBeats = lengthBeats;
    for (const auto& n : p.notes)
    {
        p.lowestNote = std::min (p.lowestNote, n.noteNumber);
        p.highestNote = std::max (p.highestNote, n.noteNumber);
    }
    return p;
}

inline NotePattern thirtyTwoBeats()
{
    return patternOf ({ { 0.0, 1.0, 60, 100, 0 }, { 8.0, 2.0, 64, 90, 0 }, { 20.0, 4.0, 67, 80, 0 } }, 32.0);
}

/** A folder of the test's own below the temporary folder, removed with it:
    no test reads or writes a name another process could have made. */
struct TempFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane_roll_test_" + juce::Uuid().toString());
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;
};

struct Roll
{
    TempFolder temp; // outlives the overlay
    DetailPianoRollOverlay overlay;
    std::vector<double> seeks;
    std::vector<std::pair<double, double>> regions;
    int clears = 0;

    /** Without a path the roll shows "song.mid" in its own empty folder: nothing to render. */
    explicit Roll (NotePattern pattern = thirtyTwoBeats(), juce::String path = {})
        : overlay (std::move (pattern), juce::String (path.isNotEmpty() ? path : temp.folder.getChildFile ("song.mid").getFullPathName()),
                   juce::String())
    {
        overlay.setSize (1000, 700);
        overlay.onSeek = [this] (double f) { seeks.push_back (f); };
        overlay.onLoopRegionChanged = [this] (double a, double b) { regions.emplace_back (a, b); };
        overlay.onLoopCleared = [this] { ++clears; };
        // The browser's snap: the nearest whole beat of the 32-beat file.
        overlay.snapLoopPosition = [] (double f) { return std::clamp (std::round (32.0 * f) / 32.0, 0.0, 1.0); };
    }

    static float xOfBeat (double beat) { return 118.0f + (float) (beat * 808.0 / 32.0); }

    /** A drag in the note area (the canvas), in overlay x. */
    void dragInRoll (float fromX, float toX, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& canvas = overlay.getCanvas();
        const auto origin = overlay.getLocalPoint (&canvas, juce::Point<int>()).toFloat();
        const float y = 200.0f;
        widget_test::MouseGesture g { canvas, { fromX - origin.x, y }, mods };
        g.press();
        g.dragTo ({ (fromX + toX) / 2.0f - origin.x, y });
        g.dragTo ({ toX - origin.x, y });
        g.releaseAt ({ toX - origin.x, y });
    }

    /** A drag in the ruler's loop bar. */
    void dragInLoopBar (float fromX, float toX, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        widget_test::MouseGesture g { overlay, { fromX, 115.0f }, mods };
        g.press();
        g.dragTo ({ (fromX + toX) / 2.0f, 115.0f });
        g.dragTo ({ toX, 115.0f });
        g.releaseAt ({ toX, 115.0f });
    }
};
} // namespace roll_test
