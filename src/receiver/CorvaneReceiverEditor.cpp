/*
 * Draws the receiver's window and lets the user name it by typing or by clicking a chip. The
 * processor owns the name and the link status; the editor reads them back after each change of
 * name and while painting. One layout pass computes the rectangles that both painting and mouse
 * handling use, and the window height follows from how many rows the chips fill. A timer fades the
 * note meter and refreshes the status box. Recent names live in a presets file that is read once
 * at construction and rewritten whenever the list changes.
 */
#include "receiver/CorvaneReceiverEditor.h"

#include "foundation/BoundedJson.h"
#include "platform/files/DurableFile.h"
#include "receiver/CorvaneReceiverProcessor.h"
#include "receiver/ReceiverLogo.h"
#include "receiver/ReceiverNames.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"

namespace
{
namespace Colours
{
const juce::Colour background (0xff1a1a1a);
const juce::Colour mainText (0xffe8e8e8);
const juce::Colour secondaryText (0xff8a8a8a);
const juce::Colour box (0xff141414);
const juce::Colour outline (0xff3a3a3a);
const juce::Colour accent (0xffff8c00);
const juce::Colour green (0xff4caf50);
const juce::Colour nameChip (0xff242424);
} // namespace Colours

// Used when the presets file yields no names. Since an emptied list is saved as empty, removing
// the last name brings these back the next time an editor is built.
const juce::StringArray& defaultRecentNames()
{
    static const juce::StringArray names { "Arp", "Chords", "Keys", "Lead", "Pad", "Pluck", "Strings", "Synth" };
    return names;
}

juce::Font plainFont (float size) { return juce::Font (size); }
juce::Font boldFont (float size) { return juce::Font (size, juce::Font::bold); }
} // namespace

CorvaneReceiverEditor::CorvaneReceiverEditor (CorvaneReceiverProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), lookAndFeel (std::make_unique<CorvaneLookAndFeel>())
{
    setLookAndFeel (lookAndFeel.get());

    nameField.setEditable (true, true, false);
    // A single or double click starts editing, and losing the focus keeps the typed text instead
    // of discarding it.
    nameField.setFont (plainFont (14.0f));
    nameField.setJustificationType (juce::Justification::centredLeft);
    nameField.setColour (juce::Label::textColourId, Colours::mainText);
    nameField.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameField.setColour (juce::Label::outlineWhenEditingColourId, Colours::accent);
    nameField.setColour (juce::TextEditor::textColourId, Colours::mainText);
    nameField.setColour (juce::TextEditor::backgroundColourId, Colours::box);
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, Colours::accent);
    nameField.onTextChange = [this] { onNameEdited(); };
    addAndMakeVisible (nameField);

    // The names must be loaded before the window is sized, because the number of chip rows decides
    // its height.
    loadNamePresets();
    refreshNameField();
    // Chips wrap by the current width, so the width is set first with a provisional height; the
    // second setSize then uses the measured one.
    setSize (windowWidth, minimumHeight);
    layoutContents();
    setSize (windowWidth, contentHeight());
    // Starting from the current count keeps notes played before the window opened from lighting
    // the meter.
    lastNotes = processor.getNotesEmitted();
    startTimer (40);
}

