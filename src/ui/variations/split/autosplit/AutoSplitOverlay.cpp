/*
 * Lets the user edit which part goes to which stack row and previews the parts meanwhile. A click
 * on a row button travels from PartRow through onAssignRow to assignRow, which changes rowOfPart;
 * refreshRows and refreshCounter then push the result to the rows, the counter and the Send
 * button. Play and seek clicks reach playPart and seekPart, which ask the host for an audition,
 * while repeated updatePreviewPlayback calls move the playhead and notice the end. parts,
 * rowOfPart and rows share one index and, once constructed, one length.
 */
#include "ui/variations/split/autosplit/AutoSplitOverlay.h"

#include "analysis/read/NoteOverview.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
/** Replaces the "%d"s of a translated text by the numbers, in order. */
juce::String fillNumbersInOrder (juce::String text, std::initializer_list<int> numbers)
{
    // Each number takes the first "%d" still left: "%d of %d tracks will be sent" with 2 and 5
    // becomes "2 of 5 tracks will be sent". A translation must therefore keep the order of the
    // numbers. Numbers without a placeholder are dropped.
    for (const int number : numbers)
    {
        const int at = text.indexOf ("%d");
        if (at < 0)
            break;
        text = text.replaceSection (at, 2, juce::String (number));
    }
    return text;
}

bool isPartFileOnDisk (const juce::String& path)
{
    // The path test comes first because juce::File expects an absolute path; an empty or relative
    // one counts as missing.
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

NotePattern AutoSplitHost::loadPartPattern (const juce::File& partFile)
{
    return loadNoteOverview (partFile);
}

//==============================================================================
AutoSplitOverlay::PartRow::PartRow (const SplitPartDto& part, const juce::StringArray& labels) : rowLabels (labels)
{
    playButton.setTooltip (TRANS ("Play"));
    // Looked up once, when the row is built; startPreview looks again, so a file deleted later
    // starts nothing.
    playButton.setEnabled (isPartFileOnDisk (part.filePath));
    playButton.onClick = [this] { if (onPlay) onPlay(); };
    addAndMakeVisible (playButton);

    addStyledLabel (*this, nameLabel, part.name, juce::Colour (0xffe8e8e8), 12.0f, juce::Font::bold);
    addStyledLabel (*this, infoLabel, fillNumbersInOrder (part.noteCount == 1 ? TRANS ("Ch %d, %d note") : TRANS ("Ch %d, %d notes"),
                                                                { part.channel, part.noteCount }),
                    juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    // The row itself answers the pointer, for the row buttons' hover.
    nameLabel.setInterceptsMouseClicks (false, false);
    infoLabel.setInterceptsMouseClicks (false, false);

    thumbnail.setGutterWidth (0);
    thumbnail.setTexts (part.filePath, juce::File::createLegalFileName (part.filePath.fromLastOccurrenceOf ("/", false, false)));
    thumbnail.fileMissing = ! isPartFileOnDisk (part.filePath);
    thumbnail.onClick = [this] (double position) { if (onSeek) onSeek (position); };
    addAndMakeVisible (thumbnail);

    setAssignedRow (-1);
}

void AutoSplitOverlay::PartRow::setAssignedRow (int row)
{
    assignedRow = row;
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8).withAlpha ((juce::uint8) (row >= 0 ? 255 : 115)));
    setAlpha (row >= 0 ? 1.0f : 0.45f);
    applyRowColour();
    repaint();
}

void AutoSplitOverlay::PartRow::setRowsTaken (const std::array<bool, AutoSplitLayout::numStackRows>& taken)
{
    if (taken == rowTaken)
        return;
    rowTaken = taken;
    repaint();
}

void AutoSplitOverlay::PartRow::applyRowColour()
{
    thumbnail.setTrackColours ({ AutoSplitLayout::thumbnailColour (assignedRow) });
    thumbnail.repaint();
}

void AutoSplitOverlay::PartRow::setPlaying (bool playing)
{
    playButton.setPlaying (playing);
    playButton.setTooltip (playing ? TRANS ("Stop") : TRANS ("Play"));
    if (! playing)
        thumbnail.setPlayhead (-1.0f, 0.0);
}

