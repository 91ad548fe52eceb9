#pragma once

// The interactive picture of one MIDI file: the pattern painted by
// paintPatternThumbnail, a playhead, a range marked with the mouse (a tool's
// audition loop), an external drag of the file or of the marked range,
// dropped files and internal drags, and a ThumbnailGutter at the right edge.
//
// The owner loads the pattern (normally from the pattern cache) and passes a
// copy with setPattern, and the path with setTexts. Painter options are plain
// members that owners set and follow with repaint().
//
// Gestures (positions are fractions 0..1 of the note area; each passes
// through snapPosition unless Shift is held). dragMode is 0 between gestures,
// 1 / 2 while the start / end edge (within 8 px) is dragged, 3 while a new
// range is drawn; ranges are at least 10 px wide. While dragMode is not 0,
// owners' setSelectionRange calls are ignored so that playback updates do not
// fight the user's drag. Without onRangeSelected a press and release less
// than 4 px apart is a click. Message thread only.

#include "analysis/read/NotePattern.h"
#include "ui/widgets/thumbnails/PatternThumbnailStyle.h"
#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class NoteThumbnailComponent : public juce::Component,
                               public juce::FileDragAndDropTarget,
                               public juce::DragAndDropTarget
{
public:
    std::function<bool (const juce::StringArray&)> onIsInterestedInFiles;
    std::function<void (const juce::StringArray&)> onFilesDropped;
    std::function<bool (const SourceDetails&)> onIsInterestedInDragSource;
    std::function<void (const SourceDetails&)> onItemDropped;
    std::function<juce::String()> getAlternateDragFile;
    std::function<void (double)> onClick;
    std::function<void (double, double)> onRangeSelected;
    std::function<void()> onSelectionCleared;
    std::function<double (double)> snapPosition;

    // Painter options: set them, then repaint().
    std::vector<juce::Colour> trackColours;
    std::map<int, juce::Colour> noteColourOverrides;
    double lengthOverrideBeats = 0.0;
    bool fileMissing = false;
    bool hideLoadingText = false;
    std::vector<PatternThumbnailStyle::Section> sections;
    double beatsPerBar = 4.0;
    bool showKeyboard = false;
    bool showBarGrid = false;
    bool showVelocityLane = false;
    int velocityLaneHeight = 0;
    bool velocityShading = true;
    bool colourByTrack = true;
    bool highlightPitchClasses = false;
    std::array<bool, 12> pitchClassMask {};
    std::vector<PatternThumbnailStyle::Region> regions;
    bool showRegions = false;
    int focusGroup = -1;
    std::vector<std::uint8_t> selectedNotes;
    juce::Colour selectedNoteColour { 0x00000000 };
    std::vector<std::uint8_t> dimmedNotes;
    std::vector<int> noteGroups;
    bool colourByGroup = false;
    bool glowGroups = true;
    /** For owners that rewrite or delete the shown file themselves (a tool's
        preview): a drag hands out a copy in a folder of its own, under the
        drag name or the file's own name, or nothing when the copy fails. A
        program may read a dropped file long after the drag ended. */
    bool dragsCopyOnly = false;

    NoteThumbnailComponent();
    ~NoteThumbnailComponent() override;

    /** A copy of the pattern; null shows none. */
    void setPattern (const NotePattern* pattern);
    bool hasPattern() const noexcept { return patternSet; }
    double getPatternLengthBeats() const noexcept { return patternLengthBeats; }

    void setTexts (juce::String path, juce::String dragName);
    const juce::String& getFilePath() const noexcept { return filePath; }

    /** Fraction < 0 hides the playhead (at most 1); lengthBeats is the drawn length while playing. */
    void setPlayhead (float fraction, double lengthBeats);
    float getPlayhead() const noexcept { return playheadFraction; }

    /** Ignored during a gesture; the order of the ends is not checked. */
    void setSelectionRange (double start, double end, bool visible);
    double getSelectionStart() const noexcept { return selectionStart; }
    double getSelectionEnd() const noexcept { return selectionEnd; }
    bool isSelectionVisible() const noexcept { return selectionVisible; }
    int getDragMode() const noexcept { return dragMode; }

    void setGutterWidth (int width);
    void setGutterMarkers (std::vector<ThumbnailGutter::Marker> markers);
    ThumbnailGutter& getGutter() noexcept { return gutter; }
    void setTrackColours (std::vector<juce::Colour> colours);
    void setNoteMarks (std::vector<int> groups, bool colourNotesByGroup);
    void setShowKeyboard (bool show);
    void enableBarGrid();
    void setBackgroundPainter (PatternThumbnailStyle::BackgroundPainter painter);

    /** The file to drag for the current selection: the path itself unless a
        part of the file is marked and its loop-cut copy could be written. */
    juce::String getDragFileForSelection (const juce::String& path) const;

    /** The file to drag out (before the selection is applied): the owner's
        alternate file, a copy under dragFileName, or the shown file. Empty when
        the shown file does not exist, and with dragsCopyOnly when no copy
        could be made. */
    juce::String getDragSourceFile() const;

    /** Hands files to another program: true when the drag started. */
    using ExternalDrag = std::function<bool (const juce::StringArray& files, juce::Component* source)>;

    /** Drags the shown file (or its marked part) out of the window through
        `drag` (empty: the system's drag) and, when it started, records a drag
        export from `eventTag`. */
    void startDragExport (const ExternalDrag& drag = {}, const juce::String& eventTag = "card");

    /** Geometry: the picture without the gutter, and its note area. */
    juce::Rectangle<int> getContentArea() const;
    juce::Rectangle<int> getNoteArea() const;
    double positionToFraction (float x) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    int stripWidth() const;
    double snapped (const juce::MouseEvent& e) const;
    bool isOnEdge (float x, double edgeFraction) const;
    double drawnLengthBeats() const;
    void setDragHover (bool hover);

    int gutterWidth = 40;
    NotePattern pattern;
    bool patternSet = false;
    float playheadFraction = -1.0f;
    double playingLengthBeats = 0.0;
    double patternLengthBeats = 0.0;
    juce::String filePath;
    juce::String dragFileName;
    ThumbnailGutter gutter;
    bool dragHover = false;
    PatternThumbnailStyle::BackgroundPainter backgroundPainter;
    double selectionStart = 0.0;
    double selectionEnd = 1.0;
    bool selectionVisible = false;
    int dragMode = 0;
    double pressPosition = 0.0;
    juce::Point<float> pressPoint;
    double savedStart = 0.0;
    double savedEnd = 1.0;
    bool savedVisible = false;
    bool rangeMade = false;
    bool pendingClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteThumbnailComponent)
};
