#pragma once

// The Split tool's part files rendered with the live transforms: for a drag
// into another program, and baked into "_fx_" copies before parts go to the
// MidiStack. A bake is named after its content ("<stem>_fx_<12 hex digits of
// the MD5 of the render>.mid", beside the part file), so sending the same
// parts with the same transforms again reuses the copies instead of writing
// new ones. Renders go to `renderFolder` (the drag cache in the program).
// Any thread; each call reads its inputs and writes at most two files.

#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/variations/split/SplitHost.h"

#include <optional>

struct SplitTimeSignature
{
    int numerator = 4;
    int denominator = 4;
};

/** "6/8" gives 6 and 8; nothing when the text has no "/" or either side is
    not a positive number. */
std::optional<SplitTimeSignature> parseSplitTimeSignature (const juce::String& text);

/** The render of one part file: the part's chain, the source's tempo (120
    when unknown) and time signature (else the part file's own), and a name
    that says what the chain changes. */
MidiDragExport::DragRenderSpec makeSplitPartRenderSpec (const juce::File& partFile, const TransformChain& chain,
                                                        const SplitRenderContext& context);

/** The file a drag hands out: the part file itself when the chain
    changes nothing, else its render (moved to channel 10 when the drag
    settings ask). Nothing when the result does not exist: the caller must
    not hand out the raw part file in its place. */
std::optional<juce::String> renderSplitPartForDrag (const MidiDragExport::DragRenderSpec& render,
                                                    const juce::File& renderFolder);

/** The "_fx_" copy of the rendered part beside the part file, written
    through a temporary file so that a half-written copy never carries the
    content's name; an existing copy of that name is used as it is. The part
    file itself when the transforms change none of its notes. Empty (logged
    with "SplitStack: ") when the render or the copy fails. */
juce::String bakePartTransforms (const MidiDragExport::DragRenderSpec& render, const juce::File& renderFolder);
