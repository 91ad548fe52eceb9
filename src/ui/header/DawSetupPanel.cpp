/*
 * Draws a scrolling panel whose cards, headings and texts are painted by hand on one content
 * component, with real buttons, switches and chips placed over them. geometry() is the shared
 * source of positions: painting, child layout, hover, tooltips and clicks each recompute it from
 * state, the visible width and drawingShown, so they agree. User actions leave through the hooks;
 * setState brings the answer back, refreshes the controls, resizes the content and repaints.
 * Flipping the drawing is handled here alone and resizes the panel itself.
 */
#include "ui/header/DawSetupPanel.h"

#include "foundation/StaticConstants.h"
#include "platform/DesktopOpen.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PulseColours.h"
#include "ui/widgets/painters/RoutingDiagram.h"
#include "ui/widgets/painters/TextFitting.h"

// Named: the module is built as one unit with its other call-outs, whose
// helpers must not meet these.
namespace daw_setup_panel_parts
{
constexpr juce::uint32 panelBackground = 0xff141414;
constexpr juce::uint32 headingColour = 0xffe8e8e8;
constexpr juce::uint32 dimTextColour = 0xff8a8a8a;

constexpr int margin = 14;
constexpr int cardsTop = 51;        // margin, header 20, sub-line 17
constexpr int cardHeight = 24;
constexpr int cardRowPitch = 30;
constexpr int cardGap = 6;
constexpr int lineHeight = 17;       // the small grey sub-lines
constexpr int sectionGap = 12;
constexpr int settingRowHeight = 38;
constexpr int settingRowPitch = 44;  // a row and its gap of 6
constexpr int wiringRowHeight = 24;
constexpr int drawingHeight = 261;
constexpr int legendHeight = 68;
constexpr int buttonHeight = 24;
constexpr int pulseMs = 33;

// The fixed part of the content without Receivers (with them the "no
// Receiver" line of 17 px goes), the DAW sync section, and the wiring part
// collapsed or with the drawing and its legend.
constexpr int baseWithoutReceivers = 167;
constexpr int baseWithReceivers = 150;
// Heading 20, four rows at a pitch of 44 less the last row's gap of 6, then a section gap: 20 +
// 176 - 6 + 12 = 202.
constexpr int dawSyncSectionHeight = 202;
constexpr int wiringCollapsedHeight = 55;
// The drawing and the legend each follow a section gap: 24 + 17 + 12 + 261 + 12 + 68 + 14 = 408.
// These totals are written out by hand, so a change to one of their parts has to be carried into
// them.
constexpr int wiringExpandedHeight = 408;

juce::Font plainFont (float size) { return juce::Font (size); }
juce::Font boldFont (float size) { return juce::Font (size, juce::Font::bold); }

int cardWidth (const DawSetupPanel::TargetCard& card)
{
    // The padding pairs with inset and widthLoss in paintTargetCard, which must also draw in this
    // font. With a bar the text starts 11 px in and its box is the text width + 6 (24 - 18),
    // leaving 7 px at the right; without one it is 9 + 4 + 7 = 20.
    return textWidthCeil (plainFont (14.0f), card.label) + (card.showsBar ? 24 : 20);
}

/** Cards flowed from (14, 51) in a content of width contentWidth: a card
    that is not the first of its row and would pass the right margin starts
    the next row. */
std::vector<juce::Rectangle<int>> flowCards (const std::vector<DawSetupPanel::TargetCard>& cards, int contentWidth)
{
    std::vector<juce::Rectangle<int>> bounds;
    int x = margin, y = cardsTop;
    for (const auto& card : cards)
    {
        const int cw = cardWidth (card);
        // The x > margin test keeps a card wider than the content on its row instead of leaving an
        // empty row before it. At width 700 the limit is 686: a card 90 wide due at x = 600 would
        // end at 690, so it goes to (14, 81).
        if (x > margin && x + cw > contentWidth - margin)
        {
            x = margin;
            y += cardRowPitch;
        }
        bounds.emplace_back (x, y, cw, cardHeight);
        x += cw + cardGap;
    }
    return bounds;
}

int cardRowCount (const std::vector<juce::Rectangle<int>>& bounds)
{
    // Rows fill from top to bottom, so the last card alone gives the count: y = 81 yields (81 -
    // 51) / 30 + 1 = 2.
    return bounds.empty() ? 0 : (bounds.back().getY() - cardsTop) / cardRowPitch + 1;
}

int buttonWidth (const StyledButton& button)
{
    // Measured from the translated caption, so the width differs by language; an icon adds 18 px.
    return textWidthCeil (plainFont (13.0f), button.getButtonText()) + (button.hasIcon() ? 46 : 28);
}

/** The four setting rows of the DAW sync section: the indent of their texts
    and their control's size. */
struct SettingRowShape
{
    int indent;
    int controlWidth, controlHeight;
};

// Indexed by row, in step with settingRowTitle, settingRowDescription and the controls array in
// layoutContent: reordering one means reordering all four.
const SettingRowShape settingRows[] = { { 0, 42, 24 }, { 22, 42, 24 }, { 22, 168, 26 }, { 0, 210, 26 } };

/** The translated title and description of each setting row. */
juce::String settingRowTitle (int row)
{
    switch (row)
    {
        case 0:  return juce::translate ("Sync to DAW transport");
        case 1:  return juce::translate ("DAW controls Corvane play / stop");
        case 2:  return juce::translate ("Applies to");
        default: return juce::translate ("Launch quantization");
    }
}

juce::String settingRowDescription (int row)
{
    switch (row)
    {
        case 0:  return juce::translate ("When on, manual launches wait for the next bar or beat, on Inspector/Browser or on MidiStack grid.");
        case 1:  return juce::translate ("When on, DAW play and stop also start and stop Corvane automatically.");
        case 2:  return juce::translate ("Which side follows the DAW - the browser preview or the MidiStack.");
        default: return juce::translate ("Choose whether launches wait for the next bar or beat, or start at the DAW song position.");
    }
}

// Four lines, which matches the line limit given to drawFittedText and legendHeight (4 x 17 = 68).
// Another line would need both raised, and wiringExpandedHeight with them.
juce::String legendText()
{
    // The product names and the joiners stay as they are in every language.
    return juce::String ("Corvane Radude - ") + juce::translate ("the plugin you see here (an instrument in your DAW).") + "\n"
           + "Corvane Receiver / Receiver Instrument - " + juce::translate ("thin plugins on other tracks that receive a lane.")
           + "\n" + "Corvane Connector Plugin - " + juce::translate ("old Corvane 1, ignore or uninstall it.") + "\n"
           + juce::translate ("One Radude per computer - all your DAW projects share it.");
}
} // namespace daw_setup_panel_parts

