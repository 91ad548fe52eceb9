/*
 * Works out what the panel derives from the user's method choice: which controls are live and
 * shown, how many files to expect, the ids and mirror settings for a run, and the texts that
 * describe them. VariationChoice holds the on/off state, and the free functions take it as an
 * argument and keep nothing between calls. Its selected array runs parallel to
 * getVariationMethods(), so a position means the same method in both.
 */
#include "ui/variations/panel/VariationChoice.h"

#include "analysis/harmony/KeyNameParsing.h"
#include "ui/widgets/painters/EditorFormatting.h"

namespace
{
// An id that is not in the method table asserts in debug builds. Otherwise the negative index
// makes isSelected answer false and setSelected do nothing.
int methodIndex (const char* id)
{
    const auto index = findVariationMethod (id);
    jassert (index >= 0);
    return index;
}

// The order a run hands the ids to the generators.
const char* const runOrder[] = { "melodyvariationy", "melodyvariationmarkov", "bassfromchord", "drum_mutation",
                                 "chordmelodyshuffle", "shrinkexpand", "motifextractor", "mirror",
                                 "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };

juce::String countedFiles (int n) { return countedText (n, TRANS ("%d file"), TRANS ("%d files")); }
} // namespace

bool VariationChoice::isSelected (const char* id) const
{
    const auto index = methodIndex (id);
    return index >= 0 && selected[(size_t) index];
}

void VariationChoice::setSelected (const char* id, bool on)
{
    const auto index = methodIndex (id);
    if (index >= 0)
        selected[(size_t) index] = on;
}

bool VariationChoice::anyAiSelected() const
{
    const auto& methods = getVariationMethods();
    for (size_t i = 0; i < methods.size(); ++i)
        if (methods[i].isAi && selected[i])
            return true;
    return false;
}

// Playing backwards alone moves no pitch, so only these two modes make computeControlStates show
// the pitch axis.
bool VariationChoice::mirrorFlips() const
{
    return mirrorModes[(size_t) MirrorMode::flipPitches] || mirrorModes[(size_t) MirrorMode::flipAndBackwards];
}

int VariationChoice::countMirrorModes() const
{
    int n = 0;
    for (auto on : mirrorModes)
        n += on ? 1 : 0;
    return n;
}

int countSelectedMethods (const VariationChoice& choice)
{
    int n = 0;
    for (auto on : choice.selected)
        n += on ? 1 : 0;
    return n;
}

int estimateOutputCount (const VariationChoice& choice)
{
    // An amount of zero or less counts as 4. Some methods ignore or cap it: with an amount of 10,
    // drum_mutation adds 8, bassfromchord 10 and shrinkexpand 1, which makes 19.
    const int a = choice.amount > 0 ? choice.amount : 4;
    const auto& methods = getVariationMethods();
    int total = 0;
    for (size_t i = 0; i < methods.size(); ++i)
    {
        if (! choice.selected[i])
            continue;
        const juce::String id (methods[i].id);
        if (id == "melodyvariationy" || id == "chordmelodyshuffle")
            total += 3;
        else if (id == "shrinkexpand")
            total += 1;
        else if (id == "drum_mutation")
            total += juce::jlimit (1, 8, a);
        else if (id == "mirror")
            total += choice.countMirrorModes();
        else
            total += a;
    }
    return total;
}

juce::StringArray getSelectedAlgorithmIds (const VariationChoice& choice)
{
    juce::StringArray ids;
    // Walks runOrder, not the method table, so a selected method missing from that list would not
    // be returned. A new method needs an entry in both.
    for (auto* id : runOrder)
        if (choice.isSelected (id))
            ids.add (id);
    return ids;
}

juce::String describeChoice (const VariationChoice& choice)
{
    const int methods = countSelectedMethods (choice);
    const bool mirror = choice.isSelected ("mirror");
    const int mirrorFiles = mirror ? choice.countMirrorModes() : 0;
    const auto mirrorPart = TRANS ("Mirror") + ": " + countedFiles (mirrorFiles);
    if (mirror && methods == 1)
        return mirrorPart;

    // With shrinkexpand and two mirror modes chosen, the untranslated text is "2 methods -> 3
    // files - Mirror: 2 files". Mirror without a mode adds no part of its own.
    auto text = countedText (methods, TRANS ("%d method"), TRANS ("%d methods")) + " -> " + countedFiles (estimateOutputCount (choice));
    if (mirrorFiles >= 1)
        text << " - " << mirrorPart;
    return text;
}

int VariationControlStates::countParameterRows() const
{
    int rows = 0;
    for (auto shown : { shrinkRow, motifRow, mirrorRow, pitchAxisRow, pitchAxisRow, creativityRow })
        rows += shown ? 1 : 0;
    return rows;
}

VariationControlStates computeControlStates (const VariationChoice& choice, bool generating, bool sourceSet,
                                             bool methodsVisible)
{
    const int methods = countSelectedMethods (choice);
    const bool mirror = choice.isSelected ("mirror");
    const bool mirrorOnly = mirror && methods == 1;
    const bool shrink = choice.isSelected ("shrinkexpand");
    const bool motif = choice.isSelected ("motifextractor");
    const bool anyAi = choice.anyAiSelected();

    VariationControlStates s;
    // A chosen mirror with no mode blocks the run, even when other methods are selected.
    s.generateEnabled = ! generating && sourceSet && methods >= 1 && (! mirror || choice.countMirrorModes() >= 1);
    s.amountEnabled = ! mirrorOnly && ! generating;
    s.shrinkEnabled = shrink && ! generating;
    s.motifEnabled = motif && ! generating;
    s.mirrorModesEnabled = mirror && ! generating;
    s.axisEnabled = ! generating;
    s.creativityEnabled = anyAi;

    // The rows do not depend on generating, so starting a run does not shift the layout.
    s.shrinkRow = methodsVisible && shrink;
    s.motifRow = methodsVisible && motif;
    s.mirrorRow = methodsVisible && mirror;
    s.pitchAxisRow = methodsVisible && mirror && choice.mirrorFlips();
    s.creativityRow = methodsVisible && anyAi;
    s.strip = methodsVisible && (shrink || motif || mirror || anyAi);
    return s;
}

juce::var buildMirrorParams (const VariationChoice& choice, int axisComboId, int scaleComboId,
                             const juce::String& sourceKey)
{
    if (! choice.isSelected ("mirror"))
        return {};

    // Read by position, so the names must stay in the order of mirrorModes.
    static const char* const typeNames[] = { "pitch", "time", "both" };
    juce::Array<juce::var> types;
    for (size_t i = 0; i < choice.mirrorModes.size(); ++i)
        if (choice.mirrorModes[i])
            types.add (typeNames[i]);

    static const char* const axes[] = { "rangecenter", "keyroot", "firstnote" };
    // The var returned at the end takes ownership by reference count. Nothing frees the object
    // before that, so no early return belongs in between.
    auto* object = new juce::DynamicObject();
    object->setProperty ("types", types);
    // Combo ids start at 1. An id of 0, which juce::ComboBox gives with nothing selected, is
    // clamped to "rangecenter", and anything above 3 to "firstnote".
    object->setProperty ("axis", axes[juce::jlimit (1, 3, axisComboId) - 1]);
    object->setProperty ("scale", scaleComboId == 2 ? "chromatic" : "inkey");

    // A remark in brackets ("A minor (relative)") is not part of the key.
    auto keyText = sourceKey.trim();
    const int open = keyText.indexOfChar ('(');
    // The example is cut at index 8 and trimmed to "A minor". Text with no closing bracket, or
    // with the opening one in front, goes to the parser whole.
    if (open > 0 && keyText.indexOfChar (open + 1, ')') > open)
        keyText = keyText.substring (0, open).trim();
    const auto key = parseKeyNameRoot (keyText);
    // keyRoot is left out when the key cannot be read, so a reader of these settings must allow
    // for its absence, even with the axis "keyroot".
    if (key.valid)
        object->setProperty ("keyRoot", (int) key.pitchClass);
    return juce::var (object);
}

juce::String motifArrangementForId (int comboId)
{
    static const char* const forms[] = { "AABB", "ABAB", "AABA", "ABCD" };
    // Id 3 gives "AABA"; 0 falls back to the first form.
    return forms[juce::jlimit (1, 4, comboId) - 1];
}

juce::String describeSourceFile (const CorvaneDatabase::FileRecord& record)
{
    const auto tempo = record.tempo > 0 ? juce::String (record.tempo) + " BPM" : TRANS ("Tempo -");
    const auto key = record.key.isNotEmpty() ? TRANS ("Key ") + record.key : TRANS ("Key -");
    const auto tracks = juce::String (record.trackCount) + (record.trackCount == 1 ? TRANS (" track") : TRANS (" tracks"));
    return tempo + " - " + key + " - " + tracks;
}

juce::String variationSaveName (const juce::String& sourcePath, const juce::String& algorithmId,
                                const juce::String& label)
{
    // The source's folder and extension are dropped. Results with equal tag and label get equal
    // names, so uniqueness is left to whatever writes the file.
    auto name = juce::File (sourcePath).getFileNameWithoutExtension() + "_" + getVariationFileTag (algorithmId);
    if (label.isNotEmpty())
        name << "_" << label;
    return name + ".mid";
}

// The separators are UTF-8 bytes and need CharPointer_UTF8, because a juce::String built from a
// plain char pointer expects ASCII.
juce::String formatRunSummary (int files, int methods, int expected)
{
    // Made of the counted texts, so each count reads in the singular for one
    // and in the window's language.
    return countedFiles (files) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "))
           + countedText (methods, TRANS ("%d method"), TRANS ("%d methods"))
           + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + juce::String (expected);
}

juce::String formatFilesCreated (int files)
{
    return countedText (files, TRANS ("%d file created"), TRANS ("%d files created"));
}