void AutoSplitOverlay::PartRow::setPattern (const NotePattern& newPattern)
{
    pattern = newPattern;
    // The thumbnail gets the address of the row's own copy, since the caller's pattern lives only
    // as long as the posted callback. The row is neither copied nor moved, so that address holds
    // as long as the row does.
    thumbnail.setPattern (&pattern);
    applyRowColour();
}

void AutoSplitOverlay::PartRow::setHoverButton (int button)
{
    // The tip is rebuilt on each call, not just when the button changes: after a click the same
    // button means something else, and the next move over it shows that.
    juce::String tip;
    if (button >= 0)
    {
        const auto label = rowLabels[button];
        tip = button == assignedRow ? TRANS ("Leave this track out")
              : rowTaken[(size_t) button] ? TRANS ("Move %s to this track").replace ("%s", label)
                                          : TRANS ("Assign this track to %s").replace ("%s", label);
    }
    setTooltip (tip);
    if (button != hoverButton)
    {
        hoverButton = button;
        repaint();
    }
}

void AutoSplitOverlay::PartRow::mouseMove (const juce::MouseEvent& e)
{
    setHoverButton (AutoSplitLayout::rowButtonAt (getLayout(), e.getPosition()));
}

void AutoSplitOverlay::PartRow::mouseExit (const juce::MouseEvent&)
{
    setHoverButton (-1);
}

void AutoSplitOverlay::PartRow::mouseUp (const juce::MouseEvent& e)
{
    // The release point decides, so a press that slides off the buttons assigns nothing. The row
    // does not change itself here: assignRow chooses between assigning, moving and leaving out,
    // and answers through setAssignedRow.
    const int button = AutoSplitLayout::rowButtonAt (getLayout(), e.getPosition());
    if (button >= 0 && onAssignRow)
        onAssignRow (button);
}

