#pragma once

// A smart collection: a named rule that selects library files by words in
// their names, paths and instrument names, by the track roles found when they
// were analysed and, for the collection "drums", by the library's drum
// folders.
//
// A plain value. The message thread owns the stored definitions; query workers
// and database connections get their own copies and only read them, so
// matches() and matchesDrumsRule() may run on any thread (the library runs
// matches() once per row inside SQL scans through corvane_collection_match).

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

struct FlexibleCollection
{
    juce::String id;                          // the built-in drum collection is "drums"
    juce::String name;
    juce::String icon;                        // one code point
    juce::uint32 color = 0xff78909c;          // ARGB
    bool enabled = true;
    juce::StringArray search_terms;           // as the user typed them
    juce::StringArray search_terms_lower;     // lower-cased copies when filled; never stored
    bool use_search_terms = true;
    juce::StringArray ai_classification_types;
    bool exclude_drums = false;
    bool search_terms_use_and = false;
    bool search_in_file_path = false;
    juce::StringArray drum_folders;           // absolute, no trailing separator; attached at run time

    /** A file's texts as the rules read them: the file's midi_files columns
        file_path, file_name, instruments_data and midi_classification (roles
        joined by ";"). What a rule derives from them (the lower-cased text it
        searches, the name's words, the roles) is made on first use and kept,
        so that several collections test one file without each making it
        again. It refers to the four texts, which must outlive it; used on
        one thread at a time. */
    class FileTexts
    {
    public:
        FileTexts (const juce::String& filePath, const juce::String& fileName, const juce::String& instruments,
                   const juce::String& classification);
        FileTexts (const FileTexts&) = delete;
        FileTexts& operator= (const FileTexts&) = delete;

    private:
        friend struct FlexibleCollection;
        bool nameSaysDrums() const;
        bool classificationSaysDrums() const;
        /** The lower-cased name, the path when asked, and the instruments,
            as UTF-8 bytes. */
        std::string_view searched (bool withPath) const;
        const juce::StringArray& roles() const;

        const juce::String& filePath;
        const juce::String& fileName;
        const juce::String& instruments;
        const juce::String& classification;
        mutable std::optional<bool> drumName, drumClassification;
        struct Searched
        {
            juce::String text;
            std::string_view bytes;
        };
        mutable std::optional<Searched> searchedWithPath, searchedWithoutPath;
        mutable std::optional<juce::StringArray> roleTokens;
    };

    /** Whether a file belongs to the collection. */
    bool matches (const juce::String& filePath, const juce::String& fileName,
                  const juce::String& instruments, const juce::String& classification) const;
    bool matches (const FileTexts& file) const;

    /** False when exclude_drums is set and the file counts as drums (by its
        name words, its classification or a drum folder); true otherwise. */
    bool matchesDrumsRule (const juce::String& filePath, const juce::String& fileName,
                           const juce::String& classification) const;
    bool matchesDrumsRule (const FileTexts& file) const;

    /** Fills search_terms_lower from search_terms when it is empty, as
        matches() would lower-case each term for each file otherwise; what
        the collection matches stays the same. */
    void lowerCaseTermsOnce();

    // How the library can answer the collection. These belong to the library's
    // full-text search and are defined with it (library/database/rules/
    // SearchGrammar.cpp); a module that calls them links the library rules.

    /** The search terms alone decide, and they can be written as one FTS5
        expression; exclude_drums is tolerated only when allowExcludeDrums. */
    bool isFtsMatchable (bool allowExcludeDrums) const;
    /** The drum collection whose terms are an FTS5 expression: it matches that
        expression or a path inside one of its drum folders. */
    bool isDrumFolderMatchable() const;
    /** The FTS5 expression preselects rows and matches() decides. */
    bool needsFtsPrefilter() const;
    /** The collection is matched through stored membership rows, which must be
        built before it is browsed or counted. */
    bool needsMembershipBuild() const;

    /** Whether the id is one of the file type ids ("drums", "bass", "chord",
        "pad", "melody", "plucks", "arpeggios", "song"). */
    static bool isFileTypeId (const juce::String& id);
    /** Whether the id names one of the seven built-in collections, which keep
        their definitions (every file type but "song"); ignores case but not
        white space. */
    static bool isBuiltInId (const juce::String& id);
};
