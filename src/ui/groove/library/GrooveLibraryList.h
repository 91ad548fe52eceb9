#pragma once

// The Groove panel's library: the built-in grooves as a wrapping row of
// chips under "Factory" and the user's presets as one GrooveRow each under
// "Your Grooves". A chip or a row loads its groove through onLoad; a row also
// offers rename and delete. The entry whose key (grooveLibraryKey) equals
// the panel's current key is drawn selected.
//
// A row's click loads through a posted message that holds a weak reference to
// the list: a load rebuilds every row, so the row must not be deleted inside
// its own mouse handler. The list sets its own height; the panel puts it in a
// GreedyViewport. It touches no file and no processor. Message thread only.

#include "analysis/rhythm/GrooveEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** "f:" + name for a built-in groove, "u:" + full path for a preset. */
juce::String grooveLibraryKey (const GrooveEntry& entry);

/** "2 Bars (32 Steps)", with "mid · " in front when the extension is given. */
juce::String describeGrooveTemplate (const GrooveTemplate& groove, const juce::String& sourceExt);

/** One user preset of the library list, 30 px high. */
class GrooveRow : public juce::Component
{
public:
    explicit GrooveRow (GrooveEntry rowEntry);
    ~GrooveRow() override;

    GrooveEntry entry;
    bool selected = false;
    bool hovered = false;
    std::function<void()> onClick, onRename, onDelete;

    /** 0 none, 1 rename, 2 delete. */
    int getHoverIcon() const noexcept { return hoverIcon; }
    juce::Rectangle<int> renameIconBounds() const;
    juce::Rectangle<int> deleteIconBounds() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int iconAt (juce::Point<int> p) const;

    int hoverIcon = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveRow)
};

class GrooveLibraryList : public juce::Component
{
public:
    GrooveLibraryList();
    ~GrooveLibraryList() override;

    std::function<void (const GrooveEntry&)> onLoad, onRename, onDelete;

    /** Rebuilds chips and rows for the entries and marks the current key. */
    void setGrooves (const std::vector<GrooveEntry>& factory, const std::vector<GrooveEntry>& user,
                     const juce::String& currentKey);

    int getSelectedChip() const noexcept { return selectedChip; }
    int getHoverChip() const noexcept { return hoverChip; }
    const std::vector<juce::Rectangle<int>>& getChipBounds() const noexcept { return chipBounds; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    GrooveRow* getRow (int index) const;
    int getUserHeaderY() const noexcept { return userHeaderY; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Places chips and rows for a width; returns the height they take. */
    int layOut (int width);
    int chipAt (juce::Point<int> p) const;

    std::vector<GrooveEntry> factoryGrooves;
    std::vector<juce::Rectangle<int>> chipBounds;
    std::vector<std::unique_ptr<GrooveRow>> rows;
    std::vector<int> rowTops;
    int selectedChip = -1;
    int hoverChip = -1;
    int factoryHeaderY = 0;
    int userHeaderY = 18;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GrooveLibraryList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveLibraryList)
};
