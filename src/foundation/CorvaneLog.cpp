/*
 * Builds time-stamped lines for one shared log file and installs the process-wide logger in JUCE.
 * The first call of ensureLogger creates the holder and, through createLogger, registers the
 * logger; juce::Logger::writeToLog then reaches logMessage. One lock covers the observer, the
 * header flag and the append.
 */
#include "foundation/CorvaneLog.h"

#include "foundation/AppDataFolders.h"
#include "foundation/LogTimeStamp.h"
#include "platform/files/SharedAppendFile.h"

using corvane::platform::SharedAppendFile;

namespace CorvaneLog
{
SingleLevelLogger::SingleLevelLogger() : SingleLevelLogger (getPluginLogFile()) {}

SingleLevelLogger::SingleLevelLogger (juce::File file) : logFile (std::move (file))
{
    if (logFile == juce::File())
        return;

    logFile.getParentDirectory().createDirectory();
    SharedAppendFile::deleteIfLargerThan (logFile, sizeLimitBytes);
}

juce::String SingleLevelLogger::headerLine() const
{
    return "\nCorvane Plugin Log | started " + juce::Time::getCurrentTime().toString (true, true, true, true)
         + " | " + juce::SystemStats::getOperatingSystemName() + "\n";
}

void SingleLevelLogger::setLineObserver (std::function<void (const juce::String&)> observer)
{
    const juce::ScopedLock sl (lock);
    lineObserver = std::move (observer);
}

void SingleLevelLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    // Runs under the lock and ahead of the empty-file check, so a logger without a file still
    // reports its messages. The lock is re-entrant: an observer that logged would recurse without
    // end.
    if (lineObserver)
        lineObserver (message);

    if (logFile == juce::File())
        return;

    bool headerIncluded = false;
    const bool written = SharedAppendFile::append (logFile, sizeLimitBytes, [&] (bool restartedForSize)
    {
        // A restarted file has lost its header, so this line must bring a new one.
        if (restartedForSize)
            headerWritten = false;

        juce::String text;
        if (! headerWritten)
        {
            text << headerLine();
            headerIncluded = true;
        }
        text << corvane::formatLogTimeStamp (juce::Time::currentTimeMillis()) << ' ' << message << '\n';
        return text;
    });

    // Set only after a successful append; if the first write fails, the next line carries the
    // header again.
    if (written && headerIncluded)
        headerWritten = true;
}

namespace
{
/** Owns the process-wide logger; at exit JUCE is told to stop using it before
    it goes. */
struct LoggerHolder
{
    LoggerHolder() : logger (createLogger()) {}
    ~LoggerHolder()
    {
        // A logger installed by someone else since then stays in place.
        if (juce::Logger::getCurrentLogger() == logger.get())
            juce::Logger::setCurrentLogger (nullptr);
    }

    std::unique_ptr<SingleLevelLogger> logger;
};
} // namespace

SingleLevelLogger& ensureLogger()
{
    static LoggerHolder holder;
    return *holder.logger;
}

std::unique_ptr<SingleLevelLogger> createLogger()
{
    auto logger = std::make_unique<SingleLevelLogger>();
    juce::Logger::setCurrentLogger (logger.get());
    return logger;
}

void log (const juce::String& message)
{
    // Must come first: writeToLog drops the message while no logger is installed.
    ensureLogger();
    juce::Logger::writeToLog (message);
}
} // namespace CorvaneLog
