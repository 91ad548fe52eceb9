#include "library/database/rules/FileTypeTable.h"

const std::vector<FileTypeInfo>& getFileTypeTable()
{
    // The chord badge reads "CHORDS" and arpeggios show as "Arp": these texts
    // are what users know from the badges, not spelling slips.
    static const std::vector<FileTypeInfo> table {
        { "drums", "Drums", "DRUMS", 0xff2a2025, 0xffcc2222, 1 },
        { "bass", "Bass", "BASS", 0xff202530, 0xff3498db, 2 },
        { "chord", "Chord", "CHORDS", 0xff282030, 0xfff39c12, 3 },
        { "pad", "Pad", "PAD", 0xff252828, 0xff9b59b6, 4 },
        { "melody", "Melody", "MELODY", 0xff203028, 0xff2ecc71, 5 },
        { "plucks", "Plucks", "PLUCKS", 0xff252530, 0xffff6b9d, 6 },
        { "arpeggios", "Arp", "ARP", 0xff282828, 0xff1abc9c, 7 },
        { "song", "Song", "SONG", 0xff2a2530, 0xffc8b8d8, 8 },
    };
    return table;
}

const FileTypeInfo* findFileType (const juce::String& name)
{
    for (const auto& row : getFileTypeTable())
        if (row.id == name)
            return &row;
    return nullptr;
}

const FileTypeInfo* bestFileTypeOf (const juce::String& classification)
{
    const FileTypeInfo* best = nullptr;
    auto considerToken = [&best] (const juce::String& token)
    {
        if (const auto* row = findFileType (token.trim()))
            if (best == nullptr || row->order < best->order)
                best = row;
    };

    // Split by hand: every ";" ends a token, quotes mean nothing here.
    int tokenStart = 0;
    for (int separator = classification.indexOfChar (';'); separator >= 0;
         separator = classification.indexOfChar (tokenStart, ';'))
    {
        considerToken (classification.substring (tokenStart, separator));
        tokenStart = separator + 1;
    }
    considerToken (classification.substring (tokenStart));
    return best;
}
