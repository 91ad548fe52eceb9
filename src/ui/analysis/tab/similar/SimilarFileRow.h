#pragma once

// One file of the Analysis tab's similar-files list: a play button, a mini
// note picture (dragged out as the file), the name with a second line (the
// path of a duplicate, the score breakdown of a similar file), the match bar,
// key and tempo, and the buttons "Show in browser" and, on duplicates,
// "Show in file manager". Clicking the row itself does nothing: the
// browser's selection changes only through "Show in browser". The row's
// buttons call the panel; what plays is set back by the panel's audition
// updates. Message thread.

#include "library/database/CorvaneDatabase.h"
#include "ui/widgets/controls/PlayStyledButton.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CorvaneAnalysisPanel;

class SimilarFileRow : public juce::Component
{
public:
    explicit SimilarFileRow (CorvaneAnalysisPanel& panel);
    ~SimilarFileRow() override;

    void setRecord (const CorvaneDatabase::SimilarFileRecord& record, bool duplicate);
    void refreshThumbnail (NotePatternSource& patterns);
    void setPlaying (bool on);
    /** Replaces the second line (a file that went missing says so there). */
    void setNotice (const juce::String& text);

    const CorvaneDatabase::SimilarFileRecord& getRecord() const noexcept { return record; }
    bool isDuplicate() const noexcept { return duplicate; }
    bool isHovered() const noexcept { return hovered; }
    PlayStyledButton& getPlayButton() noexcept { return playButton; }
    StyledButton& getShowButton() noexcept { return showButton; }
    StyledButton& getExplorerButton() noexcept { return explorerButton; }
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getInfoLabel() noexcept { return infoLabel; }
    juce::Rectangle<int> getMatchBounds() const noexcept { return matchBounds; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    /** Dragging the row drags its file out of the window, once per gesture. */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    CorvaneAnalysisPanel& panel;
    CorvaneDatabase::SimilarFileRecord record;
    bool duplicate = false;
    bool hovered = false;
    bool dragStarted = false;
    PlayStyledButton playButton;
    NoteThumbnailComponent thumbnail;
    juce::Label nameLabel, infoLabel;
    StyledButton showButton { juce::translate ("Show in browser"), StyledButton::secondary };
    StyledButton explorerButton { juce::translate ("Show in file manager"), StyledButton::secondary };
    juce::Rectangle<int> matchBounds, keyTempoBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimilarFileRow)
};
