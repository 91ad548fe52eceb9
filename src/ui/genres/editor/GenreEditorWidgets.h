#pragma once

// The small parts of the genre editor's form: a colour of the genre palette,
// a path keyword and a pinned folder as removable chips, and the preview of
// the folders that hold a genre's files. The editor creates, places and fills
// them and reacts to their callbacks.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A pinned folder's chip text: the path itself up to 45 characters, else
    ".../parent/folder/". */
juce::String shortPinnedFolderLabel (const juce::String& folderPath);

class GenreColorSwatch final : public juce::Component
{
public:
    juce::uint32 colour = 0xff78909c;
    bool selected = false;
    std::function<void (juce::uint32)> onClick;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
};

class GenreKeywordChip final : public juce::Component
{
public:
    juce::String keyword;
    std::function<void()> onRemove;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
};

class GenrePinnedFolderChip final : public juce::Component
{
public:
    juce::String folderPath;
    std::function<void()> onRemove;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
};

class GenreMatchingFoldersPreview final : public juce::Component
{
public:
    struct Row
    {
        juce::String text;
        int fileCount = 0;
    };
    std::vector<Row> rows;
    juce::String emptyText;

    void paint (juce::Graphics& g) override;
};
