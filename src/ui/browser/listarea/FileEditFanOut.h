#pragma once

// FileEditFanOut: where every edit of a file's rating, notes or type ends,
// whichever view it was made in, so that it shows at once wherever the
// value is shown: the rows of every tab (and, through the pending edits, the
// pages still on their way), the Comments cells on screen, the Galaxy map,
// the inspector and the tools the selected file is handed to. A view left
// with the old value would write it back with its next edit, losing this
// one (a click on the inspector's stars counts from the rating it shows).
//
// The file table owns it; the table's stars, the digit keys on the list, the
// inspector's stars and the MidiStack grid's menu send their ratings here,
// the Comments cells and the inspector their notes, the file actions the
// types the library stored. Message thread only.

#include "ui/browser/editor/WindowContext.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class FileEditFanOut
{
public:
    explicit FileEditFanOut (WindowContext& context) : ctx (context) {}

    /** A rating given to the files: sent to the library, kept over the
        pages read before the write until the library answers, and shown in
        every tab's rows, on the Galaxy map's points and in the inspector
        when it shows one of the files (held to 0..5 there). */
    void commitRating (const std::vector<juce::int64>& fileIds, int stars);

    /** Notes committed in a Comments cell or in the inspector: cut to 500
        characters, sent to the library and shown everywhere. Typing of the
        same file still held by another view (the folded inspector keeps
        what was typed) is an earlier edit: it is committed first, so that
        this one is the last the library is sent and the one every view
        shows. */
    void commitNotes (juce::int64 fileId, const juce::String& text);

    /** Types the library stored for a Set Type of this window: written into
        every tab's rows, laid over the pages read before the write until the
        list is queried again, and handed to the inspector and the tools when
        the selected file is among them. */
    void showStoredTypes (const std::vector<std::pair<juce::int64, juce::String>>& stored);

private:
    void showRating (juce::int64 fileId, int stars);
    void commitTypingElsewhere (juce::int64 fileId);
    void showNotes (juce::int64 fileId, const juce::String& text);

    WindowContext& ctx;

    JUCE_DECLARE_NON_COPYABLE (FileEditFanOut)
};