//==============================================================================

struct DawSetupPanel::Geometry
{
    int width = 0;         // W, the content's width
    int usable = 0;        // w = W - 28
    std::vector<TargetCard> cards;
    // Same length and order as cards, so an index found by cardAt is good for both.
    std::vector<juce::Rectangle<int>> cardBounds;
    int stackHeaderY = 0;  // "Where MidiStack rows play" with its two buttons
    // Filled in even when the DAW sync section is hidden; it then marks no visible row.
    int firstSettingRowY = 0;
    int wiringY = 0;
    int height = 0;

    /** The clickable "How Corvane is wired" row. */
    juce::Rectangle<int> wiringRow() const
    {
        return { daw_setup_panel_parts::margin, wiringY, usable, daw_setup_panel_parts::wiringRowHeight };
    }
};

// Holds nothing but a reference to the panel that owns it, so it must not outlive the panel. The
// buttons and switches are its child components and get their own mouse events: a click on the
// help button, which lies inside the wiring row, does not reach handleContentClick.
class DawSetupPanel::Content : public juce::Component, public juce::TooltipClient
{
public:
    explicit Content (DawSetupPanel& p) : panel (p) {}

    void paint (juce::Graphics& g) override { panel.paintContent (g); }
    void resized() override { panel.layoutContent(); }
    void mouseMove (const juce::MouseEvent& e) override { panel.updateHover (e.getPosition()); }
    void mouseExit (const juce::MouseEvent&) override { panel.clearHover(); }
    void mouseUp (const juce::MouseEvent& e) override { panel.handleContentClick (e.getPosition()); }
    juce::String getTooltip() override { return panel.getContentTooltip (getMouseXYRelative()); }

private:
    DawSetupPanel& panel;
};

//==============================================================================

