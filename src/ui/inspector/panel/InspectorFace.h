#pragma once

// What the inspector draws itself, around its child controls: the full band
// (header, name, folder path, facts, stars, captions, transform chips and
// tempo box) and the one-line strip (play disc, name, facts line, chips and
// stars), each in the panel's layout and with what the mouse is over. The
// facts it shows are pure functions of the file and its note range, which
// the tests read too. Message thread only.

#include "ui/inspector/panel/InspectorContext.h"
#include "ui/inspector/panel/InspectorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the mouse is over (or pressed on) in the panel. */
struct InspectorHover
{
    int chip = -1, star = -1;
    bool folder = false, play = false;
    bool pressedPlay = false;

    bool any() const noexcept { return folder || play || star >= 0 || chip >= 0; }
};

/** What the one-line strip's play disc shows. */
struct InspectorPlayState
{
    bool playing = false, armed = false;
};

class InspectorFace
{
public:
    explicit InspectorFace (InspectorContext& context) : ctx (context) {}

    /** The file's name as shown: its name without the extension. */
    static juce::String displayName (const CorvaneDatabase::FileRecord& file);
    /** "Bars", "Key", "Tempo", "Range" with their values. */
    static juce::StringPairArray buildFacts (const CorvaneDatabase::FileRecord& file, const juce::String& rangeText);
    /** The collapsed strip's one line of facts. */
    static juce::String buildFactsLine (const CorvaneDatabase::FileRecord& file, const juce::String& rangeText);

    void paintFull (juce::Graphics& g, const InspectorLayout& l, const InspectorHover& hover) const;
    void paintCollapsed (juce::Graphics& g, const CollapsedLayout& l, const InspectorHover& hover,
                         InspectorPlayState play) const;

private:
    void paintFactsColumn (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintFactsRow (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintFolderPath (juce::Graphics& g, juce::Rectangle<int> area, bool hovered) const;
    void paintNoFile (juce::Graphics& g, float fontHeight, juce::Rectangle<int> area, juce::Justification j) const;

    InspectorContext& ctx;

    JUCE_DECLARE_NON_COPYABLE (InspectorFace)
};
