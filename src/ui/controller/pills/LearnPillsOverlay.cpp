/*
 * Covers the browser while MIDI learn mode is on and lets the user click a pill to bind a control
 * to its action. updateVisibility decides whether the overlay shows and keeps the repaint timer
 * running; a click starts a learn on the adapter, and the adapter's callback then disarms the pill
 * and reads the labels again. The armed pill is remembered together with the adapter's learn
 * generation, so that a learn begun elsewhere is not cancelled from here. The rectangles set by
 * layoutPills serve painting and hit-testing alike. The adapter may go first, so its pointer is
 * used only after adapterGone has been asked.
 */
#include "ui/controller/pills/LearnPillsOverlay.h"

#include "ui/browser/look/UiLanguage.h"
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

namespace
{
using corvane::controller::Mapping;

constexpr juce::uint32 pillOrange = 0xffff8c00;
constexpr juce::uint32 pillGreen = 0xff6ed27a;
constexpr juce::uint32 mainText = 0xffe8e8e8;
constexpr juce::uint32 dimText = 0xff8a8a8a;

juce::Colour orangeAt (float alpha) { return juce::Colour (pillOrange).withAlpha (alpha); }
juce::Colour greenAt (float alpha) { return juce::Colour (pillGreen).withAlpha (alpha); }

juce::Font pillFont (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

struct PillSpec
{
    Mapping::ActionType action;
    // Points to a string literal, so the table owns nothing.
    const char* glyph;
};

// Names are translated when the overlay is built; glyphs never are.
constexpr PillSpec pillSpecs[LearnPillsOverlay::numPills] = {
    { Mapping::PrevFile, "<<" },     { Mapping::NextFile, ">>" },   { Mapping::RandomFile, "?" },
    { Mapping::PlayStop, ">|" },     { Mapping::OctaveDown, "-12" }, { Mapping::OctaveUp, "+12" },
    { Mapping::SemitoneDown, "-1" }, { Mapping::SemitoneUp, "+1" },
};

juce::String translatedPillName (int index)
{
    // The cases follow the order of pillSpecs; reordering one without the other puts a name on the
    // wrong action.
    switch (index)
    {
        case 0: return juce::translate ("Prev");
        // "next" is already a key, and an adjective in other languages.
        case 1: return translateOr ("Next file", "Next");
        case 2: return juce::translate ("Random");
        case 3: return juce::translate ("Play");
        case 4: return juce::translate ("Octave Down");
        case 5: return juce::translate ("Octave Up");
        case 6: return juce::translate ("Semitone Down");
        case 7: return juce::translate ("Semitone Up");
        default: return {};
    }
}

// Half-open, as the pills are hit-tested: [left, right) x [top, bottom).
bool containsPoint (juce::Rectangle<float> r, juce::Point<float> p)
{
    // A pill from x = 14 to 114 takes a click at 14 but not at 114.
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}
} // namespace

LearnPillsOverlay::LearnPillsOverlay (MidiInputAdapter* adapterToUse,
                                      std::shared_ptr<std::atomic<bool>> adapterDestroyedFlagToUse,
                                      LearnPillsHost& hostToUse)
    : adapter (adapterToUse), adapterDestroyedFlag (std::move (adapterDestroyedFlagToUse)), host (hostToUse)
{
    for (int i = 0; i < numPills; ++i)
    {
        auto& pill = pills[(size_t) i];
        pill.action = pillSpecs[i].action;
        pill.name = translatedPillName (i);
        pill.glyph = pillSpecs[i].glyph;
    }

    // The overlay takes every click in its area itself, also between the pills, so nothing beneath
    // it reacts while it is shown.
    setInterceptsMouseClicks (true, false);
    // Clicking a pill leaves the keyboard focus where it was.
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (! adapterGone())
    {
        juce::Component::SafePointer<LearnPillsOverlay> self (this);
        // In spite of its name this holds the destroyed flag: true means that the overlay is gone,
        // hence the negation in both callbacks.
        const auto alive = destroyedFlag;
        adapter->addListener (
            this,
            [self, alive]
            {
                // The flag is set at the start of the destructor, while the SafePointer turns null
                // only later, as the Component base goes. Testing both also covers a call that
                // comes in between.
                if (! alive->load() && self != nullptr)
                    self->onLearnStateChanged();
            },
            [self, alive]
            {
                if (! alive->load() && self != nullptr)
                    self->updateVisibility();
            });
    }
    refreshLabels();
}

LearnPillsOverlay::~LearnPillsOverlay()
{
    // Set before anything else, so that a callback set off by the cancel below no longer reaches a
    // half-destroyed overlay.
    destroyedFlag->exchange (true);
    stopTimer();
    if (! adapterGone())
    {
        // Otherwise the adapter would go on waiting for a control on behalf of a pill that no
        // longer exists.
        cancelArmedLearn();
        adapter->removeListener (this);
    }
}

bool LearnPillsOverlay::adapterGone() const
{
    // The pointer does not own the adapter and cannot show that it has died; the shared flag does.
    // A missing flag is treated like a destroyed adapter.
    return adapter == nullptr || adapterDestroyedFlag == nullptr || adapterDestroyedFlag->load();
}

bool LearnPillsOverlay::ownsCurrentLearn() const
{
    // The learn is this overlay's own only while the adapter's generation is the one noted after
    // startLearn. Armed at 7 with the adapter now at 8, the current learn is someone else's.
    return armedIndex >= 0 && ! adapterGone() && adapter->learnGeneration.load() == armedGeneration;
}

void LearnPillsOverlay::cancelArmedLearn()
{
    // Asked before armedIndex is reset, because ownsCurrentLearn needs the index and would
    // otherwise always say no.
    const bool own = ownsCurrentLearn();
    armedIndex = -1;
    // A learn that is not ours is left running; only the pill's own mark goes.
    if (own)
        adapter->cancelLearn();
}

void LearnPillsOverlay::onLearnStateChanged()
{
    // The adapter has reported the change itself, so the pill is only disarmed and nothing is
    // cancelled.
    armedIndex = -1;
    // The next updateVisibility starts the timer again if the overlay is still to be shown.
    stopTimer();
    refreshLabels();
    repaint();
}

void LearnPillsOverlay::updateVisibility()
{
    // adapterGone comes first: the short circuit keeps learnMode from being read through a dead
    // pointer.
    const bool show = ! adapterGone() && adapter->learnMode.load() && ! host.isGalaxyViewShown()
                      && ! host.isControllerPopupOpen();
    if (show)
    {
        setVisible (true);
        toFront (false);
        // Mappings may have changed while the overlay was hidden.
        refreshLabels();
        // The owner calls this more often than the repaint interval: a
        // restart on every call would keep the timer from ever firing.
        if (! isTimerRunning())
            startTimer (repaintIntervalMs);
        repaint();
        return;
    }

    // A hidden overlay cannot show which pill is waiting, so its learn is dropped along with it.
    cancelArmedLearn();
    setVisible (false);
    stopTimer();
}

juce::String LearnPillsOverlay::pillLabelFor (const juce::String& mappingLabel)
{
    const int at = mappingLabel.indexOf (" ch");
    // A label such as "CC 20 ch 1" would become "CC 20" to fit the small badge. Without " ch", or
    // with it at the very start, the label stays whole, so a mapped pill never ends up with an
    // empty label.
    return at > 0 ? mappingLabel.substring (0, at) : mappingLabel;
}

void LearnPillsOverlay::refreshLabels()
{
    const bool gone = adapterGone();
    // An empty label marks the pill as unmapped for painting. The same -1, -1 goes to startLearn,
    // so the label shown belongs to the mapping a click sets.
    for (auto& pill : pills)
        pill.label = gone ? juce::String() : pillLabelFor (adapter->getMappingLabel (pill.action, -1, -1));
}

LearnPillsOverlay::Sizes LearnPillsOverlay::sizes() const
{
    // The values fill Sizes in the order of its fields. The compact header never grows taller than
    // the overlay itself.
    if (compact)
        return { juce::jmin ((float) getHeight(), 36.0f), 6.0f, 52.0f, 8.0f, 26.0f, 22.0f };
    return { 44.0f, 18.0f, 70.0f, 20.0f, 28.0f, 24.0f };
}

void LearnPillsOverlay::layoutPills()
{
    // Must be set before sizes() is called, which picks its values by it.
    compact = getHeight() < normalMinHeight;
    const auto s = sizes();
    const auto width = (float) getWidth();
    // 28 is the two outer margins of 14 and 30 the three gaps of 10 between four columns. A width
    // of 458 gives (458 - 58) / 4 = 100; below 218 the pills stay at 40.
    const float pillW = juce::jmax ((width - 28.0f - 30.0f) * 0.25f, 40.0f);
    for (int i = 0; i < numPills; ++i)
    {
        // Four pills to a row: index 5 is row 1, column 1, and with pills 100 wide it starts at 14
        // + 110 = 124.
        const int row = i / 4, col = i % 4;
        pills[(size_t) i].bounds = { 14.0f + (float) col * (pillW + 10.0f),
                                     s.header + s.firstRowGap + (float) row * (s.pillHeight + s.rowGap), pillW,
                                     s.pillHeight };
    }

    // Measured in the font paintExitPill uses, so the pill follows the translated text. Of the 48
    // extra, 36 are the side insets there and 12 are spare.
    const auto exitW = (float) (textWidthCeil (pillFont (11.0f, true), juce::translate ("Exit Learn")) + 48);
    // Placed under the second row, so the loop above has to have run.
    exitRect = { width / 2.0f - exitW / 2.0f, pills[4].bounds.getBottom() + 10.0f, exitW, s.exitHeight };
}

void LearnPillsOverlay::resized()
{
    layoutPills();
    repaint();
}

void LearnPillsOverlay::mouseMove (const juce::MouseEvent& event)
{
    const bool over = containsPoint (exitRect, event.position);
    // Repaints only when the mouse crosses the edge, not on every move.
    if (over != exitHover)
    {
        exitHover = over;
        repaint();
    }
}

void LearnPillsOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (adapterGone())
        return;
    if (containsPoint (exitRect, event.position))
    {
        // Only the mode is switched off here; hiding is left to updateVisibility.
        adapter->setLearnMode (false);
        return;
    }