DawSetupPanel::DawSetupPanel (DawSetupState initial, int availableHeight, Seams panelSeams)
    : hooks (std::move (initial.hooks)),
      state (std::move (initial)),
      seams (std::move (panelSeams)),
      maxHeight (juce::jmax (availableHeight - 56, 450)),
      content (std::make_unique<Content> (*this)),
      autoAssignButton (juce::translate ("Auto assign"), StyledButton::secondary),
      openMidiStackButton (juce::translate ("Open MidiStack"), StyledButton::secondary),
      helpButton (juce::translate ("Help on the website"), StyledButton::subtle),
      followTargetChips (juce::StringArray { juce::translate ("Browser"), juce::translate ("MidiStack") }),
      quantizationChips (juce::StringArray { juce::translate ("Bar"), juce::translate ("Beat"), juce::translate ("Song") })
{
    // The hooks were moved out of initial before state took the rest, because hooks is declared
    // before state in the class. Swapping the two members would leave hooks with what is left
    // after the move.
    state.hooks = {};
    // Filled in once here, so helpButton.onClick can call it without a test; calling an empty
    // std::function throws.
    if (seams.openUrl == nullptr)
        seams.openUrl = [] (const juce::String& url) { corvane::platform::openWithDesktop (url); };

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    viewport.setScrollBarsShown (true, false, false, false);
    // The false leaves ownership with the content pointer; with true the viewport would delete the
    // component too.
    viewport.setViewedComponent (content.get(), false);
    addAndMakeVisible (viewport);

    closeButton.setTooltip (juce::translate ("Close"));
    closeButton.setWantsKeyboardFocus (false);
    // A hook may be empty, so each callback in this panel tests its hook before calling it.
    closeButton.onClick = [this] {
        if (hooks.onDone)
            hooks.onDone();
    };
    addAndMakeVisible (closeButton);

    autoAssignButton.setIconPathFactory ([] (juce::Rectangle<float> area) { return makeBoltIconPath (area); });
    autoAssignButton.setTooltip (juce::translate ("Match every row to a Receiver plugin with the same name"));
    autoAssignButton.onClick = [this] {
        if (hooks.onAutoAssign)
            hooks.onAutoAssign();
    };
    openMidiStackButton.setTooltip (juce::translate ("Open the MidiStack grid, where each row's target is set"));
    openMidiStackButton.onClick = [this] {
        if (hooks.onOpenMidiStack)
            hooks.onOpenMidiStack();
    };
    helpButton.setTooltip (juce::translate ("Opens the DAW setup instructions on") + " " + juce::String (websiteDomain) + " "
                           + juce::translate ("in your browser"));
    helpButton.onClick = [this] { seams.openUrl (juce::String (websiteUrl) + "support.html"); };

    dawSyncToggle.setTooltip (juce::translate ("DAW sync is on. Manual launches wait for the next bar or beat."));
    // The three dependent controls react at once, while the row texts take their colour from
    // state.dawSyncEnabled and so change when setState brings the new value.
    dawSyncToggle.onToggle = [this] (bool on) {
        setDawSyncControlsEnabled (on);
        content->repaint();
        if (hooks.onDawSyncChanged)
            hooks.onDawSyncChanged (on);
    };
    followToggle.setTooltip (juce::translate ("DAW transport follow is on."));
    followToggle.onToggle = [this] (bool on) {
        if (hooks.onFollowTransportChanged)
            hooks.onFollowTransportChanged (on);
    };
    followTargetChips.onChange = [this] (int index) {
        if (hooks.onFollowSourceChanged)
            hooks.onFollowSourceChanged (index == 1);
    };
    quantizationChips.onChange = [this] (int index) {
        if (hooks.onLaunchQuantizationChanged)
            hooks.onLaunchQuantizationChanged (index == 0 ? 0 : index == 1 ? 1 : 2);
    };
    if (auto* song = quantizationChips.getChip (2))
        song->setTooltip (juce::translate ("Song position"));

    // Children of the content, not of the panel, so they scroll with the painted texts and their
    // bounds are in content coordinates. closeButton belongs to the panel and stays put.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &autoAssignButton, &openMidiStackButton, &helpButton,
                                                                         &dawSyncToggle, &followToggle, &followTargetChips,
                                                                         &quantizationChips })
        content->addAndMakeVisible (c);

    // The viewport has no size yet, so this first pass lays out at panelWidth. The setBounds below
    // then triggers resized, which lays out again for the width really visible.
    syncControlsFromState();
    setBounds (getX(), getY(), panelWidth, juce::jmin (getContentHeight(), maxHeight));
}