void AutoSplitOverlay::PartRow::paint (juce::Graphics& g)
{
    const auto layout = getLayout();
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    for (int r = 0; r < AutoSplitLayout::numStackRows; ++r)
    {
        const auto box = layout.rowButtons[(size_t) r].toFloat();
        const bool assigned = r == assignedRow;
        const bool hovered = r == hoverButton;
        const auto colour = AutoSplitLayout::rowColour (r);
        g.setColour (assigned ? colour : juce::Colour (0xff303030));
        g.fillRoundedRectangle (box, 11.0f);
        g.setColour (assigned ? colour : hovered ? juce::Colour (0xff666666) : juce::Colour (0xff1c1c1c));
        g.drawRoundedRectangle (box.reduced (0.5f), 11.0f, 1.0f);
        // The order ranks the states: assigned, taken, hovered, free. A taken button under the
        // pointer keeps its dim text and only its outline lights up, though a click on it still
        // moves that stack row to this part.
        const auto text = assigned ? (r == 3 ? juce::Colour (0xff0b2a19) : juce::Colours::white)
                          : rowTaken[(size_t) r] ? juce::Colour (0xff606060)
                          : hovered              ? juce::Colour (0xffe8e8e8)
                                                 : juce::Colour (0xff8a8a8a);
        g.setColour (text);
        g.drawFittedText (rowLabels[r], layout.rowButtons[(size_t) r].reduced (6, 0), juce::Justification::centred, 1, 0.8f);
    }
    g.setColour (juce::Colour (0x733a3a3a));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void AutoSplitOverlay::PartRow::resized()
{
    const auto layout = getLayout();
    playButton.setBounds (layout.play);
    nameLabel.setBounds (layout.name);
    infoLabel.setBounds (layout.info);
    thumbnail.setBounds (layout.thumbnail);
}

//==============================================================================
AutoSplitOverlay::AutoSplitOverlay (AutoSplitHost& h, const juce::String& sourceFileName,
                                    const AutoSplitProposal& proposal, bool inPartsMode)
    : host (h), parts (proposal.parts), rowOfPart (proposal.roleOfPart), rowLabels (h.getStackRowLabels()),
      fileName (sourceFileName), partsMode (inPartsMode)
{
    // A choice shorter than the parts leaves the rest out.
    rowOfPart.resize (parts.size(), -1);

    title = partsMode ? TRANS ("Send parts to the MidiStack")
                      : TRANS ("Split %s and send it to the MidiStack").replace ("%s", fileName);
    subtitle = partsMode ? TRANS ("Pick a row for each part. Each row plays through its own track and takes one part; "
                                  "parts without a row are left out.")
                         : fillNumbersInOrder (TRANS ("This file has %d tracks, the MidiStack has %d rows. Pick a row for each "
                                               "track you want to keep. Each row takes one track; tracks without a row "
                                               "are left out."),
                                        { (int) parts.size(), rowLabels.size() });

    // Lets the overlay take the keyboard focus, so that Escape can reach keyPressed.
    setWantsKeyboardFocus (true);
    // The false keeps ownership here: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    for (size_t i = 0; i < parts.size(); ++i)
    {
        // Captured by value, as the callbacks run long after the loop. The rows sit behind
        // unique_ptr, so growing the vector moves pointers and not the components themselves.
        const int index = (int) i;
        auto row = std::make_unique<PartRow> (parts[i], rowLabels);
        row->onAssignRow = [this, index] (int r) { assignRow (index, r); };
        row->onPlay = [this, index] { playPart (index); };
        row->onSeek = [this, index] (double x) { seekPart (index, x); };
        content.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
        queueThumbnail (index);
    }

    cancelButton.setButtonText (TRANS ("Cancel"));
    sendButton.setButtonText (TRANS ("Send"));
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    sendButton.onClick = [this] { if (onSend) onSend (rowOfPart); };
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (sendButton);
    // Needs all the rows to exist; replaces the left-out look they were built with by the
    // proposal's choice.
    refreshRows();
    refreshCounter();
}

AutoSplitOverlay::~AutoSplitOverlay()
{
    // First, so that a thumbnail result or a click arriving from here on does nothing.
    cancelled->store (true);
    onCancel = nullptr;
    onBeforePreview = nullptr;
    onSend = nullptr;
    for (auto& row : rows)
    {
        row->onAssignRow = nullptr;
        row->onPlay = nullptr;
        row->onSeek = nullptr;
    }
    // Drops the queued jobs and waits without a time limit for the running one, which may still be
    // reading through the host. A result it posts meanwhile finds the flag raised and returns.
    thumbnailPool.removeAllJobs (true, -1);
    // Stops the sound only when it is the preview's file, so another clip plays on.
    if (isPreviewPlaying())
        host.stopPlayback();
}

bool AutoSplitOverlay::partFileExists (int part) const
{
    return part >= 0 && part < (int) parts.size() && isPartFileOnDisk (parts[(size_t) part].filePath);
}

void AutoSplitOverlay::queueThumbnail (int part)
{
    if (! partFileExists (part))
        return;
    // The job reads only its own copy of the path; its result reaches the
    // overlay only while the cancelled flag is clear, which the destructor
    // raises before anything goes.
    thumbnailPool.addJob ([this, flag = cancelled, source = &host, part, path = parts[(size_t) part].filePath]
    {
        if (flag->load())
            return;
        auto pattern = source->loadPartPattern (juce::File (path));
        // Components may be touched only on the message thread. The destructor runs there too, so
        // the flag cannot change between the test and setPattern.
        juce::MessageManager::callAsync ([this, flag, part, pattern = std::move (pattern)]
        {
            // The flag must be tested first: once it is raised the overlay may be gone, and rows
            // must not be read.
            if (flag->load() || part >= (int) rows.size())
                return;
            rows[(size_t) part]->setPattern (pattern);
        });
    });
}

//==============================================================================
void AutoSplitOverlay::assignRow (int part, int row)
{
    if (cancelled->load() || part < 0 || part >= (int) rowOfPart.size())
        return;
    // A second click on the row a part holds leaves the part out; a row
    // another part holds moves to this one.
    if (row == rowOfPart[(size_t) part])
        row = -1;
    // With choices 0, 1, -1, giving row 1 to part 2 first clears part 1 and ends as 0, -1, 1. The
    // clearing must come before the write below, or it would wipe out the new choice as well.
    if (row >= 0)
        for (auto& other : rowOfPart)
            if (other == row)
                other = -1;
    rowOfPart[(size_t) part] = row;
    refreshRows();
    refreshCounter();
}

void AutoSplitOverlay::refreshRows()
{
    for (size_t k = 0; k < rows.size(); ++k)
    {
        // The part's own row stays out of this set. The upper bound below guards the array, as the
        // proposal's values are copied in without a range check.
        std::array<bool, AutoSplitLayout::numStackRows> taken {};
        for (size_t j = 0; j < rowOfPart.size(); ++j)
            if (j != k && rowOfPart[j] >= 0 && rowOfPart[j] < AutoSplitLayout::numStackRows)
                taken[(size_t) rowOfPart[j]] = true;
        rows[k]->setAssignedRow (rowOfPart[k]);
        rows[k]->setRowsTaken (taken);
    }
    repaint();
}

void AutoSplitOverlay::refreshCounter()
{
    const auto sent = (int) std::count_if (rowOfPart.begin(), rowOfPart.end(), [] (int r) { return r >= 0; });
    counter = fillNumbersInOrder (TRANS ("%d of %d tracks will be sent"), { sent, (int) parts.size() });
    // onSend never receives a choice that leaves every part out.
    sendButton.setEnabled (sent > 0);
    repaint();
}

//==============================================================================
void AutoSplitOverlay::playPart (int part)
{
    if (cancelled->load() || part < 0 || part >= (int) rows.size())
        return;
    // The button is a toggle: a press on another part starts that one from its beginning, a press
    // on the previewed part ends the preview.
    if (part != previewIndex)
    {
        startPreview (part, 0.0);
        return;
    }
    // Asked before clearPreview, which forgets the index this check compares with.
    if (isPreviewPlaying())
        host.stopPlayback();
    clearPreview();
}

void AutoSplitOverlay::seekPart (int part, double position)
{
    if (cancelled->load() || part < 0 || part >= (int) rows.size())
        return;
    // A click in the sounding part's thumbnail moves the audition; in another one it starts that
    // part at the clicked place, so 0.5 begins halfway.
    if (part == previewIndex && isPreviewPlaying())
        host.seekAudition (juce::jlimit (0.0, 1.0, position));
    else
        startPreview (part, position);
}

void AutoSplitOverlay::startPreview (int part, double position)
{
    // Comes first, so the former row's button goes back to Play even when the new part's file has
    // gone.
    clearPreview();
    if (! partFileExists (part))
        return;
    if (onBeforePreview)
        onBeforePreview();
    host.auditionPart (parts[(size_t) part].filePath, juce::jlimit (0.0, 1.0, position));
    // So far this is only a request: previewStarted stays false until updatePreviewPlayback sees
    // the file sound, though the row is marked as playing at once.
    previewIndex = part;
    rows[(size_t) part]->setPlaying (true);
}

void AutoSplitOverlay::clearPreview()
{
    // Resets the marks and the row's button only; the sound is the host's, so callers that want
    // silence call stopPlayback themselves.
    if (previewIndex >= 0 && previewIndex < (int) rows.size())
        rows[(size_t) previewIndex]->setPlaying (false);
    previewIndex = -1;
    previewWaitTicks = 0;
    previewStarted = false;
}

bool AutoSplitOverlay::isPreviewPlaying()
{
    if (previewIndex < 0 || previewIndex >= (int) parts.size())
        return false;
    const auto state = host.getPlaybackState();
    return state.playing && state.filePath == parts[(size_t) previewIndex].filePath;
}

void AutoSplitOverlay::updatePreviewPlayback (const AutoSplitPlayback& state)
{
    // A preview is waiting, sounding or over. previewStarted tells one that has not begun from one
    // that has ended, as both look silent in the state.
    if (previewIndex < 0 || previewIndex >= (int) rows.size())
        return;
    if (state.playing && state.filePath == parts[(size_t) previewIndex].filePath)
    {
        previewStarted = true;
        previewWaitTicks = 0;
        rows[(size_t) previewIndex]->getThumbnail().setPlayhead (state.progress, state.lengthBeats);
        return;
    }
    // Another file took over, or the part's own clip has ended.
    if (state.playing || previewStarted)
    {
        clearPreview();
        return;
    }
    // A start waiting for its beat or bar is still on its way.
    if (state.launchPending)
    {
        // The count restarts, so only silent updates in a row with no launch pending add up.
        previewWaitTicks = 0;
        return;
    }
    // The 25th such update gives up; at 20 ms each that is half a second.
    if (++previewWaitTicks >= 25)
        clearPreview();
}

//==============================================================================
bool AutoSplitOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape with Shift, Ctrl or Alt is passed on, as are other keys. The plain key is used up
    // even when onCancel is unset.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
    {
        if (onCancel)
            onCancel();
        return true;
    }
    return false;
}

