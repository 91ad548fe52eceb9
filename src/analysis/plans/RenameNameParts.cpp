/*
 * Turns one file's metadata and the user's options into a candidate file name, step by step.
 * buildInfoName starts the name from buildInfoPart's pieces, and the apply functions then each
 * take a name and return a changed copy. Notes about missing or doubtful values are appended to a
 * vector the caller owns. The apply functions do not read the replaceEnabled, removeEnabled,
 * moveNumberEnabled, addEnabled or numberingEnabled switches, so the caller decides which of them
 * run and in what order. Nothing is kept between calls.
 */
#include "analysis/plans/RenameNameParts.h"

#include "platform/LocaleIndependentText.h"

#include <vector>

namespace
{
using corvane::platform::LocaleIndependentText;

juce::String lower (const juce::String& text)
{
    return LocaleIndependentText::toLowerCase (text);
}

/** Everything lower case, then upper case at the start and after a space,
    "-" or "_": "hi-hat_loop" -> "Hi-Hat_Loop". */
juce::String titleCase (const juce::String& text)
{
    std::vector<juce::juce_wchar> chars;
    bool startOfWord = true;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Lower-casing every character first makes "HI-HAT" and "hi-hat" both come out as
        // "Hi-Hat".
        const auto c = LocaleIndependentText::toLowerCase (*p);
        chars.push_back (startOfWord ? LocaleIndependentText::toUpperCase (c) : c);
        startOfWord = c == ' ' || c == '-' || c == '_';
    }
    return CorvaneRename::stringOfCharacters (chars.data(), chars.data() + chars.size());
}

// Splits at ";" with no quote characters, so a quotation mark is ordinary text. Trimming lets
// keyPart compare whole roles: "drums; ;bass" gives "drums" and "bass". Duplicates stay.
juce::StringArray roles (const juce::String& types)
{
    juce::StringArray tokens;
    tokens.addTokens (types, ";", "");
    tokens.trim();
    tokens.removeEmptyStrings();
    return tokens;
}

// ASCII digits only, the same ten characters applyRemoveRule strips.
bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

int leadingDigits (const juce::String& text)
{
    int n = 0;
    while (n < text.length() && isDigit (text[n]))
        ++n;
    return n;
}

int trailingDigits (const juce::String& text)
{
    int n = 0;
    while (n < text.length() && isDigit (text[text.length() - 1 - n]))
        ++n;
    return n;
}

// Gives a compact key such as "Amin", or an empty String with the reason in notes. Each call adds
// at most one note: the drums note takes the place of the general unsure one.
juce::String keyPart (const CorvaneRename::FileInfo& info, const CorvaneRename::Options& options,
                      std::vector<CorvaneRename::NameNote>& notes)
{
    using CorvaneRename::NameNote;
    const auto fileRoles = roles (info.types);
    // A file without roles does not count as drums. "drums;drums" does, "drums;bass" does not,
    // since one other role may carry the key.
    bool drumsOnly = ! fileRoles.isEmpty();
    for (auto& role : fileRoles)
        drumsOnly = drumsOnly && lower (role) == "drums";
    if (drumsOnly && ! options.writeUnsure)
    {
        notes.push_back (NameNote::drumsNoKey);
        return {};
    }

    // Cuts a trailing remark, so "A min (unsure)" becomes "A min"; a lone "-" then counts as no
    // key.
    const auto keyText = info.key.upToFirstOccurrenceOf (" (", false, false).trim();
    if (keyText.isEmpty() || keyText == "-")
    {
        notes.push_back (NameNote::noKey);
        return {};
    }
    const auto lowered = lower (keyText);
    // The space belongs to the test: "A Min" passes, "Amin" is reported as unclear. As keyText is
    // trimmed, a match also means that something stands before the suffix.
    if (! lowered.endsWith (" maj") && ! lowered.endsWith (" min"))
    {
        notes.push_back (NameNote::keyUnclear);
        return {};
    }
    if (drumsOnly)
        notes.push_back (NameNote::drumsKeyUnsure);
    else if (info.keyUnsure)
    {
        notes.push_back (options.writeUnsure ? NameNote::keyUnsure : NameNote::keyUnsureLeftOut);
        if (! options.writeUnsure)
            return {};
    }
    // Drops the four characters of " maj" or " min" and adds the lower-case suffix without the
    // space: "C# Maj" becomes "C#maj".
    return keyText.dropLastCharacters (4) + (lowered.endsWith (" maj") ? "maj" : "min");
}
} // namespace

