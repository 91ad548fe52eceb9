#pragma once

// The dark look of every window: the Radude's browser and its panels, the
// standalone window and both Receiver editors. A LookAndFeel_V4 whose colour
// table is replaced, which paints the table header and the call-out box
// itself and carries four header settings the file table sets. Every font it
// makes uses the default sans-serif face. JUCE takes every font's typeface from
// the process's default look-and-feel, whichever look-and-feel paints: each
// instance keeps SystemFontFallback, that default, alive, so the UI
// language's face and the fallback to installed faces for characters the face
// lacks reach every text of every window. Message thread only.

#include "ui/browser/look/fonts/SystemFontFallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <vector>

class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The palette; the editor colours its own controls from the same table. */
    struct Palette
    {
        static constexpr juce::uint32 windowBackground = 0xff1a1a1a;
        static constexpr juce::uint32 panelBackground = 0xff242424;
        static constexpr juce::uint32 deepBackground = 0xff141414;
        static constexpr juce::uint32 primaryText = 0xffe8e8e8;
        static constexpr juce::uint32 secondaryText = 0xff8a8a8a;
        static constexpr juce::uint32 accent = 0xffff8c00;
        static constexpr juce::uint32 outline = 0xff3a3a3a;
        static constexpr juce::uint32 raisedField = 0xff343434;
        static constexpr juce::uint32 raisedFieldOutline = 0xff6a6a6a;
    };

    /** Columns whose header filter is active: their funnel is drawn in the accent. */
    std::set<int> activeFilterColumns;
    /** Whether the filterable columns draw a funnel at all. */
    bool filterMarkersEnabled = true;
    /** Taken off the header height before the title and markers are laid out. */
    int headerBottomInset = 0;
    /** Columns whose title is centred; the others are left-aligned. */
    std::vector<int> centredTitleColumns;

    CorvaneLookAndFeel();

    void applyColourScheme();

    /** The sans-serif face of the Japanese UI: Japanese letters in a face
        drawn for them, not borrowed glyph by glyph. A .ttf face, as JUCE does
        not read .ttc collections. */
    static constexpr const char* japaneseTypefaceName = "IPAGothic";

    /** Chooses the default sans-serif face for the installed UI language,
        for every window of the process (the language is process-wide too). */
    void useTypefaceForLanguage (const juce::String& languageCode);

    /** The process default's answer: the face with its fallback. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** The file-table columns that carry a filter funnel (Key, Tempo, Bars,
        Type, Rating, Genre, Tracks, Time Sig). */
    static bool isFilterableColumn (int columnId) noexcept;

    /** The font of the file table's column titles. */
    static juce::Font tableHeaderFont();
    /** The narrowest column whose title is drawn whole beside its filter
        funnel; for a sortable column also beside the sort arrow, where the
        title may be squeezed to the narrowest letters it is drawn in. */
    static int tableHeaderWidthFor (const juce::String& title, int columnId, bool sortable);
    static constexpr float narrowestHeaderScale = 0.72f;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cachedImage) override;

private:
    juce::SharedResourcePointer<SystemFontFallback> systemFonts;
};