    for (int i = 0; i < numPills; ++i)
    {
        if (! containsPoint (pills[(size_t) i].bounds, event.position))
            continue;
        // A second click on the armed pill takes the learn back; a click on another pill moves it
        // there.
        if (i == armedIndex)
            cancelArmedLearn();
        else
        {
            adapter->startLearn (pills[(size_t) i].action, -1, -1);
            // Read after startLearn so that it is the number of the learn just begun. The index is
            // also set afterwards: a change reported from inside startLearn would reset it to -1.
            armedGeneration = adapter->learnGeneration.load();
            armedIndex = i;
        }
        repaint();
        return;
    }
}

void LearnPillsOverlay::timerCallback()
{
    // Only drives the pulse; labels are read again on a learn change or in updateVisibility.
    repaint();
}

void LearnPillsOverlay::paintHeader (juce::Graphics& g, const Sizes& s, float width)
{
    const juce::Rectangle<float> panel (14.0f, 0.0f, juce::jmax (0.0f, width - 28.0f), s.header);
    g.setColour (juce::Colour (0xee181818));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawRoundedRectangle (panel, 10.0f, 1.0f);

    g.setColour (juce::Colour (mainText));
    g.setFont (pillFont (12.0f, true));
    const auto title = juce::translate ("Map MIDI controls for browsing and transposing");
    // The compact header holds just the title, centred in its full height; the normal one gives it
    // a 16 px line with the tip right below, at 22.
    const auto titleArea = compact ? juce::Rectangle<float> (26.0f, 4.0f, juce::jmax (0.0f, width - 52.0f), s.header - 8.0f)
                                   : juce::Rectangle<float> (26.0f, 6.0f, juce::jmax (0.0f, width - 52.0f), 16.0f);
    g.drawText (title, titleArea, juce::Justification::centred, true);
    // Compact mode has no room for the tip or the group captions.
    if (compact)
        return;

    g.setColour (juce::Colour (dimText));
    g.setFont (pillFont (10.5f, false));
    g.drawText (juce::translate ("Tip: turn a knob in the desired direction to assign Up or Down - transpose applies to the selected file"),
                juce::Rectangle<float> (26.0f, 22.0f, width - 52.0f, 16.0f), juce::Justification::centred, true);

    g.setFont (pillFont (10.0f, false));
    const auto groupLabel = [&g] (const juce::String& text, juce::Rectangle<float> first, juce::Rectangle<float> last) {
        // The caption spans its group from the first to the last pill. It starts 14 px above them
        // and is 12 high, which leaves a gap of 2.
        g.drawText (text, juce::Rectangle<float> (first.getX(), first.getY() - 14.0f, last.getRight() - first.getX(), 12.0f),
                    juce::Justification::centredLeft, true);
    };
    groupLabel (juce::translate ("Browse"), pills[0].bounds, pills[3].bounds);
    groupLabel (juce::translate ("Transpose selected file"), pills[4].bounds, pills[7].bounds);
}

