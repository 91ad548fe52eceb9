#pragma once

// The process log: one shared "plugin.log" that every Corvane process appends
// to.
//
// There are no levels: a message is one line of free text that usually starts
// with a component tag ("[Galaxy] ", "CorvaneSettings: "). Each line starts
// with the local time to the millisecond. Each process writes a header line
// before its first line, and again after it has deleted the file for having
// grown past 10,485,760 bytes.
//
// The process-wide logger is installed as JUCE's current logger, so code logs
// with juce::Logger::writeToLog. Entry points call CorvaneLog::ensureLogger
// once at start-up; CorvaneLog::log does both steps.
//
// Lines from several processes: each line is a single append on a file opened
// for appending, so lines never mix and none is lost (see SharedAppendFile).
// Lines are handed to the operating system but not forced to disk one by one:
// a crash of the process loses nothing, only a crash of the machine may.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace CorvaneLog
{
class SingleLevelLogger final : public juce::Logger
{
public:
    /** A file strictly larger than this is deleted before the next line. */
    static constexpr juce::int64 sizeLimitBytes = 10485760;

    /** Writes to getPluginLogFile(). */
    SingleLevelLogger();

    /** Writes to the given file; an empty File makes a logger that drops every
        line. Creates the parent folder and deletes an oversized file. */
    explicit SingleLevelLogger (juce::File logFile);

    ~SingleLevelLogger() override = default;

    /** Appends the time stamp, a space and the message as it is (a message
        with line breaks spans several lines). Never fails towards the caller:
        a line that cannot be written is dropped. Any thread. */
    void logMessage (const juce::String& message) override;

    /** Hands each later line's message (without its time stamp) to the
        observer too, before the line is written; none when empty. For the
        tests' log captures, which so never swap JUCE's logger while other
        threads log; the programs set none. The observer must not log. Any
        thread. */
    void setLineObserver (std::function<void (const juce::String&)> observer);

    const juce::File& getLogFile() const noexcept { return logFile; }

private:
    juce::String headerLine() const;

    juce::File logFile;
    juce::CriticalSection lock;
    bool headerWritten = false;
    std::function<void (const juce::String&)> lineObserver;
};

/** Creates the process-wide logger once (thread-safe) and returns it. It stays
    installed as JUCE's current logger until process exit. */
SingleLevelLogger& ensureLogger();

/** Constructs a logger on getPluginLogFile() and makes it JUCE's current
    logger. The caller owns it and must uninstall it before destroying it. */
std::unique_ptr<SingleLevelLogger> createLogger();

/** ensureLogger, then juce::Logger::writeToLog. */
void log (const juce::String& message);
} // namespace CorvaneLog