CorvaneReceiverEditor::~CorvaneReceiverEditor()
{
    stopTimer();
    // The component must let go of the look and feel before the member that owns it is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void CorvaneReceiverEditor::layoutContents()
{
    // 16 pixels of margin on each side; the clamp keeps widths from going negative while the
    // component has no size.
    const int w = juce::jmax (0, getWidth() - 32);
    statusBox = { 16, 60, w, 74 };
    nameHeadingY = 150;
    nameFieldBox = { 16, 174, w, 26 };
    nameField.setBounds (nameFieldBox.reduced (8, 0));

    roleChips.clear();
    nameChips.clear();
    const auto font = plainFont (13.0f);
    int x = 16, y = 209;
    bool firstInRow = true;
    bool anyChip = false;

    // Places chips from left to right and wraps at the right margin. With w = 400 the limit is
    // 416, so a chip 40 wide at x = 380 would end at 420 and goes to x = 16, 30 pixels lower. The
    // very first chip never wraps, however wide it is, so no empty row appears above it.
    auto place = [&] (const juce::String& name, int extra) -> juce::Rectangle<int>
    {
        const int width = juce::roundToInt (font.getStringWidthFloat (name)) + 8 + extra;
        if (! firstInRow && x + width > w + 16)
        {
            x = 16;
            y += 30;
        }
        juce::Rectangle<int> bounds (x, y, width, 25);
        x += width + 6;
        firstInRow = false;
        anyChip = true;
        return bounds;
    };

    // Role chips cannot be removed: their remove box is empty and their index is -1.
    for (const auto& role : receiverRoleNames())
        roleChips.push_back ({ role, place (role, 8), {}, -1 });

    // A recent name that equals a role already has a role chip and is skipped. The chip therefore
    // stores its index in recentNames, which can differ from its position in nameChips.
    for (int i = 0; i < recentNames.size(); ++i)
    {
        if (isReceiverRoleName (recentNames[i]))
            continue;
        // The last 20 pixels of the chip are its remove box; the extra width of 24 makes room for
        // it.
        const auto bounds = place (recentNames[i], 24);
        nameChips.push_back ({ recentNames[i], bounds, bounds.withLeft (bounds.getRight() - 20), i });
    }

    // Here y is the top of the last chip row. With a single row at 209 the hint starts at 245, the
    // separator is at 309 and the ID line ends at 334, so contentHeight asks for 350 unless
    // minimumHeight is larger.
    int y0 = anyChip ? y + 25 : 209;
    y0 += 11;
    hintBox = { 16, y0, w, 50 };
    separatorY = y0 + 64;
    idLine = { 16, y0 + 71, w, 18 };
}

int CorvaneReceiverEditor::contentHeight()
{
    // The vertical positions depend on the width and the chips but not on the height, so measuring
    // before the window is resized gives the final answer.
    layoutContents();
    return juce::jmax (minimumHeight, idLine.getBottom() + 16);
}

void CorvaneReceiverEditor::relayoutAndResize()
{
    // When the height stays the same, for example because a removed chip left the row count
    // unchanged, setSize triggers neither resized nor a repaint, so both steps follow explicitly.
    setSize (windowWidth, contentHeight());
    layoutContents();
    repaint();
}

void CorvaneReceiverEditor::resized()
{
    layoutContents();
}

//==============================================================================
void CorvaneReceiverEditor::paint (juce::Graphics& g)
{
    g.fillAll (Colours::background);

    // From a height of 72 upwards m is 40, giving a logo of 36 pixels and a title that starts at x
    // = 64.
    const int m = juce::jmin (getHeight() - 32, 40);
    const int s = juce::jmax (0, m - 4);
    g.drawImageWithin (receiverLogoImage(), 18, 18, s, s, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    const int w = juce::jmax (0, getWidth() - 32);
    g.setColour (Colours::mainText);
    g.setFont (boldFont (18.0f));
    g.drawText (processor.getName(), m + 24, 16, juce::jmax (0, w - m - 8), m, juce::Justification::centredLeft, true);

    paintStatus (g);

    g.setColour (Colours::secondaryText);
    g.setFont (boldFont (13.0f));
    g.drawText ("Name this Receiver (optional)", 16, nameHeadingY, w, 18, juce::Justification::centredLeft, true);

    g.setColour (Colours::box);
    g.fillRect (nameFieldBox);
    g.setColour (Colours::outline);
    g.drawRect (nameFieldBox, 1);
    // refreshNameField leaves the field empty for a placeholder name, so the name in use is
    // painted here as a hint and never becomes text the user has to delete first.
    if (nameField.getText().isEmpty() && ! nameField.isBeingEdited())
    {
        g.setColour (Colours::secondaryText);
        g.setFont (juce::Font (14.0f, juce::Font::italic));
        g.drawText (processor.getEditorDisplayName(), nameFieldBox.reduced (8, 0), juce::Justification::centredLeft, true);
    }

    paintChips (g);

    g.setColour (Colours::secondaryText);
    g.setFont (plainFont (13.0f));
    g.drawFittedText ("Only needed if you run several Receivers and want to tell them apart in the MidiStack "
                      "rows and when previewing. One Receiver works without a name.",
                      hintBox, juce::Justification::topLeft, 3);
    g.setColour (Colours::outline);
    g.drawHorizontalLine (separatorY, 16.0f, static_cast<float> (w + 16));
    g.setColour (Colours::secondaryText);
    g.drawText ("Receiver ID: " + processor.getUuid().substring (0, 8), idLine, juce::Justification::centredLeft, true);
}

void CorvaneReceiverEditor::paintStatus (juce::Graphics& g)
{
    const auto box = statusBox.toFloat();
    g.setColour (Colours::box);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (Colours::outline);
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

    // The status read for this paint is kept, and timerCallback compares later readings with it.
    shownLinkStatus = processor.getLinkStatus();
    const auto& link = shownLinkStatus;
    juce::String first, second;
    juce::Colour dot = Colours::secondaryText;
    // statusKnown is tested first, so "not found" is not shown while the answer is still open.
    if (! link.statusKnown)
    {
        first = juce::translate ("Checking Corvane connection...");
    }
    else if (link.masterAlive)
    {
        dot = Colours::green;
        first = juce::translate ("Connected %s ready").replace ("%s", juce::String::fromUTF8 ("\xc2\xb7"));
        // A negative row means that no row is assigned. The number is put in after translation, so
        // the lookup keys stay constant, and singular and plural have a key each.
        if (link.assignedRow >= 0)
            second = (link.sameMasterReceivers == 1 ? juce::translate ("Corvane Radude, %d Receiver in this project")
                                                    : juce::translate ("Corvane Radude, %d Receivers in this project"))
                         .replace ("%d", juce::String (link.sameMasterReceivers));
        else
            second = juce::translate ("Receives from the Radude. No MidiStack row here yet - browser preview already works.");
    }
    else
    {
        first = juce::translate ("No Corvane Radude found");
        second = juce::translate ("Add Corvane Radude on another track");
    }

    g.setColour (dot);
    g.fillEllipse (static_cast<float> (statusBox.getX() + 12), statusBox.getCentreY() - 4.5f, 9.0f, 9.0f);

    const int textX = statusBox.getX() + 40;
    // 40 pixels on the left hold the dot and 62 on the right stay free for the meter.
    const int textW = juce::jmax (0, statusBox.getWidth() - 102);
    const int firstH = juce::jmin (statusBox.getHeight() - 16, 18);
    g.setColour (Colours::mainText);
    g.setFont (boldFont (13.0f));
    g.drawText (first, textX, statusBox.getY() + 8, textW, firstH, juce::Justification::centredLeft, true);
    if (second.isNotEmpty())
    {
        g.setColour (Colours::secondaryText);
        g.setFont (plainFont (13.0f));
        g.drawFittedText (second, textX, statusBox.getY() + 8 + firstH, textW, statusBox.getHeight() - 16 - firstH,
                          juce::Justification::topLeft, 2);
    }

    // The four bars share this baseline and grow upwards. At rest each is 4 pixels high with alpha
    // 0.25; at activity 1 the first has level 0.55 and is 10.6 high, the last has level 1 and is
    // 16 high and opaque.
    const float bottom = static_cast<float> (statusBox.getY()) + statusBox.getHeight() / 2.0f + 8.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float level = (0.55f + 0.15f * static_cast<float> (i)) * activity;
        const float height = 4.0f + 12.0f * level;
        g.setColour (Colours::green.withAlpha (juce::jlimit (0.0f, 1.0f, 0.25f + 0.75f * level)));
        g.fillRoundedRectangle (static_cast<float> (statusBox.getRight() - 22 + 5 * i), bottom - height, 3.0f, height, 1.0f);
    }
}

void CorvaneReceiverEditor::paintChips (juce::Graphics& g)
{
    // Selection follows the processor's name, ignoring case, so a typed name also highlights its
    // chip.
    const auto current = processor.getEditorDisplayName().trim();

    for (const auto& chip : roleChips)
    {
        const bool selected = chip.name.equalsIgnoreCase (current);
        const auto colour = receiverRoleColour (chip.name);
        const auto bounds = chip.bounds.toFloat();
        g.setColour (selected ? colour : colour.withAlpha ((juce::uint8) 115));
        g.fillRoundedRectangle (bounds, 11.0f);
        if (! selected)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 204));
            g.drawRoundedRectangle (bounds.reduced (0.5f), 11.0f, 1.0f);
        }
        g.setColour (selected ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 217));
        g.setFont (selected ? boldFont (13.0f) : plainFont (13.0f));
        g.drawText (chip.name, chip.bounds, juce::Justification::centred, true);
    }

    for (const auto& chip : nameChips)
    {
        const bool selected = chip.name.equalsIgnoreCase (current);
        const auto bounds = chip.bounds.toFloat();
        g.setColour (selected ? Colours::accent : Colours::nameChip);
        g.fillRoundedRectangle (bounds, 11.0f);
        if (! selected)
        {
            g.setColour (Colours::outline);
            g.drawRoundedRectangle (bounds.reduced (0.5f), 11.0f, 1.0f);
        }
        // The colour literal has an alpha of zero, so without withAlpha the text would be
        // invisible.
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xe8e8e8).withAlpha ((juce::uint8) 178));
        g.setFont (selected ? boldFont (13.0f) : plainFont (13.0f));
        g.drawText (chip.name, chip.bounds.withRight (chip.removeBounds.getX()), juce::Justification::centred, true);
        g.setColour (selected ? juce::Colours::white.withAlpha ((juce::uint8) 115) : juce::Colour (0xe8e8e8).withAlpha ((juce::uint8) 64));
        g.setFont (plainFont (9.0f));
        g.drawText (juce::String::fromUTF8 ("\xc3\x97"), chip.removeBounds, juce::Justification::centred, false);
    }
}

