// Every drawer tool at the window's first size (880 x 620), in English and in
// German: the texts of its buttons, labels, switches and combo boxes, and the
// captions the panels paint themselves, are drawn whole inside their own
// bounds, not shortened with "..." or pushed out of sight.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneSettings.h"
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/widgets/controls/PillToggle.h"

#include "support/DrawnText.h"
#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace browse_editor_whole_texts_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

/** Four bars of a lead on channel 1, a bass on channel 2 and drums on
    channel 10: parts to split, chords to find, a groove to read. */
juce::MidiMessageSequence bandBars()
{
    juce::MidiMessageSequence track;
    const int chords[][3] { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 }, { 52, 55, 59 } };
    for (int bar = 0; bar < 4; ++bar)
    {
        const double start = bar * 1920.0;
        for (int k = 0; k < 3; ++k)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, chords[bar][k] + 12, (juce::uint8) 90), start + k * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (1, chords[bar][k] + 12), start + k * 480.0 + 400.0);
        }
        track.addEvent (juce::MidiMessage::noteOn (2, chords[bar][0] - 24, (juce::uint8) 100), start);
        track.addEvent (juce::MidiMessage::noteOff (2, chords[bar][0] - 24), start + 1800.0);
        for (int beat = 0; beat < 4; ++beat)
        {
            const double t = start + beat * 480.0;
            const int drum = beat % 2 == 0 ? 36 : 38;
            track.addEvent (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 100), t);
            track.addEvent (juce::MidiMessage::noteOff (10, drum), t + 120.0);
            track.addEvent (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 80), t + 240.0);
            track.addEvent (juce::MidiMessage::noteOff (10, 42), t + 300.0);
        }
    }
    track.updateMatchedPairs();
    return track;
}

/** A text a component shows and the area (in the panel's coordinates) it
    must be drawn in. */
struct ShownText
{
    juce::String text;
    juce::Rectangle<float> area;
    juce::String what;
};

/** Whether `c` and every parent up to `root` is visible. */
bool visibleWithin (const juce::Component& c, const juce::Component& root)
{
    for (auto* p = &c; p != nullptr && p != &root; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

/** Whether a viewport between `c` and `root` has scrolled `c` (partly) out
    of its view: such a text is not cut by the layout. */
bool scrolledAway (const juce::Component& c, const juce::Component& root)
{
    for (auto* p = c.getParentComponent(); p != nullptr && p != &root; p = p->getParentComponent())
        if (auto* viewport = dynamic_cast<const juce::Viewport*> (p))
        {
            const auto inView = root.getLocalArea (viewport, viewport->getLocalBounds());
            if (! inView.contains (root.getLocalArea (&c, c.getLocalBounds())))
                return true;
        }
    return false;
}

constexpr const char* fileName = "Band.mid";

void collectShownTexts (juce::Component& parent, juce::Component& root, std::vector<ShownText>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (! visibleWithin (*child, root) || scrolledAway (*child, root))
            continue;
        const auto area = root.getLocalArea (child, child->getLocalBounds()).toFloat();
        auto add = [&] (const juce::String& text, juce::Rectangle<float> where, const char* what) {
            // A file's own name shortens like any long name the user gave.
            if (text.trim().isNotEmpty() && ! text.contains (fileName))
                out.push_back ({ text, where, what });
        };
        if (auto* label = dynamic_cast<juce::Label*> (child))
            add (label->getText(), area, "label");
        else if (auto* pill = dynamic_cast<PillToggle*> (child))
            add (pill->getLabel(), area, "switch");
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            add (button->getButtonText(), area, "button");
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
        {
            if (combo->getText().isEmpty())
                add (combo->getTextWhenNothingSelected(), area, "combo box prompt");
        }
        else if (auto* tab = dynamic_cast<SplitPanel::ModeTab*> (child))
            add (tab->getText(), area, "mode tab");
        collectShownTexts (*child, root, out);
    }
}

/** The texts of `panel` that are not drawn whole on one line inside their
    component, each told with where it should have been; `painted` are
    captions the panel paints itself, looked for anywhere in it. */
std::vector<std::string> textsNotShownWhole (juce::Component& panel, const juce::StringArray& painted)
{
    std::vector<ShownText> shown;
    collectShownTexts (panel, panel, shown);
    for (const auto& text : painted)
        shown.push_back ({ text, panel.getLocalBounds().toFloat(), "painted caption" });

    DrawnText drawn (panel.getWidth(), panel.getHeight());
    drawn.paint (panel);
    auto drawnInside = [&drawn] (const juce::String& text, juce::Rectangle<float> area) {
        for (const auto& run : drawn.findAll (text))
            if (run.bounds.getX() >= area.getX() - 1.0f && run.bounds.getRight() <= area.getRight() + 1.0f
                && area.getY() <= run.bounds.getCentreY() && run.bounds.getCentreY() <= area.getBottom())
                return true;
        return false;
    };
    std::vector<std::string> problems;
    for (const auto& s : shown)
    {
        bool whole = drawnInside (s.text, s.area);
        if (! whole && s.what == "label")
        {
            // A label of several lines breaks its text between words: every
            // letter of it is drawn inside, in order, and nothing else is.
            std::vector<const DrawnText::Glyph*> inside;
            for (const auto& g : drawn.getGlyphs())
                if (s.area.contains (g.baseline.translated (0.0f, -1.0f)))
                    inside.push_back (&g);
            if (! inside.empty())
            {
                juce::Array<int> numbers;
                juce::Array<float> offsets;
                inside.front()->font.getGlyphPositions (s.text, numbers, offsets);
                std::vector<int> wanted;
                for (int i = 0; i < s.text.length() && i < numbers.size(); ++i)
                    if (! juce::CharacterFunctions::isWhitespace (s.text[i]))
                        wanted.push_back (numbers[i]);
                whole = wanted.size() == inside.size()
                        && std::equal (wanted.begin(), wanted.end(), inside.begin(),
                                       [] (int number, const DrawnText::Glyph* g) { return g->number == number; });
            }
        }
        if (! whole)
            problems.push_back ((s.what + " \"" + s.text + "\" in " + s.area.toString()).toStdString());
    }
    return problems;
}

struct Tool
{
    int tab;
    const char* name;
    std::function<juce::Component*(CorvaneBrowseEditor&)> panel;
    juce::StringArray painted; // English; translated before the look
};

class WholeTexts : public corvane::test::ListedFilesWindow, public ::testing::WithParamInterface<const char*>
{
protected:
    WholeTexts()
    {
        CorvaneSettings().save (juce::JSON::parse (juce::String ("{\"uiLanguage\": \"") + GetParam() + "\"}"));
        addFile (home.home().getChildFile ("Music").getChildFile (fileName), bandBars(), { "drums;bass;melody", "A minor" });
    }

    ~WholeTexts() override
    {
        editor.reset();
        deliverPendingMessages();
        UiLanguage::installTranslations ("en");
    }

    /** The window at the size it first opens with, the file selected. */
    void openAtFirstSize()
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // Shown, as the tools wait for that before they read the file.
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_EQ (editor->getWidth(), 880);
        ASSERT_EQ (editor->getHeight(), 620);
        ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getActiveModel() != nullptr
                                             && editor->fileList().getActiveModel()->getNumRows() == 1; }, 30000));
        select (fileName);
    }

    corvane::test::QuietWindowSeams quiet;
};

