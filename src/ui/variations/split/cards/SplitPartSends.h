#pragma once

// Where the Split panel's parts go out: drags into another program and sends
// to the MidiStack. A drag hands out the part rendered with its transforms,
// and is refused rather than falling back to the untransformed file when that
// render fails. A card's send puts its untransformed part into the stack row
// of its role; a selection's send proposes a row for each selected part and
// hands the proposal to the window's stack picker, with transformed parts
// baked into content-named "_fx_" copies first. Message thread only.

#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitPanelContext.h"

#include <optional>
#include <vector>

class SplitPartSends
{
public:
    explicit SplitPartSends (SplitPanelContext& context) : ctx (context) {}

    /** The card's send and drag gestures. */
    void bindCard (SplitChannelCard& card);

    MidiDragExport::DragRenderSpec makeDragRenderSpec (const SplitChannelCard& card);
    /** The file a drag of the card hands out: the part file, or its render
        when the transforms change it. Nothing when that render fails: the
        status line says the drag was refused and the log names the part. */
    std::optional<juce::String> renderPartForDrag (const SplitChannelCard& card);
    /** Drags the card's file (rendered) out of the window, or refuses. */
    void dragCardOut (SplitChannelCard& card);
    /** The selected parts' files, in card order, for Drag Selected; none
        when one of them cannot be rendered. */
    juce::StringArray collectDragFiles();
    /** Where drag renders and bakes are written first (the drag cache). */
    void setRenderFolder (const juce::File& folder) { renderFolder = folder; }

    /** Puts the card's untransformed part file into the stack row of its
        role; the status line and the button say where it went. */
    void sendCardToStack (SplitChannelCard& card);
    /** Proposes a stack row for each selected part and hands the proposal to
        the window's stack picker. A split that is due runs first and the
        send follows when it ends. */
    void sendSelectionToStack();
    /** The selected parts with existing files, in card order, those with
        active transforms replaced by their "_fx_" bakes; empty when any bake
        fails. keyShiftBaked tells whether a bake carried a key shift. */
    std::vector<SplitPartDto> collectSelectedPartsForStack (bool& keyShiftBaked);

private:
    SplitPanelContext& ctx;
    juce::File renderFolder = MidiDragExport::getDragCacheFolder();

    JUCE_DECLARE_NON_COPYABLE (SplitPartSends)
};