//==============================================================================
void CorvaneReceiverEditor::timerCallback()
{
    // At one tick per 40 ms this roughly halves the meter in 200 ms (0.86 to the fifth power is
    // 0.47) and leaves about 2 percent after a second.
    activity *= 0.86f;
    const int notes = processor.getNotesEmitted();
    if (notes != lastNotes)
    {
        // Velocity sets the base and each new note adds 0.14, capped at 1: velocity 64 with two
        // new notes gives 0.50 + 0.28 = 0.78. If the count went down the sum shrinks, but the jmax
        // below never lets it lower the meter.
        const float fresh = juce::jmin (1.0f, static_cast<float> (processor.getLastVelocity()) / 127.0f
                                                  + static_cast<float> (notes - lastNotes) * 0.14f);
        activity = juce::jmax (activity, fresh);
    }
    lastNotes = notes;

    // With an unchanged status only the right 32 pixels are repainted, which covers the bars; they
    // begin 22 pixels from the edge.
    if (processor.getLinkStatus() == shownLinkStatus)
        repaint (statusBox.withLeft (statusBox.getRight() - 32));
    else
        repaint (statusBox);
}

void CorvaneReceiverEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    for (const auto& chip : roleChips)
    {
        if (chip.bounds.contains (p))
        {
            processor.setDisplayName (chip.name);
            refreshNameField();
            return;
        }
    }
    for (const auto& chip : nameChips)
    {
        // The remove box lies inside the chip's bounds, so it has to be tested first or a click on
        // it would select the name.
        if (chip.removeBounds.contains (p))
        {
            // Removing a name rebuilds nameChips through the new layout, which invalidates chip
            // and the loop itself, so the method must return at once.
            removeRecentName (chip.recentIndex);
            return;
        }
        if (chip.bounds.contains (p))
        {
            // Choosing a chip sets the name but leaves the order of the recent names as it is.
            processor.setDisplayName (chip.name);
            refreshNameField();
            return;
        }
    }
}

