#pragma once

// GalaxyRenderer: the browser's Galaxy map, one dot per library file, laid
// out by similarity (the galaxy view) or on a square grid (the grid view).
// The browser window creates it once, hidden, sets its pattern source and
// callbacks, and feeds it points, id sets and texts; the renderer lets the
// user zoom, pan, filter, hover, select, audition, step through neighbours
// and drag a file out.
//
// Design note
// -----------
// Model. The point list, its position groups and the file-id index are
// replaced whole by setPoints; the hidden flags change only in the
// visibility pass (recomputePointVisibility), run after every filter, scope,
// id-filter, highlight or rating change. Zoom and pan live in a GalaxyView
// and never touch the points. The pure parts (GalaxyPointData,
// GalaxyVisibility, GalaxySpatialIndex, GalaxyView) hold the rules; this
// class holds the state and the order of the steps.
//
// Paint. The dots are drawn into an image, the point layer
// (layer/GalaxyPointLayer), rebuilt only when `layerDirty` is set or zoom,
// pan or size differ from the layer's key; hovering, the rings, the cards
// and the timer's animations cost one image draw. Over it: the playing ring,
// the map labels, the hovered group's badge and ring, the heads-up panel,
// the neighbour stack and its card, the status strip and the hover card, in
// that order (layer/GalaxyRendererPaint.cpp).
//
// Input. Every press, move and release tests, in order, the neighbour card,
// the heads-up panel ("Filters" button, scope caption's close box, the open
// filter panel) and then the dots (input/GalaxyRendererInput.cpp). A left
// drag pans once it has left the press by more than 5 pixels, unless the
// press was on the selected file alone, which is then dragged out once.
//
// Timer. 50 ms while visible: the hover card opens on the fourth tick the
// pointer rests on a file; the labels are rebuilt ten ticks after the view
// last moved and cross-fade; the caption pulses; the playing ring pulses.
// Tests call timerCallback directly.
//
// Neighbour stack. A click on a single file lines up that file and up to 20
// of its nearest shown neighbours of the same class (drums or not); the card
// beside it steps through them (stack/GalaxyRendererStack.cpp). The stack
// closes whenever one of its files stops being shown, the selection moves
// elsewhere, the view mode or the points change, or the map is hidden.
//
// Threads. Message thread only; the owner prepares point lists and id sets
// on its pools and hands them over here. The pattern source loads on its
// own pool and is asked again at a later paint.