AutoSplitLayout::Card AutoSplitOverlay::getCardLayout() const
{
    // Worked out anew on each call from the current size, so paint and resized agree without a
    // stored layout that could go stale.
    const int wrap = AutoSplitLayout::subtitleWrapWidth (getWidth());
    return AutoSplitLayout::computeCard (getWidth(), getHeight(), AutoSplitLayout::subtitleHeight (subtitle, wrap),
                                         (int) rows.size());
}

void AutoSplitOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 140));
    const auto layout = getCardLayout();
    const auto card = layout.card.toFloat();
    // An overlay narrower than 25 or at most 30 high has no card and paints just the dimming.
    if (layout.card.isEmpty())
        return;
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f, 1.0f);
    g.setColour (juce::Colour (0x803a3a3a));
    g.fillRect (layout.card.getX(), layout.headerBottom - 1, layout.card.getWidth(), 1);
    g.fillRect (layout.card.getX(), layout.footerTop, layout.card.getWidth(), 1);

    const auto titleFont = makeUiFont (15.0f, juce::Font::plain);
    const auto titleRuns = AutoSplitLayout::splitTitle (title, partsMode ? juce::String() : fileName, titleFont,
                                                     layout.title.getWidth());
    g.setFont (titleFont);
    if (titleRuns.highlighted)
    {
        // The file name in orange between the title's two other runs.
        auto x = (float) layout.title.getX();
        const auto y = (float) layout.title.getY();
        const auto h = (float) layout.title.getHeight();
        const std::pair<juce::String, juce::Colour> runs[] { { titleRuns.before, juce::Colour (0xffe8e8e8) },
                                                             { titleRuns.name, juce::Colour (0xffff8c00) },
                                                             { titleRuns.after, juce::Colour (0xffe8e8e8) } };
        for (const auto& [text, colour] : runs)
        {
            const auto w = titleFont.getStringWidthFloat (text);
            g.setColour (colour);
            // The extra pixel keeps rounding from clipping a run's last letter; x moves on by the
            // plain width, so the runs join without a gap.
            g.drawText (text, juce::Rectangle<float> (x, y, w + 1.0f, h), juce::Justification::centredLeft, false);
            x += w;
        }
    }
    else
    {
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText (title, layout.title, juce::Justification::centredLeft, true);
    }

    juce::AttributedString sub;
    sub.append (subtitle, makeUiFont (11.0f, juce::Font::plain), juce::Colour (0xff8a8a8a));
    sub.setWordWrap (juce::AttributedString::byWord);
    sub.setJustification (juce::Justification::topLeft);
    juce::TextLayout subLayout;
    subLayout.createLayout (sub, (float) juce::jmax (1, layout.subtitle.getWidth()));
    subLayout.draw (g, layout.subtitle.toFloat().withHeight (juce::jmax ((float) layout.subtitle.getHeight(), subLayout.getHeight())));

    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (counter, layout.counter, juce::Justification::centredLeft, true);
}

void AutoSplitOverlay::resized()
{
    const auto layout = getCardLayout();
    viewport.setBounds (layout.viewport);
    cancelButton.setBounds (layout.cancelButton);
    sendButton.setBounds (layout.sendButton);

    const int rowsHeight = layout.rowHeight * (int) rows.size();
    const bool overflows = rowsHeight > layout.viewport.getHeight();
    // The bar's width comes off only when the rows overflow, so the bar covers no row button. With
    // 44 high rows, 12 parts need 528 and scroll in a viewport 400 high.
    const int width = juce::jmax (0, layout.viewport.getWidth() - (overflows ? viewport.getScrollBarThickness() : 0));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, (int) i * layout.rowHeight, width, layout.rowHeight);
    content.setSize (width, rowsHeight);
}
