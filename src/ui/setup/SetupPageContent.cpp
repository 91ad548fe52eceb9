/*
 * Builds and runs the inside of one setup page, whose kind is fixed at construction. Title, text
 * and link are child components placed by resized; the overview's diagram, table and footnote are
 * painted instead, into the rectangles resized has stored. The mouse handlers test the pointer
 * against the same diagram rectangle, change the hover or selected column and ask for a repaint,
 * so layout has to run before either painting or hit testing gives a result.
 */
#include "ui/setup/SetupPageContent.h"

#include "foundation/StaticConstants.h"
#include "ui/setup/PluginOverviewPainter.h"

namespace
{
void setUpPageLabel (juce::Label& label, const juce::Font& font, juce::Colour colour, const juce::String& text)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::topLeft);
    // A scale of 1 keeps the label from squeezing long translations sideways to make them fit.
    label.setMinimumHorizontalScale (1.0f);
    label.setBorderSize ({});
    // Mouse events over the labels go to the page itself, so moving from the diagram onto a label
    // still reaches mouseMove and clears the hover.
    label.setInterceptsMouseClicks (false, false);
    label.setText (text, juce::dontSendNotification);
}

juce::String pageTitle (SetupPagerOverlay::PageKind kind)
{
    switch (kind)
    {
        case StartupPromptState::pluginOverview: return juce::translate ("Which Corvane plugin do you need?");
        case StartupPromptState::legacyImport: return juce::translate ("Import Corvane data?");
        case StartupPromptState::usageConsent: return juce::translate ("Help improve Corvane?");
    }
    return {};
}

juce::String pageBody (SetupPagerOverlay::PageKind kind)
{
    // Each text is one literal: the translation keys are read from the sources.
    switch (kind)
    {
        case StartupPromptState::pluginOverview:
            return juce::translate ("Both Corvane versions are installed, so your plugin list shows entries from each. Load the Corvane 2 plugins.");
        case StartupPromptState::legacyImport:
            // The two paragraphs are separate translation keys, and the blank line between them
            // belongs to neither.
            return juce::translate ("Import your existing Corvane library, settings, MIDI mappings, and presets now? This may take a while.")
                   + "\n\n"
                   + juce::translate ("If you choose Later, you can start the import anytime from Settings > Maintenance > Import from Corvane (Legacy).");
        case StartupPromptState::usageConsent:
            // Says what a batch holds: the random install id travels with the
            // counts, so the statistics are not called anonymous.
            return juce::translate ("Corvane can send usage statistics (features used, app version, OS, DAW host, CPU type, language, library size) with a random install ID. No personal data, file names or MIDI content are ever sent. Change anytime in Settings > Support.");
    }
    return {};
}
} // namespace

juce::String SetupPagerOverlay::PageContent::privacyPolicyUrl()
{
    return juce::String (websiteUrl) + "imprint.html#datenschutz";
}

// selectedColumn is computed from the member host, not from the parameter, which has been moved
// from by then. This relies on host being declared before selectedColumn in the class.
SetupPagerOverlay::PageContent::PageContent (PageKind pageKind, HostInfo hostInfo)
    : kind (pageKind), host (std::move (hostInfo)), selectedColumn (host.columnIndex()),
      privacyLink (juce::translate ("Privacy policy"), juce::URL())
{
    setUpPageLabel (title, juce::Font (18.0f, juce::Font::bold), juce::Colour (0xffe8e8e8), pageTitle (kind));
    setUpPageLabel (body, juce::Font (14.0f), juce::Colour (0xffc8c8c8), pageBody (kind));
    addAndMakeVisible (title);
    addAndMakeVisible (body);

    // The link opens the address itself: no URL is left for the button's
    // own launcher, which would hand it to a shell.
    privacyLink.setFont (juce::Font (12.0f), false, juce::Justification::centredLeft);
    privacyLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffff8c00));
    // The opener is looked up at click time, so one set after construction is used; while none is
    // set a click does nothing.
    privacyLink.onClick = [this]
    {
        if (linkOpener)
            linkOpener (privacyPolicyUrl());
    };
    addChildComponent (privacyLink);
    // The visibility set here also steers resized, which reserves the link's row only while the
    // link is visible.
    privacyLink.setVisible (kind == StartupPromptState::usageConsent);
}