DawSetupPanel::~DawSetupPanel()
{
    // The viewport lets go of the content before either member is destroyed. The look has to be
    // unset here too, because the Component base outlives the lookAndFeel member.
    stopTimer();
    viewport.setViewedComponent (nullptr, false);
    setLookAndFeel (nullptr);
}

juce::Component& DawSetupPanel::getContent() noexcept { return *content; }

void DawSetupPanel::setState (DawSetupState newState)
{
    state = std::move (newState);
    state.hooks = {};
    syncControlsFromState();
    content->repaint();
}

//==============================================================================
// Geometry.

int DawSetupPanel::aimedContentWidth() const
{
    // Zero until the viewport is first sized, which selects panelWidth. A vertical scroll bar
    // makes it smaller, so the cards may wrap differently once one shows. Below 240 the content
    // stops shrinking and runs past the visible edge.
    const int visible = viewport.getMaximumVisibleWidth();
    return juce::jmax (visible <= 0 ? panelWidth : visible, 240);
}

std::vector<DawSetupPanel::TargetCard> DawSetupPanel::buildTargetCards() const
{
    std::vector<TargetCard> cards;
    if (state.isPlugin)
        cards.push_back ({ juce::translate ("This track"), thisTrack, {}, true, false, state.previewKind == thisTrack, false });
    // Added without a condition, so there is always at least one card and one card row.
    cards.push_back ({ juce::translate ("Internal Synth (GM)"), internalSynth, {}, true, false,
                       state.previewKind == internalSynth, false });
    for (const auto& r : state.targets)
    {
        const auto word = juce::translate ("Receiver");
        // A Receiver without a name reads "Receiver: Receiver". Its active flag comes from
        // r.selected, since previewKind gives only a kind and cannot tell two Receivers apart.
        cards.push_back ({ word + ": " + (r.name.isNotEmpty() ? r.name : word), receiver, r.uuid, r.online, r.rowPlaying,
                           r.selected, true });
    }
    return cards;
}

DawSetupPanel::Geometry DawSetupPanel::geometry() const
{
    using namespace daw_setup_panel_parts;
    Geometry g;
    g.width = aimedContentWidth();
    g.usable = g.width - 2 * margin;
    g.cards = buildTargetCards();
    g.cardBounds = flowCards (g.cards, g.width);

    const int rows = cardRowCount (g.cardBounds);
    const bool noReceivers = state.targets.empty();
    // Subtracting cardGap takes back the gap below the last card row. One row and no Receivers: 51
    // + 30 - 6 + 17 + 12 = 104.
    g.stackHeaderY = cardsTop + cardRowPitch * rows - cardGap + (noReceivers ? lineHeight : 0) + sectionGap;
    // Header 24, sub-line 17, two lines of row routes, gap.
    const int afterRoutes = g.stackHeaderY + 24 + lineHeight + 2 * 20 + sectionGap;
    g.firstSettingRowY = afterRoutes + 20;
    g.wiringY = afterRoutes + (state.isPlugin ? dawSyncSectionHeight : 0);
    g.height = (noReceivers ? baseWithoutReceivers : baseWithReceivers) + cardRowPitch * rows
               + (state.isPlugin ? dawSyncSectionHeight : 0) + (drawingShown ? wiringExpandedHeight : wiringCollapsedHeight);
    // Positions are added up step by step but the height comes from the fixed totals; this checks
    // that the two agree. For a plug-in with one card row, no Receivers and the drawing hidden,
    // wiringY is 104 + 93 + 202 = 399 and height is 167 + 30 + 202 + 55 = 454, which are 55 apart.
    jassert (g.wiringY == g.height - (drawingShown ? wiringExpandedHeight : wiringCollapsedHeight));
    return g;
}

int DawSetupPanel::getContentHeight() const { return geometry().height; }

std::vector<juce::Rectangle<int>> DawSetupPanel::getCardBounds() const { return geometry().cardBounds; }

