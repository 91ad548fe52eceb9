// The Genre Wizard's panel and card grid, headless: pictures probed by
// pixel, synthetic clicks, the slider, the footer and the apply step.

#include "ui/genres/wizard/GenreWizardPanel.h"

#include "support/LogCapture.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Shows the wizard panel inside a plain parent component and checks it through its layout, its
// painted pixels and direct mouse calls, without a message loop. The fixture feeds counts to
// setScanResults, which builds the entries; clicks, the slider and the apply step then change
// those entries or the genre list. Positions come mostly from computeLayout at the content's real
// width, so a click lands where the card is painted. Tests that change the genre list after
// construction must set the scan results again if the entries should know about it.
struct WizardFixture
{
    // The panel works on this list and on the counts below, not on copies, so tests can change
    // them later. Both are declared before the panel because they must exist first and outlive it.
    std::vector<GenreManager::Genre> genres;
    std::map<juce::String, int> genreFileCounts;
    juce::Component parent;
    GenreWizardPanel panel { genres, genreFileCounts };

    explicit WizardFixture (const FolderNameCounts& counts, int total = 100)
    {
        // The pixel numbers in the tests below rest on this size of 420 by 700.
        parent.setSize (420, 700);
        parent.addAndMakeVisible (panel);
        panel.setBounds (parent.getLocalBounds());
        panel.setScanResults (counts, total);
    }

    // Gives -1 for an unknown name. Callers that use the result as an index must ask for a name
    // that has an entry.
    int indexOf (const juce::String& name) const
    {
        for (int i = 0; i < (int) panel.entries.size(); ++i)
            if (panel.entries[(size_t) i].genre.name == name)
                return i;
        return -1;
    }

    // For built-in genres only: they come first in the entries, so an entry index is also the
    // index of its standard cell.
    juce::Rectangle<int> standardCell (const juce::String& name) const
    {
        return panel.computeLayout (panel.content.getWidth()).standardCells[(size_t) indexOf (name)];
    }

    // Calls the handler directly with a position relative to the content, so scrolling plays no
    // part.
    void clickContent (juce::Point<int> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel.content.mouseDown (widget_test::mouseAt (panel.content, at.toFloat(), mods));
    }
};

// One built-in genre, which starts ticked because it has files, and one discovered genre, which
// starts unticked.
const FolderNameCounts jazzAndZorblax { { "Jazz", 10 }, { "Zorblax", 40 } };
} // namespace

TEST (GenreWizardPanelView, LaysOutTwoColumnsWithSliderAndButtons)
{
    WizardFixture f (jazzAndZorblax);

    // The viewport keeps 4 from the left, top and right edges: 420 - 8 = 412. The content is
    // another 12 narrower.
    EXPECT_EQ (f.panel.viewport.getBounds(), juce::Rectangle<int> (4, 4, 412, 628));
    EXPECT_EQ (f.panel.content.getWidth(), 400);
    const auto layout = f.panel.computeLayout (400);
    EXPECT_EQ (f.panel.content.getHeight(), layout.contentHeight);
    EXPECT_EQ (layout.standardCells[1], juce::Rectangle<int> (203, 26, 193, 48));
    EXPECT_EQ (f.panel.addButton.getBounds().getPosition(), juce::Point<int> (8, 668));
    EXPECT_EQ (f.panel.addButton.getHeight(), 28);
    EXPECT_EQ (f.panel.backButton.getRight(), 412);
    EXPECT_TRUE (f.panel.thresholdSlider.isVisible());
    EXPECT_EQ (f.panel.thresholdSlider.getBounds(), juce::Rectangle<int> (8, layout.sliderY + 13, 384, 16));
    // The slider is a child of the content, so it scrolls with the cards and its bounds are
    // relative to the content.
    EXPECT_EQ (f.panel.thresholdSlider.getParentComponent(), &f.panel.content);

    // Without discovered genres there is nothing to filter, so the slider is hidden.
    WizardFixture none ({});
    EXPECT_FALSE (none.panel.thresholdSlider.isVisible());
}

