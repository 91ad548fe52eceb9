/*
 * Tests text mapping that does not depend on the process locale, renaming that never overwrites,
 * and appending to a log file with a size limit. The text tests compare whole strings with fixed
 * bytes and with a character-by-character mapping. The file tests work in a scoped home and check
 * both the returned result and what is left on disk. For appending, a callback that composes the
 * line also records whether the helper announced a restart, which ties the announcement to the
 * file's contents.
 */
#include "platform/LocaleIndependentText.h"
#include "platform/files/NoReplaceRename.h"
#include "platform/files/SharedAppendFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace corvane::platform;

namespace
{
/** Marks a file append-only for its lifetime: it can still be opened for
    appending but not deleted, even by root. */
class ScopedAppendOnly
{
public:
    // Setting the flag can fail for lack of privilege or file system support, so the outcome is
    // kept for isApplied() and for the destructor.
    explicit ScopedAppendOnly (const juce::File& f) : file (f) { applied = setFlag (true); }
    ~ScopedAppendOnly()
    {
        // Clears the flag only if this object set it; left on, it would keep the file from being
        // deleted afterwards.
        if (applied)
            setFlag (false);
    }

    bool isApplied() const noexcept { return applied; }

private:
    // Reads the inode flags, changes one and writes them back; false means that some step failed.
    bool setFlag (bool on)
    {
        // Reading access is enough for both ioctls, and it also works while the flag is set, when
        // a plain open for writing would be refused.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok)
        {
            // FS_IOC_SETFLAGS replaces the whole set, so the other flags read above must be passed
            // back unchanged.
            flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close (fd);
        return ok;
    }

    juce::File file;
    bool applied = false;
};
} // namespace

TEST (LocaleIndependentText, mapsAndClassifiesNonAsciiLettersWhileTheProcessLocaleIsC)
{
    // Nobody in the test process calls setlocale, so the C library's own
    // functions would know only ASCII here.
    ASSERT_STREQ (std::setlocale (LC_CTYPE, nullptr), "C");

    // Sharp s is already lower case and stays, and the capital sigma becomes the ordinary small
    // one, not the word-final form. The literals are split after some escapes because a following
    // B, b or e would be read as another hex digit.
    EXPECT_EQ (LocaleIndependentText::toLowerCase (juce::String (juce::CharPointer_UTF8 ("\xc3\x84RGER \xc3\x9c" "BER Stra\xc3\x9f" "e \xce\xa3"))),
               juce::String (juce::CharPointer_UTF8 ("\xc3\xa4rger \xc3\xbc" "ber stra\xc3\x9f" "e \xcf\x83")));
    EXPECT_EQ (LocaleIndependentText::toUpperCase (juce::String (juce::CharPointer_UTF8 ("\xc3\xa4x"))),
               juce::String (juce::CharPointer_UTF8 ("\xc3\x84X")));

    struct Case { juce::juce_wchar c; bool letter; bool letterOrDigit; };
    const Case cases[] = { { 'a', true, true },     { 'Z', true, true },   { 0xfc /* u umlaut */, true, true },
                           { 0x3a3 /* Sigma */, true, true },               { '7', false, true },
                           { ' ', false, false },   { '-', false, false }, { 0xd7 /* times sign */, false, false } };
    for (auto& c : cases)
    {
        EXPECT_EQ (LocaleIndependentText::isLetter (c.c), c.letter) << (int) c.c;
        EXPECT_EQ (LocaleIndependentText::isLetterOrDigit (c.c), c.letterOrDigit) << (int) c.c;
    }

    // The locale belongs to the whole process, so the helpers must not have switched it to do
    // their work.
    EXPECT_STREQ (std::setlocale (LC_CTYPE, nullptr), "C");
}

TEST (LocaleIndependentText, aWholeTextMapsAsItsCharactersDoOneByOne)
{
    // The character-at-a-time form the text mappings must agree with.
    const auto oneByOne = [] (const juce::String& text, bool lower) {
        juce::String result;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            result += lower ? LocaleIndependentText::toLowerCase (c) : LocaleIndependentText::toUpperCase (c);
        }
        return result;
    };
    juce::String longText;
    // Each round adds 8 characters in 16 bytes, 4800 bytes in all. The lower case of U+023A takes
    // three bytes instead of two, so the lower-cased text needs 5100.
    for (int i = 0; i < 300; ++i)
        longText += juce::String (juce::CharPointer_UTF8 ("Ab\xc3\x84\xce\xa3\xe2\x82\xac\xf0\x9f\x8e\xb9\xc8\xba "));   // past the small buffer, growing
    const juce::String texts[] = {
        {},
        "plain ASCII / Path_01.MID",
        juce::String (juce::CharPointer_UTF8 ("\xc4\xb0stanbul \xc4\xb1")),            // dotted I and dotless i
        juce::String (juce::CharPointer_UTF8 ("\xe1\xba\x9e\xc3\x9f \xe2\x84\xaa")),     // capital sharp s, sharp s, Kelvin sign
        juce::String (juce::CharPointer_UTF8 ("\xf0\x9d\x90\x80 \xf0\x90\x90\x80")),    // four-byte letters
        juce::String (juce::CharPointer_UTF8 ("\xc8\xba\xc8\xba\xc8\xbf\xc8\xbf")),     // two-byte letters whose other case takes three
        juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xd0\x9c\xd0\x98\xd0\x94\xd0\x98")),
        longText,
    };
    for (const auto& text : texts)
    {
        // Cut to 40 characters so that a failure on the long text stays readable.
        SCOPED_TRACE (text.substring (0, 40).toStdString());
        EXPECT_EQ (LocaleIndependentText::toLowerCase (text), oneByOne (text, true));
        EXPECT_EQ (LocaleIndependentText::toUpperCase (text), oneByOne (text, false));
        EXPECT_EQ (LocaleIndependentText::toLowerCase (text).getNumBytesAsUTF8(), oneByOne (text, true).getNumBytesAsUTF8());
    }
    // length() counts characters, not bytes, so it stays at 2400 although the encoded text grows.
    EXPECT_EQ (LocaleIndependentText::toLowerCase (longText).length(), longText.length());
}

