// The roles a file name suggests, and the log of files that failed to parse.

#include "support/TestEnvironment.h"

#include "library/database/CorruptedFilesLog.h"
#include "library/database/rules/FileNameClassification.h"

#include <gtest/gtest.h>

#include <regex>

TEST (FileNameClassification, AddsTheRolesOfSubstringsOfTheStemInTableOrder)
{
    struct Case
    {
        juce::StringArray classes;
        const char* path;
        juce::StringArray expected;
    };
    const std::vector<Case> cases {
        { {}, "/lib/Deep Sub Kick 01.mid", { "drums", "bass" } },
        { {}, "/lib/sharp lead.mid", { "melody", "arpeggios" } },
        { {}, "custom", { "drums" } },                                      // "tom"; no extension, no folder
        { { "bass", "pad" }, "/x/Bass Line.mid", { "bass", "pad" } },        // already present, others kept
        { {}, "/Kick Folder/soft.mid", {} },                                // the folder does not count
        { {}, "C:\\Kits\\snare.mid", { "drums" } },
        { {}, "/lib/.mid", {} },                                            // a leading dot is no extension
    };
    for (auto& c : cases)
        EXPECT_EQ (classifyByFileName (c.classes, c.path), c.expected) << c.path;

    EXPECT_EQ (classificationKeywordTable().size(), 7u);
    EXPECT_EQ (classificationKeywordTable().front().keywords.size(), 35);
}

TEST (CorruptedFilesLog, StartsTheFileAndItsFolderAndRestartsItPastTheSizeLimit)
{
    corvane::test::ScopedTestHome home;
    const auto file = getCorruptedLogFile();
    EXPECT_EQ (file.getFileName(), "corrupted.log");
    ASSERT_FALSE (file.getParentDirectory().exists());

    logCorruptedFile ("Corrupted MIDI file: /a.mid - Reason: bad header");
    auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(),
                                   std::regex (R"(\d\d:\d\d:\d\d\.\d\d\d Corrupted MIDI file: /a\.mid - Reason: bad header)")))
        << lines[0];

    // Exactly at the limit the file stays; one byte more and it starts over.
    for (juce::int64 size : { 10485760, 10485761 })
    {
        file.replaceWithText (juce::String::repeatedString ("x", (int) size - 1) + "\n", false, false, "\n");
        ASSERT_EQ (file.getSize(), size);
        logCorruptedFile ("next");
        lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
        EXPECT_EQ (lines.size() == 1, size > 10485760) << size;
        EXPECT_TRUE (lines[lines.size() - 1].endsWith (" next"));
    }
}
