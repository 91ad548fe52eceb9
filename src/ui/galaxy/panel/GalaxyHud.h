#pragma once

// The Galaxy map's heads-up panel: the strip along the bottom with the file
// count or the scope notice, the "Filters" button at the top left and, while
// open, the filter panel across the top (category legend with its drum-kind
// list, one-octave key picker, minor/major, tempo bands, favourites, genres,
// Clear and the visible count).
//
// GalaxyHud is no component: the map owns one and drives it from its own
// paint, mouse handlers and timer, handing it a GalaxyHudModel of what the
// map holds (size, counts, the filters, the genres) on every call that needs
// it. The filters themselves stay with the map; a click on a panel element
// changes the GalaxyFilters passed in, and the map then runs its visibility
// pass.
//
// State: the panel is closed at construction. Every paint rebuilds the hit
// rectangles while the panel is open and empties them while it is closed, so
// hover and clicks between paints test what was drawn last. The hover marks
// change only in pointerMoved, resetPointerState and setFilterPanelOpen (on
// closing). The scope notice is shown and cleared by the map's owner; its
// pulse restarts when its prefix or description changes, not its count.
// Message thread only.
//
//     hud.paint (g, model);                                      // in paint()
//     const auto answer = hud.pointerMoved (m, filters);         // in mouseMove()
//     if (hud.pointerReleased (m, filters, points) == GalaxyHud::Click::filterApplied)
//         recomputePointVisibility (...);                        // in mouseUp()

#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <vector>

/** A colour per genre name, from the map's owner; a genre without one gets a
    chip without a dot. */
using GalaxyGenreColours = std::map<juce::String, juce::Colour>;

/** What the map hands the panel for a paint: its own size and counts and
    references to its filters and genres, which must outlive the call. */
struct GalaxyHudModel
{
    GalaxyHudModel (const GalaxyFilters& filtersIn, const juce::StringArray& genreNamesIn,
                    const GalaxyGenreColours& genreColoursIn) noexcept
        : filters (filtersIn), genreNames (genreNamesIn), genreColours (genreColoursIn)
    {
    }

    const GalaxyFilters& filters;
    const juce::StringArray& genreNames;     // sorted, distinct
    const GalaxyGenreColours& genreColours;
    int width = 0, height = 0;               // the map component's size
    int totalPoints = 0;                     // hidden points included
    int visibleCount = 0;                    // points shown after the last visibility pass
    double nowMs = 0.0;                      // the millisecond counter, for the notice's pulse
};

/** The panel elements under the pointer; -1 or false for none. */
struct GalaxyHudHover
{
    int hoveredCategoryTab = -1;
    int hoveredDrumKind = -1;
    int hoveredKeyRoot = -1;
    int hoveredModeChip = -1;
    int hoveredTempoChip = -1;
    int hoveredGenreChip = -1;
    bool clearHovered = false;
    bool favHovered = false;

    bool operator== (const GalaxyHudHover& other) const noexcept;
    bool operator!= (const GalaxyHudHover& other) const noexcept { return ! (*this == other); }
};

/** Where the last paint put the panel's elements. Rectangles of zero width
    hold nothing. */
struct GalaxyHudRects
{
    juce::Rectangle<int> filterButtonRect;
    std::vector<juce::Rectangle<int>> categoryTabRects;   // one per category, palette order
    std::vector<juce::Rectangle<int>> drumKindRects;      // one per drum kind while the Drums list is shown
    std::array<juce::Rectangle<int>, 12> keyRects {};     // by pitch class
    juce::Rectangle<int> keyboardRect;
    std::vector<juce::Rectangle<int>> modeChipRects;      // "min", "maj"
    std::vector<juce::Rectangle<int>> tempoChipRects;     // one per galaxyTempoBands entry
    std::vector<juce::Rectangle<int>> genreChipRects;
    juce::StringArray genreChipNames;                     // the genre of each chip, in chip order
    juce::Rectangle<int> favRect;
    juce::Rectangle<int> clearRect;
};

/** The scope notice at the bottom: "prefix description count", with a close box. */
struct GalaxyScopeNotice
{
    bool noticeShown = false;
    bool noticeCloseHovered = false;
    juce::String noticePrefix, noticeDescription, noticeCount;
    double noticeStartMs = 0.0;          // start of the pulse by the millisecond counter; 0: none
    juce::String noticeKey;              // prefix + "|" + description
    juce::Rectangle<int> noticeRect;     // set by every paint
    juce::Rectangle<int> noticeCloseRect;
};

class GalaxyHud
{
public:
    static constexpr juce::uint32 accentColour = 0xff4488cc;
    static constexpr juce::uint32 favouritesColour = 0xffffd700;
    static constexpr juce::uint32 noticeColour = 0xff6aadee;
    static constexpr double noticePulseMs = 2600.0;
    static constexpr double noticeRepeatMs = 10000.0;

    /** The number of filters that are on (category, drum kind, key root, key
        mode, tempo band, favourites, genre). */
    static int activeFilterCount (const GalaxyFilters& filters) noexcept;

    /** The count a position group's badge shows: its shown members while a
        filter, the scope, the id filter or the similar highlight is on, else
        all of them. paintGroupBadge draws it when it is 2 or more. */
    static int groupBadgeCount (const GalaxyPositionGroup& group, const GalaxyFilters& filters,
                                const GalaxyIdSets& sets) noexcept;

    //==============================================================================
    /** The bottom strip, the "Filters" button and, while open, the filter panel. */
    void paint (juce::Graphics& g, const GalaxyHudModel& model);

