/*
 * Drives the rhythm panel's rows, legend and headers directly, with made-up mouse gestures and
 * rendered images instead of a running panel. reworkModel builds a row model from the fourKicks
 * pattern and a small file that writtenPreview puts on disk, and CountedRow wraps that model in a
 * row and logs its callbacks as text. Tests compare the log joined by commas, so a missing,
 * doubled or reordered callback fails them. The callbacks only write to the log, so a test that
 * needs an opened or saved row has to set that state itself.
 */
#include "ui/rhythm/rows/RhythmGroupHeader.h"
#include "ui/rhythm/rows/RhythmLegendLine.h"
#include "ui/rhythm/rows/RhythmListHeader.h"
#include "ui/rhythm/rows/RhythmRow.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace rhythm_row_test
{
using namespace widget_test;

// Four notes of pitch 36, on beats 0 to 3 and a quarter beat long. The length is the end of the
// last one, 3 + 0.25 = 3.25, and both pitch limits are 36, so the summary fields agree with the
// notes and have to change with them.
NotePattern fourKicks()
{
    NotePattern pattern;
    for (int i = 0; i < 4; ++i)
        pattern.notes.push_back ({ (double) i, 0.25, 36, 100, 9 });
    pattern.lowestNote = pattern.highestNote = 36;
    pattern.lengthBeats = 3.25;
    return pattern;
}

// The file has to be on disk because the row enables its save buttons only while the preview
// exists. Each call writes it again under a fixed name, so a test that deleted the file does not
// spoil the next one. The four bytes are just the opening tag of a MIDI file, not a playable one.
juce::File writtenPreview (const juce::String& name)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rhythm_row_test").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("MThd");
    return file;
}

// Gives two rows: "simplify" with an amount knob, or "half_time" without one. The family and item
// ids joined by a bar form the key that the callbacks report, such as "rework|half_time".
RhythmRowModel reworkModel (bool withParameter)
{
    RhythmRowModel model;
    model.familyId = "rework";
    model.itemId = withParameter ? "simplify" : "half_time";
    model.name = withParameter ? "Simplify" : "Half-Time";
    model.familyName = "Rework";
    model.pattern = fourKicks();
    // One mark for each of the four notes; a test that changes the notes changes the marks with
    // them.
    model.noteMarks = { 0, 0, 1, 2 };
    // This share and the removed count below come back as the narrow row's summary, "50% kept, 3
    // removed".
    model.keptShare = 0.5;
    model.removedSteps = 3;
    model.previewPath = writtenPreview (model.itemId + ".mid").getFullPathName();
    model.baseName = model.itemId;
    model.sourceName = "groove";
    if (withParameter)
    {
        model.parameter = RhythmReworkParam { "density", "Density", 0, 100, 50 };
        // Differs from the 60 that the slider test sets, so that setting is a real change.
        model.amount = 40;
    }
    return model;
}

/** A row with every callback counted. */
struct CountedRow
{
    // The callbacks capture this object's address, so a CountedRow has to stay where it was built
    // and must not be copied or moved.
    explicit CountedRow (RhythmRowModel model, int width = 600) : row (std::move (model))
    {
        row.onPlay = [this] (const juce::String& key) { calls.add ("play " + key); };
        row.onSend = [this] (const juce::String& key) { calls.add ("send " + key); };
        row.onSave = [this] (const juce::String& key) { calls.add ("save " + key); };
        row.onOpen = [this] (const juce::String& key) { calls.add ("open " + key); };
        row.onToggleExpanded = [this] (const juce::String& key) { calls.add ("toggle " + key); };
        row.onSeek = [this] (const juce::String& key, double f) { calls.add ("seek " + key + " " + juce::String (f, 2)); };
        row.onAmountChanged = [this] (const juce::String& key) { calls.add ("changed " + key); };
        row.onAmountCommitted = [this] (const juce::String& key) { calls.add ("committed " + key); };
        row.onDragOut = [this] { calls.add ("drag"); };
        // The height is read from the row's own model, because the parameter has already been
        // moved from.
        row.setSize (width, RhythmRow::heightFor (row.getModel()));
        row.setVisible (true);
        // Puts the save buttons in their unsaved state, which depends on the preview file being
        // there.
        row.setSaved (false);
    }