TEST (NoReplaceRename, movesToAFreeNameAndRefusesATakenOne)
{
    corvane::test::ScopedTestHome home;
    auto source = home.home().getChildFile ("a.txt"), free = home.home().getChildFile ("b.txt"),
         taken = home.home().getChildFile ("c.txt");
    ASSERT_TRUE (source.replaceWithText ("source"));
    ASSERT_TRUE (taken.replaceWithText ("taken"));

    // The refusal must leave both files as they were, which the two reads below confirm.
    EXPECT_EQ (NoReplaceRename::rename (source, taken), NoReplaceRename::Outcome::targetExists);
    EXPECT_EQ (source.loadFileAsString(), "source");
    EXPECT_EQ (taken.loadFileAsString(), "taken");

    EXPECT_EQ (NoReplaceRename::rename (source, free), NoReplaceRename::Outcome::renamed);
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (free.loadFileAsString(), "source");

    // The source was moved away by the rename above, so this is a failure of its own kind and not
    // a taken target.
    EXPECT_EQ (NoReplaceRename::rename (source, home.home().getChildFile ("d.txt")), NoReplaceRename::Outcome::failed);
}

TEST (SharedAppendFile, restartsAFileOnlyWhenItIsStrictlyLargerThanTheLimit)
{
    corvane::test::ScopedTestHome home;
    auto file = home.home().getChildFile ("nested/folder/log.txt");

    // Starts as true so that the first check for false also proves that the callback ran.
    bool restarted = true;
    auto compose = [&restarted] (bool r) { restarted = r; return juce::String ("line\n"); };

    ASSERT_TRUE (SharedAppendFile::append (file, 8, compose));  // creates the missing folders
    EXPECT_FALSE (restarted);
    // The limit is compared with the size before the new line is added: 5 is not above 8, so the
    // file may grow to 10.
    ASSERT_TRUE (SharedAppendFile::append (file, 8, compose));  // 5 bytes: kept
    EXPECT_FALSE (restarted);
    EXPECT_EQ (file.loadFileAsString(), "line\nline\n");

    ASSERT_TRUE (SharedAppendFile::append (file, 10, compose)); // exactly 10: kept
    EXPECT_FALSE (restarted);
    ASSERT_TRUE (SharedAppendFile::append (file, 10, compose)); // 15: deleted first
    EXPECT_TRUE (restarted);
    EXPECT_EQ (file.loadFileAsString(), "line\n");

    // The file holds 5 bytes again, so a limit of 5 keeps it and a limit of 4 deletes it.
    EXPECT_FALSE (SharedAppendFile::deleteIfLargerThan (file, 5));
    EXPECT_TRUE (SharedAppendFile::deleteIfLargerThan (file, 4));
    EXPECT_FALSE (file.exists());
}

TEST (SharedAppendFile, reportsFailureWhenTheFolderCannotBeCreated)
{
    corvane::test::ScopedTestHome home;
    auto blocker = home.home().getChildFile ("logs");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));

    int composed = 0;
    // A regular file stands where the parent folder is needed. The callback must not run either,
    // since a caller may change its own state while composing a line that would then never be
    // written.
    EXPECT_FALSE (SharedAppendFile::append (blocker.getChildFile ("x.log"), 0, [&] (bool) { ++composed; return juce::String ("x"); }));
    EXPECT_EQ (composed, 0);
}

TEST (SharedAppendFile, keepsTheTextInAnOversizedFileThatCannotBeDeleted)
{
    corvane::test::ScopedTestHome home;
    auto file = home.home().getChildFile ("log.txt");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    // Declared after the home, so it is destroyed first and the file can be deleted again by the
    // time the home goes.
    ScopedAppendOnly appendOnly (file);
    if (! appendOnly.isApplied())
        GTEST_SKIP() << "this file system or user cannot mark files append-only";

    bool restarted = false;
    auto compose = [&restarted] (bool r) { restarted = r; return juce::String ("line\n"); };

    // The line is not lost, and the caller hears of the restart so that a
    // logger writes its header again.
    ASSERT_TRUE (SharedAppendFile::append (file, 4, compose));
    // The callback is told of a restart although the old text is still there, because the file was
    // over its limit.
    EXPECT_TRUE (restarted);
    EXPECT_EQ (file.loadFileAsString(), "0123456789line\n");
    // The result says whether the file was deleted, not whether it was too large: it has 15 bytes
    // against a limit of 4, yet the answer is false.
    EXPECT_FALSE (SharedAppendFile::deleteIfLargerThan (file, 4));
}