juce::Rectangle<int> DawSetupPanel::getWiringRowBounds() const
{
    return geometry().wiringRow();
}

void DawSetupPanel::updateContentSize()
{
    content->setBounds (content->getX(), content->getY(), aimedContentWidth(), getContentHeight());
    // The buttons move with the card rows even when the size stays.
    layoutContent();
}

void DawSetupPanel::resized()
{
    viewport.setBounds (getLocalBounds());
    closeButton.setBounds (getWidth() - 40, 6, 26, 24);
    // The viewport covers the whole panel, so the button has to stay above it to be seen and
    // clicked; false keeps it from taking the focus.
    closeButton.toFront (false);
    updateContentSize();
}

void DawSetupPanel::layoutContent()
{
    using namespace daw_setup_panel_parts;
    const auto g = geometry();
    const int right = g.width - margin;

    const int openW = buttonWidth (openMidiStackButton);
    // Placed from the right edge leftwards because caption widths vary. Auto assign hangs on this
    // button's left edge, so this one must get its bounds first.
    openMidiStackButton.setBounds (right - openW, g.stackHeaderY, openW, buttonHeight);
    const int assignW = buttonWidth (autoAssignButton);
    autoAssignButton.setBounds (openMidiStackButton.getX() - 8 - assignW, g.stackHeaderY, assignW, buttonHeight);
    const int helpW = buttonWidth (helpButton);
    helpButton.setBounds (right - helpW, g.wiringY, helpW, buttonHeight);

    juce::Component* controls[] = { &dawSyncToggle, &followToggle, &followTargetChips, &quantizationChips };
    for (int i = 0; i < 4; ++i)
    {
        const auto& shape = settingRows[i];
        const int rowY = g.firstSettingRowY + settingRowPitch * i;
        // Right-aligned and centred in the row: at width 700 a switch sits at x = 14 + 672 - 42 =
        // 644, (38 - 24) / 2 = 7 px below the row's top. At the narrowest width of 240 the 210 px
        // chips still start at 16, just inside the margin.
        const int left = margin + g.usable - shape.controlWidth;
        controls[i]->setBounds (juce::jmax (left, margin + shape.indent), rowY + (settingRowHeight - shape.controlHeight) / 2,
                                shape.controlWidth, shape.controlHeight);
    }
}

//==============================================================================
// State.

void DawSetupPanel::setDawSyncControlsEnabled (bool enabled)
{
    // dawSyncToggle is left out on purpose: disabled with the rest, it could not be switched on
    // again.
    followToggle.setEnabled (enabled);
    followTargetChips.setEnabled (enabled);
    quantizationChips.setEnabled (enabled);
}

void DawSetupPanel::syncControlsFromState()
{
    using namespace daw_setup_panel_parts;
    // Hidden outside a plug-in, where geometry() gives their section no height. layoutContent
    // still places them, so showing them there would put them over the wiring part.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &dawSyncToggle, &followToggle, &followTargetChips,
                                                                         &quantizationChips })
        c->setVisible (state.isPlugin);

    dawSyncToggle.followState (state.dawSyncEnabled);
    followToggle.followState (state.transportFollow);
    setDawSyncControlsEnabled (state.dawSyncEnabled);

    followTargetChips.setSelectedIndex (state.followSourceIsMidiStack ? 1 : 0, false);
    const int q = state.launchQuantization;
    // A value other than 0 or 1 selects the third chip, so an out-of-range setting still shows a
    // choice.
    quantizationChips.setSelectedIndex (q == 0 ? 0 : q == 1 ? 1 : 2, false);

    autoAssignButton.setEnabled (! state.targets.empty());

    bool anyPlaying = false;
    for (const auto& t : state.targets)
        anyPlaying = anyPlaying || t.rowPlaying;
    if (anyPlaying)
    {
        // startTimer on a running timer restarts its countdown, so states arriving in quick
        // succession could hold back the next tick.
        if (! isTimerRunning())
            startTimer (pulseMs);
    }
    else
    {
        stopTimer();
        // The next pulse then starts from the same point instead of where the last one stopped.
        pulsePhase = 0.0f;
    }
    updateContentSize();
}

void DawSetupPanel::timerCallback()
{
    // A phase of 1.0 takes 50 ticks, about 1.65 s.
    pulsePhase += 0.02f;
    content->repaint();
}

