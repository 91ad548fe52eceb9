#pragma once

// GenreWizardPanel: the genre editor's page that proposes genres for the
// whole library from its folder names. It shows the built-in genres with the
// files their keywords would take, the folder genres no built-in covers
// (above a minimum of files set with a slider), the share of the library
// that would carry a genre, and on "Add selected Genres" creates the ticked
// genres and merges keywords into genres of the working list.
//
// The panel edits the editor's working list in place and tells the editor
// through its hooks; it never reaches the catalogue or the library itself.
// Its entries are rebuilt by every setScanResults (earlier ticks are
// forgotten). GenreWizardContent paints the card grid inside the panel's
// viewport; the threshold slider and its label scroll with it.
//
//     GenreWizardPanel wizard (editor.genres, editor.genreFileCounts);
//     wizard.onApplied = [&] { ... };
//     wizard.setScanResults (counts, totalFiles);
//
// Message thread only.

#include "ui/genres/wizard/GenreWizardModel.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GenreEditorPanel;
class GenreWizardPanel;

/** The scrolling card grid of the wizard: two sections of cards, the
    select-all and deselect-all buttons of the standard section, ticks by
    click and the "Add keyword to..." menu on discovered cards. Holds no data
    but the hovered header button. */
class GenreWizardContent final : public juce::Component, public juce::TooltipClient
{
public:
    explicit GenreWizardContent (GenreWizardPanel& owner);

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    juce::String getTooltip() override;
    /** The tooltip for a point of the content. */
    juce::String getTooltipAt (juce::Point<int> position) const;

    /** The menu's answer for entry `entryIndex`: adds its name as keyword to
        working genre `menuId` (1-based; 0 = dismissed). */
    void addKeywordToGenre (int entryIndex, int menuId);

    /** 0 none, 1 the "+" button, 2 the "-" button. */
    int getHover() const noexcept { return hover; }

private:
    enum class Zone { none, selectAll, deselectAll };
    Zone headerZoneAt (juce::Point<int> position) const;
    void paintEntryCell (juce::Graphics& g, const GenreWizardEntry& entry, juce::Rectangle<int> cell) const;
    void paintHeaderButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool hovered) const;
    void showKeywordMenu (int entryIndex);
    void changed();

    GenreWizardPanel& wizard;
    int hover = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreWizardContent)
};

class GenreWizardPanel final : public juce::Component, public juce::TooltipClient
{
public:
    GenreWizardPanel (std::vector<GenreManager::Genre>& workingGenres, const std::map<juce::String, int>& genreFileCounts);
    ~GenreWizardPanel() override;

    /** Before "Add selected Genres" touches the working list (the editor
        commits its form). */
    std::function<void()> onBeforeApply;
    /** After the ticked genres went into the working list, before the message
        shows (the editor marks itself changed, refreshes and hides the wizard). */
    std::function<void()> onApplied;
    /** After the menu added a keyword to a working genre. */
    std::function<void()> onKeywordAdded;
    /** "Back to Editor". */
    std::function<void()> onBack;

    /** Rebuilds the entries, the threshold and the slider from the counts. */
    void setScanResults (const FolderNameCounts& counts, int total);
    void setScanning (bool isScanning);
    bool isScanning() const noexcept { return scanning; }

    /** The slider moved: the label shows its value and how many discovered
        genres reach it. */
    void updateThresholdLabel();
    /** The slider was let go: the value becomes the threshold. */
    void applySliderThreshold();
    void rebuildVisibleDiscovered();
    GenreWizardLayout computeLayout (int width) const;
    void addSelectedGenres();
    /** 0..1 of the library's files that would carry a genre. */
    double getCoverage() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

    //==============================================================================
    // Read by the content and by tests.

    std::vector<GenreManager::Genre>& genres;
    const std::map<juce::String, int>& genreFileCounts;
    std::vector<GenreWizardEntry> entries;
    std::vector<int> visibleDiscovered;
    int totalFiles = 0;
    int minFilesThreshold = genreWizardMinimumFiles;

    juce::Slider thresholdSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Label thresholdLabel;
    StyledButton addButton;
    StyledButton backButton;
    juce::Viewport viewport;
    GenreWizardContent content { *this };

private:
    juce::Rectangle<int> coverageBar() const;
    void showThresholdLabel (int value);
    void resizeContent();

    bool scanning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreWizardPanel)
};

/** What a folder-name scan hands back to the editor on the message thread;
    dropped unless the flag is clear, the generation still current and the
    editor still there. */
struct GenreWizardScanResult
{
    std::shared_ptr<std::atomic<bool>> destroyedFlag;
    std::shared_ptr<std::atomic<int>> generationCounter;
    juce::Component::SafePointer<GenreEditorPanel> editor;
    int generation = 0;
    FolderNameCounts counts;
    int totalFiles = 0;
};
