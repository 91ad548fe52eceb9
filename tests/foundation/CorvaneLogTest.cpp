/*
 * Checks the log writer by its effect on real files: a test logs a few messages, reads the file
 * back and compares lines, bytes or size. The SingleLevelLogger tests build their own loggers on
 * files under a ScopedTestHome and cover layout, timestamps, the size limit, an unusable folder
 * and two forked writers. The CorvaneLog tests use the one logger the process shares, so their
 * messages carry a time-based marker that tells them from earlier lines.
 */
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

using CorvaneLog::SingleLevelLogger;

namespace
{
// The groups are hours, minutes, seconds, milliseconds and, as m[5], the message, which cannot
// contain a line break.
const std::regex stampedLine (R"(^(\d\d):(\d\d):(\d\d)\.(\d\d\d) (.*)$)");
const juce::String headerStart ("Corvane Plugin Log | started ");

/** The message of a line that starts with "hh:mm:ss.mmm ", checked by hand:
    std::regex recurses once per character and overflows the stack on lines
    of thousands of bytes. */
bool messageOfStampedLine (const std::string& line, std::string& message)
{
    // In the pattern d stands for any digit and every other character for itself. sizeof counts
    // the closing null too, so the stamp length is 14 - 1 = 13.
    static constexpr char pattern[] = "dd:dd:dd.ddd ";
    constexpr size_t stampLength = sizeof (pattern) - 1;
    if (line.size() < stampLength)
        return false;
    for (size_t i = 0; i < stampLength; ++i)
        if (pattern[i] == 'd' ? (line[i] < '0' || line[i] > '9') : line[i] != pattern[i])
            return false;
    // message is written once the whole stamp has matched but before the line break check, so it
    // is meaningful only when the result is true.
    message = line.substr (stampLength);
    return message.find ('\n') == std::string::npos;
}

juce::StringArray linesOf (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    juce::StringArray lines;
    // addLines adds an empty entry after a final line break, so one is dropped first:
    // "\nheader\ntext\n" gives three entries, the first one empty.
    lines.addLines (text.endsWith ("\n") ? text.dropLastCharacters (1) : text);
    return lines;
}

void makeFileOfSize (const juce::File& file, std::uintmax_t size)
{
    file.getParentDirectory().createDirectory();
    file.create();
    // resize_file needs an existing file, hence the two calls before it. Existing content is kept
    // up to the new size, and growth is filled with zero bytes.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), size);
}

int msOfDay (juce::int64 msSinceEpoch)
{
    const juce::Time t (msSinceEpoch);
    // Local time of day: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    return ((t.getHours() * 60 + t.getMinutes()) * 60 + t.getSeconds()) * 1000 + t.getMilliseconds();
}
} // namespace

TEST (SingleLevelLogger, firstLineOfAProcessFollowsOneHeaderThatStartsWithAnEmptyLine)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("logs/plugin.log");
    SingleLevelLogger logger (file);

    logger.logMessage ("[Galaxy] first");
    logger.logMessage ("second\nspans two lines");

    const auto lines = linesOf (file);
    // An empty line, the header, the first message and the two lines of the second message. The
    // continuation line has no timestamp, so lines[4] is compared whole.
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[0], "");
    EXPECT_TRUE (lines[1].startsWith (headerStart)) << lines[1];
    EXPECT_TRUE (lines[1].endsWith (" | " + juce::SystemStats::getOperatingSystemName())) << lines[1];
    // The start time reads like "16 Dec 2026 15:28:38".
    EXPECT_TRUE (std::regex_search (lines[1].toStdString(), std::regex (R"(started \d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d\d:\d\d \| )")))
        << lines[1];

    std::smatch m;
    // The matched groups in m point into the searched string, so both lines are kept in named
    // variables that outlive the match.
    const auto first = lines[2].toStdString(), second = lines[3].toStdString();
    ASSERT_TRUE (std::regex_match (first, m, stampedLine)) << first;
    EXPECT_EQ (m[5].str(), "[Galaxy] first");
    ASSERT_TRUE (std::regex_match (second, m, stampedLine)) << second;
    EXPECT_EQ (m[5].str(), "second");
    EXPECT_EQ (lines[4], "spans two lines");
    EXPECT_EQ (file.loadFileAsString().getLastCharacter(), '\n');
}

