/*
 * Drives the update notification dialog by calling its key handler and button callbacks directly,
 * and checks its layout, its keys and what its buttons do. Recorder supplies a link opener that
 * logs the URL and, once attached, logs the dismiss and download callbacks into the same list, so
 * one comparison covers both what happened and in which order. The callbacks hold a pointer to the
 * Recorder, so each test declares it before the dialog and it is destroyed after it.
 */
#include "ui/services/UpdateNotificationDialog.h"

#include "foundation/StaticConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace UpdateNotificationDialogTest
{
struct Recorder
{
    std::vector<juce::String> events;

    UpdateNotificationDialog::Links links()
    {
        return { "https://example.invalid/changelog.txt", "https://example.invalid/download",
                 [this] (const juce::String& url)
                 {
                     events.push_back ("open " + url);
                     return true;
                 } };
    }

    void attach (UpdateNotificationDialog& dialog)
    {
        dialog.onDismiss = [this] { events.push_back ("dismiss"); };
        dialog.onDownload = [this] { events.push_back ("download"); };
    }
};

TEST (UpdateNotificationDialog, laysOutTheCardAndItsButtonsFromTheRight)
{
    Recorder recorder;
    UpdateNotificationDialog dialog ("2.3.0", "2.2.6", recorder.links());

    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 440, 180));
    EXPECT_EQ (dialog.getTitleLabel().getBounds(), juce::Rectangle<int> (24, 16, 392, 28));
    EXPECT_EQ (dialog.getVersionLabel().getBounds(), juce::Rectangle<int> (24, 44, 392, 22));
    EXPECT_EQ (dialog.getMessageLabel().getBounds(), juce::Rectangle<int> (24, 70, 392, 22));
    // Buttons run leftwards from the 24 px right margin with 8 px between them: Download ends at
    // 440 - 24 = 416 and starts at 316, so the next button ends at 308 and the last one at 210.
    EXPECT_EQ (dialog.getDownloadButton().getBounds(), juce::Rectangle<int> (316, 132, 100, 30));
    EXPECT_EQ (dialog.getNotNowButton().getBounds(), juce::Rectangle<int> (218, 132, 90, 30));
    EXPECT_EQ (dialog.getChangelogButton().getBounds(), juce::Rectangle<int> (120, 132, 90, 30));
    EXPECT_EQ (dialog.getVersionLabel().getText(), "Corvane 2.3.0  -  you have 2.2.6");

    // Too small for its margins: children get empty areas, never negative ones.
    dialog.setSize (40, 20);
    for (auto* child : dialog.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0);
        EXPECT_GE (child->getHeight(), 0);
    }
}

TEST (UpdateNotificationDialog, escapeAloneDismissesAndEveryButtonDoesItsOwnThing)
{
    Recorder recorder;
    UpdateNotificationDialog dialog ("2.3.0", "2.2.6", recorder.links());
    recorder.attach (dialog);

    // Escape counts only without modifiers. A refused key must return false and record nothing,
    // which the empty list confirms before the accepted key is sent.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (recorder.events.empty());

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    dialog.getChangelogButton().onClick();
    dialog.getNotNowButton().onClick();
    dialog.getDownloadButton().onClick();

    // Four actions give five events, because Download opens its page first and then reports the
    // download. The changelog button opens its page without dismissing.
    const std::vector<juce::String> expected { "dismiss", "open https://example.invalid/changelog.txt", "dismiss",
                                               "open https://example.invalid/download", "download" };
    EXPECT_EQ (recorder.events, expected);
}

TEST (UpdateNotificationDialog, withoutAPageOfItsOwnDownloadOpensTheBuildsDownloadPage)
{
    Recorder recorder;
    auto links = recorder.links();
    links.changelogUrl = {};
    links.downloadUrl = {};
    UpdateNotificationDialog dialog ("2.3.0", "2.2.6", std::move (links));

    // No callbacks are attached here, so Download has to work with onDownload unset, and the list
    // holds just the opened URLs.
    dialog.getDownloadButton().onClick();
    dialog.getChangelogButton().onClick();
    const std::vector<juce::String> expected { "open " + juce::String (downloadPageUrl),
                                               "open " + juce::String (updateChangelogUrl) };
    EXPECT_EQ (recorder.events, expected);
    EXPECT_FALSE (juce::String (downloadPageUrl).endsWithIgnoreCase (".exe"));
}
} // namespace UpdateNotificationDialogTest