void LearnPillsOverlay::paintPill (juce::Graphics& g, const Pill& pill, bool armed, float pulse, const Sizes& s)
{
    const auto r = pill.bounds;
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const bool mapped = pill.label.isNotEmpty();

    g.setColour (juce::Colour (0xee202020));
    g.fillRoundedRectangle (r, 12.0f);

    g.setColour (armed ? juce::Colour (pillOrange) : juce::Colour (mainText));
    // The height less 6 px at top and bottom is shared out from the top: the glyph first, then the
    // name, then the hint. A very low pill gives the glyph 0 rather than a negative height.
    const float glyphH = juce::jmin (juce::jmax (0.0f, h - 12.0f), s.glyphLine);
    g.setFont (pillFont (20.0f, true));
    g.drawText (pill.glyph, juce::Rectangle<float> (x + 8.0f, y + 6.0f, juce::jmax (0.0f, w - 16.0f), glyphH),
                juce::Justification::centred, true);
    // Without a hint line in compact mode, the name takes all that the glyph leaves.
    const float nameH = compact ? h - 12.0f - glyphH : juce::jmin (h - 12.0f - glyphH, 16.0f);
    g.setFont (pillFont (11.5f, true));
    g.drawText (pill.name, juce::Rectangle<float> (x + 8.0f, y + 6.0f + glyphH, w - 16.0f, nameH),
                juce::Justification::centred, true);

    // A mapped pill shows its badge instead of a hint, unless it is armed.
    if (! compact && (armed || ! mapped))
    {
        g.setFont (pillFont (10.5f, false));
        g.setColour (armed ? juce::Colour (pillOrange) : juce::Colour (dimText));
        g.drawText (armed ? juce::translate ("press or move now...") : juce::translate ("click to map"),
                    juce::Rectangle<float> (x + 8.0f, y + 6.0f + glyphH + nameH, w - 16.0f, h - 12.0f - glyphH - nameH),
                    juce::Justification::centred, true);
    }

    if (armed)
    {
        // Moves the pulse from 0 to 0.8 up to 0.6 to 0.92, so the armed frame stays clearly
        // visible at its dimmest.
        const float glow = pulse * 0.4f + 0.6f;
        g.setColour (orangeAt (0.22f));
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (orangeAt (glow * 0.2f));
        g.drawRoundedRectangle (r.expanded (4.0f), 16.0f, 1.5f);
        g.setColour (orangeAt (glow * 0.45f));
        g.drawRoundedRectangle (r.expanded (2.0f), 14.0f, 1.5f);
        g.setColour (orangeAt (glow));
        g.drawRoundedRectangle (r.reduced (0.5f), 12.0f, 3.0f);

        // Corner marks are 10 px long at most and shrink with the pill: a height of 20 gives 6, so
        // marks on one side never meet.
        const float len = juce::jmin (w * 0.3f, h * 0.3f, 10.0f);
        juce::Path marks;
        marks.startNewSubPath (x, y + len);
        marks.lineTo (x, y);
        marks.lineTo (x + len, y);
        marks.startNewSubPath (x + w - len, y);
        marks.lineTo (x + w, y);
        marks.lineTo (x + w, y + len);
        marks.startNewSubPath (x, y + h - len);
        marks.lineTo (x, y + h);
        marks.lineTo (x + len, y + h);
        marks.startNewSubPath (x + w - len, y + h);
        marks.lineTo (x + w, y + h);
        marks.lineTo (x + w, y + h - len);
        g.setColour (juce::Colours::white);
        g.strokePath (marks, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        // An armed pill shows no badge, even when it already has a mapping.
        return;
    }

    if (mapped)
    {
        g.setColour (greenAt (0.45f));
        g.drawRoundedRectangle (r.reduced (0.5f), 12.0f, 1.0f);
        const auto badgeFont = pillFont (9.0f, true);
        // The badge is as wide as its text plus 4 px on each side and grows to the left, as its
        // right edge stays 3 px inside the pill.
        const float badgeW = badgeFont.getStringWidthFloat (pill.label) + 8.0f;
        const juce::Rectangle<float> badge (x + w - badgeW - 3.0f, y + 3.0f, badgeW, 12.0f);
        g.setColour (greenAt (0.55f));
        g.fillRoundedRectangle (badge, 6.0f);
        g.setColour (juce::Colour (0xff0e2410));
        g.setFont (badgeFont);
        // Rounded down to whole pixels, so a badge at 87.6 has its text laid out from 87.
        const juce::Rectangle<int> textArea ((int) std::floor (badge.getX()), (int) std::floor (badge.getY()),
                                             (int) std::floor (badge.getWidth()), (int) std::floor (badge.getHeight()));
        g.drawText (pill.label, textArea, juce::Justification::centred, false);
        return;
    }

    // The outline of an unmapped pill fades out completely when the pulse reaches 0.
    g.setColour (orangeAt (pulse));
    g.drawRoundedRectangle (r.reduced (1.0f), 12.0f, 1.5f);
}

void LearnPillsOverlay::paintExitPill (juce::Graphics& g)
{
    const auto r = exitRect;
    const float radius = r.getHeight() / 2.0f;
    // The cast selects the overload that takes alpha from 0 to 255, where 46 is about 0.18; the
    // float overload expects 0 to 1.
    g.setColour (juce::Colour (pillOrange).withAlpha ((juce::uint8) 46));
    g.drawRoundedRectangle (r.expanded (2.0f), radius + 2.0f, 1.5f);
    g.setColour (orangeAt (exitHover ? 1.0f : 0.92f));
    g.fillRoundedRectangle (r, radius);

    const juce::Point<float> centre (r.getX() + 12.0f, r.getY() + radius);
    g.setColour (juce::Colour (0x55000000));
    g.fillEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff1a0c00));
    g.drawLine (centre.x - 3.0f, centre.y - 3.0f, centre.x + 3.0f, centre.y + 3.0f, 1.5f);
    g.drawLine (centre.x - 3.0f, centre.y + 3.0f, centre.x + 3.0f, centre.y - 3.0f, 1.5f);

    g.setColour (juce::Colour (0xc7000000));
    g.setFont (pillFont (11.0f, true));
    g.drawText (juce::translate ("Exit Learn"),
                juce::Rectangle<float> (r.getX() + 18.0f, r.getY(), juce::jmax (0.0f, r.getWidth() - 36.0f), r.getHeight()),
                juce::Justification::centred, true);
}

void LearnPillsOverlay::paint (juce::Graphics& g)
{
    const auto s = sizes();
    g.fillAll (juce::Colour (0xdd141414));
    paintHeader (g, s, (float) getWidth());

    // Swings between 0 and 0.8, once about every 1.6 s.
    const auto pulse = (float) (std::sin (juce::Time::getMillisecondCounterHiRes() * 0.004) * 0.4 + 0.4);
    // All pills share one pulse value per frame, so their outlines swing together.
    for (int i = 0; i < numPills; ++i)
        paintPill (g, pills[(size_t) i], i == armedIndex, pulse, s);
    paintExitPill (g);
}
