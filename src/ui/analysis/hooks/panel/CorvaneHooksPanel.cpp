// The Hooks panel's shell: construction and destruction, the window's calls,
// the knobs and their settings, layout and painting, and the source picture
// with its selection, markers and highlights.

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"

#include "audition/AuditionLength.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/FileStamps.h"
#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/analysis/hooks/job/HookRequestKeys.h"
#include "ui/analysis/hooks/panel/HooksPanelLayout.h"
#include "ui/analysis/hooks/panel/HooksSettings.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <cmath>

namespace
{
juce::String hooksFlag (bool value)
{
    return value ? "1" : "0";
}

// Measured in the same bold 13 point font and translation that paint uses for the title. resized
// hands this width to the layout that places the chevron, so a change to the title's font or text
// has to be made in both places.
int hooksTitleWidth()
{
    return juce::roundToInt (makeUiFont (13.0f, juce::Font::bold).getStringWidthFloat (juce::translate ("Hooks")));
}

// The file's name as the header and the picture show it.
juce::String hooksDisplayName (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    // juce::File is built only from an absolute path, since its constructor asserts on a relative
    // one. Any other path is cut after its last "/": "kits/bass.mid" gives "bass.mid", and a path
    // without a slash stays whole.
    const auto name = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName()
                                                        : path.fromLastOccurrenceOf ("/", false, false);
    return juce::File::createLegalFileName (name);
}
} // namespace

