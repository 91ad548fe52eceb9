/*
 * Turns the active column filters into a row of chips, each with a painted close badge and an
 * invisible button over it. A rebuild replaces the chips and their buttons, then lays out and
 * repaints the bar. Layout and painting both ask the same function how many chips fit and step
 * through them with the same widths and gaps, which keeps buttons and badges aligned. Clicks
 * change no filter here; they go out through the two callbacks.
 */
#include "ui/browser/filters/ColumnFilterChipsBar.h"

#include "ui/browser/filters/ColumnFilterKinds.h"

#include <cmath>

namespace
{
constexpr juce::uint32 barBackground = 0xff1a1a1a;
constexpr juce::uint32 borderLine = 0xff444444;
constexpr juce::uint32 greyText = 0xff8a8a8a;
constexpr juce::uint32 chipFill = 0xff3d3d3d;
constexpr juce::uint32 accent = 0xffff8c00;
constexpr juce::uint32 chipText = 0xffe8e8e8;

// Just right of the caption, which spans 4 to 89.
constexpr int firstChipX = 90;
constexpr int clearButtonWidth = 88; // room right of the chips, clear button and its margin
constexpr int chipGap = 16;
// The 15-pixel badge is centred on the chip's right edge, so it reaches 7.5 pixels past it,
// rounded up here.
constexpr int badgeOverhang = 8;
constexpr int overflowWidth = 34;
constexpr int chipHeight = 22;

juce::Font chipFont() { return juce::Font (11.0f); }
} // namespace

ColumnFilterChipsBar::ColumnFilterChipsBar()
{
    caption.setText (TRANS ("Active filters:"), juce::dontSendNotification);
    caption.setFont (chipFont());
    caption.setColour (juce::Label::textColourId, juce::Colour (greyText));
    addAndMakeVisible (caption);

    clearButton.setButtonText (TRANS ("Clear all"));
    clearButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    clearButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    clearButton.setColour (juce::TextButton::textColourOffId, juce::Colour (greyText));
    clearButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    // The untoggled text colour also serves hover and press, so the white highlight is set by hand
    // on each state change.
    clearButton.onStateChange = [this]
    {
        const auto state = clearButton.getState();
        clearButton.setColour (juce::TextButton::textColourOffId,
                               state == juce::Button::buttonNormal ? juce::Colour (greyText) : juce::Colours::white);
    };
    clearButton.onClick = [this]
    {
        if (onClearAll)
            onClearAll();
    };
    addAndMakeVisible (clearButton);
}

ColumnFilterChipsBar::~ColumnFilterChipsBar()
{
    for (auto& chip : chips)
        removeChildComponent (chip.closeButton.get());
}

void ColumnFilterChipsBar::rebuild (const BrowseColumnFilters& filters)
{
    // Detach the buttons before clear() destroys them, as the chips own them and the bar only
    // holds them as children.
    for (auto& chip : chips)
        removeChildComponent (chip.closeButton.get());
    chips.clear();

    const auto font = chipFont();
    for (int kind = 0; kind < ColumnFilterKind::count; ++kind)
    {
        if (! ColumnFilterKinds::isActive (filters, kind))
            continue;
        Chip chip;
        chip.kind = kind;
        chip.text = ColumnFilterKinds::describe (filters, kind);
        // The 24 extra pixels are 10 before the text and 14 after it, as paint lays it out: a text
        // 51.3 wide gives 52 + 24 = 76.
        chip.width = (int) std::ceil (font.getStringWidthFloat (chip.text)) + 24;

        // An invisible click target: the badge the user sees is painted by the bar.
        chip.closeButton = std::make_unique<juce::TextButton>();
        auto& button = *chip.closeButton;
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (greyText));
        // The bar paints the badge, so it must repaint itself when the button's hover or press
        // state changes.
        button.onStateChange = [this] { repaint(); };
        // In ColumnFilterBar this callback leads back into rebuild, which destroys this button, so
        // the call should stay the last statement.
        button.onClick = [this, kind]
        {
            if (onRemoveFilter)
                onRemoveFilter (kind);
        };
        addAndMakeVisible (button);
        chips.push_back (std::move (chip));
    }

    setVisible (! chips.empty());
    // Called directly because the bar's size need not change here, and the new buttons have no
    // bounds until it runs.
    resized();
    repaint();
}