TEST (SingleLevelLogger, linesStartWithTheLocalTimeToTheMillisecond)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("plugin.log");
    SingleLevelLogger logger (file);

    const auto before = juce::Time::currentTimeMillis();
    logger.logMessage ("now");
    const auto after = juce::Time::currentTimeMillis();

    const auto line = linesOf (file)[2].toStdString();
    std::smatch m;
    ASSERT_TRUE (std::regex_match (line, m, stampedLine)) << line;
    const int stamped = ((std::stoi (m[1]) * 60 + std::stoi (m[2])) * 60 + std::stoi (m[3])) * 1000 + std::stoi (m[4]);

    // If midnight falls between the two clock reads, from can be 86399999 and to 0, and no range
    // is left to compare with.
    const int from = msOfDay (before), to = msOfDay (after);
    if (from <= to) // not across midnight
    {
        EXPECT_GE (stamped, from);
        EXPECT_LE (stamped, to);
    }
}

TEST (SingleLevelLogger, aFileLargerThanTheLimitIsRestartedWithANewHeader)
{
    struct Case { std::uintmax_t size; bool restarted; };
    // The limit is 10 * 1024 * 1024 = 10485760 bytes: a file of just that size is kept, one byte
    // more restarts it.
    for (auto c : { Case { 10485760, false }, Case { 10485761, true } })
    {
        corvane::test::ScopedTestHome home;
        const auto file = home.home().getChildFile ("logs/plugin.log");

        // Running logger: the file grows past the limit under it.
        SingleLevelLogger logger (file);
        logger.logMessage ("before");
        makeFileOfSize (file, c.size);
        logger.logMessage ("after");

        if (c.restarted)
        {
            const auto text = file.loadFileAsString();
            // A juce::String ends at the first null character, so zero bytes left over from the
            // stretched file would make the file larger than the text.
            EXPECT_EQ (file.getSize(), (juce::int64) text.getNumBytesAsUTF8());
            EXPECT_TRUE (text.startsWith ("\n" + headerStart)) << c.size;
            EXPECT_EQ (linesOf (file).size(), 3);
            EXPECT_TRUE (text.endsWith (" after\n"));
        }
        else
        {
            // Kept: the line is appended after the old bytes, with no header.
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            ASSERT_GT (bytes.getSize(), c.size);
            const auto appended = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + c.size,
                                                          (int) (bytes.getSize() - c.size)).toStdString();
            EXPECT_TRUE (std::regex_match (appended, std::regex (R"(\d\d:\d\d:\d\d\.\d\d\d after\n)"))) << appended;
        }

        // A starting logger deletes an oversized file right away.
        makeFileOfSize (file, c.size);
        // Nothing is logged through this one, so the deletion has to come from the constructor
        // alone.
        SingleLevelLogger fresh (file);
        EXPECT_EQ (file.exists(), ! c.restarted) << c.size;
    }
}