TEST (GenreWizardPanelView, TickedCardPaintsDifferentlyAndClicksFlipTicks)
{
    WizardFixture f (jazzAndZorblax);
    const auto jazz = f.standardCell ("Jazz");
    const auto rock = f.standardCell ("Rock");
    ASSERT_TRUE (f.panel.entries[(size_t) f.indexOf ("Jazz")].selected);
    ASSERT_FALSE (f.panel.entries[(size_t) f.indexOf ("Rock")].selected);

    // Samples the card's background near its top edge, in the middle of its width.
    auto probe = [] (const juce::Image& image, juce::Rectangle<int> cell) {
        return widget_test::argb (image, cell.getCentreX(), cell.getY() + 3);
    };
    auto image = widget_test::renderComponent (f.panel.content);
    EXPECT_EQ (probe (image, jazz), 0xff1e1e1eu);
    EXPECT_EQ (probe (image, rock), 0xff161616u);
    EXPECT_EQ (widget_test::argb (image, jazz.getX() + 1, jazz.getCentreY()), 0xffff8c00u);   // accent bar
    EXPECT_NE (widget_test::argb (image, rock.getX() + 1, rock.getCentreY()), 0xffff8c00u);

    f.clickContent (rock.getCentre());
    EXPECT_TRUE (f.panel.entries[(size_t) f.indexOf ("Rock")].selected);
    // The picture has to be rendered again, because the earlier image does not follow the click.
    EXPECT_EQ (probe (widget_test::renderComponent (f.panel.content), rock), 0xff1e1e1eu);

    f.clickContent (rock.getCentre(), juce::ModifierKeys::rightButtonModifier);   // a standard card: right flips too
    EXPECT_FALSE (f.panel.entries[(size_t) f.indexOf ("Rock")].selected);

    const auto zorblaxCell = f.panel.computeLayout (400).discoveredCells.at (0);
    f.clickContent (zorblaxCell.getCentre());
    EXPECT_TRUE (f.panel.entries[(size_t) f.indexOf ("Zorblax")].selected);
}

TEST (GenreWizardPanelView, HeaderButtonsTickAndUntickAllStandardGenresOnly)
{
    WizardFixture f (jazzAndZorblax);
    // Both header buttons are placed from the right edge, so the positions below are counted back
    // from the width.
    const auto w = f.panel.content.getWidth();

    // Hover value 1 is the zone that the next click uses to tick all standard genres.
    f.panel.content.mouseMove (widget_test::mouseAt (f.panel.content, { (float) w - 30, 10.0f }));
    EXPECT_EQ (f.panel.content.getHover(), 1);
    f.clickContent ({ w - 30, 10 });
    // Standard entries are ticked and discovered ones are not, so the expected tick is the
    // opposite of discovered.
    for (const auto& entry : f.panel.entries)
        EXPECT_EQ (entry.selected, ! entry.discovered) << entry.genre.name;

    f.clickContent ({ w - 10, 6 });
    for (const auto& entry : f.panel.entries)
        EXPECT_FALSE (entry.selected) << entry.genre.name;

    // Outside the zones (just above, and left of "+"), nothing changes.
    f.clickContent ({ w - 10, 4 });
    // All ticks are off by now, so a click that still reached "+" would show up as ticked cards.
    f.clickContent ({ w - 41, 10 });
    for (const auto& entry : f.panel.entries)
        EXPECT_FALSE (entry.selected) << entry.genre.name;
}

TEST (GenreWizardPanelView, WhileScanningShowsOnlyTheNoticeAndIgnoresClicks)
{
    WizardFixture f (jazzAndZorblax);
    // Set after the results, so entries and layout still exist and the click below falls on a real
    // card position.
    f.panel.setScanning (true);
    const auto rock = f.standardCell ("Rock");
    f.clickContent (rock.getCentre());
    EXPECT_FALSE (f.panel.entries[(size_t) f.indexOf ("Rock")].selected);
    const auto image = widget_test::renderComponent (f.panel.content);
    // This is the fill of an unticked card. Rock and most other genres are unticked here, so one
    // painted card would leave such pixels.
    EXPECT_EQ (widget_test::countPixels (image, juce::Colour (0xff161616)), 0);
}