// Counts the chips that fit, then gives some up if the "+N" text needs their room. At width 400
// the limit is 312; of three chips 80 wide, two fit and x ends at 282, but 282 + 34 passes 312, so
// one is dropped and the result is 1, leaving room for "+2".
int ColumnFilterChipsBar::getVisibleChipCount() const
{
    if (chips.empty())
        return 0;
    const int limit = getWidth() - clearButtonWidth;
    int x = firstChipX;
    int count = 0;
    for (const auto& chip : chips)
    {
        if (x + chip.width + badgeOverhang > limit)
            break;
        ++count;
        x += chip.width + chipGap;
    }
    if (count < (int) chips.size() && count > 1)
        while (x + overflowWidth > limit && count > 1)
        {
            --count;
            x -= chips[(size_t) count].width + chipGap;
        }
    // With chips present the result is at least 1, even in a bar too narrow for the first.
    return juce::jmax (1, count);
}

void ColumnFilterChipsBar::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    caption.setBounds (4, 0, 85, h);
    const int visible = getVisibleChipCount();
    int x = firstChipX;
    for (size_t i = 0; i < chips.size(); ++i)
    {
        auto& button = *chips[i].closeButton;
        // Centred on the chip's right edge like the badge: a chip at 90 with width 76 gets a
        // button from 158 to 174, around 166.
        button.setBounds (x + chips[i].width - 8, (h - 16) / 2, 16, 16);
        // A chip that is not painted must not leave a clickable button behind.
        button.setVisible ((int) i < visible);
        x += chips[i].width + chipGap;
    }
    clearButton.setBounds (w - clearButtonWidth, 0, 84, h);
}

void ColumnFilterChipsBar::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll (juce::Colour (barBackground));
    g.setColour (juce::Colour (borderLine));
    g.fillRect (0, 0, w, 1);   // the top pixel row, not a line straddling two rows
    g.setFont (chipFont());

    // Keep this count and the x steps below in line with resized(), or badges and click targets
    // drift apart.
    const int visible = getVisibleChipCount();
    const int y = (h - chipHeight) / 2;
    int x = firstChipX;
    for (int i = 0; i < visible; ++i)
    {
        const auto& chip = chips[(size_t) i];
        const juce::Rectangle<float> pill ((float) x, (float) y, (float) chip.width, (float) chipHeight);
        g.setColour (juce::Colour (chipFill));
        g.fillRoundedRectangle (pill, 11.0f);
        g.setColour (juce::Colour (accent));
        g.drawRoundedRectangle (pill, 11.0f, 1.0f);
        g.setColour (juce::Colour (chipText));
        g.drawText (chip.text, x + 10, y, chip.width - 24, chipHeight, juce::Justification::centredLeft, true);

        const auto state = chip.closeButton->getState();
        const bool hot = state != juce::Button::buttonNormal;
        const juce::Point<float> centre ((float) (x + chip.width), (float) h / 2.0f);
        const auto badge = juce::Rectangle<float> (15.0f, 15.0f).withCentre (centre);
        // Hover or press swaps the badge's fill and cross colours.
        g.setColour (juce::Colour (hot ? accent : barBackground));
        g.fillEllipse (badge);
        g.setColour (juce::Colour (accent));
        g.drawEllipse (badge, 1.0f);
        g.setColour (juce::Colour (hot ? barBackground : accent));
        g.drawLine (centre.x - 3.0f, centre.y - 3.0f, centre.x + 3.0f, centre.y + 3.0f, 1.2f);
        g.drawLine (centre.x - 3.0f, centre.y + 3.0f, centre.x + 3.0f, centre.y - 3.0f, 1.2f);
        x += chip.width + chipGap;
    }

    // Here x already stands one gap past the last painted chip, where the count of hidden chips
    // goes.
    if (visible < (int) chips.size())
    {
        g.setColour (juce::Colour (greyText));
        g.drawText ("+" + juce::String ((int) chips.size() - visible), x, 0, overflowWidth, h,
                    juce::Justification::centredLeft, true);
    }
}