//==============================================================================
// Mouse.

namespace daw_setup_panel_parts
{
bool insideWiringRow (juce::Point<int> p, juce::Rectangle<int> row, int contentWidth)
{
    // Covers the same span as Geometry::wiringRow: x from 14 to 685 at width 700. Below 29 the two
    // margins leave no room, so the limit drops to 14 and no x passes.
    const int rightLimit = contentWidth < 29 ? margin : contentWidth - margin;
    return p.x > margin - 1 && p.x < rightLimit && p.y >= row.getY() && p.y < row.getBottom();
}

int cardAt (const std::vector<juce::Rectangle<int>>& bounds, juce::Point<int> p)
{
    // A point in the gap between two cards lies in neither and gives -1.
    for (int i = 0; i < (int) bounds.size(); ++i)
        if (bounds[(size_t) i].contains (p))
            return i;
    return -1;
}
} // namespace daw_setup_panel_parts

void DawSetupPanel::updateHover (juce::Point<int> where)
{
    using namespace daw_setup_panel_parts;
    const auto g = geometry();
    const int card = cardAt (g.cardBounds, where);
    const bool wiring = insideWiringRow (where, g.wiringRow(), g.width);
    // The mouse moves far more often than the thing under it changes; leaving here saves a repaint
    // of the whole content for each move.
    if (card == hoveredCard && wiring == wiringRowHovered)
        return;
    hoveredCard = card;
    wiringRowHovered = wiring;
    content->setMouseCursor (card >= 0 || wiring ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    content->repaint();
}

void DawSetupPanel::clearHover()
{
    if (hoveredCard < 0 && ! wiringRowHovered)
        return;
    hoveredCard = -1;
    wiringRowHovered = false;
    content->setMouseCursor (juce::MouseCursor::NormalCursor);
    content->repaint();
}

juce::String DawSetupPanel::getContentTooltip (juce::Point<int> where) const
{
    using namespace daw_setup_panel_parts;
    const auto g = geometry();
    if (insideWiringRow (where, g.wiringRow(), g.width))
        return drawingShown ? juce::translate ("Hide the wiring drawing") : juce::translate ("Show how Corvane is wired");
    if (cardAt (g.cardBounds, where) >= 0)
        return juce::translate ("Preview browser files through this target");
    return {};
}

void DawSetupPanel::handleContentClick (juce::Point<int> where)
{
    using namespace daw_setup_panel_parts;
    const auto g = geometry();
    if (insideWiringRow (where, g.wiringRow(), g.width))
    {
        toggleDrawing();
        return;
    }
    const int index = cardAt (g.cardBounds, where);
    if (index < 0)
        return;
    // Refers into the local g, so it stays valid even if the hook leads to setState and a new list
    // of cards. An offline Receiver's card is not available and ignores the click.
    const auto& card = g.cards[(size_t) index];
    // The active card moves only when the window sends the new state.
    if (card.available && hooks.onPreviewTargetChosen)
        hooks.onPreviewTargetChosen (card.kind, card.id);
}

void DawSetupPanel::toggleDrawing()
{
    // Flipped first because geometry() reads it. updateContentSize is then called directly, since
    // setBounds triggers resized only when the size changes, and a panel that is at maxHeight both
    // before and after keeps its size.
    drawingShown = ! drawingShown;
    updateContentSize();
    // With the example of 454 px, opening the drawing asks for 167 + 30 + 202 + 408 = 807. In a
    // window 800 high maxHeight is 744, so the panel stops there and the content scrolls.
    setBounds (getX(), getY(), panelWidth, juce::jmin (getContentHeight(), maxHeight));
    content->repaint();
}

//==============================================================================
// Painting.

void DawSetupPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (daw_setup_panel_parts::panelBackground)); }