TEST (GenreWizardPanelView, SliderSetsLabelAndThresholdOnRelease)
{
    WizardFixture f ({ { "Zorblax", 35 }, { "Quuxwave", 25 } }, 3000);
    // With 3000 files the largest discovered genre sets the threshold at 35. Zorblax just meets it
    // and Quuxwave with 25 does not.
    EXPECT_EQ (f.panel.minFilesThreshold, 35);
    EXPECT_EQ (f.panel.thresholdSlider.getMaximum(), 500.0);
    EXPECT_EQ (f.panel.thresholdLabel.getText(), "Min. files: 35  (showing 1 genres)");
    EXPECT_EQ (f.panel.visibleDiscovered.size(), 1u);
    const auto oneShown = f.panel.content.getHeight();

    {
        // A press and release that does not move the snapped slider (35
        // shows as 40) still puts 40 in force; the label must say so.
        WizardFixture unmoved ({ { "Zorblax", 35 }, { "Quuxwave", 25 } }, 3000);
        // Stands for letting go of the slider: it takes over the slider's own value, which is 40
        // here, and Zorblax with 35 files drops out.
        unmoved.panel.applySliderThreshold();
        EXPECT_EQ (unmoved.panel.minFilesThreshold, 40);
        EXPECT_EQ (unmoved.panel.thresholdLabel.getText(), "Min. files: 40  (showing 0 genres)");
    }

    // The synchronous notification updates the label at once, as dragging does, while the cards
    // wait for the release.
    f.panel.thresholdSlider.setValue (20, juce::sendNotificationSync);
    EXPECT_EQ (f.panel.thresholdLabel.getText(), "Min. files: 20  (showing 2 genres)");
    EXPECT_EQ (f.panel.visibleDiscovered.size(), 1u);   // not before the drag ends

    f.panel.applySliderThreshold();
    EXPECT_EQ (f.panel.minFilesThreshold, 20);
    EXPECT_EQ (f.panel.visibleDiscovered.size(), 2u);
    EXPECT_EQ (f.panel.content.getHeight(), oneShown);   // both cards share one row

    f.panel.thresholdSlider.setValue (40, juce::sendNotificationSync);
    f.panel.applySliderThreshold();
    EXPECT_TRUE (f.panel.visibleDiscovered.empty());
    // A row of cards takes 56 + 54 = 110 and the notice 80, which makes the 30 less.
    EXPECT_EQ (f.panel.content.getHeight(), oneShown - 30);   // the empty notice's 80 rows instead of 56 + a row of cards
    EXPECT_TRUE (f.panel.thresholdSlider.isVisible());

    // The slider stops at its maximum of 500, and the label shows the value it really has.
    f.panel.thresholdSlider.setValue (1000, juce::sendNotificationSync);
    EXPECT_EQ (f.panel.thresholdLabel.getText(), "Min. files: 500  (showing 0 genres)");
}

TEST (GenreWizardPanelView, FooterFillFollowsCoverage)
{
    WizardFixture f ({ { "Jazz", 30 } });
    // Added after the panel was built. Coverage is worked out from the live counts, so the 20
    // tagged files must show without a new scan.
    f.genreFileCounts["Rock"] = 20;
    // Unticked so that the bar starts from the tagged files alone: 20 of 100.
    f.panel.entries[(size_t) f.indexOf ("Jazz")].selected = false;

    // The bar lies 2 below the top of the 60 high footer and keeps 12 free on each side, so it is
    // 396 wide.
    const auto barY = 700 - 60 + 2;
    const auto barWidth = 420 - 24;
    // Samples one pixel at the given share of the width; a colour other than the empty track
    // counts as filled.
    auto filledAt = [&] (double share) {
        const auto image = widget_test::renderComponent (f.panel);
        return widget_test::argb (image, 12 + (int) (share * barWidth), barY) != 0xff1a1a1au;
    };

    EXPECT_DOUBLE_EQ (f.panel.getCoverage(), 0.2);
    // At a coverage of 0.2 the fill ends near x = 12 + 79 = 91. The samples lie at 51, inside it,
    // and at 170, beyond it.
    EXPECT_TRUE (filledAt (0.1));
    EXPECT_FALSE (filledAt (0.4));

    f.clickContent (f.standardCell ("Jazz").getCentre());   // 20 + 30 of 100
    EXPECT_DOUBLE_EQ (f.panel.getCoverage(), 0.5);
    EXPECT_TRUE (filledAt (0.4));
    EXPECT_FALSE (filledAt (0.6));
}

