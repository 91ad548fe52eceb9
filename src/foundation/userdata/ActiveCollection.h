#pragma once

// One collection the browser shows: All Files, Favorites, Recent, Unrated, a
// key root, a tempo bucket, a genre or a smart collection. A plain value kept
// by the window (its active collections), by each result tab and by the
// settings ("lastBrowseCollection" stores the kind as a number, a saved tab
// stores it as a name).

#include <juce_core/juce_core.h>

struct ActiveCollection
{
    enum Kind
    {
        all = 0,
        favorites = 1,
        recent = 2,
        unrated = 3,
        keyRoot = 4,
        tempoBucket = 5,
        genre = 6,
        flexible = 7
    };

    int kind = all;
    juce::String param;   // key root, genre name or smart collection id; empty for the others
    int tempoIdx = 0;     // 0..2 for a tempo bucket

    bool operator== (const ActiveCollection& other) const
    {
        return kind == other.kind && param == other.param && tempoIdx == other.tempoIdx;
    }
    bool operator!= (const ActiveCollection& other) const { return ! operator== (other); }

    /** The name a saved tab stores for a kind: "all" .. "flexible"; "all"
        for a number outside 0..7. */
    static juce::String kindName (int kind);

    /** The kind a saved tab's name stands for; a name outside the table
        (compared exactly, case included) is all. */
    static int kindFromName (const juce::String& name);
};