TEST (SingleLevelLogger, linesAreDroppedQuietlyWhenTheLogsFolderCannotBeCreated)
{
    corvane::test::ScopedTestHome home;
    const auto blocker = home.home().getChildFile ("logs");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    SingleLevelLogger logger (blocker.getChildFile ("plugin.log"));
    logger.logMessage ("lost");
    SingleLevelLogger disabled { juce::File() };
    disabled.logMessage ("lost too");

    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

TEST (SingleLevelLogger, twoProcessesAppendingAtOnceLoseNoLineAndMixNone)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("logs/plugin.log");
    // Built before the fork and not written to by the parent, so both children start from the same
    // unused copy and each writes a header of its own.
    SingleLevelLogger logger (file);
    constexpr int linesPerProcess = 400;

    // Lines of up to 9000 bytes are longer than any pipe or stream buffer, so
    // a writer that split its lines would be caught mixing them.
    auto lineText = [] (char who, int i)
    { return juce::String::charToString (who) + " " + juce::String (i) + " " + juce::String::repeatedString ("x", (i * 97) % 9000); };

    pid_t children[2] {};
    for (int c = 0; c < 2; ++c)
    {
        children[c] = ::fork();
        ASSERT_GE (children[c], 0);
        if (children[c] == 0)
        {
            // The child leaves through _exit, which runs no destructors or exit handlers, so it
            // neither takes down the parent's test home nor goes on with the remaining tests.
            for (int i = 0; i < linesPerProcess; ++i)
                logger.logMessage (lineText ((char) ('A' + c), i));
            ::_exit (0);
        }
    }
    for (auto child : children)
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    }

    int next[2] = { 0, 0 }, headers = 0;
    for (auto& line : linesOf (file))
    {
        if (line.isEmpty())
            continue;
        if (line.startsWith (headerStart))
        {
            ++headers;
            continue;
        }
        const auto text = line.toStdString();
        std::string stamped;
        ASSERT_TRUE (messageOfStampedLine (text, stamped)) << text.substr (0, 80);
        const auto message = juce::String (stamped);
        const int who = message[0] - 'A';
        ASSERT_TRUE (who == 0 || who == 1) << text.substr (0, 80);
        // The expected text is rebuilt from the writer's letter and its next index, so a lost,
        // repeated, reordered or mixed line fails. For i = 93 the run of x is 9021 % 9000 = 21
        // characters long.
        ASSERT_EQ (message, lineText ((char) ('A' + who), next[who])) << text.substr (0, 80);
        ++next[who];
    }
    EXPECT_EQ (headers, 2);
    // Lines missing at the end of a writer's run break no sequence above and show only in these
    // totals.
    EXPECT_EQ (next[0], linesPerProcess);
    EXPECT_EQ (next[1], linesPerProcess);
}

TEST (CorvaneLog, theProcessLoggerIsInstalledOnceAndWritesToThePluginLog)
{
    auto& logger = CorvaneLog::ensureLogger();
    EXPECT_EQ (&CorvaneLog::ensureLogger(), &logger);
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &logger);
    EXPECT_EQ (logger.getLogFile(), getPluginLogFile());

    const auto marker = "marker " + juce::String (juce::Time::currentTimeMillis());
    CorvaneLog::log (marker);
    juce::Logger::writeToLog (marker + " via JUCE");

    const auto text = logger.getLogFile().loadFileAsString();
    EXPECT_TRUE (text.contains (" " + marker + "\n"));
    EXPECT_TRUE (text.contains (" " + marker + " via JUCE\n"));
    EXPECT_EQ (text.indexOf (headerStart), text.lastIndexOf (headerStart));
}

TEST (CorvaneLog, aLogCaptureHearsLinesWithoutReplacingTheProcessLogger)
{
    // Other threads read JUCE's logger pointer to log while a test captures:
    // a capture that swapped it would race them. It listens instead, and the
    // lines it hears still reach the log file.
    auto& logger = CorvaneLog::ensureLogger();
    const auto marker = "captured " + juce::String (juce::Time::currentTimeMillis());
    {
        corvane::test::ScopedLogCapture outer;
        corvane::test::ScopedLogCapture inner;
        EXPECT_EQ (juce::Logger::getCurrentLogger(), &logger);
        CorvaneLog::log (marker);
        juce::Logger::writeToLog (marker + " via JUCE");
        // Heard lines are the bare messages, without timestamp, and both ways of logging reach the
        // capture in order.
        EXPECT_EQ (inner.lines(), (std::vector<juce::String> { marker, marker + " via JUCE" }));
        EXPECT_TRUE (outer.lines().empty()) << "the newest capture takes the line";
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &logger);

    corvane::test::ScopedLogCapture later;
    CorvaneLog::log (marker + " later");
    EXPECT_EQ (later.lines(), (std::vector<juce::String> { marker + " later" }));

    const auto text = logger.getLogFile().loadFileAsString();
    EXPECT_TRUE (text.contains (" " + marker + "\n"));
    EXPECT_TRUE (text.contains (" " + marker + " via JUCE\n"));
    EXPECT_TRUE (text.contains (" " + marker + " later\n"));
}