void DawSetupPanel::paintTargetCard (juce::Graphics& g, const TargetCard& card, juce::Rectangle<int> bounds, bool hovered) const
{
    using namespace daw_setup_panel_parts;
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;
    const float alpha = card.available ? 1.0f : 0.5f;
    const auto area = bounds.toFloat();

    auto fill = juce::Colour (card.active ? 0xff4caf50 : panelBackground);
    if (hovered && card.available)
        fill = towardsWhite (fill, 25, 28);
    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (card.active ? 0xff63b966 : 0xff3a3a3a).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

    if (card.available && card.showsBar)
    {
        const juce::Rectangle<float> bar (area.getX() + 3.0f, area.getY() + 4.0f, 3.0f, area.getHeight() - 8.0f);
        g.setColour (juce::Colour (card.active ? 0xff225c25 : 0xff2e7d32));
        g.fillRoundedRectangle (bar, 1.5f);
        // A second coat over the solid bar, its opacity taken from pulsePhase, so the bar shifts
        // between two greens and never vanishes.
        if (card.playing)
        {
            g.setColour (juce::Colour (0xffb9f6ca).withAlpha (breathingLevel (pulsePhase)));
            g.fillRoundedRectangle (bar, 1.5f);
        }
    }

    g.setColour (juce::Colour (card.active ? 0xff1a1a1a : headingColour).withMultipliedAlpha (alpha));
    g.setFont (plainFont (14.0f));
    const int inset = card.showsBar ? 11 : 9;
    const int widthLoss = card.showsBar ? 18 : 16;
    g.drawText (card.label, bounds.getX() + inset, bounds.getY(), juce::jmax (0, bounds.getWidth() - widthLoss),
                bounds.getHeight(), juce::Justification::centredLeft, true);
}

void DawSetupPanel::paintRowRoute (juce::Graphics& g, const DawSetupState::Row& row, juce::Rectangle<int> half) const
{
    using namespace daw_setup_panel_parts;
    auto rest = half;
    g.setFont (plainFont (14.0f));
    g.setColour (juce::Colour (headingColour));
    // Each piece is cut from the left of rest, so the order of these calls is the order on screen.
    // removeFromLeft hands out no more than remains: a very long name squeezes the target and the
    // channel text to nothing.
    const auto labelBox = rest.removeFromLeft (textWidthCeil (plainFont (14.0f), row.name) + 8);
    g.drawText (row.name, labelBox, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (dimTextColour));
    g.drawText (juce::String::fromUTF8 ("\xe2\x86\x92"), rest.removeFromLeft (18), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (headingColour));
    const auto targetBox = rest.removeFromLeft (textWidthCeil (plainFont (14.0f), row.targetText) + 10);
    g.drawText (row.targetText, targetBox, juce::Justification::centredLeft, true);

    if (row.channelText.isNotEmpty())
    {
        g.setFont (plainFont (12.0f));
        g.setColour (juce::Colour (dimTextColour));
        g.drawText (row.channelText, rest, juce::Justification::centredLeft, true);
    }
}

