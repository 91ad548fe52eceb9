#pragma once

// The records of a batch rename: the user's options, the metadata of one
// file, and a built name part with the notes raised while building it. The
// rename dialog fills the options; the name builders read them.

#include <juce_core/juce_core.h>

#include <vector>

namespace CorvaneRename
{
/** The metadata parts a "Name from metadata" name is made of. */
enum class InfoPart
{
    wordStem = 0,
    keepOldName = 1,
    type = 2,
    bpm = 3,
    key = 4,
    bars = 5,
    genre = 6,
    folder = 7
};

/** Why a part was left out or is doubtful; the dialog shows the texts of
    nameNoteText beside the file. */
enum class NameNote
{
    noType = 0,
    drumsNoKey = 1,
    keyUnclear = 2,
    noKey = 3,
    bpm120LeftOut = 4,
    noBpm = 5,
    noBars = 6,
    drumsKeyUnsure = 7,
    bpm120Unsure = 8,
    keyUnsureLeftOut = 9,
    keyUnsure = 10
};

/** The batch-rename options, named after their saved keys. */
struct Options
{
    static constexpr int cardFileInfo = 0, cardOneName = 1, cardCustom = 2;

    int card = cardFileInfo;
    bool useInfo = true, useType = true, useBpm = true, useKey = true, useBars = true, useGenre = false,
         useFolder = false, keepOldName = false, useWordStem = false, writeUnsure = false;
    std::vector<InfoPart> infoOrder { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type, InfoPart::bpm,
                                      InfoPart::key,      InfoPart::bars,        InfoPart::genre, InfoPart::folder };
    juce::String wordStem, separator = "_";

    bool replaceEnabled = false;
    juce::String find, with;
    bool matchCase = false;

    bool removeEnabled = false;
    int firstN = 0, lastN = 0;
    bool removeDigits = false, removeSpaces = false;

    bool moveNumberEnabled = false;
    juce::String moveNumberMode = "numberAtEnd";   // or "leadingNumberToBack"
    juce::String moveNumberPrefix = "No";

    bool addEnabled = false;
    juce::String prefix, suffix, insertText;
    int insertAt = 0;

    bool numberingEnabled = false;
    int numberingStart = 1, numberingStep = 1, numberingDigits = 3;
    bool numberingAtEnd = true, numberingPerFolder = true;
    juce::String numberingSeparator = "_";

    juce::String oneName;

    /** The include flag of a part; a value outside the eight parts reads as
        off and is ignored when set. */
    bool isPartEnabled (InfoPart part) const noexcept
    {
        const auto* flag = flagOf (*this, part);
        return flag != nullptr && *flag;
    }

    void setPartEnabled (InfoPart part, bool enabled) noexcept
    {
        if (auto* flag = flagOf (*this, part))
            *flag = enabled;
    }

private:
    template <typename Self>
    static auto flagOf (Self& self, InfoPart part) noexcept -> decltype (&self.useWordStem)
    {
        switch (part)
        {
            case InfoPart::wordStem: return &self.useWordStem;
            case InfoPart::keepOldName: return &self.keepOldName;
            case InfoPart::type: return &self.useType;
            case InfoPart::bpm: return &self.useBpm;
            case InfoPart::key: return &self.useKey;
            case InfoPart::bars: return &self.useBars;
            case InfoPart::genre: return &self.useGenre;
            case InfoPart::folder: return &self.useFolder;
        }
        return nullptr;
    }
};

/** The library's metadata of one file. */
struct FileInfo
{
    juce::String oldName;      // file name without extension
    juce::String extension;    // with its dot, as on disk (".mid"); empty without a dot
    juce::String types;        // track roles, ";"-separated ("drums;bass")
    juce::String key;          // library key, maybe followed by " (" and a remark
    bool keyUnsure = false;
    int bpm = 0;
    int bpmFromName = 0;       // tempo written in the file name, 0 none
    int bars = 0;
    juce::String genres;       // ";"-separated
    juce::String folderName;
};

/** A built name or part of one, with the notes raised on the way and, in a
    preview, the row's plan status (a RenamePlanStatus value). */
struct NamePart
{
    juce::String text;
    std::vector<NameNote> notes;
    int state = 0;
};

/** The English text of a note ("No type", "Key unsure", ...). */
juce::String nameNoteText (NameNote note);
} // namespace CorvaneRename