void CorvaneReceiverEditor::onNameEdited()
{
    // The text is cut before it is trimmed, so leading spaces count towards the limit.
    const auto name = nameField.getText().substring (0, maxNameLength).trim();
    processor.setDisplayName (name);
    if (! isPlaceholderReceiverName (name))
        addRecentName (name);
    // Shows the name as the processor now reports it, which also replaces text that was cut or
    // trimmed.
    refreshNameField();
}

void CorvaneReceiverEditor::refreshNameField()
{
    const auto name = processor.getEditorDisplayName();
    // Without dontSendNotification this would call onTextChange and so re-enter onNameEdited.
    nameField.setText (isPlaceholderReceiverName (name) ? juce::String() : name, juce::dontSendNotification);
    repaint();
}

void CorvaneReceiverEditor::addRecentName (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty() || isPlaceholderReceiverName (trimmed))
        return;
    // Moves a known name to the front instead of listing it twice: adding "Keys" to Arp, Chords,
    // Keys gives Keys, Arp, Chords. The comparison is case-sensitive, so "keys" would become a
    // separate entry.
    recentNames.removeString (trimmed, false);
    recentNames.insert (0, trimmed);
    // New names enter at the front, so the one dropped from the end is the least recently added.
    while (recentNames.size() > maxRecentNames)
        recentNames.remove (recentNames.size() - 1);
    saveNamePresets();
    relayoutAndResize();
}

void CorvaneReceiverEditor::removeRecentName (int index)
{
    // The index counts in recentNames, not in nameChips; one out of range is ignored.
    if (! juce::isPositiveAndBelow (index, recentNames.size()))
        return;
    recentNames.remove (index);
    saveNamePresets();
    relayoutAndResize();
}

void CorvaneReceiverEditor::loadNamePresets()
{
    const auto file = receiverPresetsFile();
    if (file.existsAsFile())
    {
        juce::var parsed;
        BoundedJson::parseFile (file, parsed);
        // If the parsed value is no object, or has no "presets" array, the list stays empty here
        // and the defaults below take over.
        if (auto* object = parsed.getDynamicObject())
        {
            if (const auto* presets = object->getProperty ("presets").getArray())
            {
                recentNames.clear();
                for (int i = 0; i < presets->size() && i < maxRecentNames; ++i)
                    recentNames.add (presets->getReference (i).toString());
            }
        }
    }
    if (recentNames.isEmpty())
        recentNames = defaultRecentNames();
}

void CorvaneReceiverEditor::saveNamePresets()
{
    juce::Array<juce::var> names;
    for (const auto& name : recentNames)
        names.add (name);
    // The var takes over the reference-counted object, hence the release when it is handed on.
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("presets", names);
    // Line ends are first reduced to \n and then expanded, so an existing \r\n does not turn into
    // \r\r\n.
    const auto text = juce::JSON::toString (juce::var (object.release()), false)
                          .replace ("\r\n", "\n")
                          .replace ("\n", "\r\n");
    // Through a temporary sibling, so a crash never leaves half a list; a
    // failed save keeps the list in memory only.
    corvane::platform::DurableFile::replaceWithText (receiverPresetsFile(), text);
}