TEST_P (WholeTexts, EveryToolShowsItsTextsWholeAtTheFirstSize)
{
    openAtFirstSize();
    const std::vector<Tool> tools {
        { 0, "MidiStack", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.stack().getMidiStackGrid(); },
          { "Untitled Set" } },
        { 1, "Variations", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.variationTools().getVariationsPanel(); }, {} },
        { 2, "Split", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.variationTools().getSplitPanel(); }, {} },
        { 3, "Key Shift", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.transforms().getKeyShiftPanel(); }, {} },
        { 4, "Chord Fit", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.transforms().getChordFitPanel(); },
          { "Nearest", "Scale Aware", "Root Only" } },
        { 5, "DrumMap", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.transforms().getDrumMapPanel(); }, {} },
        { 6, "Groove", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.transforms().getGroovePanel(); }, {} },
        { 7, "Analysis", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.analysisTools().getAnalysisPanel(); },
          { "Analysis", "Chords", "Tracks", "Out of scale", "Overview", "Groove", "Similar files" } },
        { 8, "Hooks", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.analysisTools().getHooksPanel(); }, {} },
        { 9, "Rhythm Transform", [] (CorvaneBrowseEditor& e) { return (juce::Component*) e.analysisTools().getRhythmPanel(); }, {} },
    };
    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.name);
        editor->drawer().selectDrawerTab (tool.tab);
        auto* panel = tool.panel (*editor);
        ASSERT_NE (panel, nullptr);
        ASSERT_TRUE (panel->isVisible());
        // What the tools work out from the file in the background is in.
        if (tool.tab == 2)
        {
            EXPECT_TRUE (pumpUntil ([&] { return editor->variationTools().getSplitPanel()->getNumCards() > 0; }, 30000));
        }
        if (tool.tab == 7)
        {
            EXPECT_TRUE (pumpUntil ([&] { return editor->analysisTools().getAnalysisPanel()->isAnalysed(); }, 30000));
        }
        juce::StringArray painted;
        for (const auto& text : tool.painted)
            painted.add (TRANS (text));
        auto check = [&] (const char* state) {
            pumpUntil ([] { return false; }, 200);
            for (const auto& problem : textsNotShownWhole (*panel, painted))
                ADD_FAILURE() << problem << " is not drawn whole in the " << tool.name << " tool (" << GetParam() << ", "
                              << state << ")";
        };
        check ("as it opens");
        // With a reference in force the recent-files button joins the title.
        if (tool.tab == 4)
        {
            editor->transforms().getChordFitPanel()->loadReferenceChords (paths[0], true);
            check ("with a reference");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Languages, WholeTexts, ::testing::Values ("en", "de"));
} // namespace browse_editor_whole_texts_test
