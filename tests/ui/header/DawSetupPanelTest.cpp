// The DAW setup panel: its heights for each build, card rows and the wiring
// drawing, the cards' labels and clicks, the hooks its controls call, a
// pushed state shown without reporting back, and the card colours and
// tooltips under the mouse.

#include "support/MessagePump.h"

#include "foundation/StaticConstants.h"
#include "ui/header/DawSetupPanel.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace daw_setup_panel_test
{
using corvane::test::deliverPendingMessages;

using widget_test::mouseAtPixel;

// The move comes before the release, as with a real mouse, so the content's hover state already
// belongs to `p` when the click is handled. Both handlers are called directly, so any hook has run
// when this returns. `p` is in the content's coordinates, not the panel's.
void clickContent (DawSetupPanel& panel, juce::Point<int> p)
{
    auto& content = panel.getContent();
    content.mouseMove (mouseAtPixel (content, p));
    content.mouseUp (mouseAtPixel (content, p));
}

DawSetupState::Target receiver (const juce::String& uuid, const juce::String& name, bool online = true,
                                bool selected = false, bool rowPlaying = false)
{
    DawSetupState::Target t;
    t.uuid = uuid;
    t.name = name;
    t.online = online;
    t.selected = selected;
    t.rowPlaying = rowPlaying;
    return t;
}

// Leaves the hooks empty and the sync, follow and quantisation fields at their defaults. A test
// that wants to hear the controls attaches a Heard, and one that needs sync on sets it itself.
DawSetupState makeState (bool plugin, std::vector<DawSetupState::Target> targets = {})
{
    DawSetupState s;
    s.isPlugin = plugin;
    s.targets = std::move (targets);
    for (int r = 0; r < DawSetupState::numRows; ++r)
        s.rows[(size_t) r] = { "Row " + juce::String (r + 1), "Internal Synth", {} };
    return s;
}

/** Every hook writes one line of what it heard. */
struct Heard
{
    std::vector<juce::String> events;

    // The hooks capture `this`, so a Heard must outlive the panel that calls them; the tests
    // declare it first for that reason. Attach it before the state goes to the panel's
    // constructor.
    void attach (DawSetupState& s)
    {
        auto& h = s.hooks;
        // Switches are written as 0 or 1, so "sync 0" means it was switched off.
        h.onDawSyncChanged = [this] (bool on) { events.push_back ("sync " + juce::String ((int) on)); };
        h.onFollowTransportChanged = [this] (bool on) { events.push_back ("follow " + juce::String ((int) on)); };
        h.onFollowSourceChanged = [this] (bool midiStack) { events.push_back ("source " + juce::String ((int) midiStack)); };
        h.onLaunchQuantizationChanged = [this] (int q) { events.push_back ("quant " + juce::String (q)); };
        // The id follows a space even when it is empty, which is why the expected lines for cards
        // without a Receiver end in a space.
        h.onPreviewTargetChosen = [this] (int kind, const juce::String& id) {
            events.push_back ("target " + juce::String (kind) + " " + id);
        };
        h.onDone = [this] { events.push_back ("done"); };
        h.onAutoAssign = [this] { events.push_back ("assign"); };
        h.onOpenMidiStack = [this] { events.push_back ("open"); };
    }

    // Hands over the lines and leaves the list empty, so each check covers only what happened
    // since the one before.
    std::vector<juce::String> take() { return std::exchange (events, {}); }
};

// Paints the content component into an image of its own, without a window. The point is in content
// coordinates, so neither the panel's height nor its scroll position matters.
juce::Colour pixel (DawSetupPanel& panel, juce::Point<int> p)
{
    auto& content = panel.getContent();
    juce::Image image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    juce::Graphics g (image);
    content.paintEntireComponent (g, false);
    return image.getPixelAt (p.x, p.y);
}

TEST (DawSetupPanel, HeightsFollowTheBuildTheReceiversAndTheDrawing)
{
    struct Case
    {
        const char* what;
        bool plugin;
        int receivers;
        int availableHeight;
        bool drawing;
        int contentHeight;
        int panelHeight;
    };
    // A plug-in adds 202 px and the open drawing 353 px, so 252 grows to 454, 605 or 807. The
    // panel takes the content's height up to a limit of the available height less 56, but that
    // limit is never below 450: 600 gives 544, while 300 would give 244 and so gives 450. Having a
    // Receiver makes the content 17 px shorter.
    const Case cases[] = {
        { "standalone, no Receivers", false, 0, 900, false, 252, 252 },
        { "plug-in, no Receivers", true, 0, 900, false, 454, 454 },
        { "standalone, drawing shown", false, 0, 900, true, 605, 605 },
        { "standalone, one Receiver", false, 1, 900, false, 235, 235 },
        { "plug-in, drawing shown in a low window", true, 0, 600, true, 807, 544 },
        { "plug-in in a very low window", true, 0, 300, false, 454, 450 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<DawSetupState::Target> targets;
        for (int i = 0; i < c.receivers; ++i)
            targets.push_back (receiver ("u" + juce::String (i), "Keys"));
        DawSetupPanel panel (makeState (c.plugin, targets), c.availableHeight);
        EXPECT_EQ (panel.getMaxHeight(), juce::jmax (c.availableHeight - 56, 450));
        if (c.drawing)
        {
            // The drawing starts closed and is opened with a click. Unlike a pushed state, this
            // resizes the panel: the first standalone case and the one with the drawing differ by
            // 353 px in both heights.
            clickContent (panel, panel.getWiringRowBounds().getCentre());
            EXPECT_TRUE (panel.isDrawingShown());
        }
        EXPECT_EQ (panel.getContentHeight(), c.contentHeight);
        // The content keeps its full height even where the panel is cut to its limit; the viewport
        // scrolls the difference.
        EXPECT_EQ (panel.getContent().getHeight(), c.contentHeight);
        EXPECT_EQ (panel.getWidth(), DawSetupPanel::panelWidth);
        EXPECT_EQ (panel.getHeight(), c.panelHeight);
        // The wiring row sits above the collapsed or open drawing's part.
        EXPECT_EQ (panel.getWiringRowBounds().getY(), c.contentHeight - (c.drawing ? 408 : 55));
    }
}

TEST (DawSetupPanel, ManyReceiversWrapOntoFurtherCardRowsAndThePanelScrolls)
{
    std::vector<DawSetupState::Target> targets;
    for (int i = 0; i < 12; ++i)
        targets.push_back (receiver ("u" + juce::String (i), "A rather long Receiver name " + juce::String (i)));
    // A label too long for any row, to show that wrapping comes to an end.
    targets.push_back (receiver ("wide", juce::String::repeatedString ("W", 80)));
    DawSetupPanel panel (makeState (true, targets), 700);

    const auto bounds = panel.getCardBounds();
    // The thirteen Receivers and the plug-in's two fixed cards.
    ASSERT_EQ (bounds.size(), 15u);
    const int width = panel.getContent().getWidth();
    // Cards in the same row share their top edge, so the number of distinct tops is the number of
    // rows.
    std::set<int> rowTops;
    for (size_t i = 0; i < bounds.size(); ++i)
    {
        rowTops.insert (bounds[i].getY());
        // A new top means a new row, which must start at the left margin of 14. Every other card
        // must end before the right margin. The wide card is the first of its row, so the check on
        // the right edge does not apply to it.
        const bool firstOfRow = i == 0 || bounds[i].getY() != bounds[i - 1].getY();
        if (firstOfRow)
            EXPECT_EQ (bounds[i].getX(), 14) << i;
        else
            EXPECT_LE (bounds[i].getRight(), width - 14) << i;
        // Rows start at 51 and follow every 30 px: 51, 81, 111 and so on.
        EXPECT_EQ ((bounds[i].getY() - 51) % 30, 0) << i;
    }
    // The very wide card is alone on its row and wider than it, not wrapped again.
    EXPECT_GT (bounds.back().getWidth(), width - 28);
    EXPECT_EQ (bounds.back().getX(), 14);

    const int rows = (int) rowTops.size();
    // How many cards fit in a row depends on the width of their labels, so only a lower bound is
    // set here and the height below is worked out from the rows counted.
    EXPECT_GE (rows, 3);
    // One row in a standalone build gives 150 + 30 + 55 = 235, the height of the case with one
    // Receiver in the test above. The 202 is the plug-in's share.
    EXPECT_EQ (panel.getContentHeight(), 150 + 30 * rows + 202 + 55);
    // The limit is 700 - 56 = 644. The fixed parts come to 407, so eight rows, at 647, are enough
    // to reach it.
    EXPECT_EQ (panel.getHeight(), panel.getMaxHeight());
    EXPECT_GT (panel.getContent().getHeight(), panel.getViewport().getViewHeight());
}

TEST (DawSetupPanel, CardsNameEveryTargetAndOnlyAvailableOnesAreChosen)
{
    // One Receiver that is already selected, one without a name and one offline, so that each rule
    // for labels and clicks has its own card.
    auto state = makeState (true, { receiver ("u1", "Keys", true, true), receiver ("u2", ""), receiver ("u3", "Pad", false) });
    Heard heard;
    heard.attach (state);
    DawSetupPanel panel (state, 900);
    // Held by no window, it still draws in the suite's own look.
    EXPECT_NE (dynamic_cast<CorvaneLookAndFeel*> (&panel.getLookAndFeel()), nullptr);
    // The child controls take the look from the panel, so setting it in one place is enough.
    EXPECT_EQ (&panel.getDawSyncToggle().getLookAndFeel(), &panel.getLookAndFeel());

    struct Expect
    {
        const char* label;
        const char* heard;  // null: the click does nothing
    };
    // The kinds are 0 for this track, 1 for the internal synth and 2 for a Receiver, and only a
    // Receiver sends an id. An empty name falls back to "Receiver".
    const Expect expected[] = {
        { "This track", "target 0 " },
        { "Internal Synth (GM)", "target 1 " },
        { "Receiver: Keys", "target 2 u1" },  // the active card still reports
        { "Receiver: Receiver", "target 2 u2" },
        { "Receiver: Pad", nullptr },  // offline
    };
    const auto cards = panel.buildTargetCards();
    // Cards and bounds are in the same order, so one index serves both.
    const auto bounds = panel.getCardBounds();
    ASSERT_EQ (cards.size(), std::size (expected));
    for (size_t i = 0; i < cards.size(); ++i)
    {
        SCOPED_TRACE (expected[i].label);
        EXPECT_EQ (cards[i].label, expected[i].label);
        clickContent (panel, bounds[i].getCentre());
        const auto events = heard.take();
        if (expected[i].heard == nullptr)
            EXPECT_TRUE (events.empty());
        else
            EXPECT_EQ (events, std::vector<juce::String> { expected[i].heard });
    }
    // A point in the margin, on no card, reports nothing.
    clickContent (panel, { 5, 5 });
    EXPECT_TRUE (heard.take().empty());

    DawSetupPanel standalone (makeState (false), 900);
    const auto standaloneCards = standalone.buildTargetCards();
    ASSERT_EQ (standaloneCards.size(), 1u);
    EXPECT_EQ (standaloneCards[0].label, "Internal Synth (GM)");
}

TEST (DawSetupPanel, ControlsReportThroughTheHooks)
{
    auto state = makeState (true, { receiver ("u1", "Bass") });
    // Sync starts on so that the first click switches it off, which is what greys out the other
    // controls.
    state.dawSyncEnabled = true;
    state.launchQuantization = 1;
    Heard heard;
    heard.attach (state);
    std::vector<juce::String> opened;
    // The opener passed in here receives the address, so the help click is recorded and no browser
    // starts.
    DawSetupPanel panel (state, 900, { [&opened] (const juce::String& url) { opened.push_back (url); } });

    // triggerClick only posts a message. Without delivering it, the hook would not have run when
    // the next line checks.
    const auto click = [] (juce::Button& b) {
        b.triggerClick();
        deliverPendingMessages();
    };

    click (panel.getDawSyncToggle());
    EXPECT_EQ (heard.take(), std::vector<juce::String> { "sync 0" });
    // Switched off, the dependent controls grey out at once; the switch itself stays usable.
    EXPECT_FALSE (panel.getFollowToggle().isEnabled());
    EXPECT_FALSE (panel.getFollowTargetChips().isEnabled());
    EXPECT_FALSE (panel.getQuantizationChips().isEnabled());
    EXPECT_TRUE (panel.getDawSyncToggle().isEnabled());

    // The owner decides: the state it sends back overrides what the click left on the switch, and
    // showing it must not call the hook again, or the two would keep answering each other.
    panel.setState (state);  // the window answers with sync still on
    EXPECT_TRUE (panel.getDawSyncToggle().getToggleState());
    EXPECT_TRUE (panel.getFollowToggle().isEnabled());
    EXPECT_TRUE (heard.take().empty());

    click (panel.getFollowToggle());
    click (*panel.getFollowTargetChips().getChip (1));
    click (*panel.getFollowTargetChips().getChip (0));
    // The quantisation starts on chip 1, so 0 and then 2 are both real changes of the selection.
    click (*panel.getQuantizationChips().getChip (0));
    click (*panel.getQuantizationChips().getChip (2));
    click (panel.getAutoAssignButton());
    click (panel.getOpenMidiStackButton());
    click (panel.getCloseButton());
    const std::vector<juce::String> expected { "follow 1", "source 1", "source 0", "quant 0", "quant 2", "assign", "open", "done" };
    EXPECT_EQ (heard.take(), expected);

    click (panel.getHelpButton());
    EXPECT_EQ (opened, std::vector<juce::String> { juce::String (websiteUrl) + "support.html" });
    EXPECT_TRUE (heard.take().empty());
}

TEST (DawSetupPanel, APushedStateIsShownWithoutReportingBack)
{
    auto state = makeState (true);
    Heard heard;
    heard.attach (state);
    DawSetupPanel panel (state, 900);
    // There is no Receiver yet to assign to. The state pushed below has one, and the button
    // becomes usable.
    EXPECT_FALSE (panel.getAutoAssignButton().isEnabled());
    EXPECT_FALSE (panel.isPulsing());
    EXPECT_FALSE (panel.getFollowToggle().isEnabled());
    EXPECT_EQ (panel.getQuantizationChips().getSelectedIndex(), 1);

    struct Case
    {
        int quantization;
        int chip;
    };
    // Values beyond the last chip show the last one, so 7 selects chip 2. The loop leaves the
    // panel on chip 1.
    for (const auto& c : { Case { 0, 0 }, Case { 2, 2 }, Case { 7, 2 }, Case { 1, 1 } })
    {
        // Carries no hooks and differs from the first state in every control, so a control that
        // reported a change made by code would show up in `heard`.
        auto next = makeState (true, { receiver ("u1", "Bass", true, false, true) });
        next.dawSyncEnabled = true;
        next.transportFollow = true;
        next.followSourceIsMidiStack = true;
        next.launchQuantization = c.quantization;
        panel.setState (next);
        EXPECT_EQ (panel.getQuantizationChips().getSelectedIndex(), c.chip) << c.quantization;
    }
    EXPECT_TRUE (panel.getDawSyncToggle().getToggleState());
    EXPECT_TRUE (panel.getFollowToggle().getToggleState());
    EXPECT_EQ (panel.getFollowTargetChips().getSelectedIndex(), 1);
    EXPECT_TRUE (panel.getAutoAssignButton().isEnabled());
    EXPECT_TRUE (panel.isPulsing());
    EXPECT_TRUE (heard.take().empty());
    // Kept from the plug-in state, because the standalone state that follows needs only 252 px and
    // a resize would be plain to see.
    const int heightBefore = panel.getHeight();

    panel.setState (makeState (false));
    EXPECT_FALSE (panel.isPulsing());
    EXPECT_FALSE (panel.getDawSyncToggle().isVisible());
    EXPECT_FALSE (panel.getQuantizationChips().isVisible());
    // The content is laid out again for the standalone build while the panel around it keeps its
    // size.
    EXPECT_EQ (panel.getContentHeight(), 252);
    EXPECT_EQ (panel.getHeight(), heightBefore) << "a pushed state never resizes the panel";

    // The hooks given at construction survive states that carry none.
    panel.getCloseButton().triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (heard.take(), std::vector<juce::String> { "done" });
}

TEST (DawSetupPanel, CardColoursAndTooltipsFollowTheMouse)
{
    // No Receiver is selected, so the synth card counts as the one in use. The offline card is
    // there to compare with the hovered online one.
    DawSetupPanel panel (makeState (false, { receiver ("u1", "Keys"), receiver ("u2", "Gone", false) }), 900);
    const auto bounds = panel.getCardBounds();
    ASSERT_EQ (bounds.size(), 3u);
    // A point inside each card's fill, clear of its border, bar and label.
    const auto fillPoint = [] (juce::Rectangle<int> card) { return juce::Point<int> (card.getRight() - 4, card.getY() + 3); };
    auto& content = panel.getContent();

    EXPECT_EQ (pixel (panel, fillPoint (bounds[0])), juce::Colour (0xff4caf50)) << "the synthesiser is in use";
    EXPECT_EQ (pixel (panel, fillPoint (bounds[1])), juce::Colour (0xff141414));

    content.mouseMove (mouseAtPixel (content, bounds[1].getCentre()));
    EXPECT_EQ (pixel (panel, fillPoint (bounds[1])), juce::Colour (0xff2e2e2e)) << "a hovered card lightens";
    EXPECT_EQ (panel.getContentTooltip (bounds[1].getCentre()), "Preview browser files through this target");

    // Being offline takes away only the highlight. The card still has its tooltip and the pointing
    // hand, although a click on it chooses nothing.
    content.mouseMove (mouseAtPixel (content, bounds[2].getCentre()));
    EXPECT_EQ (pixel (panel, fillPoint (bounds[2])), juce::Colour (0xff141414)) << "an offline card does not";
    EXPECT_EQ (panel.getContentTooltip (bounds[2].getCentre()), "Preview browser files through this target");
    EXPECT_EQ (content.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto wiring = panel.getWiringRowBounds().getCentre();
    EXPECT_EQ (panel.getContentTooltip (wiring), "Show how Corvane is wired");
    // The same point can be asked again after the click, since the drawing opens below the row and
    // does not move it.
    clickContent (panel, wiring);
    EXPECT_EQ (panel.getContentTooltip (wiring), "Hide the wiring drawing");
    EXPECT_EQ (panel.getContentTooltip ({ 5, 5 }), "");
    // Leaving the content must put the normal cursor back, as no further move arrives to do it.
    content.mouseExit (mouseAtPixel (content, { 5, 5 }));
    EXPECT_EQ (content.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace daw_setup_panel_test