void DawSetupPanel::paintContent (juce::Graphics& g)
{
    using namespace daw_setup_panel_parts;
    g.fillAll (juce::Colour (panelBackground));
    const auto geo = geometry();
    const int w = geo.usable;

    const auto heading = [&g, w] (const juce::String& text, int y, int height) {
        g.setFont (boldFont (14.0f));
        g.setColour (juce::Colour (headingColour));
        g.drawText (text, margin, y, w, height, juce::Justification::centredLeft, false);
    };
    const auto subLine = [&g, w] (const juce::String& text, int y) {
        g.setFont (plainFont (12.0f));
        g.setColour (juce::Colour (dimTextColour));
        g.drawText (text, margin, y, w, lineHeight, juce::Justification::centredLeft, false);
    };

    heading (juce::translate ("Where browser files play"), margin, 20);
    subLine (juce::translate ("click a target to preview browser files through it - green is the one in use"), margin + 20);
    // hoveredCard counts in the same order as geo.cards; its resting value of -1 matches no card.
    for (size_t i = 0; i < geo.cards.size(); ++i)
        paintTargetCard (g, geo.cards[i], geo.cardBounds[i], (int) i == hoveredCard);
    // Must use the same condition as noReceivers in geometry(), which reserves the 17 px for this
    // line. With one card row it starts at 51 + 30 - 6 = 75, the cards' bottom edge.
    if (state.targets.empty())
        subLine (juce::translate ("No Receiver plugin in this session. You only need one to play more tracks than this one."),
                 cardsTop + cardRowPitch * cardRowCount (geo.cardBounds) - cardGap);

    heading (juce::translate ("Where MidiStack rows play"), geo.stackHeaderY, 24);
    subLine (juce::translate ("each row's target is set in the MidiStack grid"), geo.stackHeaderY + 24);
    const int half = w / 2;
    for (int line = 0; line < 2; ++line)
    {
        const int y = geo.stackHeaderY + 24 + lineHeight + 20 * line;
        // Rows run across, then down: 0 and 1, then 2 and 3, so state.rows must hold at least
        // four. At w = 672 the left cell is 324 wide and ends 12 px before the right one at x =
        // 350. The right cell takes w - half, which gives it the spare pixel of an odd width.
        paintRowRoute (g, state.rows[(size_t) (2 * line)], { margin, y, half < 13 ? 0 : half - 12, 20 });
        paintRowRoute (g, state.rows[(size_t) (2 * line + 1)], { margin + half, y, w - half, 20 });
    }

    if (state.isPlugin)
    {
        heading (juce::translate ("DAW sync"), geo.firstSettingRowY - 20, 20);
        for (int i = 0; i < 4; ++i)
        {
            const auto& shape = settingRows[i];
            // Row 0 is the switch that governs the others, so its text never dims.
            const bool enabled = i == 0 || state.dawSyncEnabled;
            const int rowY = geo.firstSettingRowY + settingRowPitch * i;
            const int textX = margin + shape.indent;
            // Ends the text 14 px before the control: row 2 at width 700 gets 672 - 22 - 168 - 14
            // = 468. In height, the title's 20 and the description's 18 fill settingRowHeight
            // exactly.
            const int textW = juce::jmax (0, juce::jmax (w - shape.indent, 0) - shape.controlWidth - 14);
            g.setFont (plainFont (14.0f));
            g.setColour (enabled ? juce::Colour (headingColour) : juce::Colour (dimTextColour).withAlpha ((juce::uint8) 0x8c));
            g.drawText (settingRowTitle (i), textX, rowY, textW, 20, juce::Justification::bottomLeft, true);
            g.setFont (plainFont (12.0f));
            g.setColour (enabled ? juce::Colour (dimTextColour) : juce::Colour (dimTextColour).withAlpha ((juce::uint8) 0x73));
            g.drawText (settingRowDescription (i), textX, rowY + 20, textW, 18, juce::Justification::topLeft, true);
        }
    }

    const int yw = geo.wiringY;
    if (wiringRowHovered)
    {
        g.setColour (juce::Colour (0xff242424).withAlpha (0.5f));
        // Reaches 4 px past the row on both sides and 1 px above and below; painted first so the
        // triangle and title lie on top.
        g.fillRoundedRectangle (juce::Rectangle<int> (10, yw - 1, w + 8, 26).toFloat(), 4.0f);
    }
    juce::Path triangle;
    // Points down while the drawing is shown and right while it is hidden.
    if (drawingShown)
        triangle.addTriangle (17.0f, (float) yw + 7.0f, 26.0f, (float) yw + 7.0f, 21.5f, (float) yw + 16.0f);
    else
        triangle.addTriangle (17.0f, (float) yw + 7.0f, 17.0f, (float) yw + 16.0f, 26.0f, (float) yw + 11.5f);
    g.setColour (juce::Colour (dimTextColour));
    g.fillPath (triangle);
    g.setFont (boldFont (14.0f));
    g.setColour (juce::Colour (headingColour));
    g.drawText (juce::translate ("How Corvane is wired"), 30, yw, w - 16, wiringRowHeight, juce::Justification::centredLeft, false);
    subLine (juce::translate ("One brain, several destinations. Receivers are optional: one per extra track you want to play."),
             yw + wiringRowHeight);

    if (drawingShown)
    {
        // The drawing starts at yw + 53 and ends at yw + 314; the legend runs from yw + 326 to yw
        // + 394, and the margin of 14 completes wiringExpandedHeight.
        const int drawingY = yw + wiringRowHeight + lineHeight + sectionGap;
        paintRoutingDiagram (g, { margin, drawingY, w, drawingHeight });
        g.setFont (plainFont (12.0f));
        g.setColour (juce::Colour (headingColour).withAlpha ((juce::uint8) 0xd1));
        g.drawFittedText (legendText(), margin, drawingY + drawingHeight + sectionGap, w, legendHeight,
                          juce::Justification::topLeft, 4);
    }
}
