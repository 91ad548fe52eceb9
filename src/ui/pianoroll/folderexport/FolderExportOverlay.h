#pragma once

// The card over the whole browser while a folder is exported with the
// browser's transforms: setup (file count, active changes, target folder),
// progress, result. It holds no export logic: the browser opens it modal,
// answers its four callbacks and drives it through the setters below; it
// deletes the card once its modal state ends. Message thread only.
//
// States: idle (after construction; a target may be chosen or refused any
// number of times) -> running (startExport) -> finished (finishExport, also
// after a cancel). No way back from finished; the card cannot be closed
// while running.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FolderExportOverlay : public juce::Component
{
public:
    enum class State
    {
        idle = 0,
        running = 1,
        finished = 2
    };

    FolderExportOverlay (int fileCount, const juce::String& changesSummary);
    ~FolderExportOverlay() override;

    std::function<void()> onChooseFolder;
    std::function<void (const juce::String& targetFolder)> onStartExport;
    std::function<void()> onCancelExport;
    /** Reveals the folder in the file manager (the owner's way of doing it). */
    std::function<void (const juce::String& targetFolder)> onShowTarget;

    /** A valid target: clears any error and offers Export. */
    void setTargetFolder (const juce::String& folder);
    /** Refuses the chosen folder: clears the target and shows the message in red. */
    void showTargetError (const juce::String& message);

    void startExport (int total);
    void setProgress (int done, int total);
    void finishExport (int exported, int skipped, bool cancelled, const juce::String& targetFolder);

    State getState() const noexcept { return state; }
    const juce::String& getTargetFolder() const noexcept { return targetFolder; }
    /** Where the card sits after the last layout. */
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void layoutControls();
    void close();
    int preferredButtonWidth (const StyledButton& button, bool bold, int freeWidth) const;
    juce::Rectangle<int> contentArea() const;
    int chooseRowTop() const;
    void drawSectionTitle (juce::Graphics&, juce::Rectangle<int>& content, const juce::String& title, juce::Colour) const;
    void paintIdle (juce::Graphics&, juce::Rectangle<int> content) const;
    void paintRunning (juce::Graphics&, juce::Rectangle<int> content) const;
    void paintFinished (juce::Graphics&, juce::Rectangle<int> content) const;

    State state = State::idle;
    int fileCount = 0;
    juce::String changesSummary;
    juce::String targetFolder;
    juce::String errorText;
    int done = 0, total = 0;
    int exported = 0, skipped = 0;
    bool cancelled = false;

    StyledButton chooseButton { "folderExportChoose", StyledButton::secondary };
    StyledButton cancelButton { "folderExportCancel", StyledButton::secondary };
    StyledButton startButton { "folderExportStart", StyledButton::primary };
    StyledButton showButton { "folderExportShow", StyledButton::secondary };
    StyledButton closeButton { "folderExportClose", StyledButton::primary };

    juce::Rectangle<int> card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderExportOverlay)
};