    //==============================================================================
    bool isFilterPanelOpen() const noexcept { return filterPanelOpen; }

    /** Opens or closes the panel; returns false when it already was so. Closing
        clears every hover mark and empties the panel's rectangles. When it
        returns true the map marks its point layer dirty and repaints. */
    bool setFilterPanelOpen (bool shouldBeOpen);

    //==============================================================================
    /** Where the pointer is, as far as the panel is concerned. */
    enum class Target
    {
        none,           // not on the panel: the map goes on to its points
        filterButton,
        noticeClose,
        panelElement
    };

    enum class Cursor
    {
        unchanged,
        normal,
        pointingHand
    };

    struct PointerAnswer
    {
        /** Not none: the map hovers no file (and hides its hover card). */
        Target target = Target::none;
        Cursor cursor = Cursor::unchanged;
        bool repaintAll = false;
        /** Repaint this area when repaintAll is false; empty for none. */
        juce::Rectangle<int> repaintArea;
    };

    /** A pointer move over the map (after the neighbour card found nothing):
        the "Filters" button, then the notice's close box, then the panel's
        elements, the drum-kind list before the legend and the legend before
        the rest. Updates the hover marks. */
    PointerAnswer pointerMoved (juce::Point<int> position, const GalaxyFilters& filters);

    /** Clears every hover mark, the button's and the close box's hover. */
    void resetPointerState() noexcept;

    /** A new point list on the map: clears every hover mark and forgets the
        hit rectangles of the last paint (its genre chips may name genres the
        new points lack) until the next paint. The panel stays open or
        closed; the scope notice stays. */
    void resetForNewPoints() noexcept;

    enum class Click
    {
        none,            // not the panel's: the map treats it as a click on the points
        panelToggled,    // the "Filters" button opened or closed the panel
        noticeClosed,    // the map calls its onNoticeClosed
        filterApplied    // filters changed: the map runs its visibility pass
    };

    /** A left-button release that did not end a pan. A panel element applies
        only while the panel is open; a category click also recolours the
        drum files in `points`. */
    Click pointerReleased (juce::Point<int> position, GalaxyFilters& filters, std::vector<GalaxyPointData>& points);

    /** The category click: the same category again turns the category and
        drum-kind filters off, another one selects it with no drum kind. Drum
        files show their kind's colour exactly while Drums is selected.
        Returns false (and changes nothing) for an index that is no category. */
    static bool selectCategoryTab (int index, GalaxyFilters& filters, std::vector<GalaxyPointData>& points);

    /** The drum-kind click: the selected kind again turns it off. Returns false
        for an index that is no drum kind. */
    static bool toggleDrumKind (int kind, GalaxyFilters& filters);

    //==============================================================================
    /** Shows the scope notice; the pulse restarts at nowMs when the notice was
        hidden or its prefix or description changed. The map repaints. */
    void showScopeNotice (const juce::String& prefix, const juce::String& description, const juce::String& count,
                          double nowMs);
    void clearScopeNotice();

    /** The map's timer tick for the notice: the area to repaint (empty for
        none). The pulse plays for 2.6 s and starts again every 10 s unless
        the pointer rests on the close box. */
    juce::Rectangle<int> noticeTimerTick (double nowMs);

    const GalaxyScopeNotice& getNotice() const noexcept { return notice; }

    //==============================================================================
    /** The height of the open filter panel across the top of a map this
        wide: its fixed rows and one row per line of genre chips. */
    static int filterPanelHeight (int width, const juce::StringArray& genreNames);

    /** The lowest bottom edge of the button's and the panel's rectangles that
        have a positive width, 0 when there are none: the neighbour card stays
        below it. */
    int overlayBottom() const noexcept;

    bool isFilterButtonHovered() const noexcept { return filterButtonHovered; }
    const GalaxyHudHover& getHover() const noexcept { return hover; }
    const GalaxyHudRects& getRects() const noexcept { return rects; }

    //==============================================================================
    // Hit tests against the last paint: the index of the first rectangle of
    // the list that holds the point, or -1. keyAt tests the black keys before
    // the white ones and answers -1 outside the keyboard.
    int categoryTabAt (juce::Point<int> p) const;
    int drumKindAt (juce::Point<int> p) const;
    int keyAt (juce::Point<int> p) const;
    int modeChipAt (juce::Point<int> p) const;
    int tempoChipAt (juce::Point<int> p) const;
    int genreChipAt (juce::Point<int> p) const;

private:
    void paintBottomStrip (juce::Graphics& g, const GalaxyHudModel& model);
    void paintNotice (juce::Graphics& g, const GalaxyHudModel& model);
    void paintFilterButton (juce::Graphics& g, const GalaxyFilters& filters);
    void paintFilterPanel (juce::Graphics& g, const GalaxyHudModel& model);
    void paintKeyFilter (juce::Graphics& g, int x, int width, const GalaxyFilters& filters);
    void paintFavouritesChip (juce::Graphics& g, int x, int width, bool on);
    void paintDrumKindList (juce::Graphics& g, const GalaxyFilters& filters);
    void emptyPanelRects();

    bool applyPanelClick (juce::Point<int> p, GalaxyFilters& filters, std::vector<GalaxyPointData>& points);

    bool filterPanelOpen = false;
    bool filterButtonHovered = false;
    GalaxyHudHover hover;
    GalaxyHudRects rects;
    GalaxyScopeNotice notice;
};