namespace CorvaneRename
{
juce::String stringOfCharacters (const juce::juce_wchar* first, const juce::juce_wchar* last)
{
    if (first == last)
        return {};
    return juce::String (juce::CharPointer_UTF32 (first), juce::CharPointer_UTF32 (last));
}

// With no default case, a compiler that warns about unhandled enumerators will point at a new note
// without a text. A value outside the enum gives an empty String.
juce::String nameNoteText (NameNote note)
{
    switch (note)
    {
        case NameNote::noType: return "No type";
        case NameNote::drumsNoKey: return "Drums: no key";
        case NameNote::keyUnclear: return "Key unclear";
        case NameNote::noKey: return "No key";
        case NameNote::bpm120LeftOut: return "BPM 120 left out";
        case NameNote::noBpm: return "No BPM";
        case NameNote::noBars: return "No bars";
        case NameNote::drumsKeyUnsure: return "Drums: key unsure";
        case NameNote::bpm120Unsure: return "BPM 120 unsure";
        case NameNote::keyUnsureLeftOut: return "Key unsure, left out";
        case NameNote::keyUnsure: return "Key unsure";
    }
    return {};
}

// Notes are appended and never cleared, so one vector can collect them across all parts of a file.
// The word stem, old name, genre and folder raise none, even when empty.
juce::String buildInfoPart (const FileInfo& info, const Options& options, InfoPart part, std::vector<NameNote>& notes)
{
    switch (part)
    {
        case InfoPart::wordStem:
            return options.wordStem.trim();
        case InfoPart::keepOldName:
            return info.oldName;
        case InfoPart::type:
        {
            juce::StringArray written;
            // Roles are joined with "-" whatever the options' separator is: "hi-hat;bass" becomes
            // "Hi-Hat-Bass".
            for (auto& role : roles (info.types))
                written.add (titleCase (role));
            if (written.isEmpty())
                notes.push_back (NameNote::noType);
            return written.joinIntoString ("-");
        }
        case InfoPart::bpm:
            if (info.bpm <= 0)
            {
                notes.push_back (NameNote::noBpm);
                return {};
            }
            // 120 is also what a file without a tempo reports.
            if (info.bpm == 120 && info.bpmFromName != 120)
            {
                notes.push_back (options.writeUnsure ? NameNote::bpm120Unsure : NameNote::bpm120LeftOut);
                if (! options.writeUnsure)
                    return {};
            }
            return juce::String (info.bpm) + "BPM";
        case InfoPart::key:
            return keyPart (info, options, notes);
        case InfoPart::bars:
            if (info.bars > 0)
                return juce::String (info.bars) + "bar";
            notes.push_back (NameNote::noBars);
            return {};
        case InfoPart::genre:
            // Keeps the first genre, and of that the text before a comma: "House, Deep;Techno"
            // gives "House".
            return info.genres.upToFirstOccurrenceOf (";", false, false).upToFirstOccurrenceOf (",", false, false).trim();
        case InfoPart::folder:
            return info.folderName;
    }
    return {};
}

juce::String buildInfoName (const FileInfo& info, const Options& options, std::vector<NameNote>& notes)
{
    // Returns before any part is built, so a shared name raises no metadata notes. The custom card
    // takes the same path as the file-info card below.
    if (options.card == Options::cardOneName)
        return options.oneName;
    if (! options.useInfo)
        return info.oldName;
    juce::StringArray parts;
    for (auto part : options.infoOrder)
    {
        // Skipping here, before the part is built, keeps switched-off parts from raising notes.
        if (! options.isPartEnabled (part))
            continue;
        const auto text = buildInfoPart (info, options, part, notes);
        // Blank parts are dropped so that no doubled separator appears. Trimming serves the test
        // alone; the part itself is added with its spaces.
        if (text.trim().isNotEmpty())
            parts.add (text);
    }
    return parts.joinIntoString (options.separator);
}

juce::String applyReplaceRule (const juce::String& name, const Options& options)
{
    if (options.find.isEmpty())
        return name;
    if (options.matchCase)
        return name.replace (options.find, options.with);

    // Case-blind search on locale-free lower case; the lower-case form of a
    // character may differ in length in UTF-8 but not in characters.
    const auto haystack = lower (name), needle = lower (options.find);
    juce::String result;
    int from = 0;
    // Positions found in haystack are used to cut name, which relies on equal character counts.
    // The search resumes after each match, so inserted text is never searched again. Replacing
    // "LOOP" with "Beat" in "loop_Loop1" matches at 0 and 5 and gives "Beat_Beat1".
    for (int at = haystack.indexOf (needle); at >= 0; at = haystack.indexOf (from, needle))
    {
        result << name.substring (from, at) << options.with;
        from = at + needle.length();
    }
    return result + name.substring (from);
}

// The order matters: both counts refer to the name before digits and spaces go. With firstN 2 and
// removeDigits, "01 A2" becomes " A2" and then " A". A count beyond the length leaves an empty
// name.
juce::String applyRemoveRule (const juce::String& name, const Options& options)
{
    auto result = name;
    if (options.firstN > 0)
        result = result.substring (juce::jmin (options.firstN, result.length()));
    if (options.lastN > 0)
        result = result.dropLastCharacters (juce::jmin (options.lastN, result.length()));
    if (options.removeDigits)
        result = result.removeCharacters ("0123456789");
    if (options.removeSpaces)
        result = result.removeCharacters (" ");
    return result;
}

// Any mode other than "leadingNumberToBack" handles a number at the end: with prefix "No",
// "Groove12" becomes "Groove No12". A name without digits at that end is returned unchanged.
juce::String applyMoveNumberRule (const juce::String& name, const Options& options)
{
    if (options.moveNumberMode == "leadingNumberToBack")
        return moveLeadingNumberToBack (name, options.moveNumberPrefix);
    const int digits = trailingDigits (name);
    if (digits == 0)
        return name;
    return name.dropLastCharacters (digits) + " " + options.moveNumberPrefix + name.getLastCharacters (digits);
}

juce::String moveLeadingNumberToBack (const juce::String& name, const juce::String& prefix)
{
    const int digits = leadingDigits (name);
    if (digits == 0)
        return name;
    const auto number = name.substring (0, digits);
    auto rest = name.substring (digits);
    while (rest.isNotEmpty() && (rest[0] == ' ' || rest[0] == '_' || rest[0] == '-'))
        rest = rest.substring (1);

    // Only a space separates the last word. In "01 Groove_120bpm" the whole rest is one word, so
    // the tempo is not recognised and the number goes last.
    const int lastSpace = rest.lastIndexOfChar (' ');
    const auto last = lastSpace >= 0 ? rest.substring (lastSpace + 1) : rest;
    const auto word = lower (last).removeCharacters (" ");
    const auto beforeBpm = word.dropLastCharacters (3);
    // Requires nothing but digits, and at least one, before "bpm". For "01_Groove 120bpm" with
    // prefix "No", beforeBpm is "120" and the result is "Groove No01 120bpm".
    const bool isTempoWord = word.endsWith ("bpm") && beforeBpm.isNotEmpty() && leadingDigits (beforeBpm) == beforeBpm.length();
    if (isTempoWord)
        return (lastSpace >= 0 ? rest.substring (0, lastSpace) : juce::String()) + " " + prefix + number + " " + last;
    return rest + " " + prefix + number;
}

juce::String applyAddRule (const juce::String& name, const Options& options)
{
    auto result = options.prefix + name + options.suffix;
    if (options.insertText.isEmpty())
        return result;
    // The position counts from the start of the prefix, not of the name: prefix "A_", name "Kick"
    // and insertAt 2 put the text before "Kick". A position past the end appends after the suffix.
    const int at = juce::jlimit (0, result.length(), options.insertAt);
    return result.substring (0, at) + options.insertText + result.substring (at);
}

juce::String applyNumbering (const juce::String& name, const Options& options, int index)
{
    // Widened before multiplying, as a large index times a step of up to 9999 can exceed int:
    // 300000 * 9999 is 2999700000.
    const auto value = (juce::int64) index * options.numberingStep + options.numberingStart;
    auto number = juce::String (value);
    // Zeros go between the sign and the digits, and the sign is not counted: -5 with three digits
    // is "-005". Padding never shortens, so 1234 stays "1234".
    if (options.numberingDigits > 0)
        number = value < 0 ? "-" + juce::String (-value).paddedLeft ('0', options.numberingDigits)
                           : number.paddedLeft ('0', options.numberingDigits);
    return options.numberingAtEnd ? name + options.numberingSeparator + number : number + options.numberingSeparator + name;
}
} // namespace CorvaneRename
