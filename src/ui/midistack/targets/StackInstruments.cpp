/*
 * Converts between stored program numbers, the labels shown for them and menu item ids, and
 * shortens text to a given width. buildInstrumentMenu and programForMenuResult are a pair: the ids
 * one hands out are decoded by the other, so they must change together. showInstrumentMenu joins
 * them and passes the decoded program to the caller's function.
 */
#include "ui/midistack/targets/StackInstruments.h"

#include "foundation/music/GeneralMidiPrograms.h"

namespace
{
// Applied in this order, each to every occurrence, before the next one runs.
const char* const abbreviations[][2] = {
    { "Acoustic ", "A. " }, { "Electric ", "E. " }, { "Synth ", "S. " },       { "Guitar", "Gtr" },
    { "Piano", "Pno" },     { "Ensemble", "Ens." }, { "Orchestra", "Orch." },  { "Harmonics", "Harm." },
    { "Percussive", "Perc." }, { "Tremolo", "Trem." }, { "Pizzicato", "Pizz." },
};

const juce::String ellipsisCharacter = juce::String::charToString ((juce::juce_wchar) 0x2026);

float singleLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The arguments take in all glyphs and count whitespace, so a prefix ending in a space is
    // measured at its full width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

namespace StackInstruments
{
juce::String gmProgramLabel (int program)
{
    return generalMidiProgramLabel (program);
}

juce::String shortInstrumentName (int program)
{
    // Handled first because -2 lies outside the range that has labels.
    if (program == drumKitProgram)
        return TRANS ("Drum Kit");
    auto text = gmProgramLabel (program);
    // Several entries can act on one label: "Electric Guitar" becomes "E. Guitar" and then "E.
    // Gtr".
    for (const auto& a : abbreviations)
        text = text.replace (a[0], a[1]);
    return text;
}

juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (font.getStringWidthFloat (text) <= maxWidth)
        return text;
    // Tries the longest prefix first and stops at the first that fits, ellipsis included.
    for (int n = text.length(); n >= 1; --n)
    {
        const auto candidate = text.substring (0, n) + ellipsisCharacter;
        if (singleLineWidth (font, candidate) <= maxWidth)
            return candidate;
    }
    // Returned even when it is wider than `maxWidth`, so the caller cannot count on the result
    // fitting.
    return ellipsisCharacter;
}

juce::PopupMenu buildInstrumentMenu (int row, int currentProgram)
{
    juce::PopupMenu menu;
    if (row == 0)
    {
        menu.addItem (drumKitMenuId, TRANS ("Drum Kit"), true, currentProgram == drumKitProgram);
        return menu;
    }
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu sub;
        // Program 33 is in family 4, which covers 32..39, and gets id 34. The added 1 keeps
        // program 0 apart from the 0 of a dismissed menu.
        for (int program = family * 8; program < family * 8 + 8; ++program)
            sub.addItem (program + 1, gmProgramLabel (program), true, program == currentProgram);
        // The sign test is needed because integer division rounds towards zero: -1 / 8 and -2 / 8
        // are both 0 and would tick the first family.
        const bool holdsCurrent = currentProgram >= 0 && currentProgram / 8 == family;
        menu.addSubMenu (generalMidiFamilyName (family), sub, true, nullptr, holdsCurrent);
    }
    return menu;
}

std::optional<int> programForMenuResult (int menuId)
{
    if (menuId == drumKitMenuId)
        return drumKitProgram;
    if (menuId >= 1 && menuId <= 128)
        return menuId - 1;
    return std::nullopt;
}

void showInstrumentMenu (juce::Component& owner, juce::Rectangle<int> screenArea, int row, int currentProgram,
                         std::function<void (int program)> choose)
{
    juce::Component::SafePointer<juce::Component> alive (&owner);
    buildInstrumentMenu (row, currentProgram)
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea).withDeletionCheck (owner),
                        [alive, choose = std::move (choose)] (int result)
                        {
                            // `choose` may refer to the owner, so it is not called once the owner
                            // is gone.
                            if (alive == nullptr || ! choose)
                                return;
                            if (auto program = programForMenuResult (result))
                                choose (*program);
                        });
}
} // namespace StackInstruments