    /** Presses and releases the component under the point, found as the mouse would find it. */
    juce::Component* clickAt (juce::Point<int> p)
    {
        // Finds the deepest visible component at the point. A button that is hidden or covered is
        // therefore not the one returned, and the caller's comparison with the expected button
        // fails. A point outside the row gives null and no click.
        auto* target = row.getComponentAt (p);
        if (target == nullptr)
            return nullptr;
        // The point arrives in the row's coordinates, while the gesture needs those of the
        // component it presses.
        const auto local = target->getLocalPoint (&row, p).toFloat();
        MouseGesture gesture { *target, local };
        gesture.press();
        gesture.releaseAt (local);
        return target;
    }

    RhythmRow row;
    juce::StringArray calls;
};

TEST (RhythmRow, ClicksOnThePlayAndSendButtonsReachThePanelWithTheRowKey)
{
    // One width on each side of the 520 pixel limit, so both the icon and the text save button get
    // clicked.
    for (const int width : { 400, 600 })
    {
        CountedRow counted (reworkModel (false), width);
        auto& row = counted.row;
        EXPECT_EQ (counted.clickAt (row.getPlayButton().getBounds().getCentre()), &row.getPlayButton()) << width;
        EXPECT_EQ (counted.clickAt (row.getSendButton().getBounds().getCentre()), &row.getSendButton()) << width;
        // The cast gives both branches one common pointer type.
        juce::Component* save = width >= 520 ? static_cast<juce::Component*> (&row.getSaveButton()) : &row.getSaveIconButton();
        EXPECT_TRUE (save->isVisible()) << width;
        EXPECT_EQ (counted.clickAt (save->getBounds().getCentre()), save) << width;
        EXPECT_EQ (counted.calls.joinIntoString (","), "play rework|half_time,send rework|half_time,save rework|half_time")
            << width;
    }
}

TEST (RhythmRow, NarrowAndWideRowsPaintTheirOwnColumns)
{
    // The last narrow width and the first wide one, so moving the limit by a single pixel fails
    // here.
    CountedRow narrow (reworkModel (true), 519);
    CountedRow wide (reworkModel (true), 520);
    EXPECT_FALSE (narrow.row.isKeptColumnShown());
    EXPECT_TRUE (wide.row.isKeptColumnShown());
    EXPECT_TRUE (narrow.row.getSaveIconButton().isVisible());
    EXPECT_FALSE (narrow.row.getSaveButton().isVisible());
    EXPECT_TRUE (wide.row.getSaveButton().isVisible());
    EXPECT_FALSE (wide.row.getSaveIconButton().isVisible());
    EXPECT_EQ (narrow.row.narrowSummary(), "50% kept, 3 removed");
    EXPECT_EQ (wide.row.narrowSummary(), "");
    // A main part of 72 plus an amount strip of 24. The 72, less 14 for margins, leaves the 58
    // pixel high area starting at 7 that the columns below are worked out from.
    EXPECT_EQ (narrow.row.getHeight(), 96);

    // The wide row's Kept column carries light text; the narrow row leaves
    // the same place to its name column's background.
    const auto columns = rhythmRowColumns ({ 0, 7, 520, 96 - 24 - 14 }, true);
    const auto lightPixels = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return n;
    };
    const auto wideImage = renderComponent (wide.row);
    EXPECT_GT (lightPixels (wideImage, columns.kept), 20);
    // The narrow row writes its summary on the second line instead.
    const auto narrowImage = renderComponent (narrow.row);
    // Samples only the stretch from 60 to 100 pixels into the place where the wide row has its
    // Kept column.
    EXPECT_EQ (lightPixels (narrowImage, columns.kept.withTrimmedLeft (60).withWidth (40)), 0);

    // The amount strip: the knob sits between its label and its value.
    const auto& knob = narrow.row.getAmountKnob();
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getY(), 96 - 24);
    EXPECT_GT (knob.getWidth(), 100);
}

TEST (RhythmRow, TheDetailButtonDrawsTheMagnifierLitWhenEnabledAndDimWhenNot)
{
    CountedRow playable (reworkModel (false));
    auto empty = reworkModel (false);
    // Notes and marks are emptied together to stay in step. The preview file is still there, so it
    // is the empty pattern that disables the buttons.
    empty.pattern = {};
    empty.noteMarks = {};
    CountedRow silent (empty);

    EXPECT_TRUE (playable.row.getDetailButton().isEnabled());
    EXPECT_TRUE (playable.row.getPlayButton().isEnabled());
    EXPECT_FALSE (silent.row.getDetailButton().isEnabled());
    EXPECT_FALSE (silent.row.getPlayButton().isEnabled());

    const auto area = playable.row.getDetailButton().getBounds();
    // Reading green alone is enough, as the ring is a grey with equal channels. The area comes
    // from the playable row but serves both images, which works because both rows have the same
    // size and layout.
    const auto maxChannel = [area] (const juce::Image& image)
    {
        int brightest = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = std::max (brightest, (int) image.getPixelAt (x, y).getGreen());
        return brightest;
    };
    // The ring is drawn in 0xff8a8a8a on the row's dark fill; disabled it is
    // 0x668a8a8a, so it comes out much darker.
    const int lit = maxChannel (renderComponent (playable.row));
    const int dim = maxChannel (renderComponent (silent.row));
    EXPECT_GE (lit, 0x80);
    // An alpha of 0x66 is 40 percent, so the ring adds about 55 of its 138 and the fill behind it
    // supplies the rest. The lower limit below guards against a ring that is not drawn at all.
    EXPECT_LT (dim, 0x60);
    EXPECT_GT (dim, 0x20);
}

