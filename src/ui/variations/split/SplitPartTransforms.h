#pragma once

// What the Split panel's parts play and render with: the transform pill at
// the end of the mode row and the chain it gives a part. "Apply transforms"
// is the panel's own switch; the other segments mirror the program-wide Key
// Shift, Groove and Chord Fit, which the window switches when asked and the
// pill shows while the panel shows. A change renders the cards and the
// source picture again. Message thread only.

#include "analysis/transform/TransformChain.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/variations/split/SplitTransformPill.h"

class SplitPartTransforms
{
public:
    explicit SplitPartTransforms (SplitPanelContext& context);

    /** The chain parts play and render with: the host's live chain while
        the pill's "Apply transforms" is on, else one that changes nothing. */
    TransformChain makePartTransformChain (bool drumPart);
    /** makePartTransformChain, and one log line saying what it holds. */
    TransformChain makePreviewTransformChain (bool drumPart);
    /** Every part in By Drums; in By Channels the parts read from channel 10. */
    bool isDrumPart (const SplitPartRecord& part) const;

    /** While the panel shows, the pill takes the program-wide switches from
        the host, so switches made elsewhere show here too. */
    void refreshPill();
    SplitTransformPill& getPill() noexcept { return pill; }

private:
    void transformClicked (SplitTransformPill::Transform t);

    SplitPanelContext& ctx;
    SplitTransformPill pill;

    JUCE_DECLARE_NON_COPYABLE (SplitPartTransforms)
};