// settings is built from the seams member, because seamsToUse has already been moved from by then.
// This relies on seams being declared before settings in the class.
CorvaneHooksPanel::CorvaneHooksPanel (HooksPanelHost& hostToUse, Seams seamsToUse)
    : host (hostToUse), seams (std::move (seamsToUse)), settings (seams.settingsFolder)
{
    addAndMakeVisible (sourceThumbnail);
    sourceThumbnail.setShowKeyboard (true);
    sourceThumbnail.enableBarGrid();
    sourceThumbnail.onRangeSelected = [this] (double start, double end)
    {
        sourceThumbnail.setSelectionRange (start, end, true);
        if (onSourceRangeSelected)
            onSourceRangeSelected (start, end);
    };
    sourceThumbnail.onSelectionCleared = [this]
    {
        sourceThumbnail.setSelectionRange (0.0, 1.0, false);
        sourceThumbnail.repaint();
        if (onSourceRangeCleared)
            onSourceRangeCleared();
    };
    // Snaps a position, given as a fraction of the picture, to the nearest whole beat. With 16
    // beats, x = 0.30 is beat 4.8, which rounds to 5 and comes back as 0.3125.
    sourceThumbnail.snapPosition = [this] (double x)
    {
        double beats = 0.0;
        // While the source itself plays, the audition's own length sets the grid, because it can
        // differ from the length of the pattern.
        if (auditionOwner == HookAuditionOwner::source && sourcePlaying)
            beats = host.playbackState().lengthBeats;
        // The negated comparison also catches NaN, so a missing or meaningless audition length
        // falls back to the pattern's length in whole bars: 14 beats in 4/4 count as 16.
        if (! (beats > 0.0) && ! filePattern.notes.empty() && filePattern.lengthBeats > 0.0)
            beats = roundUpToMultiple (filePattern.lengthBeats, filePattern.beatsPerBar);
        // Without a known length there is no grid, and the position passes through unchanged.
        return beats > 0.0 ? juce::jlimit (0.0, 1.0, std::round (beats * x) / beats) : x;
    };

    chevron.setOpen (false, false);

    emptyLabel.setJustificationType (juce::Justification::centred);
    emptyLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    emptyLabel.setFont (makeUiFont (13.0f, juce::Font::plain));
    emptyLabel.setText (juce::translate ("No motifs found"), juce::dontSendNotification);
    addChildComponent (emptyLabel);

    // The false keeps ownership here: cardsContent is a member, and a viewport that owned it would
    // delete it a second time.
    cardsViewport.setViewedComponent (&cardsContent, false);
    cardsViewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (cardsViewport);

    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (HelpPages::buildHooksHelpPage().title);
    helpButton.onClick = [this]
    {
        const auto page = HelpPages::buildHooksHelpPage();
        helpCard.setContent (page.title, page.intro, page.paragraphs);
        helpCard.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    // The stored values are read before the knobs are set up, because setUpKnob takes each one as
    // the knob's starting position.
    const auto stored = readHooksSettings (settings);
    minLength = stored.minLength;
    maxLength = stored.maxLength;
    tolerance = stored.tolerance;
    minFrequency = stored.minFrequency;

    const auto number = [] (int v) { return juce::String (v); };
    // The slot numbers 0 to 3 in these four calls index knobMoved, so each knob needs its own.
    setUpKnob (minLengthKnob, juce::translate ("Min. length"), 2, 6, minLength, number,
               juce::translate ("Minimum motif length in notes - higher = fewer, longer motifs"), minLength, 0,
               setHooksMinLen);
    setUpKnob (maxLengthKnob, juce::translate ("Max. length"), 6, 12, maxLength, number,
               juce::translate ("Maximum motif length in notes"), maxLength, 1, setHooksMaxLen);
    setUpKnob (toleranceKnob, juce::translate ("Tolerance"), 0, 3, tolerance,
               [] (int v) -> juce::String
               {
                   switch (v)
                   {
                       case 0: return juce::translate ("Exact");
                       case 1: return "1/32";
                       case 2: return "1/16";
                       default: return "1/8";
                   }
               },
               juce::translate ("Timing tolerance - rounds rhythms to this grid so humanized repeats still match"),
               tolerance, 2, setHooksTolerance);
    setUpKnob (minFrequencyKnob, juce::translate ("Min. frequency"), 2, 4, minFrequency,
               [] (int v) { return juce::String (v) + juce::String::fromUTF8 ("\xc3\x97"); },
               juce::translate ("How often a pattern must repeat to count as a motif"), minFrequency, 3,
               setHooksMinFrequency);

    updateGutterMarkers();
}

// The order matters. The destroyed flag goes up before anything is torn down, so a result message
// that is already posted finds it raised, and the timer stops before the worker closes, so no
// debounce can ask for another search.
CorvaneHooksPanel::~CorvaneHooksPanel()
{
    destroyedFlag->store (true);
    stopTimer();
    worker.close (seams.closeWaitMs);
    clearCards();
    // These callbacks capture this and read members such as filePattern, which are declared after
    // the picture and therefore destroyed before it. Emptying them here keeps a late call from
    // reaching members that are gone.
    sourceThumbnail.onRangeSelected = nullptr;
    sourceThumbnail.onSelectionCleared = nullptr;
    sourceThumbnail.snapPosition = nullptr;
    sourceThumbnail.setGutterMarkers ({});
}

// Wires one knob to one setting. The callbacks keep a reference to member after this function
// returns, so it must be a field of the panel and not a local variable.
void CorvaneHooksPanel::setUpKnob (RotaryValueKnob& knob, const juce::String& label, int low, int high, int value,
                                   std::function<juce::String (int)> text, const juce::String& tooltip, int& member,
                                   int slot, void (*store) (const CorvaneSettings&, int))
{
    knob.name = label;
    knob.minValue = low;
    knob.maxValue = high;
    knob.defaultValue = value;
    // Set before onValueChange is assigned, so the initial value neither marks the knob as moved
    // nor starts the debounce.
    knob.setValue (value);
    knob.valueToText = std::move (text);
    knob.setTooltip (tooltip);
    knob.onValueChange = [this, &member, slot] (int v)
    {
        member = v;
        knobMoved[(size_t) slot] = true;
        // startTimer restarts a running countdown, so a search is considered only once no knob has
        // moved for 200 ms.
        startTimer (debounceMs);
    };
    knob.onDragEnd = [this, &member, slot, store]
    {
        // A press and release without a change writes nothing; otherwise the gesture stores its
        // final value once, however many steps it passed through.
        if (! knobMoved[(size_t) slot])
            return;
        knobMoved[(size_t) slot] = false;
        store (settings, member);
    };
    addAndMakeVisible (knob);
}

//==============================================================================
void CorvaneHooksPanel::setActive (bool shown)
{
    // Only the change from hidden to shown schedules a search; a repeated setActive (true) does
    // nothing more.
    const bool wasShown = isShown;
    isShown = shown;
    if (! wasShown && shown && hasFile)
        scheduleExtraction();
}

// Takes over a new selection. The audition state is reset in either case, but results, cards and
// picture are dropped only when the path or the file's write time differs from that of the last
// search.
void CorvaneHooksPanel::updateSelectedFileInfo (const CorvaneDatabase::FileRecord& record)
{
    const auto path = record.filePath;
    bool sameSelection = false;
    if (path.isNotEmpty())
    {
        const auto fileKey = hookFileKey (path, corvane::platform::fileModificationTimeMs (path));
        // The knob values are cut off the last request key before comparing: "/a.mid|500|3,8,2,2"
        // becomes "/a.mid|500". A matching key is not enough by itself; there must also be a
        // result to keep or a search still on its way.
        sameSelection = hookFileKeyOfRequest (lastRequestKey) == fileKey && (resultValid || extractionPending);
    }

    sourceFile = record;
    hasFile = path.isNotEmpty();
    sourceThumbnail.setTexts (path, hooksDisplayName (path));

    auditionOwner = HookAuditionOwner::none;
    auditionOwnerIndex = -1;
    auditionPending = false;
    sourcePlaying = false;
    sourceThumbnail.getGutter().setPlaying (false);
    sourceThumbnail.setPlayhead (-1.0f, 0.0);

    if (sameSelection)
        updateGutterMarkers();
    else
    {
        // Results go first, because resized reads results.hasLoop to decide on the loop strip and
        // places the cards that remain.
        dropResults();
        resized();
        updateGutterMarkers();
        refreshThumbnailLoopRegion();
        repaint();
    }

    // Runs for an unchanged selection too, where an equal request key makes it a no-op. While the
    // tool is hidden the search waits for setActive.
    if (isShown && hasFile)
        scheduleExtraction();
}

void CorvaneHooksPanel::refreshThumbnailLoopRegion()
{
    const auto path = selectedPath();
    if (loopRegionFor && path.isNotEmpty())
        if (const auto region = loopRegionFor (path))
        {
            sourceThumbnail.setSelectionRange (region->first, region->second, true);
            return;
        }
    // Reached without a callback, a path or a stored region: the range goes back to the whole file
    // and is marked as not selected.
    sourceThumbnail.setSelectionRange (0.0, 1.0, false);
    sourceThumbnail.repaint();
}

//==============================================================================
void CorvaneHooksPanel::resized()
{
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());

    // The chevron and loop strip rectangles are kept in members because paint draws from them and
    // mouseDown tests clicks against the chevron's.
    const auto layout = computeHooksPanelLayout (getWidth(), getHeight(), hooksTitleWidth(), collapsed,
                                                 results.hasLoop);
    helpButton.setBounds (layout.helpButton);
    chevronBounds = layout.chevron;
    loopStripBounds = layout.loopStrip;
    sourceThumbnail.setVisible (! collapsed);
    if (! collapsed)
        sourceThumbnail.setBounds (layout.sourceThumbnail);
    // The order here must match the order of layout.knobs.
    RotaryValueKnob* knobs[] { &minLengthKnob, &maxLengthKnob, &toleranceKnob, &minFrequencyKnob };
    for (size_t i = 0; i < 4; ++i)
        knobs[i]->setBounds (layout.knobs[i]);
    cardsViewport.setBounds (layout.cards);
    emptyLabel.setBounds (layout.cards);

    // Comes after the viewport has its bounds, since the cards are placed for the viewport's size.
    layoutCards();
    cardsContent.repaint();
}

void CorvaneHooksPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    // The content width inside margins of 10 pixels on each side, never negative in a tiny panel.
    const int cw = std::max (0, getWidth() - 20);
    const int rowH = std::min (std::max (0, getHeight() - 20), 28);

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.drawText (juce::translate ("Hooks"), 10, 10, cw, rowH, juce::Justification::centredLeft, false);

    if (hasFile && selectedPath().isNotEmpty())
    {
        const int x = chevronBounds.getRight() + 8;
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        // The name ends 28 pixels before the right margin. In a panel 300 wide with the chevron
        // ending at 80, it starts at 88 and gets 280 + 10 - 88 - 28 = 174 pixels, up to 262.
        g.drawText (hooksDisplayName (selectedPath()), x, 10, std::max (0, cw + 10 - x - 28), rowH,
                    juce::Justification::centredLeft, true);
    }

    chevron.draw (g, chevronBounds.toFloat(), juce::Colour (0xff8a8a8a));

    if (loopStripBounds.getWidth() > 0 && loopStripBounds.getHeight() > 0 && results.hasLoop)
    {
        const int x0 = sourceThumbnail.getX() + 24;
        // The bracket starts 24 pixels into the picture and scales over its width less 64. A
        // picture 464 wide with a loop fraction of 0.25 gives 400 * 0.25 = 100 pixels; a tiny
        // fraction still gets 8.
        const int b = std::max (8, (int) (std::max (1, sourceThumbnail.getWidth() - 64) * results.loopFraction));
        const float top = (float) loopStripBounds.getY() + 2.0f;
        const float bottom = (float) (loopStripBounds.getY() + loopStripBounds.getHeight() - 1);
        const auto font = makeUiFont (9.0f, juce::Font::bold);
        const auto text = juce::translate ("Loop suggestion") + ": " + loopCardTitle (results.loopBars);
        const float textWidth = font.getStringWidthFloat (text);
        const float stripHeight = (float) std::max (0, loopStripBounds.getHeight() - 2);
        // Centred in the bracket where it fits; beyond a short bracket it runs
        // on to the picture's right end rather than being cut, and the
        // bracket's right edge stops below the text instead of striking it.
        const bool inBracket = textWidth <= (float) (b - 8);
        // Text too wide to be centred need not reach the edge. With b = 100 it is centred up to 92
        // pixels; from there to 96 it is left-aligned but ends before the edge, and only beyond 96
        // is the edge shortened.
        const bool edgeUnderText = ! inBracket && (float) (x0 + b) < (float) x0 + 4.0f + textWidth;
        // The text is centred vertically, so its lower end lies at half the sum of strip and font
        // height: 12 below top for a strip of 14 and a font of 10. Where that reaches the bottom,
        // the edge is not drawn at all.
        const float edgeTop = edgeUnderText ? std::min (bottom, top + (stripHeight + font.getHeight()) / 2.0f) : top;

        // The cast picks the overload that takes alpha as 0..255; the float one expects 0..1.
        g.setColour (juce::Colour (0xff4caf50).withAlpha ((juce::uint8) 230));
        g.drawLine ((float) x0, bottom, (float) x0, top);
        g.drawLine ((float) x0, top, (float) (x0 + b), top);
        if (edgeTop < bottom)
            g.drawLine ((float) (x0 + b), edgeTop, (float) (x0 + b), bottom);
        g.setColour (juce::Colour (0xff4caf50));
        g.setFont (font);
        const float width = inBracket ? (float) (b - 8) : (float) (sourceThumbnail.getRight() - 4 - (x0 + 4));
        g.drawText (text, juce::Rectangle<float> ((float) x0 + 4.0f, top, std::max (0.0f, width), stripHeight),
                    inBracket ? juce::Justification::centred : juce::Justification::centredLeft, true);
    }
}

void CorvaneHooksPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! chevronBounds.contains (e.getPosition()))
        return;
    collapsed = ! collapsed;
    // Open means collapsed here, matching the constructor, which starts with the chevron closed
    // and the picture visible.
    chevron.setOpen (collapsed, true);
    // Called directly because the panel's own size has not changed, so JUCE would not call it.
    resized();
    repaint();
}

void CorvaneHooksPanel::visibilityChanged()
{
    // isShowing also takes the parents into account, so the card is closed whenever the panel is
    // not really on screen.
    if (! isShowing() && helpCard.isVisible())
        helpCard.dismiss();
}

//==============================================================================
void CorvaneHooksPanel::updateGutterMarkers()
{
    // The markers are copies of the current state, so this must run again whenever sourcePlaying,
    // hasFile or filePattern changes. The vector gets its full size at once because the references
    // below would dangle if it grew.
    std::vector<ThumbnailGutter::Marker> markers (3);
    auto& play = markers[0];
    play.id = sourcePlaying ? "stop" : "play";
    play.description = sourcePlaying ? juce::translate ("Stop") : juce::translate ("Play");
    play.tooltip = play.description;
    play.onClick = [this] { triggerSourcePlay(); };
    play.enabled = hasFile;

    auto& expand = markers[1];
    expand.id = "expand";
    expand.description = juce::translate ("Open detailed piano roll");
    expand.tooltip = juce::translate ("View detailed piano roll");
    expand.onClick = [this] { openSourceDetailRoll(); };
    // Needs loaded notes, unlike play and drag, which need only a selected file.
    expand.enabled = hasFile && ! filePattern.notes.empty();

    auto& drag = markers[2];
    drag.id = "drag";
    drag.description = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.tooltip = juce::translate ("Drag to DAW");
    drag.onDrag = [this] { dragSourceToDaw(); };
    drag.enabled = hasFile;

    sourceThumbnail.setGutterMarkers (std::move (markers));
}