TEST (RhythmRow, SavingOrLosingThePreviewFileDisablesBothSaveButtons)
{
    CountedRow counted (reworkModel (false));
    auto& row = counted.row;
    EXPECT_TRUE (row.getSaveButton().isEnabled());
    row.setSaved (true);
    EXPECT_EQ (row.getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (row.getSaveButton().isEnabled());
    EXPECT_FALSE (row.getSaveIconButton().isEnabled());

    // The file goes first, then the row is told it is unsaved. The text returns to "Save", so what
    // keeps the buttons disabled now is the missing file and not the saved state.
    juce::File (row.getModel().previewPath).deleteFile();
    row.setSaved (false);
    EXPECT_EQ (row.getSaveButton().getButtonText(), "Save");
    EXPECT_FALSE (row.getSaveButton().isEnabled());
    EXPECT_FALSE (row.getSaveIconButton().isEnabled());
}

TEST (RhythmRow, TheDragHandleStartsOneExportPerPressAfterMoreThanThreePixels)
{
    CountedRow counted (reworkModel (false));
    auto& handle = counted.row.getDragButton();
    MouseGesture gesture { handle, { 9.0f, 9.0f } };
    gesture.press();
    // From 9 to 12 is exactly three pixels and starts nothing; 13 makes it four and starts the
    // export. The move on to 30 belongs to the same press and adds no second one.
    gesture.dragTo ({ 12.0f, 9.0f });
    EXPECT_EQ (counted.calls.size(), 0);
    gesture.dragTo ({ 13.0f, 9.0f });
    gesture.dragTo ({ 30.0f, 9.0f });
    gesture.releaseAt ({ 30.0f, 9.0f });
    EXPECT_EQ (counted.calls.joinIntoString (","), "drag");

    // A new press arms the handle again, and five pixels downwards count as much as a sideways
    // move.
    gesture.press();
    gesture.dragTo ({ 9.0f, 14.0f });
    EXPECT_EQ (counted.calls.joinIntoString (","), "drag,drag");
}

TEST (RhythmRow, AClickIntoThePictureOpensAClosedRowAndSeeksAnOpenOne)
{
    CountedRow counted (reworkModel (false));
    auto& row = counted.row;
    auto& picture = row.getThumbnail();
    // Turns a fraction of the note area's width into a point, so 0.25 should come back as a seek
    // to "0.25" whatever the size of the picture.
    const auto clickPicture = [&] (float fraction)
    {
        const auto area = picture.getNoteArea();
        const juce::Point<float> p ((float) area.getX() + fraction * (float) area.getWidth(), (float) area.getCentreY());
        MouseGesture gesture { picture, p };
        gesture.press();
        gesture.releaseAt (p);
        // The row hears the release as the picture's listener, after the picture.
        row.mouseUp (mouseAt (picture, p).withNewPosition (p));
    };

    // One click on a closed row gives two reports, the toggle before the seek.
    clickPicture (0.25f);
    EXPECT_EQ (counted.calls.joinIntoString (","), "toggle rework|half_time,seek rework|half_time 0.25");

    counted.calls.clear();
    // The toggle above was only logged, so the row is still closed until this call. It follows the
    // clearing of the log, so a callback fired by opening would show up below.
    row.setExpanded (true);
    clickPicture (0.5f);
    EXPECT_EQ (counted.calls.joinIntoString (","), "seek rework|half_time 0.50");

    // A click on the row itself only opens or closes it.
    counted.calls.clear();
    row.mouseUp (mouseAt (row, { 3.0f, 3.0f }));
    EXPECT_EQ (counted.calls.joinIntoString (","), "toggle rework|half_time");
}

TEST (RhythmRow, TheAmountSliderPreviewsWhileDraggedAndCommitsOtherwise)
{
    CountedRow counted (reworkModel (true));
    auto& knob = counted.row.getAmountKnob();
    // The synchronous notification runs the callbacks before setValue returns, so the next lines
    // can check them at once. With no drag under way, the change counts as committed.
    knob.setValue (60.0, juce::sendNotificationSync);
    EXPECT_EQ (counted.row.getModel().amount, 60);
    EXPECT_EQ (counted.calls.joinIntoString (","), "committed rework|simplify");

    // A drag along the slider: a preview for every new whole amount, one
    // commit at the release.
    counted.calls.clear();
    const float y = (float) knob.getHeight() / 2.0f;
    // The press, the move of a tenth of a pixel and the long move are three events but give two
    // previews, because an event that brings no new whole amount stays silent.
    MouseGesture drag { knob, { (float) knob.getWidth() * 0.2f, y } };
    drag.press();
    drag.dragTo ({ (float) knob.getWidth() * 0.2f + 0.1f, y });
    drag.dragTo ({ (float) knob.getWidth() * 0.8f, y });
    drag.releaseAt ({ (float) knob.getWidth() * 0.8f, y });
    EXPECT_EQ (counted.calls.joinIntoString (","),
               "changed rework|simplify,changed rework|simplify,committed rework|simplify");
    EXPECT_GT (counted.row.getModel().amount, 70);
}

TEST (RhythmRow, ADeclinedRowOffersNothingAndExplainsWhy)
{
    auto model = reworkModel (true);
    // The rest of the model is that of a working row, with notes, a file and a parameter, so the
    // status alone turns everything off.
    model.status = 7;
    CountedRow counted (model);
    auto& row = counted.row;
    // The buttons are of different classes, so the list names their common base type.
    for (auto* button : std::initializer_list<juce::Button*> { &row.getPlayButton(), &row.getDetailButton(),
                                                               &row.getSaveButton(), &row.getSaveIconButton(),
                                                               &row.getSendButton(), &row.getDragButton() })
    {
        EXPECT_FALSE (button->isEnabled());
        EXPECT_TRUE (button->getTooltip().startsWith ("Simplify never removes kicks and snares"));
    }
    EXPECT_FALSE (row.getAmountKnob().isVisible());
    // Expanding a declined row shows no A/B pills.
    row.setExpanded (true);
    EXPECT_FALSE (row.getResultToggle().isVisible());
    // setPlaying and setSaved keep it declined.
    row.setPlaying (false);
    // The preview file exists, so this call would enable the save buttons if it looked at the file
    // alone; the declined status has to win.
    row.setSaved (false);
    EXPECT_FALSE (row.getSaveButton().isEnabled());
    EXPECT_TRUE (row.getPlayButton().getTooltip().startsWith ("Simplify never"));
}

TEST (RhythmRow, AnOpenRowShowsItsABPillsAndAnOrangeOutline)
{
    CountedRow counted (reworkModel (false));
    auto& row = counted.row;
    // Renders the row anew on each call and reads the middle of its top edge, away from the
    // corners. The same lambda thus gives the closed colour first and the open one later.
    const auto outlineAt = [&row] { return renderComponent (row).getPixelAt (row.getWidth() / 2, 0); };
    const auto closed = outlineAt();
    row.setExpanded (true);
    const auto open = outlineAt();
    EXPECT_TRUE (row.getResultToggle().isVisible());
    EXPECT_TRUE (row.getOriginalToggle().isVisible());
    EXPECT_GT (open.getRed(), 0xc0);
    // Orange here means strong red that is also at least 97 levels above blue, which rules out a
    // white or grey outline.
    EXPECT_GT (open.getRed(), open.getBlue() + 0x60);
    EXPECT_LT (closed.getRed(), 0x60);

    // Showing the source and closing the row brings its result back.
    row.setOriginalAvailable (true);
    row.showPattern (fourKicks(), {}, true);
    EXPECT_TRUE (row.isShowingSource());
    EXPECT_TRUE (row.getOriginalToggle().getToggleState());
    row.setExpanded (false);
    EXPECT_FALSE (row.isShowingSource());
    EXPECT_TRUE (row.getResultToggle().getToggleState());
    EXPECT_FALSE (row.getResultToggle().isVisible());
}

TEST (RhythmRow, AOneRowResultReplacesFilePictureAndSavedState)
{
    CountedRow counted (reworkModel (true));
    auto& row = counted.row;
    // Starts out as saved, so the enabled "Save" button at the end shows that the new result
    // cleared that state. The newer file has to exist for the same check to pass.
    row.setSaved (true);
    const auto newer = writtenPreview ("simplify_7.mid");
    NotePattern two = fourKicks();
    two.notes.resize (2);
    // Two marks for the two notes left; the share of 0.25 is what the row then shows as "25%".
    row.updateResult (newer.getFullPathName(), two, { 0, 1 }, 0.25, 6);
    EXPECT_EQ (row.getModel().previewPath, newer.getFullPathName());
    EXPECT_EQ (row.getThumbnail().getFilePath(), newer.getFullPathName());
    EXPECT_EQ (row.getKeptText(), "25%");
    EXPECT_EQ (row.getSaveButton().getButtonText(), "Save");
    EXPECT_TRUE (row.getSaveButton().isEnabled());
    EXPECT_EQ (row.getModel().pattern.notes.size(), 2u);
}

TEST (RhythmLegendLine, ANarrowLegendShowsOnlyTheEntriesThatFitFromTheFirst)
{
    // A single pixel in an entry's exact colour counts as shown. Names are added in the order of
    // the list here, not by their place in the image.
    const auto dotsIn = [] (int width)
    {
        RhythmLegendLine legend;
        legend.setSize (width, 16);
        const auto image = renderComponent (legend);
        juce::StringArray found;
        for (const auto& [name, colour] : { std::pair<const char*, juce::uint32> { "kept", 0xff64d6ff },
                                            { "added", 0xffffc857 }, { "ghost", 0xff7ee081 },
                                            { "companion", 0xffe07be0 } })
            if (countPixels (image, juce::Colour (colour)) > 0)
                found.add (name);
        return found.joinIntoString (",");
    };
    EXPECT_EQ (dotsIn (600), "kept,added,ghost,companion");
    EXPECT_EQ (dotsIn (40), "kept");
    EXPECT_EQ (dotsIn (5), "");
}

TEST (RhythmGroupHeader, ItsTitleCountsItsRowsAndItsClicksToggleTheGroup)
{
    RhythmGroupHeader header ("arabic_pop", "Arabic Pop", 5);
    EXPECT_EQ (header.getTitle(), "Arabic Pop (5)");
    int toggles = 0;
    juce::StringArray companions;
    header.onToggle = [&toggles] { ++toggles; };
    header.onCompanionsChanged = [&companions] (bool on) { companions.add (on ? "on" : "off"); };
    header.setSize (400, 28);
    EXPECT_FALSE (header.getCompanionsToggle().isVisible());
    header.setCompanionsOn (true);
    EXPECT_TRUE (header.getCompanionsToggle().isVisible());
    EXPECT_EQ (header.getCompanionsToggle().getLabel(), "Bass + Guitar");
    // The pill has to start to the right of the chevron's space, beyond x = 36.
    EXPECT_GT (header.getCompanionsToggle().getX(), 28 + 8);
    // 22 pixels with 3 above and 3 below fill the header's height of 28.
    EXPECT_EQ (header.getChevron().getBounds(), juce::Rectangle<int> (3, 3, 22, 22));

    // One click on the header's body and one on the chevron make two toggles, so the chevron's
    // click must not be counted twice.
    header.mouseUp (mouseAt (header, { 200.0f, 14.0f }));
    MouseGesture chevron { header.getChevron(), { 11.0f, 11.0f } };
    chevron.press();
    chevron.releaseAt ({ 11.0f, 11.0f });
    EXPECT_EQ (toggles, 2);

    MouseGesture pill { header.getCompanionsToggle(), { 5.0f, 9.0f } };
    pill.press();
    pill.releaseAt ({ 5.0f, 9.0f });
    // The companions were switched on above, so the click reports the new state, off.
    EXPECT_EQ (companions.joinIntoString (","), "off");
}

TEST (RhythmListHeader, TitlesSitOverTheRowsColumnsAndVanishWithThem)
{
    const auto titlePixels = [] (int width, bool keptColumn)
    {
        RhythmListHeader header;
        header.setSize (width, 20);
        const auto image = renderComponent (header);
        // Takes the columns from the same function as the rows, with the layout that fits the
        // width, so the titles are looked for where the rows place their content.
        const auto columns = rhythmRowColumns (header.getLocalBounds(), isWideRhythmRow (width));
        const auto area = keptColumn ? columns.kept : columns.preview;
        int n = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return n;
    };
    EXPECT_GT (titlePixels (600, true), 5);
    EXPECT_GT (titlePixels (600, false), 5);
    EXPECT_EQ (titlePixels (400, true), 0);
}
} // namespace rhythm_row_test
