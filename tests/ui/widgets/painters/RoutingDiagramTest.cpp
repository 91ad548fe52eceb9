#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/RoutingDiagram.h"

#include <gtest/gtest.h>

namespace routing_diagram_test
{
using namespace widget_test;

TEST (RoutingDiagram, BoxWidthFollowsTheWiderText)
{
    EXPECT_EQ (routingDiagramHeight(), 261);
    const int title = (int) std::ceil (makeUiFont (14.0f, juce::Font::bold).getStringWidthFloat ("Corvane Radude")) + 28;
    EXPECT_EQ (routingDiagramBoxWidth(), title);

    // A translation that makes "the brain" wider widens the box.
    auto* translations = new juce::LocalisedStrings ("language: Test\n\"the brain\" = \"" + juce::String::repeatedString ("m", 60) + "\"\n", false);
    juce::LocalisedStrings::setCurrentMappings (translations);
    const int wide = routingDiagramBoxWidth();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_GT (wide, title);
}

TEST (RoutingDiagram, IsTheSamePictureWhereverItIsDrawn)
{
    const auto at = [] (int top) {
        return render (600, 300 + top, [&] (juce::Graphics& g) { paintRoutingDiagram (g, { 0, top, 600, 261 }); },
                       juce::Colour (0xff1a1a1a));
    };
    const auto first = at (0);
    const auto shifted = at (17);
    int differing = 0;
    juce::Point<int> firstDifference;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 600; ++x)
        {
            // Curves sit at other float coordinates, which may move an
            // anti-aliased edge pixel by a level or two; nothing more.
            const auto a = first.getPixelAt (x, y);
            const auto b = shifted.getPixelAt (x, y + 17);
            const int delta = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                          std::abs (a.getBlue() - b.getBlue()) });
            if (delta > 2 && differing++ == 0)
                firstDifference = { x, y };
        }
    EXPECT_EQ (differing, 0) << "first at " << firstDifference.toString();
    // Nothing below the last row of chips (centred at 251, 24 high).
    for (int x = 0; x < 600; ++x)
        ASSERT_EQ (argb (first, x, 264), 0xff1a1a1au) << x;
}
} // namespace routing_diagram_test