TEST (GenreWizardPanelView, AddSelectedGenresEditsTheWorkingListThenTellsTheEditor)
{
    WizardFixture f (jazzAndZorblax);
    f.genres.push_back ({ "rock", 0xff000000, { "rock" }, {}, true });
    // The entries are built again so that Rock is known to exist. It is then ticked for its
    // missing keywords and merged, not created.
    f.panel.setScanResults (jazzAndZorblax, 100);

    std::vector<juce::String> calls;
    // Each callback records the list size at its call. Size 1 and then 2 proves that one runs
    // before the change and the other after it.
    f.panel.onBeforeApply = [&] { calls.push_back ("before:" + juce::String ((int) f.genres.size())); };
    f.panel.onApplied = [&] { calls.push_back ("applied:" + juce::String ((int) f.genres.size())); };
    // The message is added to the panel's parent, so the number of children tells whether one was
    // shown.
    const auto children = f.parent.getNumChildComponents();

    f.panel.addSelectedGenres();   // Jazz created, rock merged

    EXPECT_EQ (calls, (std::vector<juce::String> { "before:1", "applied:2" }));
    ASSERT_EQ (f.genres.size(), 2u);
    EXPECT_EQ (f.genres[1].name, "Jazz");
    EXPECT_GT (f.genres[0].keywords.size(), 1);
    EXPECT_EQ (f.parent.getNumChildComponents(), children + 1);   // the message

    for (auto& entry : f.panel.entries)
        entry.selected = false;
    f.panel.addSelectedGenres();
    // With nothing ticked both callbacks still run, which makes four calls, but no second message
    // appears.
    EXPECT_EQ (calls.size(), 4u);
    EXPECT_EQ (f.parent.getNumChildComponents(), children + 1);   // nothing to say
}

TEST (GenreWizardPanelView, MenuAddsTheNameAsKeywordOnceAndLogsIt)
{
    WizardFixture f ({ { "Deep Tech", 30 } });
    // Set after the scan results: the menu step works on the list as it is when a choice is made.
    f.genres = { { "Dance", 0xff000000, {}, {}, true }, { "Techno", 0xff000000, { "techno" }, {}, true } };
    int told = 0;
    f.panel.onKeywordAdded = [&] { ++told; };
    const auto index = f.indexOf ("Deep Tech");
    // An index of 14 or more lies behind the built-in genres, so the entry is a discovered one.
    ASSERT_GE (index, 14);

    corvane::test::ScopedLogCapture log;
    // 0 and 3 match no genre in a list of two, and the second 2 finds the keyword already there.
    // One call of the four takes effect, so there is one notification and one log line.
    f.panel.content.addKeywordToGenre (index, 0);
    f.panel.content.addKeywordToGenre (index, 3);
    f.panel.content.addKeywordToGenre (index, 2);
    f.panel.content.addKeywordToGenre (index, 2);

    EXPECT_EQ (f.genres[1].keywords, (juce::StringArray { "techno", "deep tech" }));
    EXPECT_EQ (told, 1);
    EXPECT_EQ (log.count ("Genre Wizard: added keyword 'deep tech' to genre 'Techno'"), 1);
    // Adding the name to another genre does not tick the card, so the next apply will not create
    // it as a genre too.
    EXPECT_FALSE (f.panel.entries[(size_t) index].selected);
}

TEST (GenreWizardPanelView, TooltipsFollowThePointer)
{
    WizardFixture f (jazzAndZorblax);
    auto& content = f.panel.content;
    const auto w = content.getWidth();
    const auto layout = f.panel.computeLayout (w);

    // The same spots as in the click test: the tooltip must name the button that a click there
    // would use.
    EXPECT_EQ (content.getTooltipAt ({ w - 30, 10 }), "Select all standard genres");
    EXPECT_EQ (content.getTooltipAt ({ w - 10, 10 }), "Deselect all standard genres");
    EXPECT_EQ (content.getTooltipAt ({ 20, 10 }), "Pre-defined genre categories. Select the ones you want to add to your library.");
    EXPECT_EQ (content.getTooltipAt (f.standardCell ("Blues").getCentre()),
               "New genre. Will be created with keywords: blues, delta blues, chicago blues, rhythm and blues");
    // Taken from the layout because this header moves with the height of the standard grid above
    // it.
    EXPECT_EQ (content.getTooltipAt ({ 20, layout.uncategorizedHeaderY + 5 }),
               "Genres detected from your folder names. Select to add them as new genre categories.");
    EXPECT_EQ (content.getTooltipAt (layout.discoveredCells.at (0).getCentre()),
               "Discovered from folder names. Will be created with keywords: zorblax");
    // The first row ends at 26 + 48 = 74 and the next starts at 80, so 77 falls in the gap.
    EXPECT_EQ (content.getTooltipAt ({ 100, 77 }), "");   // between two rows of cards

    // The cards and buttons take no clicks during a scan, so they must not explain themselves
    // either.
    f.panel.setScanning (true);
    EXPECT_EQ (content.getTooltipAt ({ w - 30, 10 }), "");
}
