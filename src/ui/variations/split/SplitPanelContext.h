#pragma once

// SplitPanelContext: what the parts of one Split panel share. The panel
// builds it before any part and hands each part a reference at construction;
// it outlives every part.
//
// - `panel` is the parent of every control a part makes; `shell()` is the
//   little a part asks of the panel itself (the status line, a layout pass).
// - `host` reaches the program; `settings`, when given, keep the voice
//   count and order, the drum map and the instruments by channel.
// - `worker` is the panel's one thread: the analysis, the split and the
//   pictures' renders run there, never on the message thread. Every job
//   carries `alive`, raised first thing in the panel's destructor, and the
//   generation it was started for: a result that comes back to a dead panel
//   or for an older generation is dropped.
// - The parts reach each other through the accessors below; none includes
//   the panel's header, and a part's constructor reaches no sibling.
//
// Message thread only, apart from the worker's jobs and the flag they read.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "master/split/SplitResults.h"
#include "ui/variations/split/SplitTransformPill.h"
#include "ui/variations/cards/VariationCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CorvaneSettings;
class SplitHost;

class SplitChannelInstruments;
class SplitExtraction;
class SplitListening;
class SplitModeControls;
class SplitPartCards;
class SplitPartSends;
class SplitPartTransforms;
class SplitSourceView;

/** What the Split panel reports to the window and asks of it; the window sets
    them once, an unset one is skipped. */
struct SplitPanelCallbacks
{
    /** The stored loop region of a path as start and end fractions. */
    std::function<std::optional<std::pair<double, double>> (const juce::String& path)> loopRegionFor;
    /** A loop selected on the source thumbnail: start, end, and whether it shows. */
    std::function<void (double, double, bool)> onLoopSelectionChanged;
    std::function<void()> onLoopSelectionCleared;
    /** Asks the window to switch a program-wide transform on or off. */
    std::function<void (SplitTransformPill::Transform, bool)> onTransformToggled;
    /** Replaces the external drag in tests; true when it started. */
    std::function<bool (const juce::StringArray&)> startExternalDrag;
    /** The window opens the stack picker (the AutoSplit overlay) for the
        selected parts; unset, a send stops after proposing the rows. */
    std::function<void (AutoSplitProposal)> onOpenStackPicker;
    /** After a card was placed in the stack. */
    std::function<void()> onStackChanged;
    /** Opens the detail piano roll on the source: its notes, file, title, the
        loop accessor and the chain it plays with. Unset: the expand marker
        does nothing. */
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, const ThumbLoopAccessor&,
                        const TransformChain&)> onOpenPianoRoll;
    /** Shows a pop-up menu at `target` and later calls `chosen` with the item
        id (0 when dismissed). Shows it asynchronously unless replaced. */
    std::function<void (const juce::PopupMenu&, juce::Component& target, std::function<void (int)> chosen)> showMenu;
};

/** What the parts ask of the panel itself. The panel implements it. */
class SplitPanelShell
{
public:
    virtual ~SplitPanelShell() = default;
    virtual void setStatus (const juce::String& text) = 0;
    /** Places every part again (after a part changed what it shows). */
    virtual void layoutPanel() = 0;
    /** The results' tool bar shows icons without their texts. */
    virtual bool isToolbarCompact() const noexcept = 0;
};

class SplitPanelContext
{
public:
    struct Alive
    {
        std::atomic<bool> dead { false };
    };

    SplitPanelContext (juce::Component& panelToUse, SplitPanelShell& shellToUse, SplitPanelCallbacks& callbacksToUse,
                       SplitHost& hostToUse, const CorvaneSettings* settingsToUse)
        : panel (panelToUse), host (hostToUse), settings (settingsToUse), callbacks (callbacksToUse), shellRef (shellToUse)
    {
    }

    juce::Component& panel;
    SplitHost& host;
    const CorvaneSettings* const settings;
    SplitPanelCallbacks& callbacks;
    juce::ThreadPool worker { 1 };
    const std::shared_ptr<Alive> alive = std::make_shared<Alive>();

    SplitPanelShell& shell() const noexcept { return shellRef; }

    SplitSourceView& source() const noexcept { return *parts.source; }
    SplitModeControls& modes() const noexcept { return *parts.modes; }
    SplitExtraction& extraction() const noexcept { return *parts.extraction; }
    SplitPartTransforms& transforms() const noexcept { return *parts.transforms; }
    SplitPartCards& cards() const noexcept { return *parts.cards; }
    SplitPartSends& sends() const noexcept { return *parts.sends; }
    SplitListening& listening() const noexcept { return *parts.listening; }
    SplitChannelInstruments& instruments() const noexcept { return *parts.instruments; }

    /** The panel fills these as it makes its parts. */
    struct Parts
    {
        SplitSourceView* source = nullptr;
        SplitModeControls* modes = nullptr;
        SplitExtraction* extraction = nullptr;
        SplitPartTransforms* transforms = nullptr;
        SplitPartCards* cards = nullptr;
        SplitPartSends* sends = nullptr;
        SplitListening* listening = nullptr;
        SplitChannelInstruments* instruments = nullptr;
    };
    Parts parts;

private:
    SplitPanelShell& shellRef;

    JUCE_DECLARE_NON_COPYABLE (SplitPanelContext)
};