SetupPagerOverlay::PageContent::~PageContent()
{
    // linkOpener is declared after privacyLink and so is destroyed before it; with the callback
    // cleared, the button cannot reach it in between.
    privacyLink.onClick = nullptr;
}

void SetupPagerOverlay::PageContent::resized()
{
    const int w = getWidth();
    auto rest = getLocalBounds();

    if (kind != StartupPromptState::pluginOverview)
    {
        title.setBounds (rest.removeFromTop (juce::jmin (rest.getHeight(), 34)));
        if (privacyLink.isVisible())
        {
            // The link takes its row from the bottom before the text gets the rest, so on a low
            // page the text shrinks first. The 180 px limit keeps the empty right part of the row
            // from being clickable.
            const auto linkRow = rest.removeFromBottom (juce::jmin (rest.getHeight(), 30));
            privacyLink.setBounds (linkRow.withWidth (juce::jmin (w, 180)));
        }
        body.setBounds (rest);
        return;
    }

    // At the full height of 380 the title covers 0 to 28, the text 28 to 62, the diagram 62 to 150
    // and the gap ends at 156. That leaves 224: the footnote gets 346 to 378 and the table 158 to
    // 342. Each cut is limited to what is left, so a low page loses its lower areas first and no
    // height turns negative.
    const int h = getHeight();
    title.setBounds (rest.removeFromTop (juce::jmin (rest.getHeight(), 28)));
    body.setBounds (rest.removeFromTop (juce::jmin (rest.getHeight(), 34)));
    diagramArea = rest.removeFromTop (juce::jmin (rest.getHeight(), 88));
    const auto gap = rest.removeFromTop (juce::jmin (rest.getHeight(), 6));
    const int d = juce::jmin (rest.getHeight(), 36);
    footerArea = { 0, h - d + 2, w, juce::jmax (d - 4, 0) };
    tableArea = { 0, gap.getBottom() + 2, w, juce::jmax (rest.getHeight() - d - 4, 0) };
}

void SetupPagerOverlay::PageContent::paint (juce::Graphics& g)
{
    if (kind != StartupPromptState::pluginOverview)
        return;
    PluginOverviewPainter::paintDiagram (g, diagramArea, host, selectedColumn, hoverColumn);
    PluginOverviewPainter::paintTable (g, tableArea, selectedColumn);
    PluginOverviewPainter::paintFooter (g, footerArea, host);
}

void SetupPagerOverlay::PageContent::mouseMove (const juce::MouseEvent& e)
{
    if (kind != StartupPromptState::pluginOverview)
        return;
    const int column = PluginOverviewPainter::columnAt (diagramArea, e.getPosition());
    // Moves within one column end here, so the page is repainted only when the highlight changes.
    if (column == hoverColumn)
        return;
    hoverColumn = column;
    setMouseCursor (column >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SetupPagerOverlay::PageContent::mouseExit (const juce::MouseEvent&)
{
    if (kind != StartupPromptState::pluginOverview || hoverColumn < 0)
        return;
    hoverColumn = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SetupPagerOverlay::PageContent::mouseUp (const juce::MouseEvent& e)
{
    if (kind != StartupPromptState::pluginOverview)
        return;
    const int column = PluginOverviewPainter::columnAt (diagramArea, e.getPosition());
    if (column < 0)
        return;
    // A click on the chosen column clears the choice: with 1 selected, clicking 1 gives -1, for
    // which isRelevantFor accepts every row.
    selectedColumn = selectedColumn == column ? -1 : column;
    repaint();
}