// Records who asked, but leaves sourcePlaying alone: the marker turns to "stop" only when the
// audition reports playback. Ownership is set before the callback, so an update arriving during
// that call already finds the right owner.
void CorvaneHooksPanel::triggerSourcePlay()
{
    const bool starting = ! sourcePlaying;
    auditionOwner = starting ? HookAuditionOwner::source : HookAuditionOwner::none;
    auditionOwnerIndex = -1;
    auditionPending = starting;
    CorvaneLog::log ("Hooks.topPlayTrigger starting=" + hooksFlag (starting) + " owner="
                     + juce::String ((int) auditionOwner) + " pending=" + hooksFlag (auditionPending)
                     + " topPlaying=" + hooksFlag (sourcePlaying));
    if (onSourcePlayToggle)
        onSourcePlayToggle();
}

void CorvaneHooksPanel::openSourceDetailRoll()
{
    const auto path = selectedPath();
    if (! onOpenDetailRoll || filePattern.notes.empty() || path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;
    // The empty accessor opens the roll without a loop region to read or write.
    onOpenDetailRoll (filePattern, juce::File (path), hookFileStem (path), RollHostRules::LoopAccessor {});
}

void CorvaneHooksPanel::highlightCardNotes (int index, bool hovered)
{
    // A named empty vector lets the conditional below yield a reference in both cases, so the
    // file's notes are not copied on each hover.
    static const std::vector<NoteEvent> noNotes;
    const auto& notes = source != nullptr ? source->notes : noNotes;
    std::vector<std::uint8_t> mask;
    juce::Colour colour;
    if (hovered && ! notes.empty())
    {
        const auto mark = [&] (int noteIndex)
        {
            if (noteIndex >= 0 && noteIndex < (int) mask.size())
                mask[(size_t) noteIndex] = 1;
        };
        // The mask gets its size only in a branch that matches, so an empty mask later means
        // nothing to highlight. That covers the end of a hover, the loop card (100) and an index
        // without a motif. The gem's index 4 cannot be taken for a motif, as there are at most
        // four, 0 to 3.
        if (index >= 0 && index < (int) results.motifs.size())
        {
            mask.assign (notes.size(), 0);
            for (const auto& occurrence : results.motifs[(size_t) index].occurrences)
                for (const int noteIndex : occurrence.noteIndices)
                    mark (noteIndex);
            colour = roleGroupColour (index);
        }
        else if (index == gemIndex && results.hasGem)
        {
            mask.assign (notes.size(), 0);
            for (const int noteIndex : results.gemNotes)
                mark (noteIndex);
            colour = juce::Colour (0xffff6f61);
        }
    }

    if (mask.empty())
    {
        // Repaints only if a highlight was actually showing.
        if (! sourceThumbnail.selectedNotes.empty())
        {
            sourceThumbnail.selectedNotes.clear();
            sourceThumbnail.repaint();
        }
        return;
    }
    sourceThumbnail.selectedNotes = std::move (mask);
    sourceThumbnail.selectedNoteColour = colour;
    sourceThumbnail.repaint();
}