#include "ui/galaxy/panel/GalaxyHud.h"
#include "ui/galaxy/renderer/GalaxyHoverTexts.h"
#include "ui/galaxy/renderer/GalaxyLabels.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"
#include "ui/galaxy/renderer/GalaxyFileIndex.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"
#include "ui/galaxy/renderer/GalaxyView.h"
#include "ui/galaxy/renderer/GalaxyVisibility.h"
#include "ui/galaxy/renderer/stack/GalaxyNeighbourOverlay.h"
#include "ui/widgets/overlays/NeighbourStack.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class GalaxyRenderer : public juce::Component,
                       private juce::Timer
{
public:
    using PointData = GalaxyPointData;
    using PositionGroup = GalaxyPositionGroup;
    using TooltipData = GalaxyTooltipData;
    using NeighborRowInfo = GalaxyNeighborRowInfo;
    using PointHit = GalaxyPointHit;
    using OverlayZone = GalaxyOverlayZone;

    /** Milliseconds on a steady clock. */
    using Clock = std::function<double()>;

    struct Options
    {
        Clock clock;  // default: juce::Time::getMillisecondCounterHiRes
    };

    static constexpr int timerIntervalMs = 50;
    static constexpr int hoverCardOpenTicks = 4;
    static constexpr int labelSettleTicks = 10;
    static constexpr float deepZoomAbove = 150.0f;

    GalaxyRenderer();
    explicit GalaxyRenderer (Options options);
    ~GalaxyRenderer() override;

    //==============================================================================
    // Callbacks: the owner assigns them; each is called only when set.

    /** A single file was clicked, the neighbour stack stepped, or the card's play button released. */
    std::function<void (std::int64_t fileId)> onFileSelected;
    /** The file under the pointer changed to another file. */
    std::function<void (std::int64_t fileId)> onFileHovered;
    /** Right press on a file or on a card row; the position is on the screen. */
    std::function<void (std::int64_t fileId, juce::Point<int> screenPosition)> onFileContextMenu;
    /** A left drag that began on the selected file (alone at its spot) moved more than 5 pixels. */
    std::function<void (std::int64_t fileId)> onDragFile;
    /** A click or right press on a spot shared by two or more shown files
        (galaxy view): their ids ascending and the spot in this component's pixels. */
    std::function<void (std::vector<std::int64_t> fileIds, juce::Point<int> position)> onGroupClicked;
    /** First thing in every press, wheel step, zoom button, reset, view-mode
        change, setPoints, resetScope and visibility pass. */
    std::function<void()> onInteraction;
    /** After zoom, pan (once, on release), reset or view-mode changes. */
    std::function<void()> onViewChanged;
    /** The view toggle was pressed in the galaxy view while no file has a grid position. */
    std::function<void()> onGridRequested;
    /** The scope caption's close box was clicked. */
    std::function<void()> onNoticeClosed;
    /** The hover card's texts, and the neighbour card's path and stamp. */
    std::function<TooltipData (std::int64_t fileId)> tooltipProvider;
    /** A neighbour-card row's two texts. */
    std::function<NeighborRowInfo (std::int64_t fileId)> neighbourRowProvider;

    /** The window's note-pattern cache (never owned; null for none). */
    void setPatternSource (NotePatternSource* source) noexcept { patternSource = source; }

    //==============================================================================
    // Points.

    /** Takes over a new point list: turns every panel filter, the scope and
        the id filter off (a similar highlight and the playing file stay),
        clears the selection, the neighbour stack, the hover card, the labels
        and the caches, and rebuilds the groups and indices. The new points
        start shown. */
    void setPoints (std::vector<PointData> newPoints);

    const std::vector<PointData>& getPoints() const noexcept { return points; }
    const std::vector<PositionGroup>& getPositionGroups() const noexcept { return groups.groups; }
    /** The point of a file, or null. */
    const PointData* findPoint (std::int64_t fileId) const;
    int getVisibleCount() const noexcept { return visibleCount; }

    //==============================================================================
    // Selection, playing file and texts.

    /** Marks the file's point selected (any id is taken, -1 included); a
        neighbour stack around another file closes. */
    void setSelectedFile (std::int64_t fileId);
    /** The selected file when it names a point, else -1. */
    std::int64_t getSelectedFile() const;
    /** The click on a single file: ends a similar highlight around another
        file, selects the file, builds its neighbour stack (unless it is the
        stack's current file) and reports it through onFileSelected. */
    void selectFile (std::int64_t fileId);
    void clearSelection();
    void setPlayingFile (std::int64_t fileId);
    std::int64_t getPlayingFile() const noexcept { return playingFileId; }
    /** The status strip at the bottom; with no points its text also replaces the centre message. */
    void setStatusText (bool on, const juce::String& text);
    /** The empty map's centre text instead of one of the built-in messages. */
    void setEmptyText (const juce::String& text);
    /** A second, smaller line under the empty map's centre text, whichever
        it is: what the user can do about the empty map. setPoints clears it. */
    void setEmptyHint (const juce::String& text);
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    const juce::String& getEmptyHint() const noexcept { return emptyHint; }

    /** The scope caption in the bottom strip: prefix, description, count.
        A new prefix or description restarts its pulse; a new count alone does not. */
    void showScopeNotice (const juce::String& prefix, const juce::String& description, const juce::String& count);
    void clearScopeNotice();

    //==============================================================================
    // Scope, id filter, similar highlight, ratings, genre colours.

    /** Shows only these files (and resets the category, drum-kind and favourites filters). */
    void setScopeIds (std::set<std::int64_t> ids);
    /** Turns every panel filter and the scope off and shows every point again
        (then applies the id filter when it is on). */
    void resetScope();
    void setFilterIds (std::set<std::int64_t> ids);
    void clearFilterIds();
    /** Shows only the centre and its similar files and selects the centre;
        the same centre again turns the highlight off. */
    void setSimilarHighlight (std::int64_t centreId, std::set<std::int64_t> ids);
    void endSimilarHighlight();
    bool isSimilarHighlightOn() const noexcept { return idSets.similarHighlightOn; }
    void setPointRating (std::int64_t fileId, int rating);
    void setGenreColours (std::map<juce::String, juce::Colour> colours);

    /** The visibility pass over all points (filters, scope, id filter, highlight). */
    void recomputePointVisibility();

    const GalaxyFilters& getFilters() const noexcept { return filters; }
    const GalaxyIdSets& getIdSets() const noexcept { return idSets; }
    const juce::StringArray& getGenreNames() const noexcept { return genreNames; }

    //==============================================================================
    // View: zoom, pan, mode, grid.

    enum class SliderUpdate
    {
        no,
        yes
    };

    /** Zooms (clamped to 0.5..200) about a screen point, repaints and calls onViewChanged. */
    void zoomAbout (juce::Point<float> anchor, float newZoom, SliderUpdate sliderUpdate = SliderUpdate::yes);
    float getZoom() const noexcept { return view.zoom; }
    juce::Point<float> getPan() const noexcept { return { view.panX, view.panY }; }
    juce::Point<float> screenToWorld (juce::Point<float> screen) const noexcept { return view.screenToWorld (screen); }
    juce::Point<float> worldToScreen (juce::Point<float> world) const noexcept { return view.worldToScreen (world); }
    /** A point's screen position in the current view mode. */
    juce::Point<float> screenPositionOf (const PointData& point) const noexcept;

    /** 0 galaxy view, 1 grid view (any other value is read as 0). */
    void setViewMode (int mode);
    int getViewMode() const noexcept { return (int) viewMode; }
    /** Grid positions of the files named (ids that name no point are
        skipped) and the grid's cells per side (at least 1). */
    void setGridPositions (const std::vector<std::int64_t>& fileIds,
                           const std::vector<juce::Point<float>>& positions,
                           int newGridSize);
    bool hasGridPositions() const noexcept;
    void setGridSize (int n);
    int getGridSize() const noexcept { return gridSize; }

    //==============================================================================
    // Hit tests (screen points in this component's pixels).

    int groupAt (juce::Point<float> screen) const;
    std::int64_t fileAt (juce::Point<float> screen) const;
    PointHit filesAt (juce::Point<float> screen) const;

    //==============================================================================
    // Filter panel.

    void setFilterPanelOpen (bool open);
    bool isFilterPanelOpen() const noexcept { return hud.isFilterPanelOpen(); }
    /** The panel's state as last painted (hit rectangles, hover marks, the scope notice). */
    const GalaxyHud& getHud() const noexcept { return hud; }

    //==============================================================================
    // Neighbour stack.

    void buildNeighbourStack (std::int64_t fileId);
    void stepNeighbourStack (int delta);
    void clearNeighbourStack();
    /** Closes the stack when one of its files is no longer a shown point. */
    void validateNeighbourStack();
    std::vector<std::int64_t> getNeighbourStackIds() const
    {
        return { neighbourStack.fileIds.begin(), neighbourStack.fileIds.end() };
    }
    int getNeighbourStackPosition() const noexcept { return neighbourStack.index; }
    std::vector<GalaxyNeighbourWindowEntry> getNeighbourWindow() const { return neighbourWindow (neighbourStack); }
    /** The card as last painted; empty while no card is shown. */
    juce::Rectangle<int> getNeighbourCardBounds() const noexcept { return cardBounds; }

    //==============================================================================
    // Hover card.

    void hideHoverCard();
    bool isHoverCardShown() const noexcept { return cardVisible; }
    std::int64_t getHoverCardFileId() const noexcept { return cardFileId; }
    bool isHoverCardDeepZoom() const noexcept { return cardDeepZoom; }
    const TooltipData& getHoverCardData() const noexcept { return cardData; }
    std::int64_t getHoveredFile() const noexcept { return hoveredFileId; }

    //==============================================================================
    // Point layer.

    void markLayerDirty() noexcept { layerDirty = true; }
    /** Redraws the layer for the current size, view and mode (paint calls it when needed). */
    void rebuildPointLayer();
    /** The layer as last rebuilt (premultiplied ARGB, as JUCE keeps it). */
    const juce::Image& getPointLayer() const noexcept { return pointLayer; }
    /** Whether the last galaxy-view layer was drawn dense (2 × 2 dots). */
    bool isDenseLayer() const noexcept { return denseLayer; }
    int getLayerRebuildCount() const noexcept { return layerRebuilds; }
    /** The built-in empty-map message shown, -1 before one was drawn. */
    int getEmptyMessageIndex() const noexcept { return emptyMessageIndex; }
    bool areLabelsDirty() const noexcept { return labelsDirty; }

    /** The ten built-in texts of an empty map, translated. */
    static juce::String emptyMessage (int index);

    //==============================================================================
    /** One tick of the 50 ms timer (public so tests can step it). */
    void timerCallback() override;
    using juce::Timer::isTimerRunning;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

    /** Clears the press, the hovered file and every hover mark. */
    void resetPointerState();

private:
    struct LayerKey
    {
        bool valid = false;
        float zoom = 0.0f, panX = 0.0f, panY = 0.0f;
        int width = 0, height = 0;
    };

    // Construction and controls (input/GalaxyRendererControls.cpp).
    void createControls();
    void layoutControls();
    /** Where the zoom buttons and the slider zoom about: the neighbour
        card's file while the card is open and its file in view, else the
        view's centre. */
    juce::Point<float> zoomControlsAnchor() const;
    void zoomInPressed();
    void zoomOutPressed();
    void resetPressed();
    void sliderMoved();
    void viewTogglePressed();
    void setSliderToZoom();
    void viewChanged (SliderUpdate sliderUpdate);
    void rebuildSpatialIndex();

    // Painting (layer/GalaxyRendererPaint.cpp).
    bool layerNeedsRebuild() const noexcept;
    void paintEmptyMessage (juce::Graphics& g);
    void paintPlayingRing (juce::Graphics& g);
    void paintHoverRing (juce::Graphics& g);
    void paintStatusStrip (juce::Graphics& g);
    void paintLabels (juce::Graphics& g);
    void paintGroupBadge (juce::Graphics& g);
    void paintHud (juce::Graphics& g);
    void paintHoverCard (juce::Graphics& g);
    void rebuildLabels();

    // Input (input/GalaxyRendererInput.cpp).
    bool overlayMouseMove (juce::Point<int> m);
    bool hudMouseMove (juce::Point<int> m);
    void hoverPoints (juce::Point<float> position);
    void endHovering();
    bool overlayMouseDown (const juce::MouseEvent& e);
    bool overlayMouseUp (const juce::MouseEvent& e);
    bool hudMouseUp (juce::Point<int> m);
    void clickOnMap (juce::Point<float> position);
    void setCursor (bool pointingHand);

    // Neighbour stack (stack/GalaxyRendererStack.cpp).
    void refreshNeighbourRows();
    void paintNeighbourStack (juce::Graphics& g);
    juce::Rectangle<int> currentNeighbourCardArea() const;
    std::int64_t currentStackFile() const noexcept { return neighbourStack.currentFileId(); }
    const TooltipData& cachedTooltip (std::int64_t fileId);

    // Timer steps.
    void tickHoverCard();
    void tickSettle();
    void tickLabelFade();
    void tickCaption();
    void tickPlayingPulse();
    void openHoverCard (std::int64_t fileId);

    double now() const;
    void resetFiltersForNewPoints();
    void resetHudForNewPoints();
    void resetHudPointerState();
    /** The filter panel opened or closed: the view fits below it, the layer is redrawn. */
    void panelChanged();
    /** The view's top inset follows the open panel's height (or the closed map's). */
    void updateTopInset();
    void clearLabels();
    int pointIndexOf (std::int64_t fileId) const;

    //==============================================================================
    Clock clock;
    NotePatternSource* patternSource = nullptr;

    // Points and what is built from them.
    std::vector<PointData> points;
    GalaxyPositionGroups groups;
    GalaxyFileIndex pointOfFile;
    GalaxySpatialIndex spatialIndex;
    juce::StringArray genreNames;  // sorted, distinct
    std::map<juce::String, juce::Colour> genreColours;

    // Filters and the owner's id sets.
    GalaxyFilters filters;
    GalaxyIdSets idSets;
    bool keysParsed = false;
    int visibleCount = 0;

    // View.
    GalaxyView view;
    GalaxyViewMode viewMode = GalaxyViewMode::galaxy;
    int gridSize = 100;
    bool dragArmed = false;

    // Files singled out.
    std::int64_t hoveredFileId = -1;
    std::int64_t selectedFileId = -1;
    std::int64_t playingFileId = -1;
    float pulsePhase = 0.0f;

    // Point layer.
    juce::Image pointLayer;
    LayerKey layerKey;
    bool layerDirty = true;
    bool denseLayer = false;
    int layerRebuilds = 0;

    // Labels.
    std::vector<ClusterLabel> labels, previousLabels;
    bool labelsDirty = true;
    float labelFade = 1.0f;

    // Texts.
    bool statusTextOn = false;
    juce::String statusText, emptyText, emptyHint;
    int emptyMessageIndex = -1;
    juce::Random emptyMessageRandom;

    // The heads-up panel: the filter panel, its hover marks and hit
    // rectangles, and the scope caption.
    GalaxyHud hud;

    // Hover card.
    int hoverTicks = 0;
    bool cardVisible = false;
    std::int64_t cardFileId = -1;
    TooltipData cardData;
    bool cardDeepZoom = false;

    // Timer.
    int settleTicks = 0;
    float settledZoom = 1.0f, settledPanX = 0.0f, settledPanY = 0.0f;

    // Neighbour stack and its card.
    NeighbourStack neighbourStack;
    juce::Rectangle<int> cardBounds;
    GalaxyOverlayHit hoveredZone, pressedZone;
    std::unordered_map<std::int64_t, NeighborRowInfo> neighbourRowCache;
    std::unordered_map<std::int64_t, TooltipData> tooltipCache;

    // Controls, created by the constructor in this order.
    std::unique_ptr<juce::TextButton> zoomInButton, zoomOutButton, resetButton, viewToggle;
    std::unique_ptr<juce::Slider> zoomSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalaxyRenderer)
};
